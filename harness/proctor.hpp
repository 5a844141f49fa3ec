#pragma once

// The public interface of the proctor test harness: declare entries, stop a
// failing test, measure benchmarks, start threads that share the test's
// captured output, and hand the registry to the harness from main().

#include "core/source_location.hpp"
#include "core/test_entry.hpp"
#include "core/utf8.hpp"
#include "run/bencher.hpp"
#include "run/failure.hpp"
#include "run/run_registry.hpp"
#include "run/spawn_thread.hpp"
