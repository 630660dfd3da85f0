#!/usr/bin/env bash
# Installs what is missing, builds the application and the catalog builder only (tests and benchmarks are built by
# scripts/test.sh) and starts Tessavane through scripts/start.sh, which on a first run builds the card catalog.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
TESSAVANE_BUILD_TARGETS="tessavane tessavane-catalog-builder" scripts/build.sh
exec scripts/start.sh "$@"
