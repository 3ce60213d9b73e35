#!/usr/bin/env bash
# The image archive's figures on SQLite and on a private PostgreSQL (or on the one
# whose port is in QUELVORA_TESTE_PGPORTA).
#   bench/scanning/digitalizacao.sh [path/to/bench_digitalizacao] [entries]
set -euo pipefail
cd "$(dirname "$0")/../.."
PROGRAMA=${1:-build/bench/scanning/bench_digitalizacao}
. bench/support/pg.sh
bench_pg_garantir
"$PROGRAMA" ${2:-10000} 2> >(grep -v '^NOTICE:' >&2)
