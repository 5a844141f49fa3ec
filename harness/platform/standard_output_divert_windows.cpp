/*
 * Windows form of the divert: each switch moves descriptor 1 with _dup2 and then points the
 * process's standard output handle at whatever now sits behind descriptor 1.
 */
#include "platform/standard_output_divert.hpp"

#include <cerrno>
#include <cstdio>
#include <io.h>
#include <windows.h>

#include "platform/process.hpp"
#include "platform/report_descriptor.hpp"

namespace proctor::platform {
namespace {

// Child processes take the process's standard handles, not descriptor 1.
void point_standard_output_handle_at_descriptor() {
    // Called after each _dup2, so the handle follows the descriptor's new target.
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(stdout_fd)));
}

}  // namespace

IoResult<std::unique_ptr<StandardOutputDivert>> StandardOutputDivert::begin() {
    if (report_descriptor() == stdout_fd) return IoError::from_os(EMFILE);
    std::fflush(stdout);
    if (_dup2(stderr_fd, stdout_fd) != 0) return IoError::from_os(errno);
    point_standard_output_handle_at_descriptor();
    return std::unique_ptr<StandardOutputDivert>(new StandardOutputDivert);
}

StandardOutputDivert::~StandardOutputDivert() {
    std::fflush(stdout);
    // The destructor has no way to report a failed _dup2, so it moves on to the handle.
    _dup2(report_descriptor(), stdout_fd);
    point_standard_output_handle_at_descriptor();
}

}  // namespace proctor::platform
