#pragma once

// The public interface of the proctor test harness: declare entries (with
// plain functions or any callable), check values, stop a failing test or skip
// one, measure benchmarks, start threads that work for the test that started
// them, clean up after a test when the process is interrupted, and hand the
// registry to the harness from main().

#include <proctor/required_standard.hpp>

#include <proctor/bench_timer.hpp>
#include <proctor/check.hpp>
#include <proctor/cleanup_on_interrupt.hpp>
#include <proctor/fail.hpp>
#include <proctor/message_pieces.hpp>
#include <proctor/owned_entry.hpp>
#include <proctor/registration.hpp>
#include <proctor/run_registry.hpp>
#include <proctor/skip.hpp>
#include <proctor/sorted_registry.hpp>
#include <proctor/source_location.hpp>
#include <proctor/spawn_thread.hpp>
#include <proctor/test_entry.hpp>
#include <proctor/value_text.hpp>
