#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts a private PostgreSQL 15 on
# 127.0.0.1, runs every test (both engines) through ctest, stops the server and exits
# with ctest's status.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/instalar-dependencias.sh
scripts/compilar.sh

PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
TMPPG=$(mktemp -d /tmp/quelvora-pg.XXXXXX)
DADOS="$TMPPG/dados"
SOQUETE="$TMPPG/soquete"
mkdir -p "$DADOS" "$SOQUETE"

como_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
[ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$TMPPG"
chmod 700 "$DADOS"

# A free port: the first one from 54330 up that nothing answers on.
PORTA=54330
while (exec 3<>"/dev/tcp/127.0.0.1/$PORTA") 2>/dev/null; do PORTA=$((PORTA + 1)); done

parar() {
  como_postgres "$PGBIN/pg_ctl" -D "$DADOS" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$TMPPG"
}
trap parar EXIT

como_postgres "$PGBIN/initdb" -D "$DADOS" -U postgres --auth-local=trust --auth-host=trust \
  -E UTF8 --locale=C.UTF-8 >/dev/null
como_postgres "$PGBIN/pg_ctl" -D "$DADOS" -l "$DADOS/servidor.log" -w \
  -o "-p $PORTA -k $SOQUETE -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
echo "PostgreSQL de teste em 127.0.0.1:$PORTA"

export QUELVORA_TESTE_PGPORTA=$PORTA
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure -j2 --timeout 900 "$@" || status=$?
exit $status
