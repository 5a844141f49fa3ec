#include "support/helper_thread.hpp"

namespace support {

HelperThread start_helper_thread(std::function<void()> body) { return HelperThread(std::thread(std::move(body))); }

}  // namespace support
