#include "check/active_context.hpp"

#include <vector>

namespace proctor {
namespace {

// Appends the lines of `frame` and the frames outside it, the outermost first.
void append_chain(const detail::ContextFrame* frame, std::string& message) {
    std::vector<const detail::ContextFrame*> frames;
    for (; frame != nullptr; frame = frame->outer()) frames.push_back(frame);
    for (auto at = frames.rbegin(); at != frames.rend(); ++at) (*at)->append_lines(message);
}

}  // namespace

namespace detail {

constinit thread_local ContextFrame* innermost_context = nullptr;

// Scoped contexts leave in the reverse order they entered. One kept in an
// object that outlives an inner one (a std::optional reset early) may leave
// out of turn: it is unlinked from wherever it is, so the chain stays whole.
void ContextFrame::leave_out_of_turn() noexcept {
    for (ContextFrame* frame = innermost_context; frame != nullptr; frame = frame->outer_) {
        if (frame->outer_ == this) {
            frame->outer_ = outer_;
            return;
        }
    }
}

}  // namespace detail

void append_active_context(std::string& message) { append_chain(detail::innermost_context, message); }

std::string active_context_lines() {
    std::string lines;
    append_active_context(lines);
    return lines;
}

InheritedContext::InheritedContext(std::string lines) : ContextFrame(&append_text), lines_(std::move(lines)) {
    enter();
}

InheritedContext::~InheritedContext() { leave(); }

void InheritedContext::append_text(const ContextFrame& frame, std::string& message) {
    message += static_cast<const InheritedContext&>(frame).lines_;
}

}  // namespace proctor
