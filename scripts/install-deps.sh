#!/bin/sh
# Installs with apt-get only the Debian packages that are missing.
set -e
PKGS="g++ make cmake pkg-config qt6-base-dev libqt6opengl6-dev libgl-dev libpugixml-dev zlib1g-dev libzip-dev libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-sil-gentiumplus fonts-sil-ezra poppler-utils python3-pyftpdlib unzip xvfb openbox xdotool x11-utils imagemagick"
# "fuzz": also clang, which only make fuzz uses.
[ "$1" = "fuzz" ] && PKGS="$PKGS clang"
MISSING=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        MISSING="$MISSING $p"
    fi
done
[ -z "$MISSING" ] && exit 0
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
echo "Installing:$MISSING"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends $MISSING
