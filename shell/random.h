// The seeded random numbers of the tournament code, from the layer's run-time generator.
#pragma once

// Seeds the run-time generator with the current time in seconds and marks it seeded.
void SeedRandom();
// 0 to n - 1, seeding first when SeedRandom has not run; 0 for n of 0 or less.
int RandomBelow(int n);
