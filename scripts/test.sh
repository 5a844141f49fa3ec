#!/usr/bin/env bash
# Sets everything up, then runs the whole test suite, the quick stages first so
# that a failure shows early:
#   1. the tree check and the docs check, on reminder_ingest and tock built first;
#   2. the default build (GCC, optimised): unit and end-to-end tests, and the
#      example project built against proctor as a package and through
#      FetchContent (CTest tests of this tree);
#   3. one Clang tree with AddressSanitizer + UndefinedBehaviorSanitizer: the
#      same tests, then the fuzzers for a bounded time;
#   4. a Clang tree with ThreadSanitizer: the concurrency tests;
#   5. the Windows variant (cross-built with MinGW-w64, tested under Wine, its
#      JSON and JUnit documents checked on the host afterwards).
# Each stage fails the run on a failure; so does any sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

step "set-up"
./scripts/setup.sh reminder_ingest tock

step "tree: unique file names, public includes, layering, nothing test-only in the programs"
python3 scripts/check_tree.py build/bin/reminder_ingest build/bin/tock

step "docs: links, commands and transcripts match what the repository does"
python3 scripts/check_docs.py build

step "default build: unit and end-to-end tests, the example project"
cmake --build build -- -j"$(nproc)" >&2
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300

step "AddressSanitizer + UndefinedBehaviorSanitizer (Clang), then the fuzzers"
build_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DPROCTOR_WERROR=ON -DPROCTOR_FUZZ=ON
# The harness reports crashes itself and then lets the signal end the process,
# which the crash tests check: AddressSanitizer's own handler for those signals
# would take over and end it otherwise. Its checks of memory are unaffected.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 600
./scripts/fuzz.sh build-asan "${PROCTOR_FUZZ_SECONDS:-20}"

step "ThreadSanitizer (Clang, concurrency tests)"
configure_tree build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DPROCTOR_WERROR=ON \
    -DPROCTOR_SANITIZE=thread
cmake --build build-tsan --target concurrency_tests -- -j"$(nproc)" >&2
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" --timeout 600 -L concurrency --no-tests=ignore

step "Windows variant (MinGW-w64 cross build, tested under Wine)"
./scripts/windows.sh

step "all tests passed"
