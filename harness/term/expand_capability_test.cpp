/*
 * Checks expand_capability with two tables of Case rows, one whose expansions must succeed with
 * exact bytes and one whose expansions must fail with exact error text. Where tic and tput are
 * installed, it also compares setaf from the installed xterm-256color description with tput's
 * output.
 */
#include "term/expand_capability.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <vector>

#include <proctor/testing/terminal_tools.hpp>

#include "core/environment.hpp"
#include "term/find_terminal_description.hpp"
#include "term/parse_terminal_description.hpp"
#include "testing/map_environment.hpp"

namespace proctor {
namespace {

// expected holds output bytes in the success table and error text in the failure table.
struct Case {
    std::string_view capability;
    std::vector<std::int32_t> parameters;
    std::string expected;  // bytes, or the error text
};

// PrintToString quotes the capability with its escape bytes visible, e.g. "%p1%d" with 1 2.
std::string describe(const Case& c) {
    std::string text = ::testing::PrintToString(std::string(c.capability)) + " with";
    for (std::int32_t parameter : c.parameters) text += " " + std::to_string(parameter);
    return text;
}

// Formatting rows follow printf: %.0d of 0 prints nothing, %#x of 0 gets no prefix, and -1 under
// %x prints its 32 bits as ffffffff. A ':' lets a '-' or '+' flag follow the percent sign, and a
// width of exactly 4096 is the largest accepted.
TEST(ExpandCapability, EvaluatesEveryOperatorClass) {
    // Worked rows: %i adds 1 to the first two parameters only, so 4 9 1 gives 5;10;1. 65536
    // squared is 2^32 and wraps to 0. INT_MIN divided by -1 stays INT_MIN with remainder 0, and -7
    // / 2 truncates toward zero to -3 with remainder -1. %PZ and %gA use the upper-case set, so
    // the value stored by %Pa is not seen by %gA. In a skipped branch %% is taken as one unit, so
    // the e after it is not read as %e.
    const Case cases[] = {
        // Text, %% and parameters (missing ones are 0, the tenth is ignored).
        {"plain", {}, "plain"},
        {"100%%", {}, "100%"},
        {"\x1b[3%p1%dm", {2}, "\x1b[32m"},
        {"%p1%d,%p9%d,%p5%d", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, "1,9,5"},
        {"%p3%d", {1}, "0"},
        {"%i%p1%d;%p2%d;%p3%d", {4, 9, 1}, "5;10;1"},
        // Arithmetic: operands in written order, wrapping at 32 bits, zero divisors give 0.
        {"%p1%p2%+%d %p1%p2%-%d %p1%p2%*%d %p1%p2%/%d %p1%p2%m%d", {7, 5}, "12 2 35 1 2"},
        {"%p1%p2%/%d %p1%p2%m%d", {-7, 2}, "-3 -1"},
        {"%p1%{0}%/%d %p1%{0}%m%d", {7}, "0 0"},
        {"%{2147483647}%{1}%+%d", {}, "-2147483648"},
        {"%p1%{1}%-%d", {INT_MIN}, "2147483647"},
        {"%p1%p1%*%d", {65536}, "0"},
        {"%p1%p2%/%d %p1%p2%m%d", {INT_MIN, -1}, "-2147483648 0"},
        // Bit, comparison and logical operations.
        {"%{12}%{10}%&%d %{12}%{10}%|%d %{12}%{10}%^%d %{0}%~%d", {}, "8 14 6 -1"},
        {"%{5}%!%d %{0}%!%d", {}, "0 1"},
        {"%{3}%{3}%=%d %{2}%{3}%>%d %{2}%{3}%<%d", {}, "1 0 1"},
        {"%{2}%{0}%A%d %{2}%{0}%O%d %{0}%{0}%O%d", {}, "0 1 0"},
        // Character and integer constants, %c.
        {"%'A'%d %{0}%d %{2147483647}%d", {}, "65 0 2147483647"},
        {"%'%'%c%p1%c", {66}, "%B"},
        {"%{0}%c", {}, std::string(1, '\0')},
        // Variables: two sets, fresh for every expansion.
        {"%p1%Pa%p2%Pb%gb%ga%-%d", {10, 4}, "-6"},
        {"%p1%PZ%gZ%gZ%+%d %{1}%Pa%gA%d", {21}, "42 0"},
        {"%gq%d%gQ%d", {}, "00"},
        // Conditionals: else-if chains, nesting, escapes inside a skipped branch.
        {"%?%p1%t yes%e no%;", {1}, " yes"},
        {"%?%p1%t yes%e no%;", {0}, " no"},
        {"%?%p1%tX%;Y", {0}, "Y"},
        {"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%ethree%;", {1}, "one"},
        {"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%ethree%;", {2}, "two"},
        {"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%ethree%;", {5}, "three"},
        {"%?%p1%t%?%p2%tA%eB%;%eC%;.", {0, 1}, "C."},
        {"%?%p1%t%?%p2%tA%eB%;%eC%;.", {1, 1}, "A."},
        {"%?%p1%t%?%p2%tA%eB%;%eC%;.", {1, 0}, "B."},
        {"%?%p1%t%%e%;", {0}, ""},
        {"%?%p1%t%%e%;", {1}, "%e"},
        // Formatting: flags, width, precision, bases.
        {"[%p1%2d][%p1%02d][%p2%03d][%p1%:-3d][%p1%:+d][%p1% d]", {5, -5}, "[ 5][05][-05][5  ][+5][ 5]"},
        {"[%p1%.3d][%p1%5.3d][%p2%.0d][%p2%.d]", {7, 0}, "[007][  007][][]"},
        {"%p1%o %p1%#o %p2%x %p2%X %p2%#x %p3%#X %p4%x", {8, 255, 0, -1}, "10 010 ff FF 0xff 0 ffffffff"},
        {"%p1%d %p1%:-12d|", {INT_MIN}, "-2147483648 -2147483648 |"},
        {"%p1%4096d", {1}, std::string(4095, ' ') + "1"},
    };
    for (const Case& c : cases) {
        const Expansion result = expand_capability(c.capability, c.parameters);
        // ASSERT stops the loop on an error, so the value check below runs only for a success.
        ASSERT_TRUE(result.ok()) << describe(c) << ": " << result.error().text;
        EXPECT_EQ(result.value(), c.expected) << describe(c);
    }
}

// An empty stack is reported before the operand's type is checked, so a bare %s fails with "stack
// is empty" while %p1%s fails on the number. Negative constants such as %{-1} are malformed, and
// 2147483648 is one past the largest constant accepted.
TEST(ExpandCapability, ReportsEveryError) {
    const Case cases[] = {
        {"%d", {}, "stack is empty"},
        {"%{1}%+", {}, "stack is empty"},
        {"%t", {}, "stack is empty"},
        {"%Pa", {}, "stack is empty"},
        {"%c", {}, "stack is empty"},
        {"%!", {}, "stack is empty"},
        {"%s", {}, "stack is empty"},
        {"%p1%l", {}, "a non-str was used with %l"},
        {"%p1%s", {}, "non-number on stack with %s"},
        {"%p1%:-10s", {}, "non-number on stack with %s"},
        {"%Z", {}, "unrecognized format option Z"},
        {"%\xff", {}, "unrecognized format option \xEF\xBF\xBD"},
        {"%p1%P1", {}, "bad variable name in %P"},
        {"%p1%P", {}, "bad variable name in %P"},
        {"%g!", {}, "bad variable name in %g"},
        {"%g", {}, "bad variable name in %g"},
        {"%p0", {}, "bad param number"},
        {"%pa", {}, "bad param number"},
        {"%p", {}, "bad param number"},
        {"%'ab'", {}, "malformed character constant"},
        {"%'a", {}, "malformed character constant"},
        {"%'", {}, "malformed character constant"},
        {"%{2147483648}", {}, "int constant too large"},
        {"%{99999999999999999999}", {}, "int constant too large"},
        {"%{12a}", {}, "bad int constant"},
        {"%{12", {}, "bad int constant"},
        {"%{}", {}, "bad int constant"},
        {"%{-1}", {}, "bad int constant"},
        {"%p1%4097d", {}, "format width overflow"},
        {"%p1%99999999999999999999d", {}, "format width overflow"},
        {"%p1%.4097d", {}, "format precision overflow"},
        {"%p1%5", {}, "invalid format specifier"},
        {"%p1%:", {}, "invalid format specifier"},
        {"%p1%5q", {}, "invalid format specifier"},
        {"%p1%:c", {}, "invalid format specifier"},
        {"text%", {}, "invalid format specifier"},
        {"%{256}%c", {}, "Formatting argument out of range"},
        {"%p1%c", {-1}, "Formatting argument out of range"},
    };
    for (const Case& c : cases) {
        const Expansion result = expand_capability(c.capability, c.parameters);
        // result.value() is streamed only when the assertion fails, that is, when the expansion
        // succeeded.
        ASSERT_FALSE(result.ok())
            << describe(c) << " gave " << ::testing::PrintToString(result.value());
        EXPECT_EQ(result.error().text, c.expected) << describe(c);
    }
}

// The empty MapEnvironment keeps TERMINFO, TERMINFO_DIRS and HOME out of the lookup, so only the
// fixed system directories are searched; each colour's expansion must equal tput's bytes.
TEST(ExpandCapability, SetafOfXterm256ColorMatchesTput) {
    if (!testing::terminfo_tools_available()) GTEST_SKIP() << "tic and tput are not installed";
    const auto path = find_terminal_description("xterm-256color", testing::MapEnvironment{});
    ASSERT_TRUE(path);
    std::ifstream file(*path, std::ios::binary);
    const auto description =
        parse_terminal_description(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(description);
    for (std::int32_t color : {1, 2, 3, 6, 10}) {
        const std::int32_t parameters[] = {color};
        const Expansion setaf = expand_capability(description->strings.at("setaf"), parameters);
        EXPECT_EQ(setaf, Expansion(*testing::command_output("tput -T xterm-256color setaf " +
                                                                     std::to_string(color))))
            << color;
    }
}

}  // namespace
}  // namespace proctor
