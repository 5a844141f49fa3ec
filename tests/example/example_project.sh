#!/usr/bin/env bash
# example_project.sh CHECK TREE COMPILER WORK: builds the example project
# (examples/) as a user of proctor would and checks it; run by CTest from the
# build tree TREE, whose compiler COMPILER builds the example too. WORK is the
# check's own directory, emptied first; proctor is installed beside it, in
# prefix/. CHECK is one of:
#   package    installs proctor from TREE and checks the package: no test-only
#              headers, no -rdynamic forced on users, a C++17 compile refused
#              with the reason, the discovery script stopping on programs that
#              misbehave;
#   installed  the example built against that installed proctor
#              (find_package), its tests run directly and through CTest;
#   fetched    the example built from this checkout through FetchContent.
# Each build must report exactly the expected transcripts (examples/expected/),
# with durations, benchmark figures and thread ids normalised, and hold nothing
# of this repository but the harness and need no GoogleTest.
# Each test of the example's programs is one CTest test (proctor_discover_tests):
# CTest lists them one by one, runs them in parallel, with a time limit,
# repeated and again only where they failed, and writes its JUnit file; a
# program that crashes, hangs or lists something else fails the discovery.
set -euo pipefail
check=$1
tree=$2
compiler=$3
work=$4
cd "$(dirname "$0")/../.."
prefix=$(dirname "$work")/prefix
rm -rf "$work"
mkdir -p "$work"

