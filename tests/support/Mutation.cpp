#include "support/Mutation.h"

#include "platform/os/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kHostileWords[] = {0xFFFFFFFF, 0x7FFFFFFF, 0, 0x80000000, 0x10000, 0x40000001, 0x7FC00000};
constexpr std::size_t kMostScatteredBytes = 8;

/// `count` positions below `size`. Headers hold most of the counts, so the first half are the first bytes.
std::vector<std::size_t> Positions(std::size_t size, std::size_t count, std::mt19937& random)
{
    std::vector<std::size_t> positions(count);
    for (std::size_t i = 0; i < count; ++i)
        positions[i] = size <= count || i < count / 2 ? i % size : random() % size;
    return positions;
}

} // namespace

void ForEachDamagedCopy(std::span<const std::uint8_t> valid, const DamagedInputReader& read, std::size_t copiesPerKind)
{
    ASSERT_FALSE(valid.empty());
    std::mt19937 random(1);
    const platform::DebugSink previousSink = platform::RedirectDebugOutput([](std::string_view) {});

    const auto feed = [&](const Bytes& copy, const char* damage, std::size_t position) {
        SCOPED_TRACE(testing::Message() << damage << position);
        try {
            read(copy);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the reader threw: " << error.what();
        }
    };

    for (const std::size_t at : Positions(valid.size(), std::min(valid.size(), copiesPerKind), random))
        feed(Bytes(valid.begin(), valid.begin() + at), "cut off at ", at);

    for (const std::size_t at : Positions(valid.size(), copiesPerKind, random)) {
        Bytes copy(valid.begin(), valid.end());
        copy[at] ^= random() % 2 ? 1u << random() % 8 : 1 + random() % 255;
        feed(copy, "byte changed at ", at);
    }

    for (const std::size_t at : Positions(valid.size(), copiesPerKind, random)) {
        Bytes copy(valid.begin(), valid.end());
        const std::uint32_t word = kHostileWords[random() % std::size(kHostileWords)];
        std::memcpy(&copy[at], &word, std::min(sizeof word, copy.size() - at));
        feed(copy, "word replaced at ", at);
    }

    for (std::size_t round = 0; round < copiesPerKind; ++round) {
        Bytes copy(valid.begin(), valid.end());
        for (std::size_t left = 1 + random() % kMostScatteredBytes; left > 0; --left) {
            const std::size_t at = random() % copy.size();
            copy[at] = static_cast<std::uint8_t>(random());
        }
        feed(copy, "bytes scattered in round ", round);
    }

    platform::RedirectDebugOutput(previousSink);
}
