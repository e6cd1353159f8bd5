#pragma once

#include "engine/core/ByteReader.h"

#include <array>
#include <cstddef>

/// The longest packet that a receiver takes, header included. Not a slip for 65535: peers send packets this long.
constexpr std::uint32_t DF_NB_MAXPACKETSIZE = 665535;

enum class PacketType : std::uint8_t {
    PlainData = 0,
    /// Opens a connection that is not scrambled.
    NoKey = 1,
    ScrambledData = 2,
    Key = 3,
    AliveRequest = 4,
    AliveAnswer = 8,
    ChecksumError = 16,
    /// An uncompressed size, then compressed bytes that expand to a run of whole packets.
    Bundle = 18,
    /// Passes the header test whatever its checksum, and means nothing.
    Unchecked = 32,
};

/// Every odd type is a key packet, and its second bit says whether it carries a key.
constexpr PacketType Classify(PacketType type)
{
    const auto bits = static_cast<std::uint8_t>(type);
    return bits & 1 ? static_cast<PacketType>(bits & 3) : type;
}

/// What stands in front of every packet of a framed connection. It is never scrambled.
struct Struct_PacketHeader {
    static constexpr std::uint8_t kNoKeyIndex = 0xFF;

    std::uint32_t totalLength = 0;
    PacketType type = PacketType::PlainData;
    std::uint8_t payloadChecksum = 0;
    std::uint8_t headerChecksum = 0;
    /// This field and the next two are set on data packets only, and no receiver looks at them.
    std::uint8_t keyIndex = kNoKeyIndex;
    std::uint16_t sequence = 0;
    std::uint16_t connectionField = 0;

    /// Fills in the length and both checksums, for a plain payload in two pieces that will be scrambled with `key`.
    void Seal(std::uint8_t key, ByteView first, ByteView second = {});

    bool PassesHeaderTest() const;
    bool PassesPayloadTest(std::uint8_t key, ByteView plainPayload) const;
};
static_assert(sizeof(Struct_PacketHeader) == 12);
static_assert(offsetof(Struct_PacketHeader, keyIndex) == 7 && offsetof(Struct_PacketHeader, sequence) == 8);

constexpr std::size_t kPacketHeaderSize = sizeof(Struct_PacketHeader);

/// Successive data packets are scrambled with successive bytes of the key.
using PacketKey = std::array<std::uint8_t, 10>;

/// Scrambles the key itself. Both ends of a keyed connection must have the same table.
inline constexpr PacketKey kKeyMaskTable = {0x5A, 0xC3, 0x27, 0x91, 0x6E, 0xB4, 0x1D, 0xE8, 0x43, 0x7F};

/// The sum of the bytes, modulo 256.
std::uint8_t ByteSum(ByteView bytes);

/// Writes (byte ^ key) - key for each byte of `plain`. The key 0 changes nothing.
void Scramble(ByteView plain, std::uint8_t key, std::uint8_t* scrambled);
void Unscramble(std::span<std::uint8_t> bytes, std::uint8_t key);
