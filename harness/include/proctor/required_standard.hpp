#pragma once

// The harness's headers are written in C++20. A compile with an older standard
// stops here with one clear message instead of many errors further on.
// (MSVC keeps __cplusplus at 199711L unless /Zc:__cplusplus is given; _MSVC_LANG
// holds its standard.)
#if defined(_MSVC_LANG)
#if _MSVC_LANG < 202002L
#error "proctor needs C++20: compile with /std:c++20 or later (CMake: link proctor::proctor, which requires cxx_std_20)"
#endif
#elif __cplusplus < 202002L
#error "proctor needs C++20: compile with -std=c++20 or later (CMake: link proctor::proctor, which requires cxx_std_20)"
#endif
