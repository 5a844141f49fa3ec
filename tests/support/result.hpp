/*
 * Holds either a value or an error in one std::variant, with index 0 for the value and index 1 for
 * the error; ok() and the bool conversion tell which one is held.
 */
#pragma once

#include <utility>
#include <variant>

namespace support {

// A value or the error that prevented it.
template <class T, class E>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Calling value() on an error, or error() on a value, throws std::bad_variant_access from
    // std::get.
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    const E& error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

}  // namespace support
