#!/usr/bin/env bash
# The Windows variant: installs the MinGW-w64 cross compiler and Wine when
# missing, cross-builds into build-windows and runs the unit and end-to-end
# tests on the .exe files under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

install_packages g++-mingw-w64-x86-64-posix wine wine64 libgtest-dev

toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
export WINEPREFIX=$PWD/build-windows/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine's background services must not outlive the tests, whatever happens.
trap 'wineserver -k 2>/dev/null || true' EXIT

# A new prefix prints a few lines on first use: create it before any test runs.
# With the default crash debugger a crashing program can exit with status 0.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init </dev/null >/dev/null 2>&1
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
        /v Debugger /t REG_SZ /d no-debugger.exe /f </dev/null >/dev/null 2>&1
    wineserver -w
fi

# GoogleTest from the packaged sources, built once for the cross target.
gtest_prefix=$PWD/build-windows-gtest/install
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B build-windows-gtest -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -DBUILD_GMOCK=OFF >/dev/null
    cmake --build build-windows-gtest --target install -- -j"$(nproc)" >/dev/null
fi

# Optimised less than the default tree, which is the one built with -O2, and
# with line tables only: a third less to compile, and a backtrace's offsets
# still lead addr2line to the lines.
build_tree build-windows -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DPROCTOR_WERROR=ON -DGTest_DIR="$gtest_prefix/lib/cmake/GTest"

# Started lazily under CTest, Wine's services would inherit a test's output
# pipe and CTest would wait for them forever: start them first, detached.
# A server still running on this prefix (a persistent one never ends by
# itself) is stopped first: "wineserver -p" refuses to start beside it. The
# wait is bounded: a server killed in the middle of starting a process has been
# seen to keep "wineserver -w" waiting until it is killed again.
for _ in 1 2 3; do
    wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w && break
done
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1

ctest --test-dir build-windows --output-on-failure -j"$(nproc)" --timeout 300
