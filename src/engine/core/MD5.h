#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// An MD5 digest (RFC 1321) in the making.
struct SkMD5_Context {
    static constexpr std::size_t kBlockSize = 64;

    std::array<std::uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::uint64_t length = 0;                     ///< Bytes so far.
    std::array<std::uint8_t, kBlockSize> block{}; ///< Those of them that have not filled a block yet.
};

using SkMD5_Digest = std::array<std::uint8_t, 16>;

void SkMD5_Update(SkMD5_Context& context, const void* data, std::size_t length);

/// Completes the message. The context forgets it, since it may be a password, and is ready for another.
SkMD5_Digest SkMD5_Final(SkMD5_Context& context);

/// The digest as 32 lower-case hexadecimal digits.
std::string SkMD5_HexDigest(const void* data, std::size_t length);
std::string SkMD5_HexDigestString(std::string_view text);
