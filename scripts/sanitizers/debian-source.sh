#!/usr/bin/env bash
# Sourced by the scripts that rebuild a library from Debian's source for the thread-sanitizer run. Fetches the source
# package of exactly an installed version from the mirrors apt uses, trusts its .dsc only through the archive's signed
# source index (as apt trusts a package) and every other file through the .dsc's SHA-256 sums, and unpacks it with
# Debian's patches; then hands the rebuilt libraries over to a folder of their own. The caller defines log().
#
#   unpack_verified_debian_source SOURCE-PACKAGE VERSION DOWNLOAD-DIR SOURCE-DIR
#   hand_over_rebuilt_libraries LIBRARY-DIR BUILT-LIBRARY...

# One field of apt's sources, each value once: FIELD in the deb822 files, column COLUMN of the one-line "deb" ones.
apt_source_values() {
    local field=$1 column=$2
    {
        grep -hs "^$field:" /etc/apt/sources.list.d/*.sources | sed "s/^$field:[[:space:]]*//" | tr ' ' '\n'
        grep -hs '^deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
            sed 's/\[[^]]*\]//' | awk -v column="$column" '{print $column}'
    } | awk 'NF && !seen[$0]++'
}

# The Debian mirrors apt itself uses; a source package sits in their pool beside the binary ones.
apt_mirrors() {
    apt_source_values URIs 2 | grep -E '^https?://' | sed 's:/*$::' | awk '!seen[$0]++'
}

