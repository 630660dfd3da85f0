#!/usr/bin/env bash
# Runs a command under a private D-Bus session with a throw-away, unlocked gnome-keyring, as the tests that need a
# Secret Service expect.
set -euo pipefail
exec dbus-run-session -- bash -c '
    set -euo pipefail
    keyring_home=$(mktemp -d)
    runtime_dir=$(mktemp -d)
    trap "rm -rf \"$keyring_home\" \"$runtime_dir\"" EXIT
    # The keyring lives in a throw-away folder, never in the real ~/.local/share/keyrings.
    export XDG_DATA_HOME=$keyring_home
    # So are the sockets and folders that the programs of the session make (the keyring, the audio client): never
    # /tmp, never those of the user.
    export XDG_RUNTIME_DIR=$runtime_dir
    eval "$(printf "tessavane-tests" | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
    export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
    "$@"
' bash "$@"
