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
    libopencv-dev libopencv-contrib-dev libjpeg-dev libpng-dev libwebp-dev libheif-dev libcairo2-dev libhnswlib-dev
    libtesseract-dev tesseract-ocr-eng
    xvfb xauth fonts-dejavu-core fonts-dejavu-extra
    # The desktop families the drawn-contrast tests measure beside the DejaVu the application carries.
    fonts-noto-core fonts-liberation2
    python3 openssl
)

# The CouchDB-protocol server of the cloud sync tests runs on Node. Debian's npm is added only when a command is
# missing: a Node that bundles its own npm conflicts with Debian's package.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

# The thread-sanitizer run rebuilds Qt Core, Gui and D-Bus, glib and cpp-httplib from Debian's source
# (scripts/sanitizers/): the tools that unpack and build them, the development packages Debian's builds configure those
# libraries against, and the installed Qt's private headers that the rebuilt configuration is compared with.
if [ "${1:-}" = --sanitizer-source-builds ]; then
    packages+=(
        dpkg-dev curl gpgv xz-utils qt6-base-private-dev meson libffi-dev libmount-dev libselinux1-dev libbrotli-dev
        libb2-dev libdbus-1-dev libdouble-conversion-dev libharfbuzz-dev libatspi2.0-dev libfontconfig-dev
        libfreetype-dev libglib2.0-dev libpcre2-dev libzstd-dev libmd4c-dev libmd4c-html0-dev liblttng-ust-dev
        libgl1-mesa-dev libgles-dev libglu1-mesa-dev libvulkan-dev libdrm-dev libgbm-dev libwayland-dev
        libinput-dev libmtdev-dev libts-dev libudev-dev libsystemd-dev
        libx11-xcb-dev libxcb-glx0-dev libxcb-icccm4-dev libxcb-image0-dev libxcb-keysyms1-dev libxcb-randr0-dev
        libxcb-render-util0-dev libxcb-shape0-dev libxcb-sync-dev libxcb-util-dev libxcb-xfixes0-dev
        libxcb-xinerama0-dev libxcb-xinput-dev libxcb-xkb-dev libxi-dev libxkbcommon-x11-dev
    )
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The server's modules, exactly as the lock file pins them; installed again only when the lock changed.
couch_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/support/couch"
lock_stamp="$couch_dir/node_modules/.tessavane-lock.sha256"
lock_sum="$(sha256sum "$couch_dir/package-lock.json" | cut -d' ' -f1)"
if [ ! -f "$lock_stamp" ] || [ "$(cat "$lock_stamp")" != "$lock_sum" ]; then
    echo "Installing the CouchDB-protocol test server's modules"
    (cd "$couch_dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    echo "$lock_sum" >"$lock_stamp"
fi
