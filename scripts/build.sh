#!/usr/bin/env bash
# Configures and builds Tessavane into build/ (Ninja, ccache when present). TESSAVANE_BUILD_TARGETS names the
# targets to build (blank-separated); without it everything is built: the application, tests and benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TESSAVANE_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
targets=()
for target in ${TESSAVANE_BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$build_dir" "${targets[@]}" --parallel "$(nproc)"
