#include "reminder_ingest/registry.hpp"

#include "reminder_ingest/intake_tests.hpp"
#include "reminder_ingest/stop_locations.hpp"

namespace reminder_ingest {
namespace {

// Spans name each test function where it stands in its source file.
constexpr proctor::TestEntry message_file_body_accepted_entry =
    proctor::test("message_file_body_accepted", &message_file_body_accepted)
        .at(source_file, 67, 4)
        .with_kind(proctor::TestKind::integration);
constexpr proctor::TestEntry positional_mangled_body_rejected_entry =
    proctor::test("positional_mangled_body_rejected", &positional_mangled_body_rejected)
        .at(source_file, 98, 4)
        .with_kind(proctor::TestKind::integration);
constexpr proctor::TestEntry stdin_body_accepted_entry =
    proctor::test("stdin_body_accepted", &stdin_body_accepted)
        .at(source_file, 42, 4)
        .with_kind(proctor::TestKind::integration);

// In name order: the compiler refuses any other.
constexpr auto entries = proctor::registry_of(message_file_body_accepted_entry, positional_mangled_body_rejected_entry,
                                              stdin_body_accepted_entry);

}  // namespace

proctor::TestRegistry registry() { return entries; }

}  // namespace reminder_ingest
