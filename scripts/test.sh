#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Tests that need a Secret Service get a real one:
# a private D-Bus session with a throw-away, unlocked gnome-keyring.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build_dir=${TESSAVANE_BUILD_DIR:-build}
exec scripts/with-test-session.sh ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300
