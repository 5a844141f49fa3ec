/*
 * Builds the failure reports of the check and require families and hands each one on. Every
 * report_ function writes a headline that names the call as the test wrote it (check_equal,
 * require_near, check), adds value lines with their labels aligned, then passes the text to
 * report. report either stops the test or records the failure. Near reports first refuse a
 * tolerance that is_valid rejects and show it as the code that built it. Exception reports first
 * let a thread-ending unwind go on, then name the caught type and its text.
 */
#include <proctor/check.hpp>
#include <proctor/check_that.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "check/caught_exception.hpp"
#include "check/quoted_text.hpp"
#include "check/raise_failure.hpp"
#include "core/test_link.hpp"

namespace proctor::detail {
namespace {

// Pairs the word that follows check_ or require_ in a report with the operator its headline shows.
struct RelationForm {
    std::string_view name;    // after "check_" or "require_"
    std::string_view symbol;
};

RelationForm form_of(Relation relation) {
    switch (relation) {
    case Relation::equal: return {"equal", "=="};
    case Relation::not_equal: return {"not_equal", "!="};
    case Relation::less: return {"less", "<"};
    case Relation::less_equal: return {"less_equal", "<="};
    case Relation::greater: return {"greater", ">"};
    case Relation::greater_equal: return {"greater_equal", ">="};
    }
    // Reached only for a value outside the six enumerators, so the function still returns a form
    // in that case.
    return {"compare", "?"};
}

// The name the caller wrote: check_equal, require_near, check, ...
std::string check_name(OnFailure on_failure, std::string_view suffix) {
    // An empty suffix gives the bare name, as report_condition uses; record with "near" gives
    // check_near.
    std::string name = on_failure == OnFailure::record ? "check" : "require";
    if (!suffix.empty()) {
        name += '_';
        name += suffix;
    }
    return name;
}

// The label views constant text, so a Line must not outlive the text it points at.
struct Line {
    std::string_view label;
    std::string value;
};

// "NAME failed: HEADLINE", then one line per value with the labels lined up
// on their colons.
std::string failure_message(OnFailure on_failure, std::string_view suffix, std::string_view headline,
                            const std::vector<Line>& lines) {
    std::string message = check_name(on_failure, suffix) + " failed: ";
    message += headline;
    // The widest label sets the column: with "left" and "right" (width 5), "left" gets one space,
    // giving " left: 3" above "right: 4".
    std::size_t width = 0;
    for (const Line& line : lines) width = std::max(width, line.label.size());
    for (const Line& line : lines) {
        message += '\n';
        message.append(width - line.label.size(), ' ');
        message += line.label;
        message += ": ";
        message += line.value;
    }
    return message;
}

// The tests show a stop never comes back from here, because require_ calls end the test with a
// TestFailure; record_or_stop records into the running test, or stops like require when no test is
// running.
void report(OnFailure on_failure, std::string message, const SourceLocation& where) {
    if (on_failure == OnFailure::stop) stop_with_failure(std::move(message), where);
    record_or_stop(std::move(message), where);
}

// Leaves out a zero part, so absolute 1 with relative 1e-9 shows as
// absolute(1).or_relative(1e-09), whichever order the test used to build it.
std::string tolerance_code(Tolerance tolerance) {
    if (tolerance.relative == 0) return "absolute(" + value_text(tolerance.absolute) + ")";
    if (tolerance.absolute == 0) return "relative(" + value_text(tolerance.relative) + ")";
    return "absolute(" + value_text(tolerance.absolute) + ").or_relative(" + value_text(tolerance.relative) + ")";
}

// The bound that |left - right| must not pass, as a formula.
std::string tolerance_bound(Tolerance tolerance) {
    // With absolute 1e-12 and relative 1e-6 this gives max(1e-12, 1e-06 * max(|left|, |right|));
    // when both parts are zero it gives just the absolute value, "0".
    const std::string scaled = value_text(tolerance.relative) + " * max(|left|, |right|)";
    if (tolerance.relative == 0) return value_text(tolerance.absolute);
    if (tolerance.absolute == 0) return scaled;
    return "max(" + value_text(tolerance.absolute) + ", " + scaled + ")";
}

// One body serves the double and the long double overloads, so the difference is taken in the type
// the values were compared in.
template <class Number>
void report_numbers_apart(OnFailure on_failure, std::string left_text, std::string right_text, Number left,
                          Number right, Tolerance tolerance, const SourceLocation& where) {
    // An invalid tolerance is reported instead of the values, since no bound can be stated; the
    // tests show that a negative, NaN or infinite part lands here even when left equals right.
    if (!is_valid(tolerance)) {
        report(on_failure,
               failure_message(on_failure, "near",
                               "the tolerance " + tolerance_code(tolerance) + " must be finite and zero or more", {}),
               where);
        return;
    }
    // The difference can itself be nan or inf, and it is shown as it is.
    report(on_failure,
           failure_message(on_failure, "near", "expected |left - right| <= " + tolerance_bound(tolerance),
                           {{"left", std::move(left_text)},
                            {"right", std::move(right_text)},
                            {"difference", value_text(std::fabs(left - right))}}),
           where);
}

// The exception being handled: its type, and what() when it has one.
std::vector<Line> caught_exception_lines() {
    // The type name comes from the exception being handled, so this must run inside its handler,
    // like caught_exception_text.
    std::vector<Line> lines = {{"thrown", test_link().current_exception_type_name()}};
    // An exception without text, such as a thrown int, adds no what() line.
    if (const auto text = caught_exception_text()) lines.push_back({"what()", quoted_text(*text)});
    return lines;
}

}  // namespace

// For example, less with 2 and 2 gives "check_less failed: expected left < right" over " left: 2"
// and "right: 2".
void report_comparison(OnFailure on_failure, Relation relation, std::string left, std::string right,
                       const SourceLocation& where) {
    const RelationForm form = form_of(relation);
    report(on_failure,
           failure_message(on_failure, form.name, "expected left " + std::string(form.symbol) + " right",
                           {{"left", std::move(left)}, {"right", std::move(right)}}),
           where);
}

void report_mismatch(OnFailure on_failure, std::string value, std::string expected, std::string why,
                     const SourceLocation& where) {
    std::vector<Line> lines = {{"value", std::move(value)}};
    // The because line appears only when the matcher gave a reason.
    if (!why.empty()) lines.push_back({"because", std::move(why)});
    report(on_failure, failure_message(on_failure, "that", "expected a value that " + expected, lines), where);
}

// No value lines follow: the caller's message is the whole headline, as in "check failed: the
// cache is warm".
void report_condition(OnFailure on_failure, std::string_view message, const SourceLocation& where) {
    report(on_failure, failure_message(on_failure, "", message, {}), where);
}

void report_near(OnFailure on_failure, std::string left_text, std::string right_text, double left, double right,
                 Tolerance tolerance, const SourceLocation& where) {
    report_numbers_apart(on_failure, std::move(left_text), std::move(right_text), left, right, tolerance, where);
}
void report_near(OnFailure on_failure, std::string left_text, std::string right_text, long double left,
                 long double right, Tolerance tolerance, const SourceLocation& where) {
    report_numbers_apart(on_failure, std::move(left_text), std::move(right_text), left, right, tolerance, where);
}

void report_missing_exception(OnFailure on_failure, const std::type_info* expected, const SourceLocation& where) {
    // A null expected type means any exception was wanted, so no type is named.
    const std::string wanted =
        expected != nullptr ? "an exception of type " + test_link().type_name(*expected) : "an exception";
    report(on_failure, failure_message(on_failure, "throws", "expected " + wanted + ", but none was thrown", {}),
           where);
}

void report_wrong_exception(OnFailure on_failure, const std::type_info& expected, const SourceLocation& where) {
    // This comes first, inside the handler, so a thread-ending unwind such as pthread_exit goes on
    // and ends the thread instead of being reported as the wrong exception.
    rethrow_thread_ending();
    report(on_failure,
           failure_message(on_failure, "throws", "expected an exception of type " + test_link().type_name(expected),
                           caught_exception_lines()),
           where);
}

void report_unwanted_exception(OnFailure on_failure, const SourceLocation& where) {
    // Same order as for a wrong exception: a thread-ending unwind leaves before any report is
    // written.
    rethrow_thread_ending();
    report(on_failure, failure_message(on_failure, "no_throw", "expected no exception", caught_exception_lines()),
           where);
}

// Leaves it to the test link to decide whether the exception being handled is the end of the
// thread.
void rethrow_thread_ending() { test_link().rethrow_if_thread_ending(); }

}  // namespace proctor::detail
