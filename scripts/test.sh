#!/usr/bin/env bash
# Sets everything up, then runs the whole test suite: the default build, the
# example project built against proctor as a package, the
# AddressSanitizer + UndefinedBehaviorSanitizer build, the ThreadSanitizer
# build of the concurrency tests, the fuzzers for a bounded time, and the
# Windows variant (cross-built with MinGW-w64, tested under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
source scripts/lib.sh

step "unit and end-to-end tests"
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300

step "tree: unique file names, public includes, layering, nothing test-only in the programs"
python3 scripts/check_tree.py build/bin/reminder_ingest build/bin/tock

step "example project, with proctor installed (find_package) and through FetchContent"
./scripts/example.sh

step "AddressSanitizer + UndefinedBehaviorSanitizer"
build_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DPROCTOR_WERROR=ON -DPROCTOR_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 600

step "ThreadSanitizer (concurrency tests)"
configure_tree build-tsan -DCMAKE_BUILD_TYPE=Debug -DPROCTOR_WERROR=ON -DPROCTOR_SANITIZE=thread
cmake --build build-tsan --target concurrency_tests -- -j"$(nproc)" >&2
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" --timeout 600 -L concurrency --no-tests=ignore

step "fuzzers"
build_tree build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DPROCTOR_FUZZ=ON -DPROCTOR_BUILD_TESTS=OFF -DPROCTOR_WERROR=ON
./scripts/fuzz.sh build-fuzz "${PROCTOR_FUZZ_SECONDS:-20}"

step "Windows variant (MinGW-w64 cross build, tested under Wine)"
./scripts/windows.sh

step "all tests passed"
