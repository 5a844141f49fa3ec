// Tests of average_word_length, in a second file: no list to keep, the tests
// join the program's registry from wherever they are written.
#include <iostream>
#include <string>

#include <proctor/proctor.hpp>

#include "word_stats.hpp"

namespace {

using word_stats::average_word_length;

const proctor::Registration of_three_words = proctor::test("length::of_three_words", [] {
    std::cout << "shown only if the test fails\n";
    if (average_word_length("ab abc abcd") != 3.0) proctor::fail("expected an average of 3");
});

const proctor::Registration no_words = proctor::test("length::no_words", [] {
    if (average_word_length("") != 0.0) proctor::fail("a text without words has average 0");
});

// Fails on purpose, to show a failure report: the test's captured output, then
// where it stopped (file:line:column, relative to this project's root) and why.
const proctor::Registration shows_a_failure = proctor::test("length::shows_a_failure", [] {
    std::cout << "measuring \"a bb\"\n";
    const double average = average_word_length("a bb");
    if (average != 2.0) proctor::fail("expected an average of 2, got " + std::to_string(average));
});

}  // namespace
