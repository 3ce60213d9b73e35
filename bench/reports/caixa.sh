#!/usr/bin/env bash
# The default "Movimento de Caixa" template over 50,000 cash entries to PDF, on SQLite and
# on a private PostgreSQL (or on the one whose port is in QUELVORA_TESTE_PGPORTA). Each
# engine runs in a process of its own, so its peak memory is its own.
#   bench/reports/caixa.sh [path/to/bench_reports_caixa] [entries]
set -euo pipefail
cd "$(dirname "$0")/../.."
PROGRAMA=${1:-build/bench/reports/bench_reports_caixa}
. bench/support/pg.sh
bench_pg_garantir
export QT_QPA_PLATFORM=offscreen
for motor in SQLITE POSTGRESQL; do
  "$PROGRAMA" $motor ${2:-50000} 2> >(grep -v '^NOTICE:\|XDG_RUNTIME_DIR' >&2)
done
