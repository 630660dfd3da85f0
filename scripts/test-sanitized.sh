#!/usr/bin/env bash
# Builds the test programs with a sanitizer into a folder of their own and runs them through ctest, so the runs
# that look for memory faults, undefined behaviour and data races can be repeated by anyone.
#
#   scripts/test-sanitized.sh [address|thread] [test-program...]
#
# address: -fsanitize=address,undefined over every test program (the default).
# thread:  -fsanitize=thread over every test program unless programs are named (each starts threads: pools, workers,
#          test servers, the peer link's second process), run with Qt Core, Gui and D-Bus, glib and the test servers'
#          HTTP library rebuilt with the same sanitizer (scripts/sanitizers/*-with-symbols.sh; the first run builds
#          them). Every thread run also runs the races planted in our code (tests/race_checker/), which pass only when
#          the sanitizer reports them with the suppression file: a suppression that hides our code fails the run.
# The build folder is build-sanitize-<mode> (TESSAVANE_SANITIZE_BUILD_DIR overrides it); TESSAVANE_SANITIZE_JOBS sets
# the build and test jobs (5 by default). Reports inside libraries the project does not build are suppressed by the
# files in scripts/sanitizers/, each line naming the library's functions, with its reason. CI runs scripts/test.sh
# alone: a sanitized build does not fit its time.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

mode=${1:-address}
[ $# -gt 0 ] && shift
every_program=(tessavane_foundation_tests tessavane_models_tests tessavane_data_tests tessavane_services_tests
    tessavane_catalog_builder_tests tessavane_ui_tests tessavane_app_tests)
always_programs=()
case "$mode" in
address)
    # Null-reference reports stay recoverable only so that the suppression file can name Qt's own; every other
    # report still ends the program (halt_on_error below).
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize-recover=null"
    ;;
thread)
    flags="-fsanitize=thread"
    always_programs=(tessavane_planted_races)
    ;;
*)
    echo "usage: $0 [address|thread] [test-program...]" >&2
    exit 2
    ;;
esac
programs=("$@")
[ ${#programs[@]} -eq 0 ] && programs=("${every_program[@]}")
programs+=("${always_programs[@]}")

jobs=${TESSAVANE_SANITIZE_JOBS:-5}
build_dir=${TESSAVANE_SANITIZE_BUILD_DIR:-build-sanitize-$mode}

setup_options=()
[ "$mode" = thread ] && setup_options=(--sanitizer-source-builds)
scripts/setup.sh "${setup_options[@]}"

# ThreadSanitizer runs against Qt Core, Gui and D-Bus, glib and the test servers' HTTP library rebuilt with it (built
# once into the build folder, then reused): their locks then order what they hand over between threads, and a report
# inside them names its functions.
rebuilt_library_dirs=
if [ "$mode" = thread ]; then
    for rebuild in qt glib httplib; do
        library_dir=$(scripts/sanitizers/$rebuild-with-symbols.sh "$build_dir" "$jobs")
        rebuilt_library_dirs=${rebuilt_library_dirs:+$rebuilt_library_dirs:}$library_dir
    done
fi

# Only our programs load the rebuilt libraries, through a run path that also serves the libraries they load (an
# old-style DT_RPATH): the outside programs the tests start (the session's keyring, gdbus) keep the system's, as an
# uninstrumented program cannot run on an instrumented glib.
executable_flags=$flags
if [ -n "$rebuilt_library_dirs" ]; then
    executable_flags="$flags -Wl,--disable-new-dtags"
fi

# Configured on every run, so a folder made with other flags is rebuilt with these.
# -O1 keeps the programs fast enough to run every test; line tables are enough for the reports' stacks.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" -DCMAKE_C_FLAGS="$flags -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$executable_flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DCMAKE_BUILD_RPATH="$rebuilt_library_dirs" -DTESSAVANE_BUILD_BENCHMARKS=OFF >/dev/null
targets=()
labels=()
for program in "${programs[@]}"; do
    targets+=(--target "$program")
    labels+=("$program")
done
cmake --build "$build_dir" "${targets[@]}" --parallel "$jobs"

suppressions=$source_dir/scripts/sanitizers
# llvm-symbolizer, where installed, reads the line tables of our programs and of the rebuilt libraries.
symbolizer=$(command -v llvm-symbolizer || true)
symbolizer_option=${symbolizer:+:external_symbolizer_path=$symbolizer}
# Options already set come last and win (halt_on_error=0 lists every report of a run).
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_init_order=1:detect_stack_use_after_return=1${symbolizer_option}${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp${symbolizer_option}${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# QProcess forks the threaded test programs to start the application, and the child only sets up its exec.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$suppressions/tsan.supp${symbolizer_option}${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
label_regex="^($(IFS='|'; echo "${labels[*]}"))\$"
# ThreadSanitizer needs the address layout it expects: without randomisation, as the kernel may place mappings where
# its shadow memory goes.
runner=()
if [ "$mode" = thread ]; then
    runner=(setarch "$(uname -m)" -R)
fi
exec "${runner[@]}" scripts/with-test-session.sh ctest --test-dir "$build_dir" --label-regex "$label_regex" \
    --output-on-failure --parallel "$jobs" --timeout 1200
