// A child for the child-process tests; the first argument picks what it does.
//   flood N        writes N bytes to standard output and N to standard error,
//                  then reads its input and writes "read=<count>\n" to standard output
//   ignore-input   writes "out" and "err" and ends without reading its input
//   count-input    reads its input and writes the byte count
//   echo-args      writes each further argument followed by a NUL byte
//   dump-env       writes each environment entry followed by a NUL byte
//   exit N         ends with exit code N
//   raise-signal   ends by raising SIGTERM
//   open-fds       (POSIX) writes the open descriptors above 2, one per line

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/binary_streams.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

std::size_t count_input() {
    char buffer[65536];
    std::size_t total = 0;
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin)) total += got;
    return total;
}

void write_bytes(std::FILE* stream, const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stream); }

}  // namespace

int main(int argc, char** argv) {
    support::use_binary_standard_streams();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "flood" && argc > 2) {
        const std::size_t total = std::strtoull(argv[2], nullptr, 10);
        const std::string chunk(4096, 'o');
        const std::string error_chunk(4096, 'e');
        for (std::size_t written = 0; written < total; written += chunk.size()) {
            const std::size_t size = std::min(chunk.size(), total - written);
            std::fwrite(chunk.data(), 1, size, stdout);
            std::fwrite(error_chunk.data(), 1, size, stderr);
        }
        std::printf("read=%zu\n", count_input());
        return 0;
    }
    if (mode == "ignore-input") {
        write_bytes(stdout, "out");
        write_bytes(stderr, "err");
        return 0;
    }
    if (mode == "count-input") {
        std::printf("%zu", count_input());
        return 0;
    }
    if (mode == "echo-args") {
        for (int i = 2; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, stdout);
        return 0;
    }
    if (mode == "dump-env") {
        for (char** entry = environ; *entry != nullptr; ++entry) std::fwrite(*entry, 1, std::strlen(*entry) + 1, stdout);
        return 0;
    }
    if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
    if (mode == "raise-signal") {
        std::raise(SIGTERM);
        return 0;
    }
#ifndef _WIN32
    if (mode == "open-fds") {
        for (int fd = 3; fd < 1024; ++fd) {
            if (::fcntl(fd, F_GETFD) != -1) std::printf("%d\n", fd);
        }
        return 0;
    }
#endif
    std::fprintf(stderr, "pipe_child: unknown mode\n");
    return 64;
}
