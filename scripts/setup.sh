#!/usr/bin/env bash
# setup.sh [TARGET...]: installs what the build and the tests need (Debian),
# then configures the default tree in build/ and builds the targets given, or
# all of it. Does nothing that is already done.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib.sh

install_packages cmake ninja-build g++ libgtest-dev clang clang-14 libclang-rt-14-dev ncurses-bin ncurses-term libxml2-utils tmux python3
configure_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROCTOR_WERROR=ON
cmake --build build ${1:+--target "$@"} -- -j"$(nproc)" >&2
