#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/io_status.hpp"
#include "core/output_stream.hpp"
#include "core/test_result.hpp"
#include "report/abrupt_ending.hpp"
#include "report/junit_writer.hpp"
#include "report/run_tally.hpp"

namespace proctor {

// A run's JUnit document in a file of its own, beside whatever standard output
// shows: the document the junit format writes, written by the same writer to
// the file's descriptor and to nothing else. A write error names the file.
class JunitFile {
public:
    // Creates the file, or empties it when it exists.
    static IoResult<std::unique_ptr<JunitFile>> create(const std::string& path);
    ~JunitFile();
    JunitFile(const JunitFile&) = delete;
    JunitFile& operator=(const JunitFile&) = delete;

    IoStatus on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed);
    IoStatus on_result(const TestResult& result, const RunTally& tally);
    IoStatus on_run_finish(const RunTally& tally);
    // Completes the document of a run the process cannot finish; the same
    // rules as ReportWriter::write_abrupt_ending (no allocation, no lock).
    void write_abrupt_ending(const RunTally& tally, const AbruptEnding& ending) const noexcept;

private:
    class Stream final : public OutputStream {
    public:
        Stream(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
        IoStatus write(std::string_view bytes) override;
        IoStatus flush() override { return {}; }
        int fd() const { return fd_; }

    private:
        int fd_;
        std::string path_;
    };

    JunitFile(int fd, std::string path) : stream_(fd, std::move(path)), writer_(stream_) {}

    Stream stream_;
    JunitWriter writer_;
};

}  // namespace proctor
