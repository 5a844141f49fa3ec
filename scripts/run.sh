#!/usr/bin/env bash
# Runs reminder_ingest against the built tock, passing every argument through.
# Installs only what building them needs (cmake, ninja, g++) and builds only
# the two programs, optimised, in build-run/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_packages cmake ninja-build g++
configure_tree build-run -DCMAKE_BUILD_TYPE=Release -DPROCTOR_BUILD_TESTS=OFF
cmake --build build-run --target reminder_ingest tock -- -j"$(nproc)" >&2
exec ./build-run/bin/reminder_ingest "$@"
