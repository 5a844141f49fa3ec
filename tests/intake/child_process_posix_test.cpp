#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sstream>

#include "intake/child_process.hpp"
#include "intake/child_run.hpp"

namespace intake {
namespace {

std::set<int> open_descriptors_above_2() {
    std::set<int> open;
    for (int fd = 3; fd < 1024; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) open.insert(fd);
    }
    return open;
}

// While one child is running with its pipes open, a second child started from
// this process holds none of the first child's pipe ends: otherwise the first
// child would not see the end of its input while the second one lives.
TEST(StartChild, PipeEndsDoNotLeakIntoOtherChildren) {
    const std::set<int> before = open_descriptors_above_2();
    auto first = start_child(ChildLaunch{PIPE_CHILD_PATH, {"count-input"}, process_environment()});
    ASSERT_TRUE(first.ok()) << first.error().debug_rendering();

    const auto second = run_to_completion(ChildLaunch{PIPE_CHILD_PATH, {"open-fds"}, process_environment()}, std::nullopt);
    ASSERT_TRUE(second.ok()) << second.error().debug_rendering();
    std::istringstream listed(second.value().stdout_bytes);
    for (int fd; listed >> fd;) EXPECT_TRUE(before.count(fd)) << "descriptor " << fd << " leaked into the child";

    first.value().input.close();
    const auto status = first.value().process.wait();
    ASSERT_TRUE(status.ok());
    EXPECT_TRUE(status.value().success());
}

TEST(StartChild, PipeEndsKeptHereAreCloseOnExec) {
    auto started = start_child(ChildLaunch{PIPE_CHILD_PATH, {"count-input"}, process_environment()});
    ASSERT_TRUE(started.ok());
    for (const PipeEnd* end : {&started.value().input, &started.value().output, &started.value().error}) {
        const int flags = ::fcntl(static_cast<int>(end->handle()), F_GETFD);
        EXPECT_NE(flags & FD_CLOEXEC, 0);
        EXPECT_GT(end->handle(), 2);
    }
    started.value().input.close();
}

}  // namespace
}  // namespace intake
