// Tempiq, the processor benchmark: a short real measurement of integer work.
#pragma once

#include "platform/win32/win32_types.h"

// Measures for about `milliseconds` of real time (at least 1, at most 1000) and returns the
// number of work units done per millisecond (a unit is a fixed mix of integer arithmetic and
// memory reads, so a faster processor gives a larger number; never 0). flags is reserved (0).
// When a fixed result is set (TempiqSetFixedResult, or the environment variable
// LEXADORE_CPU_BENCHMARK holding a positive number), that value is returned at once.
DWORD CPUBenchmark(DWORD milliseconds, DWORD flags);
// Fixes the result of CPUBenchmark (tests); 0 goes back to measuring.
void TempiqSetFixedResult(DWORD result);
