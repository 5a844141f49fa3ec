// Tests of count_words. Each test is registered where it is written; the
// harness runs them in name order (in parallel unless --test-threads 1).
#include <string>

#include <proctor/proctor.hpp>

#include "word_stats.hpp"

namespace {

using word_stats::count_words;

const proctor::Registration separated_by_spaces = proctor::test("count::separated_by_spaces", [] {
    if (count_words("one two  three") != 3) proctor::fail("expected 3 words");
});

const proctor::Registration empty_text = proctor::test("count::empty_text", [] {
    if (count_words("") != 0) proctor::fail("an empty text has no words");
    if (count_words(" \t\n") != 0) proctor::fail("separators alone make no words");
});

// Known gap: a no-break space (U+00A0) does not separate words yet. The test
// documents it and passes as long as it fails with this text.
const proctor::Registration no_break_space = proctor::test("count::no_break_space_separates", [] {
    const std::size_t words = count_words("one\u00a0two");
    if (words != 2) proctor::fail("counted " + std::to_string(words) + " word(s) in \"one\\u00a0two\"");
}).should_fail("counted 1 word(s)");

const proctor::Registration whole_book = proctor::test("count::whole_book", [] {
    // Would read a large text file that is not part of the example.
}).ignored("needs the book's text");

// A benchmark: measured with --bench, run once as a test otherwise.
const proctor::Registration count_paragraph = proctor::bench("count::paragraph", [](proctor::BenchTimer& timer) {
    const std::string paragraph(4096, 'x');
    timer.bytes = paragraph.size();
    timer.iter([&] { return count_words(paragraph); });
});

}  // namespace
