#!/usr/bin/env bash
# Builds the example project (examples/) as a user of proctor would, both ways:
# against proctor installed from build/ to a temporary prefix (find_package),
# then from this checkout through FetchContent. Each time its tests must report
# exactly the expected transcript (examples/expected/), with durations,
# benchmark figures and thread ids normalised, and the build must hold nothing
# of this repository but the harness and need no GoogleTest.
# Needs a built build/ (scripts/setup.sh); builds in a temporary directory.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The compiler that built build/, so that the installed libraries and the example agree.
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/CMakeCache.txt)
configure_options=(-G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$compiler"
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

fail() {
    echo "example: $*" >&2
    exit 1
}

normalised() {
    sed -E -e 's/finished in [0-9]+\.[0-9]{2}s/finished in X.XXs/' \
        -e "s/' \([0-9]+\) panicked at /' (ID) panicked at /" \
        -e 's#bench: +[0-9,.]+ ns/iter \(\+/- [0-9,.]+\)( = [0-9]+ MB/s)?#bench: N ns/iter#'
}

# run_example DIR EXPECTED_STATUS TRANSCRIPT ARGUMENTS...: runs the example's
# test program in a clean environment and compares status, standard error
# (empty) and normalised standard output.
run_example() {
    local dir=$1 expected_status=$2 transcript=$3 status=0
    shift 3
    env -i PATH="$PATH" "$dir/word_stats_tests" "$@" >"$dir/out.txt" 2>"$dir/err.txt" || status=$?
    [ "$status" = "$expected_status" ] || fail "$dir: word_stats_tests $* exited with $status, not $expected_status"
    [ ! -s "$dir/err.txt" ] || fail "$dir: word_stats_tests $* wrote to standard error: $(cat "$dir/err.txt")"
    normalised <"$dir/out.txt" | diff -u "examples/expected/$transcript" - >&2 ||
        fail "$dir: word_stats_tests $* differs from examples/expected/$transcript"
}

# What the example links: its own library and program, and the harness's
# libraries when they are built from source.
example_linked="libword_stats.a
word_stats_tests"
harness_linked="libproctor_core.a
libproctor_main.a
libproctor_options.a
libproctor_platform.a
libproctor_report.a
libproctor_run.a
libproctor_term.a"

# build_and_check DIR [cmake options...]: expects the outputs in $expected_linked.
build_and_check() {
    local dir=$1 start=$SECONDS
    shift
    cmake -S examples -B "$dir" "${configure_options[@]}" "$@" >/dev/null
    cmake --build "$dir" -- -j2 >"$dir/build.log" || { cat "$dir/build.log" >&2; fail "$dir: build failed"; }
    # Only the example's own program is a test; nothing else of this repository is built.
    ctest --test-dir "$dir" -N | grep -qx "Total Tests: 1" || fail "$dir: CTest knows other tests than the example's"
    local linked
    linked=$(ninja -C "$dir" -t targets all | sed -n -E 's#^(.*/)?([^/]+): CXX_(STATIC_LIBRARY|EXECUTABLE)_LINKER.*#\2#p' | sort)
    [ "$linked" = "$expected_linked" ] || fail "$dir: links other programs or libraries than expected:" $linked
    run_example "$dir" 101 run_output.txt --test-threads 1
    run_example "$dir" 0 bench_output.txt --bench paragraph
    echo "$dir: $(grep -c 'Building CXX object' "$dir/build.log") files compiled, $((SECONDS - start)) s"
}

# The installed package: headers without the test-only part, no -rdynamic forced on users.
cmake --install build --prefix "$work/prefix" >/dev/null
[ ! -e "$work/prefix/include/proctor/testing" ] || fail "the test-only headers were installed"
! grep -rq rdynamic "$work/prefix/lib/cmake/proctor" || fail "the package forces -rdynamic on its users"

# A compile below C++20 fails, and the first error says why.
printf '#include <proctor/proctor.hpp>\n' >"$work/cxx17.cpp"
! "$compiler" -std=c++17 -fsyntax-only -I"$work/prefix/include" "$work/cxx17.cpp" 2>"$work/cxx17.err" ||
    fail "a C++17 compile of <proctor/proctor.hpp> succeeded"
grep -m1 error "$work/cxx17.err" | grep -q "proctor needs C++20" ||
    fail "the first error of a C++17 compile does not say that proctor needs C++20"

expected_linked=$example_linked
build_and_check "$work/installed" -DCMAKE_PREFIX_PATH="$work/prefix"
expected_linked=$(printf '%s\n%s\n' "$example_linked" "$harness_linked" | sort)
build_and_check "$work/fetched" -DEXAMPLE_PROCTOR_SOURCE="$PWD"
