#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Narrow text is UTF-8 and wide text is UTF-16. No conversion fails: what is malformed becomes U+FFFD.

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

/// The character at the start of a text.
struct DecodedCharacter {
    char32_t codePoint = kReplacementCharacter;
    std::size_t length = 0; ///< In bytes or UTF-16 units; 0 only for an empty text.
    bool valid = false;
};

DecodedCharacter DecodeUtf8(std::string_view text);
DecodedCharacter DecodeUtf16(std::u16string_view text);

void AppendUtf8(std::string& text, char32_t codePoint);
void AppendUtf16(std::u16string& text, char32_t codePoint);

bool IsValidUtf8(std::string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

/// The longest start of `text` that has at most `maxBytes` bytes and does not end inside a character.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

} // namespace platform
