#!/usr/bin/env bash
# Builds Qt Core, Qt Gui and Qt D-Bus from the Debian source of exactly the installed Qt, with ThreadSanitizer and line
# tables, and prints the folder holding libQt6Core.so.6, libQt6Gui.so.6 and libQt6DBus.so.6. Put first in
# LD_LIBRARY_PATH, they stand in for the system's while every other Qt library stays the system's: Qt's own locks then
# tell the sanitizer what they order, and its reports name Qt's internal functions, which Debian's libraries carry no
# names for. Qt D-Bus comes along because it locks Qt's mutexes in its own code and waits on them in Qt Core's: the
# sanitizer must see both halves of each lock.
#
#   scripts/sanitizers/qt-with-symbols.sh BUILD-DIR [JOBS]
#
# The build goes to BUILD-DIR/qt-<version>/ once (some 12 minutes with 4 jobs) and is reused while the installed
# version stays the same. Progress goes to stderr; stdout is the library folder alone.
set -euo pipefail

build_root=${1:?usage: $0 BUILD-DIR [JOBS]}
jobs=${2:-4}
mkdir -p "$build_root"
build_root=$(cd "$build_root" && pwd)

package_version() {
    dpkg-query -W -f='${source:Package} ${source:Version}' "$1" 2>/dev/null || true
}
core=$(package_version libqt6core6)
gui=$(package_version libqt6gui6)
if [ -z "$core" ] || [ "$core" != "$gui" ]; then
    echo "qt-with-symbols: libqt6core6 and libqt6gui6 must be installed from one source package (have '$core', '$gui')" >&2
    exit 1
fi
source_package=${core% *}
version=${core#* }
upstream=${version%-*}
upstream=${upstream#*:}
upstream_base=${upstream%%+*}

qt_dir=$build_root/qt-${version#*:}
# The libraries handed over are copied without the build folder's run path, so nothing else of the build is loaded.
lib_dir=$qt_dir/lib
built_lib_dir=$qt_dir/build/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
stamp=$qt_dir/built.stamp
libraries=(libQt6Core.so.6 libQt6Gui.so.6 libQt6DBus.so.6)
if [ -f "$stamp" ] && [ -e "$lib_dir/libQt6Core.so.6" ] && [ -e "$lib_dir/libQt6Gui.so.6" ] &&
    [ -e "$lib_dir/libQt6DBus.so.6" ]; then
    echo "$lib_dir"
    exit 0
fi

log() { echo "qt-with-symbols: $*" >&2; }

# Debian's source of exactly the installed Qt, checked as apt checks a package, unpacked with its patches.
source "$(dirname "$0")/debian-source.sh"
source_dir=$qt_dir/source
unpack_verified_debian_source "$source_package" "$version" "$qt_dir/download" "$source_dir"

# Configured as Debian's rules configure it, so the libraries keep the installed ones' features and ABI; only modules
# other than these three lose the features whose development packages the tests never need.
build_dir=$qt_dir/build
flags="-fsanitize=thread -fno-omit-frame-pointer"
if [ ! -f "$build_dir/build.ninja" ]; then
    log "configuring Qt $upstream"
    cmake -S "$source_dir" -B "$build_dir" -G Ninja --log-level=WARNING \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
        -DCMAKE_LIBRARY_PATH="$(dpkg-architecture -qDEB_HOST_MULTIARCH)" \
        -DCMAKE_INSTALL_PREFIX=/usr \
        -DINSTALL_BINDIR=lib/qt6/bin \
        -DINSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)" \
        -DINSTALL_LIBEXECDIR=lib/qt6/libexec \
        -DINSTALL_ARCHDATADIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6" \
        -DINSTALL_DATADIR=share/qt6 \
        -DINSTALL_HOSTDATADIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6" \
        -DINSTALL_DOCDIR=share/qt6/doc \
        -DINSTALL_SYSCONFDIR=/etc/xdg \
        -DINSTALL_INCLUDEDIR="include/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6" \
        -DINSTALL_PLUGINDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/plugins" \
        -DINSTALL_TRANSLATIONDIR=share/qt6/translations \
        -DINSTALL_MKSPECSDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6/mkspecs" \
        -DINSTALL_PUBLICBINDIR=bin \
        -DBUILD_EXAMPLES=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_mimetype_database=OFF \
        -DFEATURE_dbus_linked=ON \
        -DFEATURE_accessibility=ON \
        -DFEATURE_doubleconversion=ON \
        -DFEATURE_glib=ON \
        -DFEATURE_icu=ON \
        -DFEATURE_pcre2=ON \
        -DFEATURE_system_pcre2=ON \
        -DFEATURE_zlib=ON \
        -DFEATURE_fontconfig=ON \
        -DFEATURE_freetype=ON \
        -DFEATURE_harfbuzz=ON \
        -DFEATURE_directfb=OFF \
        -DFEATURE_jpeg=ON \
        -DFEATURE_system_jpeg=ON \
        -DFEATURE_png=ON \
        -DFEATURE_system_png=ON \
        -DFEATURE_system_libb2=ON \
        -DFEATURE_sql_sqlite=ON \
        -DFEATURE_system_sqlite=ON \
        -DFEATURE_rpath=OFF \
        -DFEATURE_relocatable=OFF \
        -DFEATURE_sctp=OFF -DFEATURE_ssl=OFF -DFEATURE_libproxy=OFF -DFEATURE_cups=OFF -DFEATURE_gtk3=OFF \
        -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_ibase=OFF \
        >&2
fi

# The rebuilt libraries replace the installed ones only if their configured features, public and private (the other
# Qt libraries use Core's and Gui's private classes), are the installed ones.
include_dir=/usr/include/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt6
for pair in QtCore/qconfig.h:src/corelib/global/qconfig.h QtCore/qtcore-config.h:src/corelib/qtcore-config.h \
    QtGui/qtgui-config.h:src/gui/qtgui-config.h \
    "QtCore/$upstream_base/QtCore/private/qtcore-config_p.h:src/corelib/qtcore-config_p.h" \
    "QtGui/$upstream_base/QtGui/private/qtgui-config_p.h:src/gui/qtgui-config_p.h"; do
    installed=$include_dir/${pair%%:*}
    built=$build_dir/${pair#*:}
    if [ ! -f "$installed" ] || [ ! -f "$built" ] || ! diff -q "$installed" "$built" >/dev/null; then
        log "the configured ${pair#*:} differs from the installed ${pair%%:*}; the rebuilt Qt would not match it:"
        diff "$installed" "$built" >&2 || true
        exit 1
    fi
done

log "building Qt Core, Qt Gui and Qt D-Bus ($jobs jobs; the first time takes a while)"
# The build runs its own tools (moc, rcc), themselves built with the sanitizer, which wants a fixed address layout.
setarch "$(uname -m)" -R cmake --build "$build_dir" --target Core Gui DBus --parallel "$jobs" >&2
rm -rf "$lib_dir"
mkdir -p "$lib_dir"
# shellcheck disable=SC2016 # CMake expands the variable.
echo 'file(RPATH_REMOVE FILE "${LIBRARY}")' >"$qt_dir/remove-run-path.cmake"
for library in "${libraries[@]}"; do
    cp -L "$built_lib_dir/$library" "$lib_dir/$library"
    cmake -DLIBRARY="$lib_dir/$library" -P "$qt_dir/remove-run-path.cmake" >&2
done
touch "$stamp"
echo "$lib_dir"
