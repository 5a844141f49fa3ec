#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace proctor::platform {
namespace {

// A closed standard error gets a placeholder that refuses writes like a closed
// descriptor, so that the next file opened does not become standard error.
TEST(ReserveStandardDescriptors, ClosedDescriptorRefusesWritesAndStaysTaken) {
    const int saved = ::dup(stderr_fd);
    ASSERT_GE(saved, 0);
    ::close(stderr_fd);
    reserve_standard_descriptors();
    const bool reserved = ::fcntl(stderr_fd, F_GETFD) != -1;
    const auto written = write_all(stderr_fd, "x");
    const int opened = ::open("/dev/null", O_WRONLY);
    ::dup2(saved, stderr_fd);
    ::close(saved);
    ::close(opened);

    EXPECT_TRUE(reserved);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->os_code, EBADF);
    EXPECT_NE(opened, stderr_fd);
}

}  // namespace
}  // namespace proctor::platform
