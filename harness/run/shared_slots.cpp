// The program's shared resources: each built once by the first test that asks
// for it while the others wait, remembered when it failed, and destroyed in
// the reverse order of building when the run ends.
#include "run/shared_slots.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

#include <proctor/fail.hpp>
#include <proctor/shared_resource.hpp>
#include <proctor/skip.hpp>

#include "check/raise_failure.hpp"
#include "platform/backtrace.hpp"
#include "platform/process.hpp"
#include "platform/thread.hpp"
#include "run/call_test_body.hpp"
#include "run/current_test.hpp"
#include "run/standard_streams.hpp"

namespace proctor {
namespace detail {

// The state every slot shares, behind one lock: builds are rare, and one lock
// lets a thread that is about to wait see what every builder waits for.
class SharedSlots {
public:
    struct Waiter {
        std::thread::id thread;
        const SharedSlot* slot;
    };

    // Never destroyed: slots at namespace scope may outlive any static here.
    static SharedSlots& instance() {
        static SharedSlots& slots = *new SharedSlots;
        return slots;
    }

    std::mutex mutex;
    std::condition_variable changed;
    // Slots that were built or failed, in the order their builds ended.
    std::vector<const SharedSlot*> finished;
    std::vector<Waiter> waiters;
    bool abandoned = false;

    // Whether a wait of `me` for `slot` would never end: its builder is `me`,
    // or waits for a slot whose builder is `me`, and so on.
    bool wait_never_ends(const SharedSlot& slot, std::thread::id me) const {
        std::thread::id holder = slot.builder_;
        for (std::size_t hops = 0; hops <= waiters.size(); ++hops) {
            if (holder == me) return true;
            const auto waiting = std::find_if(waiters.begin(), waiters.end(),
                                              [&](const Waiter& waiter) { return waiter.thread == holder; });
            if (waiting == waiters.end()) return false;
            holder = waiting->slot->builder_;
        }
        return false;
    }

    static std::string type_text(const SharedSlot& slot) {
        return "the shared resource `" + platform::demangle(slot.type_.name()) + "`";
    }

    // Empties `slot` and answers the object it held, if any. Under the lock.
    static void* take_object(const SharedSlot& slot) {
        void* const object = slot.state_ == SharedSlot::State::built ? slot.built_.load() : nullptr;
        slot.built_.store(nullptr);
        slot.state_ = SharedSlot::State::empty;
        slot.message_.clear();
        return object;
    }

