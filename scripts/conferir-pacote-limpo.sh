#!/usr/bin/env bash
# Installs the package on a fresh Debian 12 root (debootstrap, then apt with its declared
# dependencies) and starts it the way the menu does, as an ordinary user:
#   - always: the desktop entry's command with --preparar-banco must create the database;
#   - with DISPLAY set: the same command opens the program on that display (answer its
#     first-start questions there) and a screenshot is taken after 20 s.
# Needs root and the network; takes a few minutes, so it is not part of the test suite.
# Usage: sudo scripts/conferir-pacote-limpo.sh [PACOTE.deb] [RAIZ]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls -1t build/pacote/*.deb 2>/dev/null | head -1)}
raiz=${2:-/tmp/quelvora-debian12}
[[ -f $deb ]] || { echo "Pacote não encontrado; rode scripts/empacotar.sh" >&2; exit 1; }
[[ $(id -u) == 0 ]] || { echo "Precisa ser executado como root (debootstrap e chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || apt-get install -y -q debootstrap >/dev/null

montados=()
desmontar() { for ((i=${#montados[@]}-1; i>=0; i--)); do umount "${montados[i]}" || true; done; }
trap desmontar EXIT
montar() { mount "$@"; montados+=("${@: -1}"); }

if [[ ! -x $raiz/usr/bin/apt-get ]]; then
  echo "Criando Debian 12 em $raiz..."
  debootstrap --variant=minbase bookworm "$raiz" http://deb.debian.org/debian >/dev/null
fi
montar -t proc proc "$raiz/proc"
montar --bind /dev "$raiz/dev"
cp /etc/resolv.conf "$raiz/etc/resolv.conf"
cp "$deb" "$raiz/tmp/quelvora.deb"
echo "Instalando $(basename "$deb") e suas dependências..."
chroot "$raiz" bash -c 'apt-get update -q >/dev/null &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/quelvora.deb >/dev/null'
chroot "$raiz" bash -c 'id clinica >/dev/null 2>&1 || useradd -m clinica'

comando=$(sed -n 's/^Exec=//p' "$raiz/usr/share/applications/quelvora.desktop")
chroot "$raiz" su - clinica -c "QT_QPA_PLATFORM=offscreen $comando --preparar-banco" \
  || { echo "FALHA: o programa instalado não preparou o banco" >&2; exit 1; }

if [[ -n ${DISPLAY:-} ]]; then
  mkdir -p "$raiz/tmp/.X11-unix"
  montar --bind /tmp/.X11-unix "$raiz/tmp/.X11-unix"
  chroot "$raiz" su - clinica -c "DISPLAY=$DISPLAY $comando >/tmp/quelvora.log 2>&1 &"
  sleep 20
  import -window root "$raiz.png" && echo "Tela: $raiz.png"
fi
echo "Pacote instalado e iniciado em Debian 12 limpo."
