#!/usr/bin/env bash
# Starts the built application (under Xvfb when no display is available). On a first run, when no catalog channel
# is configured and no catalog is installed, it first builds a channel once with the catalog builder from the public
# card API (TESSAVANE_TCGDEX_API_URL and TESSAVANE_TCGDEX_ASSETS_URL as for the application) into the data folder,
# and starts the application on it; the first start installs the catalog from there. A build cut short resumes from
# its document cache on the next run. Later runs start at once.
#
# TESSAVANE_CATALOG_BUILDER_OPTIONS: more options for the builder (blank-separated, such as
# "--max-requests-per-second 50" for a mirror of one's own). TESSAVANE_RUN_PREPARE_ONLY=1 stops before the window
# opens, after printing "catalog channel <URL>" (or "catalog installed"), for scripted set-ups and tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TESSAVANE_BUILD_DIR:-build}
binary=$build_dir/src/tessavane
builder=$build_dir/src/tessavane-catalog-builder

# The application's data folder: an absolute XDG_DATA_HOME, else ~/.local/share.
data_home=${XDG_DATA_HOME:-}
if [ "${data_home#/}" = "$data_home" ]; then
    data_home=$HOME/.local/share
fi
data_folder=$data_home/Tessavane
channel_folder=$data_folder/catalog-channel
channel_file=$channel_folder/stable.json
installed_catalog=$data_folder/VellorCatalog/current/catalog.sqlite

# A file URL of an absolute path, every byte outside the unreserved set and "/" percent-encoded.
file_url() {
    local path=$1 encoded="" character index
    local LC_ALL=C
    for ((index = 0; index < ${#path}; index++)); do
        character=${path:index:1}
        case $character in
        [A-Za-z0-9/._~-]) encoded+=$character ;;
        *) encoded+=$(printf '%%%02X' "'$character") ;;
        esac
    done
    printf 'file://%s' "$encoded"
}

built_in_channel() {
    sed -n 's/^TESSAVANE_CATALOG_CHANNEL_URL:[A-Z]*=//p' "$build_dir/CMakeCache.txt" 2>/dev/null
}

if [ -z "${TESSAVANE_CATALOG_MANIFEST_URL:-}" ] && [ -z "$(built_in_channel)" ]; then
    if [ ! -f "$channel_file" ] && [ ! -f "$installed_catalog" ]; then
        echo "Building the card catalog from the card API into $channel_folder (once; an interrupted build resumes)." >&2
        read -r -a builder_options <<<"${TESSAVANE_CATALOG_BUILDER_OPTIONS:-}"
        if ! "$builder" --out "$channel_folder" "${builder_options[@]}"; then
            echo "The catalog could not be built; run the same command again to resume where it stopped." >&2
            exit 1
        fi
    fi
    if [ -f "$channel_file" ]; then
        TESSAVANE_CATALOG_MANIFEST_URL=$(file_url "$channel_file")
        export TESSAVANE_CATALOG_MANIFEST_URL
    fi
fi

if [ "${TESSAVANE_RUN_PREPARE_ONLY:-}" = 1 ]; then
    channel=${TESSAVANE_CATALOG_MANIFEST_URL:-$(built_in_channel)}
    if [ -n "$channel" ]; then
        echo "catalog channel $channel"
    else
        echo "catalog installed"
    fi
    exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$binary" "$@"
fi
exec "$binary" "$@"
