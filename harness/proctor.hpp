#pragma once

// The public interface of the proctor test harness: declare entries, stop a
// failing test, start threads that share the test's captured output, and hand
// the registry to the harness from main().

#include "core/source_location.hpp"
#include "core/test_entry.hpp"
#include "core/utf8.hpp"
#include "run/failure.hpp"
#include "run/run_registry.hpp"
