// Tempiq: counts units of integer work done in a short span of real time.
#include "platform/tempiq/tempiq.h"

#include <atomic>
#include <cstdlib>
#include <ctime>

// Zero stands for "nothing fixed", which sends CPUBenchmark on to the environment and then to
// measuring. Being atomic, it can be set on one thread while another reads it.
static std::atomic<DWORD> s_fixedResult{0};

void TempiqSetFixedResult(DWORD result) {
    s_fixedResult = result;
}

static long long RealNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// One unit: a short chain of multiplications and table reads that the compiler cannot fold.
static unsigned WorkUnit(unsigned state, unsigned* table) {
    for (int i = 0; i < 64; i++) {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 25 of the state choose the slot; the mask keeps the index inside the table's
        // 1024 entries.
        unsigned slot = (state >> 16) & 1023;
        table[slot] += state;
        state ^= table[(slot * 7) & 1023];
    }
    return state;
}

DWORD CPUBenchmark(DWORD milliseconds, DWORD flags) {
    (void)flags;
    if (DWORD fixed = s_fixedResult.load()) return fixed;
    if (const char* setting = getenv("LEXADORE_CPU_BENCHMARK")) {
        char* end = nullptr;
        unsigned long value = strtoul(setting, &end, 10);
        // The whole string must be a number: "12x" stops at the x and falls through to measuring,
        // as do "" and "0".
        if (end != setting && *end == 0 && value > 0 && value <= 0xFFFFFFFFul) return (DWORD)value;
    }
    if (milliseconds < 1) milliseconds = 1;
    if (milliseconds > 1000) milliseconds = 1000;
    static unsigned table[1024];
    volatile unsigned sink = 0;
    unsigned state = 12345;
    unsigned long long units = 0;
    long long start = RealNanoseconds();
    long long end = start + (long long)milliseconds * 1000000LL;
    long long now = start;
    while (now < end) {
        // Sixteen units run between clock readings, so reading the clock stays a small part of the
        // time measured.
        for (int i = 0; i < 16; i++) state = WorkUnit(state, table);
        units += 16;
        now = RealNanoseconds();
    }
    // The volatile write uses the final state, so the compiler cannot drop the work as unneeded.
    sink = sink + state;
    // Divides by the time really spent, since the last batch may overrun the end: 3200 units in
    // 2000000 ns give 1600. The loop leaves only once now has reached end, at least 1 ms after
    // start, so the divisor is never zero.
    unsigned long long perMs = units * 1000000ULL / (unsigned long long)(now - start);
    if (perMs == 0) perMs = 1;
    return perMs > 0xFFFFFFFFull ? 0xFFFFFFFFu : (DWORD)perMs;
}
