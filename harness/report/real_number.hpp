#pragma once

#include <chrono>
#include <string>

#include "report/byte_sink.hpp"

namespace proctor {

// `value` as the shortest decimal that reads back as the same double, never
// with an exponent: 2.0 gives "2", 0.0015 gives "0.0015", 1.5 gives "1.5".
// Durations and benchmark statistics are finite; other values are not expected.
std::string shortest_real(double value);
// The same, without allocating.
void put_shortest_real(ByteSink& out, double value);

// Whole seconds plus the remaining nanoseconds divided by 10^9.
double duration_seconds(std::chrono::nanoseconds duration);

}  // namespace proctor
