#pragma once

#include <proctor/required_standard.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <proctor/owned_entry.hpp>
#include <proctor/test_entry.hpp>

namespace proctor::detail {

// The modifiers of a table of tests (test_each, test_types), kept until the
// table is registered and then given to each of its tests. They are those of
// an entry: .with_kind(...), .ignored(...), .should_fail(...). `Table` is the
// builder that derives from this, so that modifiers chain.
template <class Table>
class TableOptions {
public:
    Table&& with_kind(TestKind kind) && {
        kind_ = kind;
        return std::move(table());
    }
    Table&& ignored() && {
        ignore_ = true;
        return std::move(table());
    }
    Table&& ignored(std::string_view message) && {
        ignore_ = true;
        ignore_message_.emplace(message);
        return std::move(table());
    }
    Table&& should_fail() && {
        expectation_ = FailureExpectation::Kind::any;
        return std::move(table());
    }
    Table&& should_fail(std::string_view expected) && {
        expectation_ = FailureExpectation::Kind::containing;
        expected_text_.assign(expected.data(), expected.size());
        return std::move(table());
    }

protected:
    TestKind kind() const { return kind_; }

    // `entry` with the table's modifiers (its kind is given when it is made).
    void apply(OwnedEntry& entry) const {
        if (ignore_message_) {
            entry.ignored(*ignore_message_);
        } else if (ignore_) {
            entry.ignored();
        }
        if (expectation_ == FailureExpectation::Kind::any) entry.should_fail();
        if (expectation_ == FailureExpectation::Kind::containing) entry.should_fail(expected_text_);
    }

private:
    Table& table() { return static_cast<Table&>(*this); }

    TestKind kind_ = TestKind::unit;
    bool ignore_ = false;
    std::optional<std::string> ignore_message_;
    FailureExpectation::Kind expectation_ = FailureExpectation::Kind::none;
    std::string expected_text_;
};

}  // namespace proctor::detail
