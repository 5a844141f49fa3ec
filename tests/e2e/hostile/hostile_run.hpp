#pragma once

// What the tests that run the hostile fixture share: starting it, the JUnit
// schema's verdict on a document, and how a crash of each kind ends the
// process on this platform. HOSTILE_FIXTURE_PATH names the fixture.

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <proctor/testing/external_validator.hpp>

#include "e2e_process.hpp"

namespace hostile {

// A sanitizer reports a fault itself once the harness has finished the
// report, adds its report to standard error and ends the process its own way.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif

using e2e::unstable;

inline e2e::ProgramRun run_hostile(const std::vector<std::string>& arguments,
                                   const e2e::EnvironmentEntries& variables = {}) {
    return e2e::run_with_variables(HOSTILE_FIXTURE_PATH, arguments, variables);
}

// Why the JUnit schema of the test tree rejects the document, where xmllint is
// installed; where it is not (under Wine) the exact bytes checked beside it stand alone.
inline std::optional<std::string> junit_rejected(std::string_view text) {
    if (!proctor::testing::tool_installed("xmllint")) return std::nullopt;
    return proctor::testing::junit_schema_rejected(text);
}

// One testcase of a JUnit document as the tests compare it: its classname,
// name and outcome ("ok", "failure TYPE" or "skipped").
struct JunitTestcase {
    std::string classname;
    std::string name;
    std::string outcome;
};

// The testcases of a JUnit document, in document order.
inline std::vector<JunitTestcase> junit_testcases(const std::string& document) {
    static const std::regex testcase(
        R"re(<testcase classname="([^"]*)" name="([^"]*)" time="[0-9.]+"(/>|>(<failure [^>]*type="([a-z]+)"|<skipped)?))re");
    std::vector<JunitTestcase> found;
    for (std::sregex_iterator it(document.begin(), document.end(), testcase), end; it != end; ++it) {
        const std::smatch& match = *it;
        std::string outcome = "ok";
        if (match[5].matched) {
            outcome = "failure " + match[5].str();
        } else if (match[4].matched) {
            outcome = "skipped";
        }
        found.push_back({match[1].str(), match[2].str(), std::move(outcome)});
    }
    return found;
}

// How a crash of each kind shows and ends the process on this platform.
struct Crash {
    std::string test;
    std::string printed;
    std::string what;
    intake::ExitStatus status;
    // Where the system keeps no stack guarantee (Wine), the ending of a stack
    // overflow is written by another thread, which cannot single out the test
    // that overflowed: it is named as running when the process crashed.
    bool test_may_be_unknown = false;
};

#ifdef _WIN32
inline const Crash segfault{"segfaults", "printed before the crash\n", "exception 0xC0000005 (access violation)",
                            intake::ExitStatus::exited(0xC0000005)};
inline const Crash abort_call{"aborts", "printed before abort\n", "abort() (SIGABRT)", intake::ExitStatus::exited(3)};
inline const Crash stack_overflow{"overflows_the_stack", "printed before the overflow\n",
                                  "exception 0xC00000FD (stack overflow)", intake::ExitStatus::exited(0xC00000FD),
                                  true};
#else
inline const Crash segfault{"segfaults", "printed before the crash\n", "signal SIGSEGV (segmentation fault)",
                            intake::ExitStatus::killed_by_signal(SIGSEGV)};
inline const Crash abort_call{"aborts", "printed before abort\n", "signal SIGABRT (abort)",
                              intake::ExitStatus::killed_by_signal(SIGABRT)};
inline const Crash stack_overflow{"overflows_the_stack", "printed before the overflow\n",
                                  "signal SIGSEGV (segmentation fault)",
                                  intake::ExitStatus::killed_by_signal(SIGSEGV)};
#endif

// The status of a run that `crash` ended: the crash's own, or under a
// sanitizer a failure that is not the harness's 101.
inline void expect_crash_status(const intake::ExitStatus& status, const Crash& crash) {
    if (sanitized) {
        EXPECT_FALSE(status.success());
        EXPECT_NE(status, intake::ExitStatus::exited(101));
    } else {
        EXPECT_EQ(status, crash.status) << crash.test;
    }
}

}  // namespace hostile
