#!/usr/bin/env bash
# Prints where the compiler's time went in the last build: CPU-seconds per library (summed over its compile steps,
# from the build folder's .ninja_log), the link steps, and the slowest sources.
# Usage: scripts/build-times.sh [build-folder] [number-of-slowest-sources]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-${TESSAVANE_BUILD_DIR:-build}}
slowest=${2:-20}
log=$build_dir/.ninja_log
if [ ! -f "$log" ]; then
    echo "No $log: build first (scripts/build.sh)." >&2
    exit 1
fi
# The log keeps lines of outputs the build no longer has (a source removed, a unity batch replacing its sources):
# only outputs the current build.ninja still names count.
current=$(mktemp)
trap 'rm -f "$current"' EXIT
if [ -f "$build_dir/build.ninja" ] && command -v ninja >/dev/null; then
    ninja -C "$build_dir" -t targets all | sed 's/: [^:]*$//' >"$current"
fi
# A step run again keeps only its latest line; the log's header line starts with "#".
awk -F '\t' -v slowest="$slowest" -v current="$current" '
    BEGIN { while ((getline line < current) > 0) { known[line] = 1; filtering = 1 } }
    /^#/ { next }
    filtering && !($4 in known) { next }
    { seconds[$4] = ($2 - $1) / 1000; start[$4] = $1; finish[$4] = $2 }
    END {
        first = -1; last = 0
        for (output in seconds) {
            if (first < 0 || start[output] < first) first = start[output]
            if (finish[output] > last) last = finish[output]
            if (output ~ /\.o$/) {
                target = output
                sub(/^.*CMakeFiles\//, "", target)
                sub(/\.dir\/.*$/, "", target)
                compile[target] += seconds[output]
                total_compile += seconds[output]
                count[target]++
            } else {
                total_other += seconds[output]
            }
        }
        printf "Compile CPU-seconds per target (sources):\n"
        for (target in compile) printf "%10.1f  %s (%d)\n", compile[target], target, count[target] | "sort -rn"
        close("sort -rn")
        printf "%10.1f  all compile steps\n", total_compile
        printf "%10.1f  link and other steps\n", total_other
        printf "%10.1f  wall seconds from first start to last end\n\n", (last - first) / 1000
        printf "Slowest %d sources (seconds):\n", slowest
        for (output in seconds) if (output ~ /\.o$/) printf "%10.1f  %s\n", seconds[output], output | ("sort -rn | head -n " slowest)
    }' "$log"
