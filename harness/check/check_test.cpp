/*
 * Tests the check and require functions under GoogleTest by running each body as a proctor test on
 * the calling thread and looking at what it recorded or raised. run_as_test opens a TestScope
 * around a fresh TestContext, then reads its failures and captured output; stop_message and
 * recorded_failure narrow that to the one stop or the one recorded failure. SetUp routes the
 * standard streams and turns capture inheritance on before any body runs, and TearDown turns it
 * off again. Most tests are tables that pair a call with the exact report it must produce, where
 * an empty text means the check passes.
 */
#include <proctor/check.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <pthread.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <proctor/spawn_thread.hpp>

#include "run/current_test.hpp"
#include "run/standard_streams.hpp"

namespace geometry {

// A user type with its own == and <<, declared in its own namespace, so the checks must compare it
// with its operator and print it through the << that argument-dependent lookup finds, as the "own
// operators" case expects.
struct Point {
    int x;
    int y;
    friend bool operator==(const Point&, const Point&) = default;
};
std::ostream& operator<<(std::ostream& stream, const Point& point) {
    return stream << "(" << point.x << ", " << point.y << ")";
}

}  // namespace geometry

namespace proctor {
namespace {

// These feed both values and tolerances below; NaN compares unequal even to itself.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// What a body did as a test: the failures its checks recorded and its output.
struct Recorded {
    // Failures in the order they were recorded.
    std::vector<std::string> failures;
    // The test's captured text, where reports headed "panicked at ..." appear.
    std::string output;
};

// Standard error into a string while it lives, for reports written to the console.
class CapturedStandardError {
public:
    // Swaps cerr's buffer for the string's and keeps the old one for the destructor, so captures
    // must end in the reverse order they began.
    CapturedStandardError() : previous_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CapturedStandardError() { std::cerr.rdbuf(previous_); }
    std::string text() const { return text_.str(); }

private:
    // Declared before previous_, so the stream exists before the initializer hands its buffer to
    // cerr.
    std::ostringstream text_;
    std::streambuf* previous_;
};

class Checks : public ::testing::Test {
protected:
    // Streams are routed before any body runs, so what a body writes reaches its test's output;
    // capture inheritance is what SpawnedThreadsRecordIntoTheirTest relies on to find helper
    // threads' reports in the captured output.
    void SetUp() override {
        route_standard_streams();
        set_capture_inheritance(true);
    }
    void TearDown() override { set_capture_inheritance(false); }

    // Runs `body` on this thread as a test whose output is captured.
    static Recorded run_as_test(const std::function<void()>& body) {
        auto test = std::make_shared<TestContext>();
        {
            // The true argument captures output; with false, as at the end of
            // SpawnedThreadsRecordIntoTheirTest, reports reach the console and the output stays
            // empty.
            TestScope scope(test, true);
            // The inner block closes the scope before the context is read, and the shared_ptr
            // keeps the context alive after the scope is gone.
            body();
        }
        return Recorded{test->recorded_failures(), test->output().contents()};
    }

    // The message of the stop `body` raised as a test, or nothing when it returned.
    static std::optional<std::string> stop_message(const std::function<void()>& body) {
        std::optional<std::string> message;
        run_as_test([&] {
            // Only a TestFailure is caught here, so the stop never leaves run_as_test; message
            // stays empty when the body returns.
            try {
                body();
            } catch (const TestFailure& failure) {
                message = failure.message();
            }
        });
        return message;
    }

