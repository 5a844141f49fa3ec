#include "intake/settings_files.hpp"

#include <gtest/gtest.h>

namespace intake {
namespace {

TEST(SettingsDocument, ExactBytes) {
    const struct {
        std::string tool_path;
        std::string document;
    } cases[] = {
        {"/work/build/bin/tock", R"({"env":{"TOCK":"/work/build/bin/tock","LIVE":"/work/build/bin/tock live"},"hooks":{}})"},
        // Backslashes become forward slashes; nothing else of the path changes.
        {"C:\\build\\tock.exe", R"({"env":{"TOCK":"C:/build/tock.exe","LIVE":"C:/build/tock.exe live"},"hooks":{}})"},
        {"/p\xc3\xa4th with space/tock", "{\"env\":{\"TOCK\":\"/p\xc3\xa4th with space/tock\",\"LIVE\":\"/p\xc3\xa4th with space/tock live\"},\"hooks\":{}}"},
        // A double quote or a control character would end or break the JSON string.
        {"/a\"b/\x01\n/tock", R"({"env":{"TOCK":"/a\"b/\u0001\u000a/tock","LIVE":"/a\"b/\u0001\u000a/tock live"},"hooks":{}})"},
    };
    for (const auto& c : cases) EXPECT_EQ(settings_document(c.tool_path), c.document) << c.tool_path;
}

TEST(LiveAgentList, ExactBytes) {
    EXPECT_EQ(live_agent_list, "{\"ids\":[],\"last_used\":\"\"}");
    EXPECT_EQ(live_agent_list.size(), 25u);
}

}  // namespace
}  // namespace intake
