# Sourced by the test command and the benchmarks: a private PostgreSQL on 127.0.0.1
# in a temporary folder. After `pg_privado_iniciar`, PGPORTA holds its port; the
# server stops when the calling shell exits.

pg_privado_iniciar() {
  PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  TMPPG=$(mktemp -d /tmp/quelvora-pg.XXXXXX)
  DADOSPG="$TMPPG/dados"
  SOQUETEPG="$TMPPG/soquete"
  mkdir -p "$DADOSPG" "$SOQUETEPG"
  [ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$TMPPG"
  chmod 700 "$DADOSPG"

  trap pg_privado_parar EXIT
  _como_postgres "$PGBIN/initdb" -D "$DADOSPG" -U postgres --auth-local=trust --auth-host=trust \
    -E UTF8 --locale=C.UTF-8 >/dev/null

  # A free port: the first one from 54330 up that nothing answers on. Another server
  # started at the same moment may take it first; then the next one is tried.
  PGPORTA=54330
  local tentativas=0
  while :; do
    while (exec 3<>"/dev/tcp/127.0.0.1/$PGPORTA") 2>/dev/null; do PGPORTA=$((PGPORTA + 1)); done
    if _como_postgres "$PGBIN/pg_ctl" -D "$DADOSPG" -l "$DADOSPG/servidor.log" -w \
         -o "-p $PGPORTA -k $SOQUETEPG -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=300" \
         start >/dev/null 2>&1; then
      break
    fi
    tentativas=$((tentativas + 1))
    if [ "$tentativas" -ge 20 ]; then
      echo "Não foi possível iniciar o PostgreSQL de teste (veja $DADOSPG/servidor.log)." >&2
      return 1
    fi
    PGPORTA=$((PGPORTA + 1))
  done
  export PGPORTA
}

pg_privado_parar() {
  _como_postgres "$PGBIN/pg_ctl" -D "$DADOSPG" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$TMPPG"
}

_como_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
