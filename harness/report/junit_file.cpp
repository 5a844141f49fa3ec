#include "report/junit_file.hpp"

#include "platform/file.hpp"
#include "report/byte_sink.hpp"

namespace proctor {

IoResult<std::unique_ptr<JunitFile>> JunitFile::create(const std::string& path) {
    IoResult<int> fd = platform::open_file_for_writing(path);
    if (!fd) return fd.error();
    return std::unique_ptr<JunitFile>(new JunitFile(fd.value(), path));
}

JunitFile::~JunitFile() { platform::close_file(stream_.fd()); }

IoStatus JunitFile::on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    return writer_.on_run_start(test_count, shuffle_seed);
}

IoStatus JunitFile::on_result(const TestResult& result, const RunTally& tally) {
    return writer_.on_result(result, tally);
}

IoStatus JunitFile::on_run_finish(const RunTally& tally) {
    const IoResult<bool> finished = writer_.on_run_finish(tally);
    if (!finished) return finished.error();
    return {};
}

void JunitFile::write_abrupt_ending(const RunTally& tally, const AbruptEnding& ending) const noexcept {
    EndingSink out(stream_.fd());
    writer_.write_abrupt_ending(out, tally, ending);
}

}  // namespace proctor
