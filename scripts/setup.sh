#!/usr/bin/env bash
# setup.sh [TARGET...]: installs what the build and the tests need (Debian),
# then configures the default tree in build/ and builds the targets given, or
# all of it. Does nothing that is already done.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib.sh

install_packages cmake ninja-build g++ libgtest-dev clang clang-14 libclang-rt-14-dev ncurses-bin ncurses-term libxml2-utils tmux python3
# Readers of the JUnit file that are not ours, which the tests check it with:
# Debian's python3-junitparser, and junit2json from npm, kept in the build tree.
install_packages python3-junitparser
command -v npm >/dev/null || install_packages nodejs npm
if [ ! -f build/junit-readers/node_modules/junit2json/package.json ]; then
    npm install --prefix build/junit-readers --no-audit --no-fund --loglevel=error junit2json@4.0.0 >&2
fi
configure_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROCTOR_WERROR=ON
cmake --build build ${1:+--target "$@"} -- -j"$(nproc)" >&2
