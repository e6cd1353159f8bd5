#pragma once

#include <cstdint>

namespace sample {

/// Smooth value noise over the plane, -1 to 1, with features about one unit apart; the same for the same seed.
class ValueNoise {
public:
    explicit ValueNoise(std::uint32_t seed) : m_seed(seed) {}

    float At(float x, float z) const;
    /// Repeats every `period` units on both axes, for textures that tile.
    float AtPeriodic(float x, float z, int period) const;
    /// Octaves of halving size and weight, normalised to -1 to 1.
    float Fractal(float x, float z, int octaves) const;

private:
    float Lattice(int x, int z) const;

    std::uint32_t m_seed;
};

/// A small generator of its own, so that the sample never depends on the engine's.
class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : m_state(seed) {}

    std::uint32_t Next();
    /// 0 to 1.
    float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    float Between(float low, float high) { return low + (high - low) * Uniform(); }

private:
    std::uint64_t m_state;
};

float SmoothStep(float edge0, float edge1, float x);

} // namespace sample
