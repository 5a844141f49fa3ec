#pragma once

// The public interface of the proctor test harness: declare entries (with
// plain functions or any callable, one per row of a table or per type of a
// list), give tests fixtures and shared resources, check values (also against
// matchers), describe what a test is doing for its failures, stop a failing
// test or skip one, measure benchmarks, start threads that work for the test
// that started them, clean up after a test when the process is interrupted,
// and hand the registry to the harness from main().

#include <proctor/required_standard.hpp>

#include <proctor/bench_timer.hpp>
#include <proctor/check.hpp>
#include <proctor/check_that.hpp>
#include <proctor/cleanup_on_interrupt.hpp>
#include <proctor/context.hpp>
#include <proctor/fail.hpp>
#include <proctor/fixture.hpp>
#include <proctor/matchers.hpp>
#include <proctor/message_pieces.hpp>
#include <proctor/owned_entry.hpp>
#include <proctor/registration.hpp>
#include <proctor/run_registry.hpp>
#include <proctor/shared_resource.hpp>
#include <proctor/skip.hpp>
#include <proctor/sorted_registry.hpp>
#include <proctor/source_location.hpp>
#include <proctor/spawn_thread.hpp>
#include <proctor/test_each.hpp>
#include <proctor/test_entry.hpp>
#include <proctor/typed_tests.hpp>
#include <proctor/value_text.hpp>
