#include "platform/file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <proctor/testing/file_contents.hpp>
#include <proctor/testing/temporary_directory.hpp>

namespace proctor::platform {
namespace {

using testing::read_file;
using testing::TemporaryDirectory;

// Writes land where they are told, over what is there or past the end (the
// gap reads as zero bytes), whatever order they come in, and the size can be
// cut back to any length.
TEST(PositionedFile, WritesGoWhereTheyAreToldAndTheSizeCanBeCut) {
    TemporaryDirectory dir;
    const std::string path = dir.file("document.xml");
    const IoResult<int> fd = open_file_for_writing(path);
    ASSERT_TRUE(fd.ok());
    EXPECT_TRUE(takes_positioned_writes(fd.value()));
    EXPECT_EQ(write_all_at(fd.value(), 0, "<a>tail</a>"), 0u);
    EXPECT_EQ(write_all_at(fd.value(), 3, "<b/>tail</a>"), 0u);
    EXPECT_EQ(write_all_at(fd.value(), 1, "A"), 0u);
    EXPECT_EQ(read_file(path), "<A><b/>tail</a>");
    EXPECT_EQ(write_all_at(fd.value(), 17, "z"), 0u);
    EXPECT_EQ(read_file(path), std::string("<A><b/>tail</a>\0\0z", 18));
    EXPECT_EQ(set_file_size(fd.value(), 7), 0u);
    EXPECT_EQ(read_file(path), "<A><b/>");
    EXPECT_EQ(write_all_at(fd.value(), 7, "</A>"), 0u);
    EXPECT_EQ(read_file(path), "<A><b/></A>");
    close_file(fd.value());
}

// A pipe keeps its order: nothing can be written over.
TEST(PositionedFile, PipeTakesNoPositionedWrites) {
    int ends[2] = {-1, -1};
#ifdef _WIN32
    ASSERT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
#else
    ASSERT_EQ(pipe(ends), 0);
#endif
    EXPECT_FALSE(takes_positioned_writes(ends[1]));
    close_file(ends[0]);
    close_file(ends[1]);
}

// A descriptor that cannot be written answers an error the harness can show.
TEST(PositionedFile, FailureAnswersTheSystemsError) {
    TemporaryDirectory dir;
    const std::string path = dir.file("read_only.xml");
    testing::write_file(path, "x");
#ifdef _WIN32
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY);
#else
    const int fd = ::open(path.c_str(), O_RDONLY);
#endif
    ASSERT_GE(fd, 0);
    const unsigned long code = write_all_at(fd, 0, "y");
    EXPECT_NE(code, 0u);
    const IoError error = file_error(code);
    EXPECT_EQ(error.kind, IoError::Kind::os);
    EXPECT_NE(error.description.find("(os error "), std::string::npos) << error.description;
    close_file(fd);
    EXPECT_EQ(read_file(path), "x");
}

}  // namespace
}  // namespace proctor::platform
