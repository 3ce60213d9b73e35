#!/usr/bin/env bash
# The run command: installs what is missing, builds and starts Quelvora on the embedded database.
# With --demonstracao, an empty database first gets the demonstration clinic (progress and
# the sign-in users on the terminal); a database that already has data is started as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
demonstracao=0
argumentos=()
for a in "$@"; do
  if [[ $a == --demonstracao ]]; then demonstracao=1; else argumentos+=("$a"); fi
done
scripts/instalar-dependencias.sh
scripts/compilar.sh
if (( demonstracao )); then
  build/main/quelvora --demonstracao "${argumentos[@]}" || echo "Abrindo o banco como está."
fi
exec build/main/quelvora "${argumentos[@]}"
