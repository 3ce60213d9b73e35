#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need (only the missing ones).
set -euo pipefail

PACOTES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-multimedia-dev
  libsane-dev libsane1 sane-utils libxlsxwriter-dev libsodium-dev libssl-dev libpodofo-dev libpq-dev
  postgresql xvfb xauth xdotool imagemagick poppler-utils unzip fonts-dejavu-core
  qt6-translations-l10n dpkg-dev
)

faltando=()
for p in "${PACOTES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltando+=("$p")
done
[ ${#faltando[@]} -eq 0 ] && exit 0

echo "Instalando: ${faltando[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${faltando[@]}"
