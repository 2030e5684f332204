// The seeded random numbers of the tournament code, from the layer's run-time generator.
#include "shell/random.h"

#include "platform/win32/windows.h"

static bool s_randomSeeded = false;

void SeedRandom() {
    LxSrand(static_cast<unsigned int>(LxTime(nullptr)));
    s_randomSeeded = true;
}

int RandomBelow(int n) {
    if (!s_randomSeeded) SeedRandom();
    if (n <= 0) return 0; // the modulus would divide by zero
    return LxRand() % n;
}