# The keyring apt trusts the archive's suites with.
archive_keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# The .dsc is trusted only through the archive's signed index, as apt trusts a package: the suite's InRelease,
# checked against the archive keyring, gives the SHA-256 of its source index, and that index the .dsc's.
#   dsc_listed_by_signed_index SUITE MIRROR SOURCE-PACKAGE VERSION DSC DOWNLOAD-DIR
dsc_listed_by_signed_index() {
    local suite=$1 mirror=$2 source_package=$3 version=$4 dsc=$5 download_dir=$6
    local index_dir=$download_dir/index
    mkdir -p "$index_dir"
    curl -sSf --max-time 60 -o "$index_dir/InRelease" "$mirror/dists/$suite/InRelease" 2>/dev/null || return 1
    gpgv --keyring "$archive_keyring" --output "$index_dir/Release" "$index_dir/InRelease" 2>/dev/null || return 1
    local sources_sum
    sources_sum=$(awk '/^SHA256:/ {take=1; next} /^[^ ]/ {take=0} take && $3 == "main/source/Sources.xz" {print $1}' \
        "$index_dir/Release")
    [ -n "$sources_sum" ] || return 1
    curl -sSf --max-time 600 -o "$index_dir/Sources.xz" "$mirror/dists/$suite/main/source/Sources.xz" 2>/dev/null ||
        return 1
    echo "$sources_sum  $index_dir/Sources.xz" | sha256sum --check --quiet --strict >/dev/null 2>&1 || return 1
    local listed_sum actual_sum
    listed_sum=$(xz -dc "$index_dir/Sources.xz" |
        awk -v RS= -v package="$source_package" -v version="$version" -v dsc="$dsc" '
            index("\n" $0 "\n", "\nPackage: " package "\n") && index($0 "\n", "\nVersion: " version "\n") {
                n = split($0, lines, "\n")
                for (i = 1; i <= n; i++) {
                    if (lines[i] ~ /^Checksums-Sha256:/) { take = 1; continue }
                    if (lines[i] !~ /^ /) { take = 0 }
                    split(lines[i], field, " ")
                    if (take && field[3] == dsc) { print field[1]; exit }
                }
            }')
    actual_sum=$(sha256sum "$download_dir/$dsc" | awk '{print $1}')
    [ -n "$listed_sum" ] && [ "$listed_sum" = "$actual_sum" ]
}

unpack_verified_debian_source() {
    local source_package=$1 version=$2 download_dir=$3 source_dir=$4
    local dsc=${source_package}_${version#*:}.dsc
    local pool_path found mirror verified checksums line name suite
    mkdir -p "$download_dir"
    # The pool's folder is the name's first letter, or its first four for a "lib" package.
    case "$source_package" in
    lib?*) pool_path=pool/main/${source_package:0:4}/$source_package ;;
    *) pool_path=pool/main/${source_package:0:1}/$source_package ;;
    esac
    if [ ! -s "$download_dir/$dsc" ]; then
        found=
        while read -r mirror; do
            [ -n "$mirror" ] || continue
            if curl -sSf --max-time 60 -o "$download_dir/$dsc.part" "$mirror/$pool_path/$dsc" 2>/dev/null; then
                mv "$download_dir/$dsc.part" "$download_dir/$dsc"
                echo "$mirror" >"$download_dir/mirror"
                found=yes
                break
            fi
        done < <(apt_mirrors)
        rm -f "$download_dir/$dsc.part"
        if [ -z "$found" ]; then
            log "no mirror apt uses serves $dsc:"
            log "the installed $source_package ($version) has no source package to build from."
            log "Upgrade $source_package to the version the mirrors publish (apt-get upgrade) and run again."
            exit 1
        fi
    fi
    mirror=$(cat "$download_dir/mirror")

    verified=
    while read -r suite; do
        if dsc_listed_by_signed_index "$suite" "$mirror" "$source_package" "$version" "$dsc" "$download_dir"; then
            verified=yes
            break
        fi
    done < <(apt_source_values Suites 3)
    rm -rf "$download_dir/index"
    if [ -z "$verified" ]; then
        log "$dsc is not listed with this checksum by a suite apt uses, signed by $archive_keyring;" \
            "refusing to build from it"
        rm -f "$download_dir/$dsc"
        exit 1
    fi

    # The files the .dsc names, each checked against its SHA-256 line before anything is unpacked.
    mapfile -t checksums < <(awk '/^Checksums-Sha256:/ {take=1; next} /^[^ ]/ {take=0} take && NF == 3 {print $1, $3}' \
        "$download_dir/$dsc")
    if [ ${#checksums[@]} -eq 0 ]; then
        log "$dsc lists no SHA-256 checksums; refusing to build from it"
        exit 1
    fi
    for line in "${checksums[@]}"; do
        name=${line#* }
        case "$name" in
        */* | .* | "")
            log "$dsc names a file '$name' outside its own folder; refusing to build from it"
            exit 1
            ;;
        esac
        if [ ! -s "$download_dir/$name" ]; then
            log "downloading $name"
            curl -sSf --max-time 1800 -o "$download_dir/$name.part" "$mirror/$pool_path/$name"
            mv "$download_dir/$name.part" "$download_dir/$name"
        fi
    done
    if ! (cd "$download_dir" && printf '%s\n' "${checksums[@]/ /  }" | sha256sum --check --quiet --strict); then
        log "a file of $dsc does not match its checksum; delete $download_dir and run again"
        exit 1
    fi

    if [ ! -f "$source_dir/debian/rules" ]; then
        rm -rf "$source_dir"
        log "unpacking with Debian's patches"
        dpkg-source --no-copy -x "$download_dir/$dsc" "$source_dir" >&2
    fi
}

# Copies each built library into LIBRARY-DIR without the build folder's run path, so nothing else of the build is
# loaded, and only if it exports exactly the installed library's functions: otherwise it could not stand in for it.
hand_over_rebuilt_libraries() {
    local lib_dir=$1 library name installed
    shift
    rm -rf "$lib_dir"
    mkdir -p "$lib_dir"
    # shellcheck disable=SC2016 # CMake expands the variable.
    echo 'file(RPATH_REMOVE FILE "${LIBRARY}")' >"$lib_dir/remove-run-path.cmake"
    for library in "$@"; do
        name=${library##*/}
        installed=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/$name
        cp -L "$library" "$lib_dir/$name"
        cmake -DLIBRARY="$lib_dir/$name" -P "$lib_dir/remove-run-path.cmake" >/dev/null
        if ! diff <(nm -D --defined-only "$installed" | awk '{print $3}' | sort -u) \
            <(nm -D --defined-only "$lib_dir/$name" | awk '{print $3}' | sort -u) >&2; then
            log "the rebuilt $name exports other functions than $installed; it would not stand in for it"
            rm -rf "$lib_dir"
            exit 1
        fi
    done
    rm "$lib_dir/remove-run-path.cmake"
}
