#pragma once

#include <proctor/required_standard.hpp>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <proctor/message_pieces.hpp>
#include <proctor/owned_entry.hpp>
#include <proctor/registration.hpp>
#include <proctor/source_location.hpp>
#include <proctor/table_options.hpp>
#include <proctor/test_entry.hpp>
#include <proctor/value_text.hpp>

namespace proctor {

namespace detail {

template <class T>
inline constexpr bool is_text_value =
    std::is_convertible_v<const T&, std::string_view> || std::is_convertible_v<const T&, std::u8string_view>;

// A row that names itself: it has a text member `name`, or it is a pair or a
// tuple whose first element is text.
template <class Row>
constexpr bool row_has_own_name() {
    if constexpr (requires(const Row& row) { row.name; }) {
        return is_text_value<std::remove_cvref_t<decltype(std::declval<const Row&>().name)>>;
    } else if constexpr (is_tuple<Row>) {
        if constexpr (std::tuple_size_v<Row> > 0) {
            return is_text_value<std::remove_cvref_t<std::tuple_element_t<0, Row>>>;
        } else {
            return false;
        }
    } else {
        return false;
    }
}

template <class Row>
inline constexpr bool row_names_itself = row_has_own_name<Row>();

// The callable of one row's test: the table's body, which every row shares,
// called with the row.
template <class Row, class Body>
struct RowCall {
    std::shared_ptr<Body> body;
    Row row;

    decltype(auto) operator()() { return (*body)(std::as_const(row)); }
};

// Stops the compile with a clear reason when `Body` cannot be a row's body.
template <class Row, class Body>
constexpr void check_row_body() {
    static_assert(std::is_invocable_v<Body&, const Row&>, "a row's body is called with the row as a const reference");
    if constexpr (std::is_invocable_v<Body&, const Row&>) {
        using Result = std::invoke_result_t<Body&, const Row&>;
        static_assert(std::is_void_v<Result> || std::is_same_v<Result, int>, "a row's body returns nothing or an int");
    }
}

}  // namespace detail

// The rows of a table of tests, until it is registered: made by test_each,
// given modifiers that apply to every row, and registered when it becomes a
// Registration. Rows are copied once, when test_each is called.
template <class Row, class Body>
class [[nodiscard]] RowTests : public detail::TableOptions<RowTests<Row, Body>> {
public:
    RowTests(std::string_view prefix, std::vector<Row> rows, Body body, SourceLocation where)
        : prefix_(prefix), rows_(std::move(rows)), body_(std::move(body)), where_(where) {}

    // Each row's name is what `namer(row)` returns: text as it is, any other
    // value as value_text shows it. It replaces the row's own name.
    template <class Namer>
        requires std::is_invocable_v<const Namer&, const Row&>
    RowTests&& named_by(Namer namer) && {
        static_assert(!std::is_void_v<std::invoke_result_t<const Namer&, const Row&>>,
                      "a row's namer returns the row's name: text, or a value to show as text");
        namer_ = [namer = std::move(namer)](std::string& name, const Row& row) {
            detail::append_message_piece(name, namer(row));
        };
        return std::move(*this);
    }

    // Registers one test per row, named `prefix::ROWNAME`.
    operator Registration() && {
        detail::TableEntries table{"row", prefix_, where_, {}};
        table.entries.reserve(rows_.size());
        const auto body = std::make_shared<Body>(std::move(body_));
        for (std::size_t index = 0; index < rows_.size(); ++index) {
            Row& row = rows_[index];
            std::string name = prefix_ + "::";
            if (namer_) {
                namer_(name, row);
            } else if constexpr (detail::row_names_itself<Row>) {
                if constexpr (requires { row.name; }) {
                    detail::append_message_piece(name, row.name);
                } else {
                    detail::append_message_piece(name, std::get<0>(row));
                }
            } else {
                name += std::to_string(index);
            }
            const TestEntry description =
                TestEntry{.name = name, .kind = this->kind()}.at(where_.file, where_.line, where_.column);
            OwnedEntry entry(description, detail::RowCall<Row, Body>{body, std::move(row)});
            this->apply(entry);
            table.entries.push_back(std::move(entry));
        }
        rows_.clear();
        return Registration(std::move(table));
    }

private:
    std::string prefix_;
    std::vector<Row> rows_;
    Body body_;
    SourceLocation where_;
    std::function<void(std::string&, const Row&)> namer_;
};

// One test per row of `rows`, each calling `body` with its row (as a const
// reference) and named `prefix::ROWNAME`:
//   struct Case { std::string name; std::string input; int value; };
//   const proctor::Registration numbers = proctor::test_each(
//       "parse::number", std::vector<Case>{{"zero", "0", 0}, {"negative", "-7", -7}},
//       [](const Case& row) { proctor::check_equal(parse_number(row.input), row.value); });
// registers parse::number::zero and parse::number::negative. ROWNAME is
//   - what the function given to .named_by(...) returns for the row, when given;
//   - else the row's own name: a text member `name`, or the first element of a
//     pair or tuple when that is text;
//   - else the row's index, counted from 0: parse::number::0, parse::number::1.
// Rows are copied once; the body is kept once for all of them. The body
// returns nothing or an int, as a test's does. .with_kind(...), .ignored(...)
// and .should_fail(...) apply to every row. Each row is a test like any other:
// listed, selected (--exact parse::number::zero), shuffled, sharded, and one
// CTest test each under proctor_discover_tests. Row names that are empty,
// repeat, or cannot be selected exactly on a command line (a NUL byte, bytes
// that are not UTF-8) stop the program at start with status 101, naming the
// place of the call and the rows. A table with no rows registers nothing.
template <std::ranges::input_range Rows, class Body>
RowTests<std::ranges::range_value_t<Rows>, std::decay_t<Body>> test_each(
    std::string_view prefix, Rows&& rows, Body&& body, SourceLocation where = SourceLocation::current()) {
    using Row = std::ranges::range_value_t<Rows>;
    detail::check_row_body<Row, std::decay_t<Body>>();
    std::vector<Row> copied;
    if constexpr (std::ranges::sized_range<Rows>) copied.reserve(std::ranges::size(rows));
    for (auto&& row : rows) {
        // The elements of a container handed over are moved: each row is copied once in all.
        if constexpr (std::is_lvalue_reference_v<Rows> || std::ranges::view<std::remove_cvref_t<Rows>>) {
            copied.emplace_back(row);
        } else {
            copied.emplace_back(std::move(row));
        }
    }
    return RowTests<Row, std::decay_t<Body>>(prefix, std::move(copied), std::forward<Body>(body), where);
}

// The same for rows written in place: test_each("p", {Case{...}, Case{...}}, body).
template <class Row, class Body>
RowTests<Row, std::decay_t<Body>> test_each(std::string_view prefix, std::initializer_list<Row> rows, Body&& body,
                                            SourceLocation where = SourceLocation::current()) {
    detail::check_row_body<Row, std::decay_t<Body>>();
    return RowTests<Row, std::decay_t<Body>>(prefix, std::vector<Row>(rows), std::forward<Body>(body), where);
}

}  // namespace proctor
