# proctor_discover_tests: one CTest test per test of a proctor program.
#
#   proctor_discover_tests(TARGET <target>
#       [TEST_PREFIX <prefix>]              put before every CTest name
#       [EXTRA_ARGS <argument>...]          given to the listing and to every test run
#       [WORKING_DIRECTORY <directory>]     of the listing and of the tests (default: the current binary directory)
#       [PROPERTIES <name> <value>...]      set on every test, as set_tests_properties takes them
#       [DISCOVERY_TIMEOUT <seconds>]       for the listing (default 10)
#       [HANG_TIMEOUT <seconds>])           a hang limit for each test (whole seconds)
#
# After every build of <target> the program lists its tests (with the JSON
# listing, which names each test exactly and says whether it is ignored), and
# the list becomes a file of add_test() calls that CTest reads: each test runs
#   <program> <EXTRA_ARGS>... --exact -- <name>
# so it selects exactly that test, whatever the name holds, and with
# PROCTOR_REQUIRE_SELECTION=1 in its ENVIRONMENT, so that a name that selects
# no test fails instead of passing without running. An ignored test is
# added with the DISABLED property, so CTest shows it as not run; a test that
# skips itself when it runs ends with the code of SKIP_RETURN_CODE (77 unless
# PROPERTIES give another), passed to it as PROCTOR_SKIP_EXIT_CODE in its
# ENVIRONMENT, so CTest shows it as skipped. With HANG_TIMEOUT, every test
# gets PROCTOR_HANG_TIMEOUT=<seconds> in its ENVIRONMENT, so that a test that
# hangs fails as hung with its output and complete documents, and the CTest
# TIMEOUT <seconds> + 10 (unless PROPERTIES give a TIMEOUT), so that CTest
# still ends a process whose ending itself stalls. EXTRA_ARGS
# shape the list too: filters, --skip, --ignored and --include-ignored select
# and enable tests as they would in a run. A program that crashes, ends with
# an error, outlives the timeout or writes no complete listing fails the build
# with an error that names it. Before the first build, CTest shows one test <target>_NOT_BUILT.
#
# This file is also the script that the build runs to write the list
# (cmake -P with PROCTOR_DISCOVERY_PARAMETERS and the program's path set).

# The policies this file is written for; include() and cmake -P keep them to it.
cmake_policy(VERSION 3.20)