configure_options=(-G Ninja --no-warn-unused-cli -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

fail() {
    echo "example: $*" >&2
    exit 1
}

normalised() {
    sed -E -e 's/finished in [0-9]+\.[0-9]{2}s/finished in X.XXs/' \
        -e "s/' \([0-9]+\) panicked at /' (ID) panicked at /" \
        -e 's#bench: +[0-9,.]+ ns/iter \(\+/- [0-9,.]+\)( = [0-9]+ MB/s)?#bench: N ns/iter#'
}

# run_example DIR PROGRAM EXPECTED_STATUS TRANSCRIPT ARGUMENTS...: runs one of
# the example's test programs in a clean environment and compares status,
# standard error (empty) and normalised standard output.
run_example() {
    local dir=$1 program=$2 expected_status=$3 transcript=$4 status=0
    shift 4
    env -i PATH="$PATH" "$dir/$program" "$@" >"$dir/out.txt" 2>"$dir/err.txt" || status=$?
    [ "$status" = "$expected_status" ] || fail "$dir: $program $* exited with $status, not $expected_status"
    [ ! -s "$dir/err.txt" ] || fail "$dir: $program $* wrote to standard error: $(cat "$dir/err.txt")"
    normalised <"$dir/out.txt" | diff -u "examples/expected/$transcript" - >&2 ||
        fail "$dir: $program $* differs from examples/expected/$transcript"
}

# What the example links: its own library and program, and the harness's
# libraries when they are built from source.
example_linked="ci_demo_tests
feature_tests
libword_stats.a
word_stats_tests"
harness_linked="libproctor_check.a
libproctor_core.a
libproctor_main.a
libproctor_options.a
libproctor_platform.a
libproctor_report.a
libproctor_run.a
libproctor_term.a"

# build_and_check DIR EXPECTED_LINKED [cmake options...]
build_and_check() {
    local dir=$1 expected_linked=$2 start=$SECONDS
    shift 2
    cmake -S examples -B "$dir" "${configure_options[@]}" "$@" >/dev/null
    cmake --build "$dir" -- -j2 >"$dir/build.log" || { cat "$dir/build.log" >&2; fail "$dir: build failed"; }
    # Only the example's own tests, one by one; nothing else of this repository is built.
    ctest --test-dir "$dir" -N | sed -n 's/^ *Test *#[0-9]*: //p' >"$dir/ctest_tests.txt"
    diff -u examples/expected/ctest_tests.txt "$dir/ctest_tests.txt" >&2 ||
        fail "$dir: CTest knows other tests than the example's, or lost their names"
    local linked
    linked=$(ninja -C "$dir" -t targets all | sed -n -E 's#^(.*/)?([^/]+): CXX_(STATIC_LIBRARY|EXECUTABLE)_LINKER.*#\2#p' | sort)
    [ "$linked" = "$expected_linked" ] || fail "$dir: links other programs or libraries than expected:" $linked
    run_example "$dir" word_stats_tests 101 run_output.txt --test-threads 1
    run_example "$dir" word_stats_tests 0 bench_output.txt --bench paragraph
    run_example "$dir" feature_tests 101 feature_output.txt --test-threads 1
    echo "$dir: $(grep -c 'Building CXX object' "$dir/build.log") files compiled, $((SECONDS - start)) s"
}

# ctest_run DIR EXPECTED_STATUS ARGUMENTS...: runs CTest on the built example, output in DIR/ctest.txt.
ctest_run() {
    local dir=$1 expected_status=$2 status=0
    shift 2
    ctest --test-dir "$dir" "$@" >"$dir/ctest.txt" 2>&1 || status=$?
    [ "$status" = "$expected_status" ] || { cat "$dir/ctest.txt" >&2; fail "$dir: ctest $* exited with $status"; }
}

# expect_in_ctest DIR COUNT TEXT: TEXT stands COUNT times in the last CTest output.
expect_in_ctest() {
    local count
    count=$(grep -cF -- "$3" "$1/ctest.txt" || true)
    [ "$count" = "$2" ] || { cat "$1/ctest.txt" >&2; fail "$1: '$3' found $count times in CTest's output, not $2"; }
}

# CTest drives the example's tests one process each. Every test process runs
# exactly one test ("running 1 test"), so no name was lost on the way.
exercise_ctest() {
    local dir=$1 start=$SECONDS
    # In parallel, with CTest's JUnit file: the failing example fails, the ignored one is not run.
    ctest_run "$dir" 8 -j2 -V -LE features --output-junit "$dir/ctest-junit.xml"
    expect_in_ctest "$dir" 18 "running 1 test"
    expect_in_ctest "$dir" 1 "94% tests passed, 1 tests failed out of 18"
    expect_in_ctest "$dir" 1 "count::whole_book (Disabled)"
    [ "$(grep -o '<testcase ' "$dir/ctest-junit.xml" | wc -l)" = 19 ] || fail "$dir: CTest's JUnit file lacks tests"
    # Only what failed last time.
    ctest_run "$dir" 8 --rerun-failed
    expect_in_ctest "$dir" 1 "0% tests passed, 1 tests failed out of 1"
    expect_in_ctest "$dir" 1 "1/1 Test #8: length::shows_a_failure"
    # A hanging test is ended by the time limit and fails.
    EXAMPLE_HANG=1 ctest_run "$dir" 8 -R "hangs_when_asked" --timeout 2
    expect_in_ctest "$dir" 1 "***Timeout"
    # The feature tests: one CTest test per row and per type, the skip shown as skipped.
    ctest_run "$dir" 8 -L features
    expect_in_ctest "$dir" 1 "78% tests passed, 2 tests failed out of 9"
    expect_in_ctest "$dir" 2 "***Failed"
    expect_in_ctest "$dir" 1 "***Skipped"
    # Each passing test three times over.
    ctest_run "$dir" 0 -L demo -V --repeat until-fail:3
    expect_in_ctest "$dir" 33 "running 1 test"
    echo "$dir: CTest runs, $((SECONDS - start)) s"
}

# discovery_fails NAME PROGRAM_TEXT MESSAGE: the discovery script, given a
# program that does PROGRAM_TEXT, stops with MESSAGE and writes no list.
discovery_fails() {
    local name=$1 program="$work/discovery/$1"
    mkdir -p "$work/discovery"
    printf '#!/bin/sh
%s
' "$2" >"$program"
    chmod +x "$program"
    printf 'set(discovery_TARGET "%s")
set(discovery_WORKING_DIRECTORY "%s")
set(discovery_DISCOVERY_TIMEOUT "1")
' \
        "$name" "$work/discovery" >"$program.cmake"
    ! cmake -DPROCTOR_DISCOVERY_PARAMETERS="$program.cmake" -DPROCTOR_DISCOVERY_PROGRAM="$program" \
        -DPROCTOR_DISCOVERY_OUTPUT="$program.tests" -P "$prefix/lib/cmake/proctor/proctor_discover_tests.cmake" \
        >"$program.out" 2>&1 || fail "the discovery of a program that does '$2' succeeded"
    # CMake wraps the message's lines.
    tr -s ' \n' ' ' <"$program.out" | grep -qF -- "$3" ||
        { cat "$program.out" >&2; fail "the discovery of '$2' does not say '$3'"; }
    [ ! -e "$program.tests" ] || fail "the discovery of '$2' left a list"
}

case $check in
package)
    # The installed package: headers without the test-only part, no -rdynamic forced on users.
    rm -rf "$prefix"
    cmake --install "$tree" --prefix "$prefix" >/dev/null
    [ ! -e "$prefix/include/proctor/testing" ] || fail "the test-only headers were installed"
    ! grep -rq rdynamic "$prefix/lib/cmake/proctor" || fail "the package forces -rdynamic on its users"

    # A compile below C++20 fails, and the first error says why.
    printf '#include <proctor/proctor.hpp>\n' >"$work/cxx17.cpp"
    ! "$compiler" -std=c++17 -fsyntax-only -I"$prefix/include" "$work/cxx17.cpp" 2>"$work/cxx17.err" ||
        fail "a C++17 compile of <proctor/proctor.hpp> succeeded"
    grep -m1 error "$work/cxx17.err" | grep -q "proctor needs C++20" ||
        fail "the first error of a C++17 compile does not say that proctor needs C++20"

    discovery_fails crashes 'kill -SEGV $$' "listing the tests of crashes failed: $work/discovery/crashes ended with:"
    discovery_fails hangs 'exec sleep 30' "listing the tests of hangs failed: $work/discovery/hangs did not finish within 1 s"
    discovery_fails fails 'exit 101' "listing the tests of fails failed: $work/discovery/fails ended with: 101"
    discovery_fails lists_other_things 'echo "1 test"' \
        "$work/discovery/lists_other_things wrote no listing of tests; is lists_other_things a proctor program?"
    discovery_fails stops_early 'echo "{ \"type\": \"suite\", \"event\": \"discovery\" }"
echo "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"a\", \"ignore\": false }"
echo "{ \"type\": \"suite\", \"event\": \"completed\", \"total\": 2 }"' \
        "the listing of stops_early by $work/discovery/stops_early is incomplete (1 tests read, 2 announced)"
    ;;
installed)
    [ -f "$prefix/lib/cmake/proctor/proctorConfig.cmake" ] || fail "proctor is not installed in $prefix"
    build_and_check "$work/build" "$example_linked" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix"
    exercise_ctest "$work/build"
    ;;
fetched)
    # Unoptimised: this build is about adding proctor from source, and the
    # harness's optimised build is the default tree's.
    build_and_check "$work/build" "$(printf '%s\n%s\n' "$example_linked" "$harness_linked" | sort)" \
        -DCMAKE_BUILD_TYPE= -DEXAMPLE_PROCTOR_SOURCE="$PWD"
    ;;
*)
    fail "unknown check '$check': package, installed or fetched"
    ;;
esac
