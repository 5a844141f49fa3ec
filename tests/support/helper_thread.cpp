#include "support/helper_thread.hpp"

#include "proctor.hpp"

namespace support {

// Through the harness, so that what a pipe thread prints lands in the test's captured output.
HelperThread start_helper_thread(std::function<void()> body) { return HelperThread(proctor::spawn_thread(std::move(body))); }

}  // namespace support
