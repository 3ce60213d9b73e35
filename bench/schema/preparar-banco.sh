#!/usr/bin/env bash
# Prints how long `quelvora --preparar-banco` takes on an empty database and on an
# up-to-date one, for SQLite and for a private PostgreSQL.
#   bench/schema/preparar-banco.sh [path/to/quelvora] [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
PROGRAMA=${1:-build/main/quelvora}
VEZES=${2:-5}
. scripts/pg-privado.sh
pg_privado_iniciar
TRABALHO=$(mktemp -d /tmp/quelvora-bench.XXXXXX)
trap 'rm -rf "$TRABALHO"; pg_privado_parar' EXIT

ms() { echo $(( ($2 - $1) / 1000000 )); }

medir() {   # engine, config
  local motor=$1 config=$2 vazio=0 atual=0
  for i in $(seq "$VEZES"); do
    rm -rf "$TRABALHO/dados"
    [ "$motor" = PostgreSQL ] && _como_postgres psql -h 127.0.0.1 -p "$PGPORTA" -U postgres -q \
      -c "DROP DATABASE IF EXISTS kv_principal WITH (FORCE)" >/dev/null 2>&1
    local t0=$(date +%s%N)
    QUELVORA_DADOS="$TRABALHO/dados" "$PROGRAMA" --preparar-banco --config "$config" >/dev/null 2>&1
    local t1=$(date +%s%N)
    QUELVORA_DADOS="$TRABALHO/dados" "$PROGRAMA" --preparar-banco --config "$config" >/dev/null 2>&1
    local t2=$(date +%s%N)
    vazio=$((vazio + $(ms "$t0" "$t1")))
    atual=$((atual + $(ms "$t1" "$t2")))
  done
  printf '%-10s  banco vazio: %5d ms   banco em dia: %5d ms   (média de %d)\n' \
    "$motor" $((vazio / VEZES)) $((atual / VEZES)) "$VEZES"
}

printf '[PARAMETROS]\nSERVIDOR=localhost,1433\nBANCO=SQLITE\n' > "$TRABALHO/sqlite.ini"
printf '[PARAMETROS]\nSERVIDOR=127.0.0.1,%s\nUSUARIO=postgres\nSENHA=\nBANCO=POSTGRESQL\n' "$PGPORTA" > "$TRABALHO/pg.ini"
medir SQLite "$TRABALHO/sqlite.ini"
medir PostgreSQL "$TRABALHO/pg.ini"
