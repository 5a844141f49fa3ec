#pragma once

#include <proctor/required_standard.hpp>

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include <proctor/message_pieces.hpp>

namespace proctor {
namespace detail {

// One link of the calling thread's chain of contexts, innermost first. The
// chain lives on the thread's stack: each link is a scoped object, and the
// thread itself keeps only a plain pointer to the innermost one.
class ContextFrame {
public:
    ContextFrame(const ContextFrame&) = delete;
    ContextFrame& operator=(const ContextFrame&) = delete;

    // Appends this link's lines ("\ncontext: TEXT") to a failure's message.
    void append_lines(std::string& message) const { append_(*this, message); }
    const ContextFrame* outer() const { return outer_; }

protected:
    using Append = void (*)(const ContextFrame&, std::string&);
    explicit ContextFrame(Append append) noexcept : append_(append) {}
    ~ContextFrame() = default;

    // Makes this link the calling thread's innermost, and takes it out of the
    // chain again: a load and two stores each, in the scope that made it.
    void enter() noexcept;
    void leave() noexcept;

private:
    // Implemented in the harness: a link that leaves out of turn.
    void leave_out_of_turn() noexcept;

    Append append_;
    ContextFrame* outer_ = nullptr;
};

// The calling thread's innermost context. A plain pointer, constant
// initialised: a thread_local with a destructor would be freed before it runs
// on some systems, and the chain it points into lives on the thread's own stack.
extern constinit thread_local ContextFrame* innermost_context;

inline void ContextFrame::enter() noexcept {
    outer_ = innermost_context;
    innermost_context = this;
}

inline void ContextFrame::leave() noexcept {
    if (innermost_context == this) [[likely]] {
        innermost_context = outer_;
    } else {
        leave_out_of_turn();
    }
}

// A piece as a context keeps it: a reference to what the caller named, which
// outlives the scope; a copy of a temporary (`i + 1`, a returned string), which
// would not.
template <class Piece>
using KeptPiece = std::conditional_t<std::is_lvalue_reference_v<Piece>, Piece, std::remove_cvref_t<Piece>>;

}  // namespace detail

// While it lives, what the calling thread is doing, as the test describes it:
// its text is added under the message of every failure raised on this thread
// (a check, a require, fail()), one line "context: TEXT" per context, the
// outermost first. Make one with proctor::context; see there.
template <class... Pieces>
class [[nodiscard]] Context final : private detail::ContextFrame {
public:
    explicit Context(Pieces&&... pieces)
        : ContextFrame(&append_text), pieces_(std::forward<Pieces>(pieces)...) {
        enter();
    }
    ~Context() { leave(); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

private:
    static void append_text(const ContextFrame& frame, std::string& message) {
        message += "\ncontext: ";
        std::apply([&message](const auto&... pieces) { detail::append_message_pieces(message, pieces...); },
                   static_cast<const Context&>(frame).pieces_);
    }

    std::tuple<detail::KeptPiece<Pieces>...> pieces_;
};

// A context for the rest of the scope:
//   for (const Row& row : rows) {
//       const auto scope = proctor::context("row ", row.index, ": ", row.input);
//       proctor::check_equal(parse(row.input), row.expected);
//   }
// A failure in the loop then ends with the line `context: row 3: abc`.
// The text is made of `pieces` as skip() takes them (texts as they are, other
// values as value_text shows them), and only when a failure reads it: until
// then the context keeps references to the pieces the caller named (which
// must outlive it, as they do for a scoped object) and copies of temporaries,
// and costs no formatting and no allocation. Contexts nest: a failure shows
// every context alive on its thread, the innermost last. A thread started
// through spawn_thread starts with the text of the contexts alive on the
// thread that started it, then adds its own. Destroy a context on the thread
// that made it.
template <class... Pieces>
Context<Pieces...> context(Pieces&&... pieces) {
    return Context<Pieces...>(std::forward<Pieces>(pieces)...);
}

}  // namespace proctor
