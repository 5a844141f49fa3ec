#include "intake/child_run.hpp"

#include <memory>
#include <system_error>

#include "intake/helper_thread.hpp"

namespace intake {
namespace {

// One output pipe and what was read from it; shared with its reader thread so
// that the thread may outlive the run when waiting for the child failed.
struct PipeReading {
    explicit PipeReading(PipeEnd from) : pipe(std::move(from)) {}
    PipeEnd pipe;
    std::string bytes;

    void read() {
        if (!pipe.read_to_end(bytes)) bytes.clear();
        pipe.close();
    }
};

HelperThread start_reader(const std::shared_ptr<PipeReading>& reading) {
    return start_helper_thread([reading] { reading->read(); });
}

}  // namespace

SystemResult<ToolOutput> run_to_completion(const ChildLaunch& launch, const std::optional<std::string>& stdin_bytes) {
    auto started = start_child(launch);
    if (!started) return started.error();
    ChildProcess& process = started.value().process;
    PipeEnd& input = started.value().input;
    auto output = std::make_shared<PipeReading>(std::move(started.value().output));
    auto error = std::make_shared<PipeReading>(std::move(started.value().error));

    // Declared after everything they use, so that on an early return they are
    // joined first; the child is waited for last.
    std::optional<HelperThread> output_reader, error_reader, writer;
    try {
        output_reader.emplace(start_reader(output));
        error_reader.emplace(start_reader(error));
        if (stdin_bytes) {
            writer.emplace(start_helper_thread([&input, &stdin_bytes] {
                input.write_all(*stdin_bytes);  // a child that stopped reading is not an error
                input.close();
            }));
        }
    } catch (const std::system_error& refused) {
        // Close every end that no thread took over, so that the child and the
        // started threads all reach their ends.
        if (!writer) input.close();
        if (!output_reader) output->pipe.close();
        if (!error_reader) error->pipe.close();
        return SystemError::from_error_code(refused.code());
    }

    if (writer) writer->join();
    input.close();
    auto status = process.wait();
    if (!status) {
        output_reader->detach();
        error_reader->detach();
        return status.error();
    }
    output_reader->join();
    error_reader->join();
    return ToolOutput{status.value(), std::move(output->bytes), std::move(error->bytes)};
}

}  // namespace intake
