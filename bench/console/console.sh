#!/usr/bin/env bash
# The console's SELECT of a million rows and its exports, on SQLite and on a private
# PostgreSQL (or on the one whose port is in QUELVORA_TESTE_PGPORTA).
#   bench/console/console.sh [path/to/bench_console] [rows]
set -euo pipefail
cd "$(dirname "$0")/../.."
PROGRAMA=${1:-build/bench/console/bench_console}
if [ -z "${QUELVORA_TESTE_PGPORTA:-}" ]; then
  . scripts/pg-privado.sh
  pg_privado_iniciar
  export QUELVORA_TESTE_PGPORTA=$PGPORTA
fi
"$PROGRAMA" ${2:-1000000} 2> >(grep -v '^NOTICE:' >&2)
