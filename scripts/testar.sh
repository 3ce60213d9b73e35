#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts a private PostgreSQL 15 on
# 127.0.0.1, runs every test (both engines) through ctest, stops the server and exits
# with ctest's status.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/instalar-dependencias.sh
scripts/compilar.sh

. scripts/pg-privado.sh
pg_privado_iniciar
echo "PostgreSQL de teste em 127.0.0.1:$PGPORTA"

export QUELVORA_TESTE_PGPORTA=$PGPORTA
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure -j2 --timeout 900 "$@" || status=$?
exit $status
