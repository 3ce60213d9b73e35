# Sourced by the benchmark wrappers (from the repository's root): `bench_pg_garantir`
# starts a private PostgreSQL unless QUELVORA_TESTE_PGPORTA already names a server, and
# exports its port there. The private server stops when the calling shell exits.

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/pg-privado.sh"

bench_pg_garantir() {
  if [ -z "${QUELVORA_TESTE_PGPORTA:-}" ]; then
    pg_privado_iniciar
    export QUELVORA_TESTE_PGPORTA=$PGPORTA
  fi
}
