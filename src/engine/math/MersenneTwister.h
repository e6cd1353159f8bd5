#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

/// The engine's pseudo-random generator, MT19937. One thread at a time.
class CSkMersenneTwister {
public:
    static constexpr std::uint32_t kDefaultSeed = 57154;

    CSkMersenneTwister() : CSkMersenneTwister(kDefaultSeed) {}
    explicit CSkMersenneTwister(std::uint32_t seed) { Seed(seed); }

    void Seed(std::uint32_t seed);

    std::uint32_t GenerateUInt32();

    /// In 0..1, both ends included: the largest outputs round up to 1.
    float GenerateFloat() { return static_cast<float>(GenerateUInt32()) * 0x1p-32f; }

private:
    static constexpr std::size_t kStateWords = 624;

    void Reload();

    std::array<std::uint32_t, kStateWords> m_state;
    std::size_t m_next;
};

/// The generator of everything that needs no sequence of its own. Main thread only.
CSkMersenneTwister& SkRandom_GetGlobalGenerator();
