#include "sample/world/Noise.h"

#include <algorithm>
#include <cmath>

namespace sample {
namespace {

std::uint32_t Hash(std::uint32_t value)
{
    value ^= value >> 16;
    value *= 0x7FEB352Du;
    value ^= value >> 15;
    value *= 0x846CA68Bu;
    value ^= value >> 16;
    return value;
}

float Fade(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

float Mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

int Wrap(int value, int period)
{
    const int rest = value % period;
    return rest < 0 ? rest + period : rest;
}

} // namespace

float ValueNoise::Lattice(int x, int z) const
{
    const std::uint32_t h =
        Hash(static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ Hash(static_cast<std::uint32_t>(z) + m_seed));
    return static_cast<float>(h >> 8) / 8388607.5f - 1.0f;
}

float ValueNoise::At(float x, float z) const
{
    const float fx = std::floor(x);
    const float fz = std::floor(z);
    const int ix = static_cast<int>(fx);
    const int iz = static_cast<int>(fz);
    const float tx = Fade(x - fx);
    const float tz = Fade(z - fz);
    return Mix(Mix(Lattice(ix, iz), Lattice(ix + 1, iz), tx), Mix(Lattice(ix, iz + 1), Lattice(ix + 1, iz + 1), tx),
               tz);
}

float ValueNoise::AtPeriodic(float x, float z, int period) const
{
    const float fx = std::floor(x);
    const float fz = std::floor(z);
    const int ix = static_cast<int>(fx);
    const int iz = static_cast<int>(fz);
    const float tx = Fade(x - fx);
    const float tz = Fade(z - fz);
    const auto at = [&](int dx, int dz) { return Lattice(Wrap(ix + dx, period), Wrap(iz + dz, period)); };
    return Mix(Mix(at(0, 0), at(1, 0), tx), Mix(at(0, 1), at(1, 1), tx), tz);
}

float ValueNoise::Fractal(float x, float z, int octaves) const
{
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * ValueNoise(m_seed + static_cast<std::uint32_t>(octave) * 101u).At(x, z);
        total += weight;
        weight *= 0.5f;
        x *= 2.0f;
        z *= 2.0f;
    }
    return sum / total;
}

std::uint32_t SampleRandom::Next()
{
    // SplitMix64.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

float SmoothStep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

} // namespace sample