# The text as one quoted CMake argument, whatever it holds.
function(_proctor_quoted_argument output text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "$" "\\$" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\r" "\\r" text "${text}")
    set(${output} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Each element of the list as a quoted argument, separated by spaces.
function(_proctor_quoted_arguments output)
    set(arguments "")
    foreach(element IN LISTS ARGN)
        _proctor_quoted_argument(quoted "${element}")
        string(APPEND arguments " ${quoted}")
    endforeach()
    set(${output} "${arguments}" PARENT_SCOPE)
endfunction()

# The elements of the list variable `list_name` as quoted arguments of set()
# that give back the same list: an element that is a list itself (a property's
# value "A=1;B=2", an argument holding ";") stays one element.
function(_proctor_quoted_elements output list_name)
    set(arguments "")
    foreach(element IN LISTS ${list_name})
        _proctor_quoted_argument(quoted "${element}")
        string(REPLACE ";" "\\;" quoted "${quoted}")
        string(APPEND arguments " ${quoted}")
    endforeach()
    set(${output} "${arguments}" PARENT_SCOPE)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(GLOBAL PROPERTY PROCTOR_DISCOVER_TESTS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

    function(proctor_discover_tests)
        cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;TEST_PREFIX;WORKING_DIRECTORY;DISCOVERY_TIMEOUT;HANG_TIMEOUT"
            "EXTRA_ARGS;PROPERTIES")
        if(arg_UNPARSED_ARGUMENTS)
            message(FATAL_ERROR "proctor_discover_tests: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
        endif()
        if(NOT arg_TARGET OR NOT TARGET "${arg_TARGET}")
            message(FATAL_ERROR "proctor_discover_tests: TARGET must name an executable target (got '${arg_TARGET}')")
        endif()
        if(NOT arg_WORKING_DIRECTORY)
            set(arg_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
        endif()
        if(NOT DEFINED arg_DISCOVERY_TIMEOUT)
            set(arg_DISCOVERY_TIMEOUT 10)
        endif()
        if(NOT arg_DISCOVERY_TIMEOUT MATCHES "^[0-9]+(\\.[0-9]+)?$")
            message(FATAL_ERROR "proctor_discover_tests: DISCOVERY_TIMEOUT must be a number of seconds "
                "(got '${arg_DISCOVERY_TIMEOUT}')")
        endif()
        if(DEFINED arg_HANG_TIMEOUT AND NOT arg_HANG_TIMEOUT MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?[0-9]?$")
            message(FATAL_ERROR "proctor_discover_tests: HANG_TIMEOUT must be a whole number of seconds "
                "from 1 to 999999 (got '${arg_HANG_TIMEOUT}')")
        endif()
        list(LENGTH arg_PROPERTIES property_words)
        math(EXPR odd "${property_words} % 2")
        if(odd)
            message(FATAL_ERROR "proctor_discover_tests: PROPERTIES takes pairs of a name and a value")
        endif()

        # A program built for another system is listed and run through its emulator.
        set(emulator "")
        if(CMAKE_CROSSCOMPILING)
            get_property(emulator TARGET "${arg_TARGET}" PROPERTY CROSSCOMPILING_EMULATOR)
        endif()

        set(base "${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}_proctor")
        get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
        if(multi_config)
            set(tests_file "${base}_tests_$<CONFIG>.cmake")
            set(included_tests_file "${base}_tests_\${CTEST_CONFIGURATION_TYPE}.cmake")
        else()
            set(tests_file "${base}_tests.cmake")
            set(included_tests_file "${tests_file}")
        endif()

        # What the listing needs, read back by the script (values of any text survive).
        set(parameters "")
        foreach(name IN ITEMS TARGET TEST_PREFIX WORKING_DIRECTORY DISCOVERY_TIMEOUT HANG_TIMEOUT)
            _proctor_quoted_argument(value "${arg_${name}}")
            string(APPEND parameters "set(discovery_${name} ${value})\n")
        endforeach()
        foreach(name IN ITEMS EXTRA_ARGS PROPERTIES)
            _proctor_quoted_elements(values arg_${name})
            string(APPEND parameters "set(discovery_${name}${values})\n")
        endforeach()
        _proctor_quoted_elements(values emulator)
        string(APPEND parameters "set(discovery_EMULATOR${values})\n")
        file(WRITE "${base}_parameters.cmake" "${parameters}")

        get_property(script GLOBAL PROPERTY PROCTOR_DISCOVER_TESTS_SCRIPT)
        add_custom_command(TARGET "${arg_TARGET}" POST_BUILD
            COMMAND "${CMAKE_COMMAND}"
                "-DPROCTOR_DISCOVERY_PARAMETERS=${base}_parameters.cmake"
                "-DPROCTOR_DISCOVERY_PROGRAM=$<TARGET_FILE:${arg_TARGET}>"
                "-DPROCTOR_DISCOVERY_OUTPUT=${tests_file}"
                -P "${script}"
            VERBATIM
        )

        _proctor_quoted_argument(quoted_tests_file "${included_tests_file}")
        string(REPLACE "\\\${CTEST_CONFIGURATION_TYPE}" "\${CTEST_CONFIGURATION_TYPE}" quoted_tests_file
            "${quoted_tests_file}")
        _proctor_quoted_argument(not_built "${arg_TARGET}_NOT_BUILT")
        file(WRITE "${base}_include.cmake"
            "if(EXISTS ${quoted_tests_file})\n"
            "    include(${quoted_tests_file})\n"
            "else()\n"
            "    add_test(${not_built} ${not_built})\n"
            "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
    endfunction()
    return()
endif()

# Script mode: list the program's tests and write the add_test() calls. A
# failed listing leaves no list behind, so that CTest shows the program as not built.
file(REMOVE "${PROCTOR_DISCOVERY_OUTPUT}")
include("${PROCTOR_DISCOVERY_PARAMETERS}")
set(program "${PROCTOR_DISCOVERY_PROGRAM}")

# The listing takes EXTRA_ARGS without what would change or repeat its form.
set(listing_arguments "")
set(skip_next FALSE)
set(unstable_given FALSE)
foreach(argument IN LISTS discovery_EXTRA_ARGS)
    if(skip_next)
        set(skip_next FALSE)
    elseif(argument STREQUAL "--format" OR argument STREQUAL "--logfile")
        set(skip_next TRUE)
    elseif(argument MATCHES "^--(format|logfile)=" OR argument STREQUAL "--list")
    else()
        if(argument STREQUAL "-Z" OR argument STREQUAL "-Zunstable-options")
            set(unstable_given TRUE)
        endif()
        # An argument that holds ";" stays one argument of the command.
        string(REPLACE ";" "\\;" argument "${argument}")
        list(APPEND listing_arguments "${argument}")
    endif()
endforeach()
if(NOT unstable_given)
    list(PREPEND listing_arguments -Z unstable-options)
endif()

# The JSON listing needs -Z unstable-options, which the program accepts only with PROCTOR_UNSTABLE set.
set(ENV{PROCTOR_UNSTABLE} 1)
execute_process(
    COMMAND ${discovery_EMULATOR} "${program}" ${listing_arguments} --format json --list
    WORKING_DIRECTORY "${discovery_WORKING_DIRECTORY}"
    TIMEOUT ${discovery_DISCOVERY_TIMEOUT}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
)
if(NOT status STREQUAL "0")
    if(status MATCHES "timeout")
        set(status "did not finish within ${discovery_DISCOVERY_TIMEOUT} s (DISCOVERY_TIMEOUT)")
    else()
        set(status "ended with: ${status}")
    endif()
    message(FATAL_ERROR "proctor_discover_tests: listing the tests of ${discovery_TARGET} failed: ${program} "
        "${status}\n${errors}")
endif()

# One JSON object per line. Characters that would split or join list elements
# are written as JSON escapes first, which the JSON reader turns back.
string(REPLACE "\r" "" listing "${listing}")
set(written "${listing}")
string(REPLACE ";" "\\u003b" listing "${listing}")
string(REPLACE "[" "\\u005b" listing "${listing}")
string(REPLACE "]" "\\u005d" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

_proctor_quoted_arguments(run_prefix ${discovery_EMULATOR} "${program}")
foreach(argument IN LISTS discovery_EXTRA_ARGS)
    _proctor_quoted_argument(quoted "${argument}")
    string(APPEND run_prefix " ${quoted}")
endforeach()
string(APPEND run_prefix " \"--exact\" \"--\"")

# Every test runs with two variables in its environment, added to an
# ENVIRONMENT that PROPERTIES give (which would otherwise replace them):
# - PROCTOR_REQUIRE_SELECTION, so that a name that selects no test (the
#   program has changed since the listing, say) fails instead of passing
#   without running;
# - PROCTOR_SKIP_EXIT_CODE: a test that skips itself at run time ends its
#   process with the skip code, which CTest shows as skipped: 77 unless
#   PROPERTIES name another SKIP_RETURN_CODE;
# and with HANG_TIMEOUT, PROCTOR_HANG_TIMEOUT and a CTest TIMEOUT a little
# longer (PROPERTIES may give another TIMEOUT, set after it).
list(LENGTH discovery_PROPERTIES property_words)
set(skip_code 77)
set(index 0)
while(index LESS property_words)
    list(GET discovery_PROPERTIES ${index} property)
    math(EXPR index "${index} + 1")
    list(GET discovery_PROPERTIES ${index} value)
    math(EXPR index "${index} + 1")
    if(property STREQUAL "SKIP_RETURN_CODE")
        set(skip_code "${value}")
    endif()
endwhile()
set(added_environment "PROCTOR_REQUIRE_SELECTION=1" "PROCTOR_SKIP_EXIT_CODE=${skip_code}")
_proctor_quoted_arguments(properties SKIP_RETURN_CODE ${skip_code} WORKING_DIRECTORY "${discovery_WORKING_DIRECTORY}")
if(NOT "${discovery_HANG_TIMEOUT}" STREQUAL "")
    list(APPEND added_environment "PROCTOR_HANG_TIMEOUT=${discovery_HANG_TIMEOUT}")
    # The harness's ending after the limit takes a few seconds at most; CTest's end comes after it.
    math(EXPR ctest_timeout "${discovery_HANG_TIMEOUT} + 10")
    string(APPEND properties " TIMEOUT ${ctest_timeout}")
endif()
set(environment_given FALSE)
set(index 0)
while(index LESS property_words)
    list(GET discovery_PROPERTIES ${index} property)
    math(EXPR index "${index} + 1")
    list(GET discovery_PROPERTIES ${index} value)
    math(EXPR index "${index} + 1")
    if(property STREQUAL "ENVIRONMENT")
        list(APPEND value ${added_environment})
        set(environment_given TRUE)
    endif()
    _proctor_quoted_argument(quoted_property "${property}")
    _proctor_quoted_argument(quoted_value "${value}")
    string(APPEND properties " ${quoted_property} ${quoted_value}")
endwhile()
if(NOT environment_given)
    _proctor_quoted_argument(quoted_value "${added_environment}")
    string(APPEND properties " ENVIRONMENT ${quoted_value}")
endif()

set(script "")
set(listed 0)
set(completed "")
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        continue()
    endif()
    # What else the program writes (from its own static objects, say) is not the listing's.
    string(JSON event ERROR_VARIABLE json_error GET "${line}" event)
    if(json_error)
        continue()
    endif()
    if(event STREQUAL "completed")
        string(JSON completed GET "${line}" total)
        continue()
    elseif(NOT event STREQUAL "discovered")
        continue()
    endif()
    string(JSON name GET "${line}" name)
    string(JSON ignored GET "${line}" ignore)
    _proctor_quoted_argument(test_name "${discovery_TEST_PREFIX}${name}")
    _proctor_quoted_argument(selected_name "${name}")
    string(APPEND script "add_test(${test_name}${run_prefix} ${selected_name})\n"
        "set_tests_properties(${test_name} PROPERTIES${properties})\n")
    if(ignored)
        string(APPEND script "set_tests_properties(${test_name} PROPERTIES DISABLED TRUE)\n")
    endif()
    math(EXPR listed "${listed} + 1")
endforeach()
if(completed STREQUAL "")
    message(FATAL_ERROR "proctor_discover_tests: ${program} wrote no listing of tests; "
        "is ${discovery_TARGET} a proctor program? It wrote:\n${written}")
elseif(NOT completed STREQUAL "${listed}")
    message(FATAL_ERROR "proctor_discover_tests: the listing of ${discovery_TARGET} by ${program} is incomplete "
        "(${listed} tests read, ${completed} announced):\n${written}")
endif()

file(WRITE "${PROCTOR_DISCOVERY_OUTPUT}.new" "${script}")
file(RENAME "${PROCTOR_DISCOVERY_OUTPUT}.new" "${PROCTOR_DISCOVERY_OUTPUT}")
