#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/io_status.hpp"
#include "core/run_options.hpp"
#include "core/test_result.hpp"
#include "report/abrupt_ending.hpp"
#include "report/junit_file_text.hpp"
#include "report/run_tally.hpp"

namespace proctor {

// A run's JUnit document in a file of its own, beside whatever standard output
// shows (see junit_file_text.hpp for what it holds beyond the junit format's
// document). A write error names the file.
//
// In a file on disk the document is complete and valid from the file's
// creation on, after every call, so that a process killed at any moment (SIGKILL, the out-of-memory killer, a
// crash no handler catches) leaves every result taken in before readable. The
// opening line keeps a fixed size, its tags padded with spaces, so that new
// counts are written over it; a result is written over the closing tail
// together with a new tail. A result thus costs two positioned writes: the
// testcase with the tail, then the opening. A process killed between the two
// leaves the counts of the results before it beside the new testcase. A
// testcase too large for one write (see buffer_size) is whole only once its
// last write is done.
//
// A file that cannot be written in place (a pipe, a terminal) gets the
// declaration when the run starts and the rest when it ends, the way the junit
// format writes its document: results are kept without their output, which
// the tally lists until then.
class JunitFile {
public:
    // Gathered bytes go out in one write up to this many.
    static constexpr std::size_t buffer_size = 64 * 1024;

    // Creates the file, or empties it when it exists. A test that ran too long
    // is reported against `time_limits`.
    static IoResult<std::unique_ptr<JunitFile>> create(const std::string& path,
                                                       std::optional<TimeLimits> time_limits = std::nullopt);
    ~JunitFile();
    JunitFile(const JunitFile&) = delete;
    JunitFile& operator=(const JunitFile&) = delete;

    // The run starts; `wall_clock` is the time since 1970 (UTC), when known,
    // which the suite's timestamp shows.
    IoStatus on_run_start(std::optional<std::chrono::nanoseconds> wall_clock);
    // A finished test, `elapsed` after the run started. As for
    // ReportWriter::on_result, the tally does not include it yet and will list
    // it next; the result's output is what the report shows of it.
    IoStatus on_result(const TestResult& result, const RunTally& tally, std::chrono::nanoseconds elapsed);
    // The run is over after tally.elapsed.
    IoStatus on_run_finish(const RunTally& tally);

    // Completes the document now, for a run the process cannot finish: every
    // test in `ending.running` as failed with its message, the failure type
    // `ending.failure_type` and its captured output; `ending.description` in
    // the suite's standard error; the suite's time `ending.elapsed`. A run
    // with no test running counts one error. The rules of
    // ReportWriter::write_abrupt_ending hold: no allocation, no lock, for a
    // signal handler, at a moment when no other call is under way. Write
    // errors are dropped: nothing is left to report them to.
    void write_abrupt_ending(const RunTally& tally, const AbruptEnding& ending) const noexcept;

private:
    JunitFile(int fd, const std::string& path, std::optional<TimeLimits> time_limits, bool in_place);

    // A result kept without its output, and where the tally lists it.
    struct KeptResult {
        TestResult result;
        std::size_t listed_at;
    };
    static std::string_view output_of(const KeptResult& kept, const RunTally& tally);

    IoStatus error(unsigned long code) const;
    IoStatus write_whole(std::string_view bytes) const;
    std::string_view timestamp() const { return std::string_view(timestamp_, timestamp_size_); }
    // In place: the declaration, the opening without testcases and the tail,
    // from the start of the file.
    unsigned long write_empty_document() noexcept;
    // The opening with `counts`, over the one in the file.
    unsigned long rewrite_opening(const JunitSuiteCounts& counts) const noexcept;
    void write_abrupt_ending_in_place(const AbruptEnding& ending, const JunitSuiteCounts& counts) const noexcept;
    void write_abrupt_ending_whole(const RunTally& tally, const AbruptEnding& ending,
                                   const JunitSuiteCounts& counts) const noexcept;

    int fd_;
    std::string error_context_;  // "cannot write the JUnit file `PATH`: "
    std::optional<TimeLimits> time_limits_;
    bool in_place_;
    bool started_ = false;
    char timestamp_[junit_timestamp_size] = {};
    std::size_t timestamp_size_ = 0;
    JunitSuiteCounts counts_;
    // In place: the opening's fixed size, where the tail starts, and the room
    // that gathers a testcase and the tail.
    std::size_t opening_room_ = 0;
    std::uint64_t body_end_ = 0;
    std::unique_ptr<char[]> buffer_;
    // Written whole: the results so far.
    std::vector<KeptResult> kept_;
};

}  // namespace proctor