    // Destroys `object`; answers the failure when the destructor stopped or threw.
    static std::optional<std::string> destroy(const SharedSlot& slot, void* held) {
        try {
            slot.destroy_(held);
            return std::nullopt;
        } catch (...) {
            return type_text(slot) +
                   " failed while being destroyed: " + failure_report_message(caught_exception_payload());
        }
    }
};

namespace {

// What the factory's call came to.
struct BuildEnd {
    void* object = nullptr;
    std::optional<std::string> failure;
    std::optional<std::string> skip_reason;
};

// The failures the factory's checks recorded, one after the other.
std::string joined_failures(const std::vector<std::string>& failures) {
    std::string text;
    for (const std::string& failure : failures) {
        if (!text.empty()) text += '\n';
        text += failure;
    }
    return text;
}

}  // namespace

SharedSlot::SharedSlot(const std::type_info& type, std::function<void*()> make, void (*destroy)(void*),
                       SourceLocation declared_at)
    : type_(type), make_(std::move(make)), destroy_(destroy), declared_(declared_at) {}

SharedSlot::~SharedSlot() {
    SharedSlots& slots = SharedSlots::instance();
    void* left = nullptr;
    {
        std::lock_guard lock(slots.mutex);
        slots.finished.erase(std::remove(slots.finished.begin(), slots.finished.end(), this), slots.finished.end());
        if (!slots.abandoned) left = SharedSlots::take_object(*this);
    }
    if (left == nullptr) return;
    if (const auto failure = SharedSlots::destroy(*this, left)) {
        (void)write_standard_stream(platform::stderr_fd, "error: " + *failure + "\n");
    }
}

PROCTOR_CATCHES_THREAD_ENDING void* SharedSlot::build_or_wait(const SourceLocation& where) const {
    SharedSlots& slots = SharedSlots::instance();
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock lock(slots.mutex);
    for (;;) {
        if (state_ == State::built) return built_.load(std::memory_order_relaxed);
        if (state_ == State::failed || state_ == State::skipped) {
            const bool skipped = state_ == State::skipped;
            std::string message = message_;
            lock.unlock();
            if (skipped) skip_with_reason(std::move(message));
            stop_with_failure(std::move(message), where);
        }
        if (state_ == State::empty) break;
        if (slots.wait_never_ends(*this, me)) {
            lock.unlock();
            stop_with_failure(SharedSlots::type_text(*this) +
                                  " was asked for while it was being built, by its own factory or by a factory that "
                                  "its factory waits for: it can never be built",
                              where);
        }
        slots.waiters.push_back({me, this});
        slots.changed.wait(lock);
        slots.waiters.erase(std::find_if(slots.waiters.begin(), slots.waiters.end(),
                                         [&](const SharedSlots::Waiter& waiter) { return waiter.thread == me; }));
    }

    state_ = State::building;
    builder_ = me;
    lock.unlock();

    // Checks that fail in the factory without stopping it fail the build too.
    TestContext* const test = current_test();
    const std::size_t first_failure = test != nullptr ? test->failure_count() : 0;
    BuildEnd end;
    try {
        end.object = make_();
        if (end.object == nullptr) end.failure = "its factory answered no object";
    } catch (const platform::ThreadEndingUnwind&) {
        // The thread ends inside the factory: the next test that asks tries again.
        lock.lock();
        state_ = State::empty;
        builder_ = {};
        slots.changed.notify_all();
        throw;
    } catch (const TestSkipped& skipped) {
        end.skip_reason = skipped.reason();
    } catch (...) {
        end.failure = failure_report_message(caught_exception_payload());
    }
    if (end.object != nullptr && test != nullptr && test->failure_count() > first_failure) {
        end.failure = joined_failures(test->failures_from(first_failure));
        if (const auto failure = SharedSlots::destroy(*this, end.object)) *end.failure += "\n" + *failure;
        end.object = nullptr;
    }

    lock.lock();
    builder_ = {};
    slots.finished.push_back(this);
    if (end.object != nullptr) {
        state_ = State::built;
        built_.store(end.object, std::memory_order_release);
    } else if (end.skip_reason) {
        state_ = State::skipped;
        message_ = std::move(*end.skip_reason);
    } else {
        state_ = State::failed;
        message_ = SharedSlots::type_text(*this) + " could not be built: " + *end.failure;
    }
    slots.changed.notify_all();
    // The answer, or the failure or skip every asker gets, this one included.
    if (state_ == State::built) return end.object;
    lock.unlock();
    return build_or_wait(where);
}

}  // namespace detail

std::vector<std::string> destroy_shared_resources() {
    detail::SharedSlots& slots = detail::SharedSlots::instance();
    std::vector<std::string> failures;
    std::unique_lock lock(slots.mutex);
    if (slots.abandoned) return failures;
    // The lock is let go while a destructor runs: it may ask for other objects.
    while (!slots.finished.empty()) {
        const detail::SharedSlot* const slot = slots.finished.back();
        slots.finished.pop_back();
        void* const object = detail::SharedSlots::take_object(*slot);
        if (object == nullptr) continue;
        lock.unlock();
        if (auto failure = detail::SharedSlots::destroy(*slot, object)) failures.push_back(std::move(*failure));
        lock.lock();
    }
    return failures;
}

void keep_shared_resources_for_abandoned_tests() {
    detail::SharedSlots& slots = detail::SharedSlots::instance();
    std::lock_guard lock(slots.mutex);
    slots.abandoned = true;
}

}  // namespace proctor
