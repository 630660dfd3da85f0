#!/usr/bin/env bash
# Installs what is missing, builds the application only (tests and benchmarks are built by scripts/test.sh) and
# starts Tessavane (under Xvfb when no display is available).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
TESSAVANE_BUILD_TARGETS=tessavane scripts/build.sh
binary=${TESSAVANE_BUILD_DIR:-build}/src/tessavane
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$binary" "$@"
fi
exec "$binary" "$@"
