// The one shared random generator. The game draws from it unseeded (from the OS); tests and the
// autoplay tools seed it to replay a run.
#pragma once

#include <cstdint>
#include <random>

namespace engine::Random {

void Seed(std::uint32_t seed);
void SeedFromOs();

// Uniform int in [min, max); min when the range is empty.
int Range(int min, int max);
// Uniform float in [min, max].
float Range(float min, float max);

std::mt19937& Generator();

}  // namespace engine::Random
