#pragma once
// The run-time library's pseudo-random numbers: a 24-bit linear congruential generator.
#include <cstdint>

namespace rt {

// Mixes a number into the generator's state (the library uses the timer when given none);
// like the library's, the same number from a different state gives a different sequence.
void Randomize(double seed);
void Randomize();
// A uniform number in [0, 1).
float Rnd();
// A uniform whole number in [0, n), for n >= 1.
int32_t RandomBelow(int32_t n);
// Sets the generator's 24-bit state outright, so a test can repeat a sequence.
void SetRandomStateForTesting(uint32_t state);

}  // namespace rt
