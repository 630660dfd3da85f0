#!/usr/bin/env bash
# Installs every Debian package Tessavane needs to build, run and test.
# Idempotent: prints nothing and installs nothing when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache lld pkg-config clang-format
    libsqlite3-dev zlib1g-dev libicu-dev nlohmann-json3-dev libfmt-dev libssl-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    qt6-base-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev qt6-multimedia-dev qcoro-qt6-dev
    libgl-dev libxkbcommon-dev
    libsecret-1-dev gnome-keyring dbus dbus-bin libglib2.0-bin
    libcurl4-openssl-dev libcpp-httplib-dev
    libopencv-dev libopencv-contrib-dev libjpeg-dev libpng-dev libwebp-dev libheif-dev libcairo2-dev
    libtesseract-dev tesseract-ocr-eng
    xvfb xauth fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
