#!/usr/bin/env bash
# The Debian package: its files, their modes, its declared dependencies, and that the
# program it carries starts and prepares a database. Usage: tst_pacote.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falha() { echo "FALHA: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/saida" >/dev/null
deb=$(ls "$tmp"/saida/*.deb)
[[ $(dpkg-deb -f "$deb" Package) == quelvora ]] || falha "nome do pacote"

conteudo=$(dpkg-deb -c "$deb")
for exe in opt/quelvora/quelvora opt/quelvora/Move_Atualizacao opt/quelvora/quelvora-assinar \
           opt/quelvora/quelvora-rtf usr/bin/quelvora; do
  grep -Eq "^-rwxr-xr-x .* \./$exe\$" <<<"$conteudo" || falha "executável ausente: $exe"
done
for f in opt/quelvora/Alerta.wav usr/share/applications/quelvora.desktop \
         usr/share/icons/hicolor/256x256/apps/quelvora.png; do
  grep -Eq "^-rw-r--r-- .* \./$f\$" <<<"$conteudo" || falha "arquivo ausente: $f"
done

depende=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libqt6widgets6 libqt6sql6 libsodium23 libqt6sql6-sqlite libqt6sql6-psql libqt6multimedia6 \
         qt6-translations-l10n; do
  grep -Eq "(^|, )$p( |,|$)" <<<"$depende" || falha "dependência não declarada: $p ($depende)"
done

dpkg-deb -x "$deb" "$tmp/raiz"
grep -qx 'Exec=quelvora' "$tmp/raiz/usr/share/applications/quelvora.desktop" || falha "Exec da entrada"
grep -qx 'Icon=quelvora' "$tmp/raiz/usr/share/applications/quelvora.desktop" || falha "Icon da entrada"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/raiz/usr/share/applications/quelvora.desktop"
fi
# The carried program runs on its own: a first start prepares a new embedded database.
QUELVORA_DADOS="$tmp/dados" "$tmp/raiz/opt/quelvora/quelvora" --preparar-banco --config "$tmp/Config.ini" \
  || falha "o programa do pacote não preparou o banco"
[[ -f $tmp/dados/KV_Principal.db || -n $(find "$tmp/dados" -name KV_Principal.db) ]] || falha "banco não criado"
echo "pacote conferido: $(basename "$deb")"
