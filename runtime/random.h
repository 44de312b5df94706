#pragma once
// The run-time library's pseudo-random numbers: a 24-bit linear congruential generator.
#include <cstdint>

namespace rt {

// Reseeds from a number (the library reseeds from the timer when given none).
void Randomize(double seed);
void Randomize();
// A uniform number in [0, 1).
float Rnd();
// A uniform whole number in [0, n), for n >= 1.
int32_t RandomBelow(int32_t n);

}  // namespace rt
