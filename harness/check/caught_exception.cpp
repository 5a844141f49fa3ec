/*
 * Rethrows the exception being handled and catches it by kind, so a test failure, a skip or a
 * standard exception gives its text without allocating.
 */
#include "check/caught_exception.hpp"

#include <exception>

#include <proctor/fail.hpp>
#include <proctor/skip.hpp>

namespace proctor {

std::optional<std::string_view> caught_exception_text() noexcept {
    try {
        throw;
    } catch (const TestFailure& failure) {
        return failure.message();
    } catch (const TestSkipped&) {
        return skip_elsewhere_text;
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace proctor
