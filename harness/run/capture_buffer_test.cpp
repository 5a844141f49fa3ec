#include "run/capture_buffer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace proctor {
namespace {

// Bytes that differ from page to page and within a page, so that a lost or
// zeroed page shows.
std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4096) % 251);
    return bytes;
}

// Sizes around the growth steps and the hand-over step, small and large pieces.
TEST(CaptureBuffer, TakeHandsOverEveryByteInOrderAndEmptiesTheBuffer) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{255}, std::size_t{257},
                                   std::size_t{1} << 20, (std::size_t{1} << 20) + 4097, std::size_t{9} << 20}) {
        for (const std::size_t piece : {std::size_t{1000}, std::size_t{1} << 20}) {
            const std::string expected = patterned(size);
            CaptureBuffer buffer;
            for (std::size_t at = 0; at < size; at += piece) buffer.append(std::string_view(expected).substr(at, piece));
            EXPECT_TRUE(buffer.contents() == expected) << size;
            const std::string taken = buffer.take();
            EXPECT_EQ(taken.size(), size);
            EXPECT_TRUE(taken == expected) << size << " in pieces of " << piece;
            EXPECT_EQ(buffer.contents(), "");
            EXPECT_EQ(buffer.take(), "");
            buffer.append("after");
            EXPECT_EQ(buffer.take(), "after");
        }
    }
}

// Once the test's output is complete, the buffer takes nothing more, and what
// it holds stays for the report.
TEST(CaptureBuffer, ClosedBufferRefusesAppendsAndKeepsItsBytes) {
    CaptureBuffer buffer;
    EXPECT_TRUE(buffer.append("before"));
    buffer.close();
    EXPECT_FALSE(buffer.append("after"));
    EXPECT_EQ(buffer.take(), "before");
    EXPECT_FALSE(buffer.append("after the hand-over"));
    EXPECT_EQ(buffer.contents(), "");
}

// Threads a test starts capture into the same buffer: each append stays whole.
TEST(CaptureBuffer, AppendsFromSeveralThreadsStayWhole) {
    CaptureBuffer buffer;
    constexpr int appends = 2000;
    const std::vector<std::string> lines = {std::string(100, 'a') + "\n", std::string(3000, 'b') + "\n"};
    std::vector<std::thread> threads;
    for (const std::string& line : lines) {
        threads.emplace_back([&buffer, &line] {
            for (int i = 0; i < appends; ++i) buffer.append(line);
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::string taken = buffer.take();
    std::size_t count[2] = {0, 0};
    for (std::size_t at = 0; at < taken.size();) {
        const std::size_t end = taken.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = taken.substr(at, end + 1 - at);
        const bool first = line == lines[0];
        ASSERT_TRUE(first || line == lines[1]) << "a line cut into at " << at;
        ++count[first ? 0 : 1];
        at = end + 1;
    }
    EXPECT_EQ(count[0], static_cast<std::size_t>(appends));
    EXPECT_EQ(count[1], static_cast<std::size_t>(appends));
}

}  // namespace
}  // namespace proctor
