#pragma once

#include <string>
#include <vector>

#include "core/output_stream.hpp"
#include "report/report_writer.hpp"

namespace proctor {

// The classname and name a test is filed under in the JUnit document.
struct TestcaseNames {
    std::string classname;
    std::string name;
};

// By the entry's kind, from its registered name E:
//   unit         "a::b::c" -> ("a::b", "c"); a name without "::" -> (top_level_classname, E)
//   integration  ("integration", E)
//   doc          "path - item" -> ("path", "item"), both trimmed; any other name -> (doc_fallback_classname, E)
//   unknown      ("unknown", E)
TestcaseNames testcase_names(const TestEntry& entry);

// The same names as views into the entry's name or static text, so that an
// abrupt ending can use them without allocating.
struct TestcaseNameViews {
    std::string_view classname;
    std::string_view name;
};
TestcaseNameViews testcase_name_views(const TestEntry& entry);

// `<testcase classname="C" name="N" time="`, with `classname_prefix` before the
// classname; allocates nothing. Both JUnit documents start their testcases so.
void put_testcase_start(ByteSink& out, const TestEntry& entry, std::string_view classname_prefix = {});

// The program's top level, for unit tests registered outside any "::" path.
inline constexpr std::string_view top_level_classname = "suite";
// For doc tests whose name is not "path - item".
inline constexpr std::string_view doc_fallback_classname = "doc";

// Reports a run as one JUnit XML document on one line. The declaration is
// written at run start; results are kept (their output stays in the tally)
// and the suite is written at run finish, when its counts are known. Listings
// use the pretty writer, so the listing operations answer
// "not yet implemented!". Never uses colour.
class JunitWriter final : public NoOpReportWriter {
public:
    explicit JunitWriter(OutputStream& output) : output_(output) {}

    IoStatus on_discovery_start() override;
    IoStatus on_test_discovered(const TestEntry& entry, std::string_view kind_word) override;
    IoStatus on_discovery_finish(const DiscoveryTally& tally) override;

    IoStatus on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    IoStatus on_result(const TestResult& result, const RunTally& tally) override;
    IoResult<bool> on_run_finish(const RunTally& tally) override;
    void write_abrupt_ending(ByteSink& out, const RunTally& tally, const AbruptEnding& ending) const override;

private:
    static constexpr std::size_t not_listed = static_cast<std::size_t>(-1);
    // A result without its output, and where the tally lists it.
    struct KeptResult {
        TestResult result;
        std::size_t listed_at;
    };
    static std::string_view output_of(const KeptResult& kept, const RunTally& tally);

    OutputStream& output_;
    std::vector<KeptResult> results_;
};

}  // namespace proctor
