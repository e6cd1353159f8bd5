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
    const auto twist = [this](std::size_t at, std::size_t next, std::size_t far) {
        const std::uint32_t joined = (m_state[at] & kTopBit) | (m_state[next] & ~kTopBit);
        m_state[at] = m_state[far] ^ (joined >> 1) ^ ((0u - (joined & 1)) & kTwist);
    };
    // In three runs, so that no index has to wrap round inside a loop.
    std::size_t at = 0;
    for (; at < kStateWords - kDistance; ++at)
        twist(at, at + 1, at + kDistance);
    for (; at < kStateWords - 1; ++at)
        twist(at, at + 1, at + kDistance - kStateWords);
    twist(kStateWords - 1, 0, kDistance - 1);
    m_next = 0;
}

CSkMersenneTwister& SkRandom_GetGlobalGenerator()
{
    constexpr std::uint32_t kGlobalSeed = 0x71C4812B;
    static CSkMersenneTwister generator(kGlobalSeed);
    return generator;
}
