#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// Encodings of narrow text, by their usual numbers.
enum class CodePage : std::uint32_t {
    ShiftJis = 932,
    Gbk = 936,
    Korean = 949,
    Big5 = 950,
    Western = 1252,
    Utf8 = 65001,
};

/// What "ANSI" text is in this program: file names, ini files, and names in packets.
inline constexpr CodePage kNarrowCodePage = CodePage::Utf8;

/// Bytes that mean nothing in the code page become its substitute character.
std::u16string DecodeText(std::string_view text, CodePage codePage = kNarrowCodePage);

/// Characters that the code page lacks become '?'.
std::string EncodeText(std::u16string_view text, CodePage codePage = kNarrowCodePage);

} // namespace platform
