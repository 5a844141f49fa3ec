#include "body.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tock_os.hpp"
#include "utf8_check.hpp"

namespace tock {
namespace {

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Reads to the end of the stream, or until the body is known to be too long: a
// body within the limit may be followed by any number of line ends, which are
// not part of it. Line ends past the limit are dropped as they arrive.
BodyResult read_stream(std::FILE* stream, const std::string& what) {
    std::string bytes;
    char buffer[8192];
    while (true) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream);
        bytes.append(buffer, got);
        if (bytes.size() > max_body_bytes) {
            const std::size_t body_end = bytes.find_last_not_of("\r\n") + 1;  // 0 when all are line ends
            if (body_end > max_body_bytes) break;
            bytes.resize(max_body_bytes + 1);
        }
        if (got < sizeof buffer) break;
    }
    if (std::ferror(stream)) return BodyResult{{}, "cannot read " + what + ": " + std::strerror(errno)};
    return checked_body(std::move(bytes));
}

}  // namespace

std::string join_words(const std::vector<std::string>& words) {
    std::string body;
    for (const std::string& word : words) {
        if (!body.empty()) body.push_back(' ');
        body += word;
    }
    return body;
}

BodyResult checked_body(std::string bytes) {
    while (!bytes.empty() && is_line_end(bytes.back())) bytes.pop_back();
    if (bytes.size() > max_body_bytes) {
        return BodyResult{{}, "body is longer than " + std::to_string(max_body_bytes) + " bytes"};
    }
    if (!is_valid_utf8(bytes)) return BodyResult{{}, "body is not valid UTF-8"};
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; })) {
        return BodyResult{{}, "empty body"};
    }
    return BodyResult{std::move(bytes), {}};
}

BodyResult read_body(const BodySource& source) {
    if (const auto* words = std::get_if<FromArguments>(&source)) return checked_body(join_words(words->words));
    if (const auto* file = std::get_if<FromMessageFile>(&source)) {
        const std::string what = "message file \"" + file->path + "\"";
        std::FILE* stream = open_file(file->path, "rb");
        if (stream == nullptr) return BodyResult{{}, "cannot read " + what + ": " + std::strerror(errno)};
        BodyResult body = read_stream(stream, what);
        std::fclose(stream);
        return body;
    }
    return read_stream(stdin, "standard input");
}

}  // namespace tock
