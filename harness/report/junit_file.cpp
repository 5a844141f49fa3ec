/*
 * Writes a run's JUnit document to a file in one of two modes, chosen once in create by whether
 * the descriptor takes positioned writes. In place, the document is rewritten from offset 0 at
 * creation and again at the start, then each result overwrites the tail (at body_end_) with its
 * testcase and a new tail, and the fixed-size opening is rewritten with the new counts. Otherwise
 * only the declaration goes out at the start; results are kept with their index in the tally, and
 * the opening, testcases and tail are streamed at the finish. write_abrupt_ending completes either
 * form from the counts so far plus the tests still running.
 */
#include "report/junit_file.hpp"

#include <span>

#include "platform/file.hpp"
#include "report/byte_sink.hpp"
#include "report/descriptor_stream.hpp"
#include "report/stream_sink.hpp"

namespace proctor {
namespace {

// Text of a fixed room, for the opening: what does not fit is cut off. The
// longest opening, with every count at its largest, is about 380 bytes.
class OpeningText final : public ByteSink {
public:
    // Copies only what still fits in the fixed room; the rest is dropped. With length_ 500 and a
    // 20-byte put, taken is 12, length_ becomes 512, and every later put takes 0.
    void put(std::string_view bytes) override {
        const std::size_t taken = bytes.size() < sizeof text_ - length_ ? bytes.size() : sizeof text_ - length_;
        bytes.copy(text_ + length_, taken);
        length_ += taken;
    }
    std::string_view view() const { return std::string_view(text_, length_); }
    static constexpr std::size_t room = 512;

private:
    char text_[room];
    std::size_t length_ = 0;
};

// Each result adds one test. An ignored outcome also adds one skipped and a failing outcome one
// failure; errors are left as they are.
void count_result(JunitSuiteCounts& counts, const TestOutcome& outcome) {
    ++counts.tests;
    if (outcome.kind() == TestOutcome::Kind::ignored) ++counts.skipped;
    if (outcome.is_failing()) ++counts.failures;
}

}  // namespace

IoResult<std::unique_ptr<JunitFile>> JunitFile::create(const std::string& path,
                                                       std::optional<TimeLimits> time_limits) {
    IoResult<int> fd = platform::open_file_for_writing(path);
    if (!fd) return fd.error();
    const bool in_place = platform::takes_positioned_writes(fd.value());
    // Plain new, because the constructor is private and std::make_unique could not reach it.
    std::unique_ptr<JunitFile> file(new JunitFile(fd.value(), path, time_limits, in_place));
    // Complete from now on; a write error is reported when the run starts and writes it again.
    if (in_place) (void)file->write_empty_document();
    return file;
}

JunitFile::JunitFile(int fd, const std::string& path, std::optional<TimeLimits> time_limits, bool in_place)
    : fd_(fd),
      error_context_("cannot write the JUnit file `" + path + "`: "),
      time_limits_(time_limits),
      in_place_(in_place) {
    // A file written whole needs neither the gathering buffer nor a fixed opening size.
    if (!in_place_) return;
    buffer_ = std::make_unique<char[]>(buffer_size);
    // Room for the timestamp the run will add.
    opening_room_ = junit_opening_room(std::string(junit_timestamp_size, '0'));
}

JunitFile::~JunitFile() { platform::close_file(fd_); }

// A code of 0 means success and gives an empty status. Any other code becomes the platform's
// error, with the context naming the file put in front.
IoStatus JunitFile::error(unsigned long code) const {
    if (code == 0) return {};
    IoError error = platform::file_error(code);
    error.description = error_context_ + error.description;
    return error;
}

IoStatus JunitFile::write_whole(std::string_view bytes) const {
    DescriptorStream stream(fd_, error_context_);
    return stream.write(bytes);
}

IoStatus JunitFile::on_run_start(std::optional<std::chrono::nanoseconds> wall_clock) {
    if (wall_clock) {
        OpeningText text;
        put_junit_timestamp(text, *wall_clock);
        // At most sizeof timestamp_ bytes are kept. Without a wall clock the timestamp stays
        // empty.
        timestamp_size_ = text.view().copy(timestamp_, sizeof timestamp_);
    }
    started_ = true;
    if (!in_place_) return write_whole(junit_file_declaration);
    // In place, the whole empty document is rewritten from offset 0, now carrying the timestamp.
    return error(write_empty_document());
}

unsigned long JunitFile::write_empty_document() noexcept {
    PositionedSink sink(fd_, 0, std::span(buffer_.get(), buffer_size));
    sink.put(junit_file_declaration);
    put_junit_opening(sink, counts_, timestamp(), opening_room_);
    // The tail's offset is where the next testcase will be written, over this tail.
    body_end_ = sink.end();
    put_junit_file_tail(sink);
    return sink.finish();
}

IoStatus JunitFile::on_result(const TestResult& result, const RunTally& tally, std::chrono::nanoseconds elapsed) {
    if (!in_place_) {
        // The tally lists this result next, so the list's current size is the index it will get.
        // size_t(-1) marks a kind with no list, and output_of then finds no output. The result is
        // kept with empty output.
        const std::vector<TestOutput>* const list = tally.list_for(result.outcome.kind());
        kept_.push_back(KeptResult{TestResult{result.entry, result.outcome, result.duration, {}, result.run_time,
                                              result.failure_text},
                                   list != nullptr ? list->size() : static_cast<std::size_t>(-1)});
        count_result(counts_, result.outcome);
        return {};
    }
    PositionedSink sink(fd_, body_end_, std::span(buffer_.get(), buffer_size));
    put_junit_file_testcase(sink, result, result.output, time_limits_);
    // The new tail starts here, and the next result will overwrite it.
    const std::uint64_t testcase_end = sink.end();
    put_junit_file_tail(sink);
    // On failure, counts_ and body_end_ keep their old values.
    if (auto failed = error(sink.finish())) return failed;
    count_result(counts_, result.outcome);
    counts_.time = elapsed;
    if (auto failed = error(rewrite_opening(counts_))) return failed;
    // body_end_ moves only after both the testcase write and the opening rewrite have succeeded.
    body_end_ = testcase_end;
    return {};
}

IoStatus JunitFile::on_run_finish(const RunTally& tally) {
    if (tally.elapsed) counts_.time = *tally.elapsed;
    if (in_place_) return error(rewrite_opening(counts_));
    DescriptorStream stream(fd_, error_context_);
    StreamSink sink(stream);
    // Whole mode: the declaration went out at the start, so the document continues with the
    // opening, which is not padded to opening_room_.
    put_junit_opening(sink, counts_, timestamp());
    for (const KeptResult& kept : kept_) put_junit_file_testcase(sink, kept.result, output_of(kept, tally), time_limits_);
    put_junit_file_tail(sink);
    return sink.finish();
}

std::string_view JunitFile::output_of(const KeptResult& kept, const RunTally& tally) {
    const std::vector<TestOutput>* const list = tally.list_for(kept.result.outcome.kind());
    // Returns empty output when the kind has no list, or when the index is past its end, as it is
    // for size_t(-1).
    if (list == nullptr || kept.listed_at >= list->size()) return {};
    return (*list)[kept.listed_at].output;
}

unsigned long JunitFile::rewrite_opening(const JunitSuiteCounts& counts) const noexcept {
    OpeningText text;
    // Padded to opening_room_, so it covers exactly the opening already on disk. OpeningText caps
    // it at 512 bytes.
    put_junit_opening(text, counts, timestamp(), opening_room_);
    // Written right after the declaration, which is where the opening starts.
    return platform::write_all_at(fd_, junit_file_declaration.size(), text.view());
}

void JunitFile::write_abrupt_ending(const RunTally& tally, const AbruptEnding& ending) const noexcept {
    // Works on a copy, so counts_ is untouched. For example, two tests still running add 2 to
    // tests and 2 to failures and leave errors at 0; none running sets errors to 1.
    JunitSuiteCounts counts = counts_;
    counts.tests += ending.running.size();
    counts.failures += ending.running.size();
    counts.errors = ending.running.empty() ? 1 : 0;
    counts.time = ending.elapsed;
    if (in_place_) {
        write_abrupt_ending_in_place(ending, counts);
    } else {
        write_abrupt_ending_whole(tally, ending, counts);
    }
}

// The running tests over the tail, a new tail, the file cut after it (an
// ending that interrupted a write may have left more), then the counts.
void JunitFile::write_abrupt_ending_in_place(const AbruptEnding& ending, const JunitSuiteCounts& counts) const noexcept {
    // A stack buffer, because this path may allocate nothing.
    char room[4096];
    PositionedSink sink(fd_, body_end_, room);
    for (const RunningTest& test : ending.running) {
        put_junit_file_running_testcase(sink, test, ending.failure_type, ending.elapsed);
    }
    put_junit_file_tail(sink, ending.description);
    (void)sink.finish();
    (void)platform::set_file_size(fd_, sink.end());
    (void)rewrite_opening(counts);
}

// The whole document after the declaration (or with it, when the run has not
// started yet), in the order the run would have finished it.
void JunitFile::write_abrupt_ending_whole(const RunTally& tally, const AbruptEnding& ending,
                                          const JunitSuiteCounts& counts) const noexcept {
    EndingSink out(fd_);
    // The declaration is written here only when on_run_start did not already write it.
    if (!started_) out.put(junit_file_declaration);
    put_junit_opening(out, counts, timestamp());
    for (const KeptResult& kept : kept_) put_junit_file_testcase(out, kept.result, output_of(kept, tally), time_limits_);
    for (const RunningTest& test : ending.running) {
        put_junit_file_running_testcase(out, test, ending.failure_type, ending.elapsed);
    }
    put_junit_file_tail(out, ending.description);
}

}  // namespace proctor
