#pragma once

#include <string>

#include <proctor/context.hpp>

namespace proctor {

// Appends to a failure's message what the calling thread was doing when it
// failed, as the test described it with proctor::context: one line per
// context alive on the thread, the outermost first. Every failure raised
// through the checks (a check, a require, fail()) passes here once, on its own
// thread, before its report is written and recorded.
void append_active_context(std::string& message);

// What append_active_context would append now, for a thread that starts from
// here and carries on the calling thread's contexts.
std::string active_context_lines();

// Makes `lines` (as active_context_lines gave them on another thread) the
// outermost context of the calling thread while it lives.
class InheritedContext final : private detail::ContextFrame {
public:
    explicit InheritedContext(std::string lines);
    ~InheritedContext();
    InheritedContext(const InheritedContext&) = delete;
    InheritedContext& operator=(const InheritedContext&) = delete;

private:
    static void append_text(const ContextFrame& frame, std::string& message);

    std::string lines_;
};

}  // namespace proctor
