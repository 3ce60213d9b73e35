#!/usr/bin/env bash
# A patient's history (500 consultations, 2,000 prescriptions) and the consultation search
# over 100,000 consultations, on SQLite and on a private PostgreSQL (or on the one whose
# port is in QUELVORA_TESTE_PGPORTA).
#   bench/consultation/historico.sh [path/to/bench_historico] [consultations]
set -euo pipefail
cd "$(dirname "$0")/../.."
PROGRAMA=${1:-build/bench/consultation/bench_historico}
. bench/support/pg.sh
bench_pg_garantir
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$PROGRAMA" ${2:-100000} 2> >(grep -v -e '^NOTICE:' -e 'propagateSizeHints' >&2)
