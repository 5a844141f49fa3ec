#!/usr/bin/env bash
# Installs what the build and the tests need (Debian), then configures and
# builds the default tree in build/. Does nothing that is already done.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib.sh

install_packages cmake ninja-build g++ libgtest-dev clang clang-14 libclang-rt-14-dev ncurses-bin ncurses-term libxml2-utils tmux python3
build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROCTOR_WERROR=ON
