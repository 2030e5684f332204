// Tempiq: a real measurement, and the settings that fix it for tests.
#include "platform/tempiq/tempiq.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(TempiqTest, MeasuresSomething) {
    unsetenv("LEXADORE_CPU_BENCHMARK");
    TempiqSetFixedResult(0);
    EXPECT_GT(CPUBenchmark(50, 0), 0u);
    EXPECT_GT(CPUBenchmark(0, 0), 0u); // at least a millisecond is measured
}

TEST(TempiqTest, SettingsFixTheResult) {
    setenv("LEXADORE_CPU_BENCHMARK", "1234", 1);
    EXPECT_EQ(CPUBenchmark(50, 0), 1234u);
    TempiqSetFixedResult(777);
    EXPECT_EQ(CPUBenchmark(50, 0), 777u); // the setter wins over the environment
    TempiqSetFixedResult(0);
    const char* ignored[] = {"", "0", "-5", "12x", "99999999999"};
    for (const char* value : ignored) {
        setenv("LEXADORE_CPU_BENCHMARK", value, 1);
        EXPECT_GT(CPUBenchmark(1, 0), 0u) << value;
        EXPECT_NE(CPUBenchmark(1, 0), 1234u) << value;
    }
    unsetenv("LEXADORE_CPU_BENCHMARK");
}

} // namespace
