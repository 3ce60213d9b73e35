#!/usr/bin/env bash
# Statement cost and reconnection time on both engines (a private PostgreSQL unless
# QUELVORA_TESTE_PGPORTA names a server).
#   bench/db/conexao.sh [path/to/bench_db_conexao] [calls]
set -euo pipefail
cd "$(dirname "$0")/../.."
PROGRAMA=${1:-build/bench/db/bench_db_conexao}
. bench/support/pg.sh
bench_pg_garantir
"$PROGRAMA" "${2:-5000}"
