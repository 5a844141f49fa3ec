#!/usr/bin/env bash
# Installs what the build and the tests need (Debian), then configures and
# builds the default tree in build/. Does nothing that is already done.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ libgtest-dev clang clang-14 libclang-rt-14-dev ncurses-bin ncurses-term libxml2-utils jq tmux python3)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "installing: ${missing[*]}" >&2
    $sudo apt-get update -qq </dev/null
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
fi

source scripts/lib.sh
build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROCTOR_WERROR=ON
