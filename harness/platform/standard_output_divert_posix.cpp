/*
 * begin copies standard error onto descriptor 1 with dup2; the destructor copies the report
 * descriptor back.
 */
#include "platform/standard_output_divert.hpp"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "platform/process.hpp"
#include "platform/report_descriptor.hpp"

namespace proctor::platform {

IoResult<std::unique_ptr<StandardOutputDivert>> StandardOutputDivert::begin() {
    // EMFILE stands for the case where no descriptor was left for the duplicate.
    if (report_descriptor() == stdout_fd) return IoError::from_os(EMFILE);
    std::fflush(stdout);
    while (::dup2(stderr_fd, stdout_fd) < 0) {
        if (errno != EINTR) return IoError::from_os(errno);
    }
    return std::unique_ptr<StandardOutputDivert>(new StandardOutputDivert);
}

StandardOutputDivert::~StandardOutputDivert() {
    std::fflush(stdout);
    // A destructor cannot report failure, so only interruption is retried.
    while (::dup2(report_descriptor(), stdout_fd) < 0 && errno == EINTR) {
    }
}

}  // namespace proctor::platform