    // The one failure `check` recorded, or "" when it recorded none.
    static std::string recorded_failure(const std::function<void()>& check) {
        const Recorded recorded = run_as_test(check);
        // A second recorded failure fails the calling test; only the first is compared.
        EXPECT_LE(recorded.failures.size(), 1u);
        return recorded.failures.empty() ? "" : recorded.failures.front();
    }
};

struct CheckCase {
    const char* what;
    std::function<void()> check;
    std::string failure;  // empty when the check passes
};

TEST_F(Checks, ComparisonsShowTheRelationAndBothValues) {
    const CheckCase cases[] = {
        {"equal", [] { check_equal(3, 3); }, ""},
        {"not equal", [] { check_equal(3, 4); }, "check_equal failed: expected left == right\n left: 3\nright: 4"},
        {"not_equal", [] { check_not_equal(std::string("a"), std::string("a")); },
         "check_not_equal failed: expected left != right\n left: \"a\"\nright: \"a\""},
        {"less", [] { check_less(1, 2); }, ""},
        {"not less", [] { check_less(2, 2); }, "check_less failed: expected left < right\n left: 2\nright: 2"},
        {"less_equal at the bound", [] { check_less_equal(2, 2); }, ""},
        {"not less_equal", [] { check_less_equal(2.5, 2.0); },
         "check_less_equal failed: expected left <= right\n left: 2.5\nright: 2"},
        {"not greater", [] { check_greater(1u, 1u); },
         "check_greater failed: expected left > right\n left: 1\nright: 1"},
        {"not greater_equal", [] { check_greater_equal('a', 'b'); },
         "check_greater_equal failed: expected left >= right\n left: 'a'\nright: 'b'"},

        // Integers compare by value, whatever their signedness.
        {"negative below unsigned", [] { check_less(-1, 0u); }, ""},
        {"negative is no large unsigned", [] { check_equal(-1, UINT_MAX); },
         "check_equal failed: expected left == right\n left: -1\nright: 4294967295"},
        // Char pointers and arrays compare as text.
        {"same text, other storage", [] { check_equal(std::string("abc").c_str(), "abc"); }, ""},
        {"texts in order", [] { check_less("abc", "abd"); }, ""},
        {"null pointer is no text", [] { check_equal(static_cast<const char*>(nullptr), ""); },
         "check_equal failed: expected left == right\n left: nullptr\nright: \"\""},
        {"null pointer before any text", [] { check_less(static_cast<const char*>(nullptr), ""); }, ""},
        // A string beside a pointer compares as text too: the null pointer is not read.
        {"string beside a null pointer",
         [] { check_equal(std::string("abc"), static_cast<const char*>(nullptr)); },
         "check_equal failed: expected left == right\n left: \"abc\"\nright: nullptr"},
        {"null pointer beside a string view", [] { check_less(static_cast<const char*>(nullptr), std::string_view()); },
         ""},
        {"u8string beside a null char8_t pointer",
         [] { check_not_equal(std::u8string(u8"abc"), static_cast<const char8_t*>(nullptr)); }, ""},
        {"string beside its own text", [] { check_equal(std::string("abc"), "abc"); }, ""},
        {"char8_t text, other storage",
         [] {
             // Two separate arrays hold the same text, so a pointer comparison would fail; passing
             // shows the contents are compared.
             const char8_t left[] = u8"abc";
             const char8_t right[] = u8"abc";
             check_equal(static_cast<const char8_t*>(left), static_cast<const char8_t*>(right));
         },
         ""},

        {"NaN equals nothing", [] { check_equal(nan, nan); },
         "check_equal failed: expected left == right\n left: nan\nright: nan"},
        // Two floating-point numbers show as compared, in their common type.
        {"float beside double", [] { check_equal(0.1f, 0.1); },
         "check_equal failed: expected left == right\n left: 0.10000000149011612\nright: 0.1"},
        {"own operators", [] { check_equal(geometry::Point{1, 2}, geometry::Point{1, 3}); },
         "check_equal failed: expected left == right\n left: (1, 2)\nright: (1, 3)"},
        {"empty optional", [] { check_equal(std::optional<int>(), 0); },
         "check_equal failed: expected left == right\n left: nullopt\nright: 0"},
        {"containers", [] { check_equal(std::vector{1, 2}, std::vector{1, 3}); },
         "check_equal failed: expected left == right\n left: {1, 2}\nright: {1, 3}"},

        {"condition holds", [] { check(true, "the cache is warm"); }, ""},
        {"condition fails", [] { check(false, "the cache is warm"); }, "check failed: the cache is warm"},
    };
    // c.what names the failing case in GoogleTest's report.
    for (const CheckCase& c : cases) EXPECT_EQ(recorded_failure(c.check), c.failure) << c.what;
}

TEST_F(Checks, NearComparesWithinTheTolerance) {
    struct NearCase {
        double left;
        double right;
        Tolerance tolerance;
        bool near;
    };
    const double largest = std::numeric_limits<double>::max();
    // Equal infinities count as near although inf - inf is NaN, while NaN is never near, not even
    // to itself. With relative(1e-6) near 1e6 the bound is about 1, so 0.5 apart passes and 2
    // apart fails.
    const NearCase cases[] = {
        {1.0, 1.0 + 1e-10, absolute(1e-9), true},
        {1.0, 1.1, absolute(1e-9), false},
        {1.0, 1.5, absolute(0.5), true},  // the bound itself is near
        {0.0, -0.0, absolute(0), true},
        {1e6, 1e6 + 0.5, relative(1e-6), true},
        {1e6, 1e6 + 2, relative(1e-6), false},
        {-1e6, -1e6 - 0.5, relative(1e-6), true},
        {0.0, 1e-300, relative(1e-6), false},  // nothing is relatively near zero but zero
        {0.0, 1e-300, absolute(1e-12).or_relative(1e-6), true},
        {1e6, 1e6 + 0.5, relative(1e-9).or_absolute(1), true},
        {nan, nan, absolute(1), false},
        {0.0, nan, relative(1), false},
        {inf, inf, absolute(0), true},
        {-inf, -inf, absolute(0), true},
        {inf, -inf, absolute(1e300), false},
        {inf, largest, relative(1), false},
        {largest, -largest, relative(1), false},  // the difference overflows to infinity
    };
    for (const NearCase& c : cases) {
        const std::string failure = recorded_failure([&] { check_near(c.left, c.right, c.tolerance); });
        // The failure text is printed so a wrong verdict shows the report behind it.
        EXPECT_EQ(failure.empty(), c.near) << c.left << " " << c.right << ": " << failure;
    }

    // Mixed types compare in the wider type: a float's own error shows.
    EXPECT_EQ(recorded_failure([] { check_near(1.0f, 1.0, absolute(0)); }), "");
    // 0.1f widened to double is 0.10000000149011612, about 1.49e-9 from 0.1, which is beyond 1e-9.
    EXPECT_NE(recorded_failure([] { check_near(0.1f, 0.1, absolute(1e-9)); }), "");
    // The int 3 becomes 3.0, within 1e-6 of 3.0000001.
    EXPECT_EQ(recorded_failure([] { check_near(3, 3.0000001, absolute(1e-6)); }), "");
    // The test expects 1.0L + 1e-18L to stay distinct from 1.0L, so the comparison must be made in
    // long double and not narrowed to double.
    EXPECT_NE(recorded_failure([] { check_near(1.0L, 1.0L + 1e-18L, absolute(0)); }), "");
}

TEST_F(Checks, NearShowsItsBoundAndRefusesABadTolerance) {
    // In "relative" the bound is 0.01 * 101.5 = 1.015, below the difference 1.5. The bad
    // tolerances are reported even where left equals right, because the tolerance is judged first.
    const CheckCase cases[] = {
        {"absolute", [] { check_near(1.0, 1.1, absolute(1e-9)); },
         "check_near failed: expected |left - right| <= 1e-09\n"
         "      left: 1\n"
         "     right: 1.1\n"
         "difference: 0.10000000000000009"},
        {"relative", [] { check_near(100, 101.5f, relative(0.01)); },
         "check_near failed: expected |left - right| <= 0.01 * max(|left|, |right|)\n"
         "      left: 100\n"
         "     right: 101.5\n"
         "difference: 1.5"},
        {"either", [] { check_near(nan, 0.0, absolute(1e-12).or_relative(1e-6)); },
         "check_near failed: expected |left - right| <= max(1e-12, 1e-06 * max(|left|, |right|))\n"
         "      left: nan\n"
         "     right: 0\n"
         "difference: nan"},
        {"float as the double it is compared as", [] { check_near(0.1f, 0.1, absolute(1e-9)); },
         "check_near failed: expected |left - right| <= 1e-09\n"
         "      left: 0.10000000149011612\n"
         "     right: 0.1\n"
         "difference: 1.4901161138336505e-09"},
        {"negative", [] { check_near(1.0, 1.0, absolute(-1)); },
         "check_near failed: the tolerance absolute(-1) must be finite and zero or more"},
        {"not a number", [] { check_near(1.0, 1.0, relative(nan)); },
         "check_near failed: the tolerance relative(nan) must be finite and zero or more"},
        {"infinite", [] { check_near(1.0, 1.0, absolute(1).or_relative(inf)); },
         "check_near failed: the tolerance absolute(1).or_relative(inf) must be finite and zero or more"},
    };
    for (const CheckCase& c : cases) EXPECT_EQ(recorded_failure(c.check), c.failure) << c.what;
}

TEST_F(Checks, ThrowsAndNoThrowNameWhatWasThrown) {
    // at(1) on an empty vector throws std::out_of_range, which derives from std::logic_error, as
    // the "a derived type" case uses.
    const auto throws_out_of_range = [] { (void)std::vector<int>().at(1); };
    // The quotes inside what() come out escaped in the report.
    const auto throws_runtime_error = [] { throw std::runtime_error("bad \"state\""); };
    const CheckCase cases[] = {
        {"the type", [&] { check_throws<std::out_of_range>(throws_out_of_range); }, ""},
        {"a derived type", [&] { check_throws<std::logic_error>(throws_out_of_range); }, ""},
        {"any exception", [] { check_throws([] { throw 7; }); }, ""},
        {"another type", [&] { check_throws<std::out_of_range>(throws_runtime_error); },
         "check_throws failed: expected an exception of type std::out_of_range\n"
         "thrown: std::runtime_error\n"
         "what(): \"bad \\\"state\\\"\""},
        {"not an exception class", [] { check_throws<std::exception>([] { throw 7; }); },
         "check_throws failed: expected an exception of type std::exception\nthrown: int"},
        {"nothing thrown", [] { check_throws<std::out_of_range>([] {}); },
         "check_throws failed: expected an exception of type std::out_of_range, but none was thrown"},
        {"nothing thrown, any wanted", [] { check_throws([] { return 1; }); },
         "check_throws failed: expected an exception, but none was thrown"},
        {"no exception", [] { check_no_throw([] { return 1; }); }, ""},
        {"unwanted exception", [&] { check_no_throw(throws_runtime_error); },
         "check_no_throw failed: expected no exception\n"
         "thrown: std::runtime_error\n"
         "what(): \"bad \\\"state\\\"\""},
    };
    for (const CheckCase& c : cases) EXPECT_EQ(recorded_failure(c.check), c.failure) << c.what;
}

// A stop inside the called code is the test's stop, not an exception the check judges.
TEST_F(Checks, AStopInsideTheCallPassesThrough) {
    for (const auto& check_call : std::vector<std::function<void()>>{
             [] { check_throws([] { require_equal(1, 2); }); },
             [] { check_no_throw([] { require_equal(1, 2); }); },
         }) {
        // The stop thrown by require_equal inside the call goes through both checks untouched: it
        // is neither the wanted exception nor reported as an unwanted one.
        EXPECT_EQ(stop_message(check_call), "require_equal failed: expected left == right\n left: 1\nright: 2");
    }
}

// pthread_exit unwinds the thread through the checks' handlers (where the
// library unwinds it), which must let it go on to end the thread.
TEST_F(Checks, TheEndOfTheThreadPassesThrough) {
    const auto ends_thread = [] { pthread_exit(nullptr); };
    for (const auto& check_call : std::vector<std::function<void()>>{
             [&] { check_throws(ends_thread); },
             [&] { check_throws<std::runtime_error>(ends_thread); },
             [&] { check_no_throw(ends_thread); },
         }) {
        bool went_on = false;
        // A thread of its own, so pthread_exit ends that thread and not the runner; went_on stays
        // false only if the unwind left run_as_test instead of being swallowed by a check.
        std::thread([&] {
            run_as_test(check_call);
            went_on = true;
        }).join();
        EXPECT_FALSE(went_on);
    }
}

TEST_F(Checks, RequireStopsAtOnceWithTheSameMessages) {
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { require(false, "ready"); }, "require failed: ready"},
        {[] { require_equal(1, 2); }, "require_equal failed: expected left == right\n left: 1\nright: 2"},
        {[] { require_not_equal(1, 1); }, "require_not_equal failed: expected left != right\n left: 1\nright: 1"},
        {[] { require_less(2, 1); }, "require_less failed: expected left < right\n left: 2\nright: 1"},
        {[] { require_less_equal(2, 1); }, "require_less_equal failed: expected left <= right\n left: 2\nright: 1"},
        {[] { require_greater(1, 2); }, "require_greater failed: expected left > right\n left: 1\nright: 2"},
        {[] { require_greater_equal(1, 2); },
         "require_greater_equal failed: expected left >= right\n left: 1\nright: 2"},
        {[] { require_near(1.0, 2.0, absolute(0.5)); },
         "require_near failed: expected |left - right| <= 0.5\n      left: 1\n     right: 2\ndifference: 1"},
        {[] { require_throws([] {}); }, "require_throws failed: expected an exception, but none was thrown"},
        {[] { require_no_throw([] { throw 1; }); }, "require_no_throw failed: expected no exception\nthrown: int"},
    };
    for (const auto& c : cases) {
        bool went_on = false;
        // went_on must stay false: each require has to throw before the next statement runs.
        EXPECT_EQ(stop_message([&] {
                      c.first();
                      went_on = true;
                  }),
                  c.second);
        EXPECT_FALSE(went_on) << c.second;
    }
    const Recorded passing = run_as_test([] {
        require(true, "ready");
        require_equal(1, 1);
        require_near(1.0, 1.0, absolute(0));
        require_throws<std::runtime_error>([] { throw std::runtime_error("x"); });
        require_no_throw([] {});
    });
    EXPECT_TRUE(passing.failures.empty());
    // Passing requires neither stop nor write anything, so the captured output is empty too.
    EXPECT_EQ(passing.output, "");
}

