#!/usr/bin/env bash
# Builds the test servers' HTTP library (cpp-httplib) from the Debian source of exactly the installed version, with
# ThreadSanitizer and line tables, and prints the folder holding libcpp-httplib.so. Put first in LD_LIBRARY_PATH, it
# stands in for the system's: the library's own threads hand connections over through standard-library code compiled
# into it, which the sanitizer cannot see in a build it did not make, and a report inside it names its functions.
#
#   scripts/sanitizers/httplib-with-symbols.sh BUILD-DIR [JOBS]
#
# The build goes to BUILD-DIR/httplib-<version>/ once (a minute) and is reused while the installed version stays the
# same. Progress goes to stderr; stdout is the library folder alone.
set -euo pipefail

build_root=${1:?usage: $0 BUILD-DIR [JOBS]}
jobs=${2:-4}
mkdir -p "$build_root"
build_root=$(cd "$build_root" && pwd)

installed=$(dpkg-query -W -f='${source:Package} ${source:Version} ${Package}\n' 'libcpp-httplib0.*' 2>/dev/null |
    head -1 || true)
if [ -z "$installed" ]; then
    echo "httplib-with-symbols: libcpp-httplib is not installed" >&2
    exit 1
fi
read -r source_package version binary_package <<<"$installed"

httplib_dir=$build_root/httplib-${version#*:}
lib_dir=$httplib_dir/lib
stamp=$httplib_dir/built.stamp
if [ -f "$stamp" ] && [ -d "$lib_dir" ]; then
    echo "$lib_dir"
    exit 0
fi

log() { echo "httplib-with-symbols: $*" >&2; }

source "$(dirname "$0")/debian-source.sh"
source_dir=$httplib_dir/source
unpack_verified_debian_source "$source_package" "$version" "$httplib_dir/download" "$source_dir"

# Configured as Debian's rules configure it (the split, compiled library with poll()), without its link-time
# optimisation, which only changes how it is compiled.
build_dir=$httplib_dir/build
if [ ! -f "$build_dir/build.ninja" ]; then
    log "configuring cpp-httplib $version"
    CXXFLAGS="-fsanitize=thread -fno-omit-frame-pointer -O1 -g1" CPPFLAGS="-DCPPHTTPLIB_USE_POLL" \
        LDFLAGS="-fsanitize=thread" meson setup "$build_dir" "$source_dir" --prefix=/usr \
        --libdir="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" --buildtype=plain -Dcpp-httplib_compile=true \
        -Dcpp-httplib_test=false >&2
fi

log "building cpp-httplib ($jobs jobs)"
ninja -C "$build_dir" -j "$jobs" >&2

# The test servers compile against the installed header; the rebuilt library must be built from the same one.
if ! diff -q "/usr/include/httplib.h" "$build_dir/httplib.h" >/dev/null; then
    log "the rebuilt httplib.h differs from the installed one; the rebuilt library would not match it:"
    diff "/usr/include/httplib.h" "$build_dir/httplib.h" >&2 || true
    exit 1
fi
# Handed over under the name programs load it by.
library=$(dpkg -L "$binary_package" | grep -E '/libcpp-httplib\.so\.[0-9.]+$' | head -1)
soname=$(objdump -p "$library" | awk '$1 == "SONAME" {print $2}')
hand_over_rebuilt_libraries "$lib_dir" "$build_dir/$soname"
touch "$stamp"
echo "$lib_dir"
