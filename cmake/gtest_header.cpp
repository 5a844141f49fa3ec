// The translation unit that precompiles <gtest/gtest.h> for every test program.
