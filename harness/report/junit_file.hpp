#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/io_status.hpp"
#include "core/test_result.hpp"
#include "report/abrupt_ending.hpp"
#include "report/descriptor_stream.hpp"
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
    JunitFile(int fd, const std::string& path)
        : stream_(fd, "cannot write the JUnit file `" + path + "`: "), writer_(stream_) {}

    DescriptorStream stream_;  // on the file's descriptor, which the destructor closes
    JunitWriter writer_;
};

}  // namespace proctor
