#include "engine/math/MersenneTwister.h"

void CSkMersenneTwister::Seed(std::uint32_t seed)
{
    constexpr std::uint32_t kMultiplier = 1812433253;
    m_state[0] = seed;
    for (std::uint32_t i = 1; i < kStateWords; ++i)
        m_state[i] = i + kMultiplier * (m_state[i - 1] ^ (m_state[i - 1] >> 30));
    m_next = kStateWords;
}

std::uint32_t CSkMersenneTwister::GenerateUInt32()
{
    if (m_next == kStateWords)
        Reload();
    std::uint32_t value = m_state[m_next++];
    value ^= value >> 11;
    value ^= (value << 7) & 0x9D2C5680;
    value ^= (value << 15) & 0xEFC60000;
    return value ^ (value >> 18);
}

void CSkMersenneTwister::Reload()
{
    constexpr std::size_t kDistance = 397;
    constexpr std::uint32_t kTopBit = 0x80000000;
    constexpr std::uint32_t kTwist = 0x9908B0DF;
    for (std::size_t i = 0; i < kStateWords; ++i) {
        const std::uint32_t joined = (m_state[i] & kTopBit) | (m_state[(i + 1) % kStateWords] & ~kTopBit);
        m_state[i] = m_state[(i + kDistance) % kStateWords] ^ (joined >> 1) ^ (joined & 1 ? kTwist : 0);
    }
    m_next = 0;
}

CSkMersenneTwister& SkRandom_GetGlobalGenerator()
{
    constexpr std::uint32_t kGlobalSeed = 0x71C4812B;
    static CSkMersenneTwister generator(kGlobalSeed);
    return generator;
}
