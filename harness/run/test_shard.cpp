/*
 * Reads the sharding pair from the environment, checks it and turns it into a TestShard, then cuts
 * a selection down to that shard's entries in place. shard_from uses the TEST_ pair when either of
 * its variables is set, else the GTEST_ pair, and stops through fail on a half-set pair or a bad
 * number. keep_shard takes the resulting index and total. touch_shard_status_file creates the file
 * the status variable names.
 */
#include "run/test_shard.hpp"

#include <string>
#include <string_view>

#include <proctor/fail.hpp>

#include "core/environment_names.hpp"
#include "options/parse_number.hpp"
#include "run/variable_file.hpp"

namespace proctor {
namespace {

// parse_unsigned decides what counts as a number ("+2" passes, "-1" and "" do not); a rejected
// value stops with a message built from the variable's name and should_be.
std::uint64_t shard_number(std::string_view name, const std::string& value, std::string_view should_be) {
    const auto number = parse_unsigned(value);
    if (!number) fail(std::string(name) + " is `" + value + "`, should be " + std::string(should_be) + ".");
    return number.value();
}

}  // namespace

std::optional<TestShard> shard_from(const Environment& environment) {
    // Either primary variable being set commits to the primary pair, so a half-set primary pair
    // fails even when the alternative pair is complete.
    const bool primary = environment.is_set(env::total_shards) || environment.is_set(env::shard_index);
    const std::string_view total_name = primary ? env::total_shards : env::alternative_total_shards;
    const std::string_view index_name = primary ? env::shard_index : env::alternative_shard_index;
    const std::optional<std::string> total_value = text_variable(environment, total_name);
    const std::optional<std::string> index_value = text_variable(environment, index_name);
    if (!total_value && !index_value) return std::nullopt;
    // Exactly one value is present here: the message names the one given and the one missing.
    if (!total_value || !index_value) {
        const std::string_view set = total_value ? total_name : index_name;
        const std::string_view missing = total_value ? index_name : total_name;
        fail(std::string(set) + " is set but " + std::string(missing) + " is not; a split run needs both.");
    }

    const std::uint64_t total = shard_number(total_name, *total_value, "a positive integer");
    // Zero parses as a number, so it is rejected separately, with the same wording as a parse
    // failure.
    if (total == 0) fail(std::string(total_name) + " is `" + *total_value + "`, should be a positive integer.");
    // Built once so the parse failure and the range failure read alike, e.g. "a whole number below
    // TEST_TOTAL_SHARDS (3)".
    const std::string index_rule = "a whole number below " + std::string(total_name) + " (" + std::to_string(total) + ")";
    const std::uint64_t index = shard_number(index_name, *index_value, index_rule);
    if (index >= total) fail(std::string(index_name) + " is `" + *index_value + "`, should be " + index_rule + ".");
    return TestShard{index, total};
}

// Compacts in place: slot kept never passes position, so no entry is overwritten before it is
// moved. With 7 entries, index 1 and total 3, positions 1 and 4 move to slots 0 and 1, and the
// size becomes 2.
void keep_shard(std::vector<TestEntry>& selection, TestShard shard) {
    std::size_t kept = 0;
    for (std::size_t position = static_cast<std::size_t>(shard.index); position < selection.size();
         position += static_cast<std::size_t>(shard.total)) {
        // The two are equal only while index is 0, where no move is needed.
        if (position != kept) selection[kept] = std::move(selection[position]);
        ++kept;
        // A total beyond what size_t holds leaves at most the first entry.
        if (shard.total > selection.size()) break;
    }
    // Drops the moved-from tail; an index at or past the size leaves the selection empty.
    selection.resize(kept);
}

void touch_shard_status_file(const Environment& environment) {
    (void)create_variable_file(environment, env::shard_status_file);
}

}  // namespace proctor
