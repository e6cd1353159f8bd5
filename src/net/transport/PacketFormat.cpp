#include "net/transport/PacketFormat.h"

namespace {

/// Sixteen bytes that are worked on at once. Every byte that is sent or received passes through these loops.
using Lanes [[gnu::vector_size(16)]] = std::uint8_t;

Lanes Load(const std::uint8_t* bytes)
{
    Lanes lanes;
    std::memcpy(&lanes, bytes, sizeof lanes);
    return lanes;
}

/// `change` takes a byte or Lanes. The target may be the source.
void Transform(ByteView source, std::uint8_t* target, auto change)
{
    std::size_t i = 0;
    for (; i + sizeof(Lanes) <= source.size(); i += sizeof(Lanes)) {
        const Lanes changed = change(Load(&source[i]));
        std::memcpy(target + i, &changed, sizeof changed);
    }
    for (; i < source.size(); ++i)
        target[i] = static_cast<std::uint8_t>(change(source[i]));
}

std::uint8_t SumWithoutChecksums(const Struct_PacketHeader& header)
{
    return ByteSum(BytesOf(header)) - header.payloadChecksum - header.headerChecksum;
}

} // namespace

std::uint8_t ByteSum(ByteView bytes)
{
    Lanes sums{};
    std::size_t i = 0;
    for (; i + sizeof(Lanes) <= bytes.size(); i += sizeof(Lanes))
        sums += Load(&bytes[i]);

    std::uint8_t sum = 0;
    for (std::size_t lane = 0; lane < sizeof(Lanes); ++lane)
        sum += sums[lane];
    for (; i < bytes.size(); ++i)
        sum += bytes[i];
    return sum;
}

void Scramble(ByteView plain, std::uint8_t key, std::uint8_t* scrambled)
{
    Transform(plain, scrambled, [key](auto value) { return (value ^ key) - key; });
}

void Unscramble(std::span<std::uint8_t> bytes, std::uint8_t key)
{
    Transform(bytes, bytes.data(), [key](auto value) { return (value + key) ^ key; });
}

void Struct_PacketHeader::Seal(std::uint8_t key, ByteView first, ByteView second)
{
    totalLength = static_cast<std::uint32_t>(kPacketHeaderSize + first.size() + second.size());
    const std::uint8_t fields = SumWithoutChecksums(*this);
    payloadChecksum = key + fields + ByteSum(first) + ByteSum(second);
    headerChecksum = fields + payloadChecksum;
}

bool Struct_PacketHeader::PassesHeaderTest() const
{
    return type == PacketType::Unchecked ||
           headerChecksum == static_cast<std::uint8_t>(SumWithoutChecksums(*this) + payloadChecksum);
}

bool Struct_PacketHeader::PassesPayloadTest(std::uint8_t key, ByteView plainPayload) const
{
    return payloadChecksum == static_cast<std::uint8_t>(key + SumWithoutChecksums(*this) + ByteSum(plainPayload));
}
