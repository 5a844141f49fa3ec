// End-to-end tests of fixtures and shared resources.
#include <gtest/gtest.h>

#include "e2e_process.hpp"
