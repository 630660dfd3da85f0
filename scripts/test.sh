#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Tests that need a Secret Service get a real one:
# a private D-Bus session with a throw-away, unlocked gnome-keyring.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build_dir=${TESSAVANE_BUILD_DIR:-build}
exec dbus-run-session -- bash -c '
    set -euo pipefail
    keyring_home=$(mktemp -d)
    trap "rm -rf \"$keyring_home\"" EXIT
    # The keyring lives in a throw-away folder, never in the real ~/.local/share/keyrings.
    export XDG_DATA_HOME=$keyring_home
    eval "$(printf "tessavane-tests" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
    export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
    ctest --test-dir "'"$build_dir"'" --output-on-failure --parallel "$(nproc)" --timeout 300
'
