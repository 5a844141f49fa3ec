#pragma once

#include <proctor/required_standard.hpp>

#include <utility>
#include <variant>

namespace proctor {

// A value, or the error that prevented it.
//   Result<int, ParseError> parsed = parse(text);
//   if (!parsed) return parsed.error();
//   use(parsed.value());
template <class T, class E>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only for a result that is ok().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }

    // Only for a result that is not ok().
    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

    friend bool operator==(const Result&, const Result&) = default;

private:
    std::variant<T, E> state_;
};

}  // namespace proctor
