#!/usr/bin/env bash
# Builds GLib, GObject and GIO from the Debian source of exactly the installed glib, with ThreadSanitizer and line
# tables, and prints the folder holding their libraries. Put first in LD_LIBRARY_PATH, they stand in for the system's:
# glib's locks and reference counts are futexes and atomics in its own code, which the sanitizer cannot see in a glib it
# did not build, so every object glib hands between two of its threads (GDBus's worker, libsecret's calls, each Qt
# event loop's main context) looked unordered; built with it, glib's locks order those hand-overs, and a report
# inside glib names its functions, which Debian's libraries carry no names for.
#
#   scripts/sanitizers/glib-with-symbols.sh BUILD-DIR [JOBS]
#
# The build goes to BUILD-DIR/glib-<version>/ once (a few minutes with 4 jobs) and is reused while the installed
# version stays the same. Progress goes to stderr; stdout is the library folder alone.
set -euo pipefail

build_root=${1:?usage: $0 BUILD-DIR [JOBS]}
jobs=${2:-4}
mkdir -p "$build_root"
build_root=$(cd "$build_root" && pwd)

installed=$(dpkg-query -W -f='${source:Package} ${source:Version}' libglib2.0-0 2>/dev/null || true)
if [ -z "$installed" ]; then
    echo "glib-with-symbols: libglib2.0-0 is not installed" >&2
    exit 1
fi
source_package=${installed% *}
version=${installed#* }

glib_dir=$build_root/glib-${version#*:}
lib_dir=$glib_dir/lib
stamp=$glib_dir/built.stamp
# Every library of the source package: one left uninstrumented would hide the reference counts it keeps.
libraries=(glib/libglib-2.0.so.0 gobject/libgobject-2.0.so.0 gio/libgio-2.0.so.0 gmodule/libgmodule-2.0.so.0
    gthread/libgthread-2.0.so.0)
if [ -f "$stamp" ] && [ -d "$lib_dir" ]; then
    echo "$lib_dir"
    exit 0
fi

log() { echo "glib-with-symbols: $*" >&2; }

source "$(dirname "$0")/debian-source.sh"
source_dir=$glib_dir/source
unpack_verified_debian_source "$source_package" "$version" "$glib_dir/download" "$source_dir"

# Configured as Debian's rules configure the shared libraries, so they keep the installed ones' features and ABI;
# the manuals, tests and trace probes, which no library's interface depends on, are left out.
build_dir=$glib_dir/build
flags="-fsanitize=thread -fno-omit-frame-pointer -O1 -g1"
if [ ! -f "$build_dir/build.ninja" ]; then
    log "configuring glib $version"
    CFLAGS="$flags" LDFLAGS="-fsanitize=thread" meson setup "$build_dir" "$source_dir" \
        --prefix=/usr --libdir="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" --buildtype=plain \
        --default-library=shared -Dmultiarch=true -Dlibmount=enabled -Dselinux=enabled -Dxattr=true \
        -Dlibelf=disabled -Dsystemtap=false -Ddtrace=false -Dman=false -Dgtk_doc=false -Dtests=false \
        -Dinstalled_tests=false >&2
fi

log "building glib, gobject and gio ($jobs jobs)"
# The build runs tools of its own (glib-compile-resources), themselves built with the sanitizer, which wants a fixed
# address layout.
setarch "$(uname -m)" -R ninja -C "$build_dir" -j "$jobs" >&2
hand_over_rebuilt_libraries "$lib_dir" "${libraries[@]/#/$build_dir/}"
touch "$stamp"
echo "$lib_dir"
