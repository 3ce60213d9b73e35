#!/usr/bin/env bash
# The console's SELECT of a million rows and its exports, on SQLite and on a private
# PostgreSQL (or on the one whose port is in QUELVORA_TESTE_PGPORTA).
#   bench/console/console.sh [path/to/bench_console] [rows]
set -euo pipefail
cd "$(dirname "$0")/../.."
PROGRAMA=${1:-build/bench/console/bench_console}
. bench/support/pg.sh
bench_pg_garantir
"$PROGRAMA" ${2:-1000000} 2> >(grep -v '^NOTICE:' >&2)
