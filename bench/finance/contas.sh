#!/usr/bin/env bash
# Searches of the receivables and payables screens with 500,000 accounts, on SQLite and
# on a private PostgreSQL (or on the one whose port is in QUELVORA_TESTE_PGPORTA).
#   bench/finance/contas.sh [path/to/bench_finance_contas] [accounts]
set -euo pipefail
cd "$(dirname "$0")/../.."
PROGRAMA=${1:-build/bench/finance/bench_finance_contas}
. bench/support/pg.sh
bench_pg_garantir
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$PROGRAMA" ${2:-500000} 2> >(grep -v '^NOTICE:' >&2)
