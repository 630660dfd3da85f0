#!/usr/bin/env bash
# Configures and builds Tessavane into build/ (Ninja, ccache when present).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TESSAVANE_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
cmake --build "$build_dir" --parallel "$(nproc)"
