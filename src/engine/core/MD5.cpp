#include "engine/core/MD5.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "words are copied to and from bytes as they are");

namespace {

constexpr std::size_t kBlockSize = SkMD5_Context::kBlockSize;

/// The integer part of 2^32 * |sin(step + 1)|.
constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kRotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void DigestBlock(SkMD5_Context& context)
{
    const auto words = std::bit_cast<std::array<std::uint32_t, 16>>(context.block);
    auto [a, b, c, d] = context.state;
    for (std::size_t step = 0; step < std::size(kSines); ++step) {
        const std::size_t round = step / 16;
        std::uint32_t sum = a + kSines[step];
        switch (round) {
        case 0: sum += ((b & c) | (~b & d)) + words[step]; break;
        case 1: sum += ((b & d) | (c & ~d)) + words[(5 * step + 1) % 16]; break;
        case 2: sum += (b ^ c ^ d) + words[(3 * step + 5) % 16]; break;
        default: sum += (c ^ (b | ~d)) + words[(7 * step) % 16]; break;
        }
        a = d;
        d = c;
        c = b;
        b += std::rotl(sum, kRotations[round][step % 4]);
    }
    auto& state = context.state;
    state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d};
}

} // namespace

void SkMD5_Update(SkMD5_Context& context, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        const std::size_t filled = context.length % kBlockSize;
        const std::size_t taken = std::min(length, kBlockSize - filled);
        std::memcpy(&context.block[filled], bytes, taken);
        context.length += taken;
        bytes += taken;
        length -= taken;
        if (filled + taken == kBlockSize)
            DigestBlock(context);
    }
}

SkMD5_Digest SkMD5_Final(SkMD5_Context& context)
{
    // A one bit, then zeros up to where the length in bits just completes a block.
    static constexpr std::uint8_t kPadding[kBlockSize] = {0x80};
    const std::uint64_t bits = context.length * 8;
    SkMD5_Update(context, kPadding, kBlockSize - (context.length + sizeof bits) % kBlockSize);
    SkMD5_Update(context, &bits, sizeof bits);

    const auto digest = std::bit_cast<SkMD5_Digest>(context.state);
    context = {};
    return digest;
}

std::string SkMD5_HexDigest(const void* data, std::size_t length)
{
    constexpr std::string_view kDigits = "0123456789abcdef";
    SkMD5_Context context;
    SkMD5_Update(context, data, length);
    std::string text;
    for (const std::uint8_t byte : SkMD5_Final(context))
        text += {kDigits[byte >> 4], kDigits[byte & 0xF]};
    return text;
}

std::string SkMD5_HexDigestString(std::string_view text)
{
    return SkMD5_HexDigest(text.data(), text.size());
}
