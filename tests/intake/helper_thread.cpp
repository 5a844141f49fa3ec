#include "intake/helper_thread.hpp"

#include <proctor/proctor.hpp>

namespace intake {

// Through the harness, so that what a pipe thread prints lands in the test's captured output.
HelperThread start_helper_thread(std::function<void()> body) { return HelperThread(proctor::spawn_thread(std::move(body))); }

}  // namespace intake
