#include "platform/text/Unicode.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

char32_t Encodable(char32_t codePoint)
{
    constexpr char32_t kLastCodePoint = 0x10FFFF;
    return codePoint > kLastCodePoint || U_IS_SURROGATE(codePoint) ? kReplacementCharacter : codePoint;
}

} // namespace

DecodedCharacter DecodeUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t available = std::min<std::size_t>(text.size(), U8_MAX_LENGTH);
    std::size_t length = 0;
    UChar32 codePoint = 0;
    U8_NEXT(bytes, length, available, codePoint);
    if (codePoint < 0)
        return {.length = length};
    return {static_cast<char32_t>(codePoint), length, true};
}

DecodedCharacter DecodeUtf16(std::u16string_view text)
{
    if (text.empty())
        return {};
    if (!U16_IS_SURROGATE(text[0]))
        return {text[0], 1, true};
    if (U16_IS_LEAD(text[0]) && text.size() > 1 && U16_IS_TRAIL(text[1]))
        return {static_cast<char32_t>(U16_GET_SUPPLEMENTARY(text[0], text[1])), 2, true};
    return {.length = 1};
}

void AppendUtf8(std::string& text, char32_t codePoint)
{
    char bytes[U8_MAX_LENGTH];
    std::size_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, Encodable(codePoint));
    text.append(bytes, length);
}

void AppendUtf16(std::u16string& text, char32_t codePoint)
{
    codePoint = Encodable(codePoint);
    if (U_IS_BMP(codePoint)) {
        text += static_cast<char16_t>(codePoint);
    } else {
        text += U16_LEAD(codePoint);
        text += U16_TRAIL(codePoint);
    }
}

bool IsValidUtf8(std::string_view text)
{
    while (!text.empty()) {
        const DecodedCharacter character = DecodeUtf8(text);
        if (!character.valid)
            return false;
        text.remove_prefix(character.length);
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    while (!text.empty()) {
        const DecodedCharacter character = DecodeUtf8(text);
        AppendUtf16(wide, character.codePoint);
        text.remove_prefix(character.length);
    }
    return wide;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string narrow;
    narrow.reserve(text.size());
    while (!text.empty()) {
        const DecodedCharacter character = DecodeUtf16(text);
        AppendUtf8(narrow, character.codePoint);
        text.remove_prefix(character.length);
    }
    return narrow;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t start = maxBytes;
    while (start > 0 && maxBytes - start < U8_MAX_LENGTH - 1 && U8_IS_TRAIL(text[start]))
        --start;
    const bool straddles = start + DecodeUtf8(text.substr(start)).length > maxBytes;
    return text.substr(0, straddles ? start : maxBytes);
}

} // namespace platform
