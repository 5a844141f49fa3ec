#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace proctor::testing {

// For the helper programs the tests start: bytes on the standard streams pass
// unchanged (Windows would otherwise turn "\n" into "\r\n" and stop reading at ^Z).
inline void use_binary_standard_streams() {
#ifdef _WIN32
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
#endif
}

}  // namespace proctor::testing
