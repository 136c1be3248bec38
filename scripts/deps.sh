#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vantrell need, when missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev shared-mime-info
  libsodium-dev libcurl4-openssl-dev libx11-dev libxext-dev libxtst-dev libxss-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format clang-tidy
  openssl tzdata xvfb xdotool xclip x11-apps x11-utils imagemagick xauth trayer desktop-file-utils
  python3 python3-pyftpdlib python3-openssl python3-aiosmtpd tinyproxy-bin microsocks vsftpd
  dbus-daemon python3-dbus python3-gi
  alsa-utils pulseaudio pulseaudio-utils xdg-utils libglib2.0-bin
  python3-croniter python3-yaml systemd
  lintian appstream dpkg-dev weston qt6-wayland at-spi2-core python3-pyatspi
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y "${missing[@]}"