TEST_F(Checks, CheckRecordsReportsAndGoesOn) {
    bool went_on = false;
    SourceLocation here;
    const Recorded recorded = run_as_test([&] {
        // Taken one line above the checks, so their reports must sit at here.line + 1 and
        // here.line + 2; a line inserted between them breaks this test.
        here = SourceLocation::current();
        check_equal(1, 2);
        check(false, "second");
        went_on = true;
    });
    EXPECT_TRUE(went_on);
    EXPECT_EQ(recorded.failures,
              (std::vector<std::string>{"check_equal failed: expected left == right\n left: 1\nright: 2",
                                        "check failed: second"}));
    // Each report at its own call, in the order of the calls.
    const auto place = [&](std::uint32_t line) {
        // A report's place reads "panicked at FILE:LINE:" and then the column.
        return "panicked at " + std::string(here.file) + ":" + std::to_string(line) + ":";
    };
    const std::string first_place = place(here.line + 1);
    const std::string second_place = place(here.line + 2);
    const auto first = recorded.output.find(first_place);
    ASSERT_NE(first, std::string::npos) << recorded.output;
    // Searching from the first report's position checks that its message follows its own place.
    EXPECT_NE(recorded.output.find(":\ncheck_equal failed: expected left == right\n left: 1\nright: 2\n", first),
              std::string::npos);
    // Searching from the first place shows the second report comes after the first.
    EXPECT_NE(recorded.output.find(second_place, first), std::string::npos) << recorded.output;
}

