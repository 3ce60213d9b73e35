#!/usr/bin/env bash
# Saldo_Dinheiro on a register with a million cash entries, on SQLite and on a private
# PostgreSQL (or on the one whose port is in QUELVORA_TESTE_PGPORTA).
#   bench/finance/saldo.sh [path/to/bench_finance_saldo] [entries]
set -euo pipefail
cd "$(dirname "$0")/../.."
PROGRAMA=${1:-build/bench/finance/bench_finance_saldo}
. bench/support/pg.sh
bench_pg_garantir
"$PROGRAMA" ${2:-1000000} 2> >(grep -v '^NOTICE:' >&2)
