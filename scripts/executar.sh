#!/usr/bin/env bash
# The run command: installs what is missing, builds and starts Quelvora on the embedded database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/instalar-dependencias.sh
scripts/compilar.sh
exec build/main/quelvora "$@"
