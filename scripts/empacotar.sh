#!/usr/bin/env bash
# Builds the Debian package (CPack) of Quelvora into build/pacote/ and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/instalar-dependencias.sh
lancador=()
command -v ccache >/dev/null && lancador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lancador[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target quelvora Move_Atualizacao quelvora-assinar quelvora-rtf
mkdir -p build/pacote
(cd build && cpack -G DEB -B "$PWD/pacote" >/dev/null)
ls -1 build/pacote/*.deb
