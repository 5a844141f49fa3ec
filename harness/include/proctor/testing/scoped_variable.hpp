#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace proctor::testing {

// For tests: sets (or, given nothing, unsets) one environment variable of
// this process, and puts its previous state back when destroyed.
class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* previous = std::getenv(name_.c_str())) previous_ = previous;
        assign(value);
    }
    ~ScopedVariable() { assign(previous_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void assign(const std::optional<std::string>& value) const {
#ifdef _WIN32
        // An empty value removes the variable; the system's environment follows too.
        _putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
        value ? ::setenv(name_.c_str(), value->c_str(), 1) : ::unsetenv(name_.c_str());
#endif
    }

    std::string name_;
    std::optional<std::string> previous_;
};

}  // namespace proctor::testing