TEST_F(Checks, WithoutATestCheckStopsLikeRequire) {
    // No TestScope is open here, so check_equal has no test to record into: it throws a
    // TestFailure and writes its report to standard error, which this object captures.
    const CapturedStandardError errors;
    try {
        check_equal(1, 2);
        // Reached only if the check returned instead of stopping.
        ADD_FAILURE() << "check_equal went on";
    } catch (const TestFailure& failure) {
        EXPECT_EQ(failure.message(), "check_equal failed: expected left == right\n left: 1\nright: 2");
    }
    EXPECT_NE(errors.text().find("\ncheck_equal failed: expected left == right\n"), std::string::npos);
}

// Threads started through spawn_thread record into their test, several at
// once losing nothing; with capture off their reports go to the console.
TEST_F(Checks, SpawnedThreadsRecordIntoTheirTest) {
    // 1 + 4 * 50 = 201 failures are expected; any failure lost while threads record at the same
    // time changes the count.
    constexpr int thread_count = 4;
    constexpr int failures_each = 50;
    const Recorded recorded = run_as_test([] {
        // Joined before the other threads start, so its failure is certain to be recorded first.
        spawn_thread([] { check_equal(1, 2); }).join();
        std::vector<std::thread> threads;
        for (int t = 0; t < thread_count; ++t) {
            threads.push_back(spawn_thread([] {
                for (int i = 0; i < failures_each; ++i) check(false, "from a helper");
            }));
        }
        for (std::thread& thread : threads) thread.join();
    });
    ASSERT_EQ(recorded.failures.size(), 1u + thread_count * failures_each);
    EXPECT_EQ(recorded.failures.front(), "check_equal failed: expected left == right\n left: 1\nright: 2");
    // Checks only that the last failure came from a helper; the helpers' failures may interleave
    // in any order.
    EXPECT_EQ(recorded.failures.back(), "check failed: from a helper");
    // Reports from a thread without a name are headed thread '<unnamed>'.
    EXPECT_NE(recorded.output.find("\nthread '<unnamed>' ("), std::string::npos);

    // Second part: with capture off, reports must go to the console.
    const CapturedStandardError console;
    auto test = std::make_shared<TestContext>();
    {
        TestScope scope(test, false);
        spawn_thread([] { check(false, "uncaptured"); }).join();
    }
    // The failure is still recorded into the test even though its report went to standard error.
    EXPECT_EQ(test->recorded_failures(), std::vector<std::string>{"check failed: uncaptured"});
    EXPECT_EQ(test->output().contents(), "");
    EXPECT_NE(console.text().find("\ncheck failed: uncaptured\n"), std::string::npos) << console.text();
}

}  // namespace
}  // namespace proctor
