/*
 * Builds the description and the note for near matchers of floating values. near_description shows
 * only the parts of the bound that the tolerance uses, e.g. "is within 0.25 of 1" for a purely
 * absolute one. explain_distance picks one reason, in a fixed priority.
 */
#include <proctor/matchers.hpp>

#include <cmath>

namespace proctor::detail {

// How far the value may be from `target`, as a bound on |value - target|.
std::string near_description(std::string target, Tolerance tolerance) {
    if (!is_valid(tolerance)) {
        return "is near " + target + " (with the tolerance absolute(" + value_text(tolerance.absolute) +
               ").or_relative(" + value_text(tolerance.relative) + "), which is not finite and zero or more)";
    }
    const std::string scaled = value_text(tolerance.relative) + " * max(|value|, |" + target + "|)";
    std::string bound;
    // A zero relative part shows only the absolute bound, so an all-zero tolerance reads "is
    // within 0 of".
    if (tolerance.relative == 0) {
        bound = value_text(tolerance.absolute);
    } else if (tolerance.absolute == 0) {
        bound = scaled;
    } else {
        bound = "max(" + value_text(tolerance.absolute) + ", " + scaled + ")";
    }
    return "is within " + bound + " of " + target;
}

namespace {

template <class Number>
void explain_numbers_apart(MatchNote& note, Number difference, Tolerance tolerance) {
    // A bad tolerance is reported even when the difference is NaN, and NaN is reported before any
    // distance; otherwise 1.5 against 1.0 reads "it differs by 0.5".
    if (!is_valid(tolerance)) {
        note.add("the tolerance must be finite and zero or more");
    } else if (std::isnan(difference)) {
        note.add("NaN is near nothing");
    } else {
        note.add("it differs by ", std::fabs(difference));
    }
}

}  // namespace

void explain_distance(MatchNote& note, double difference, Tolerance tolerance) {
    explain_numbers_apart(note, difference, tolerance);
}
void explain_distance(MatchNote& note, long double difference, Tolerance tolerance) {
    explain_numbers_apart(note, difference, tolerance);
}

}  // namespace proctor::detail
