#pragma once

#include <span>
#include <string>
#include <string_view>

// "ANSI" text is in platform::kNarrowCodePage. What is malformed becomes U+FFFD.

/// One text in three encodings at once. A null text only clears `valid`.
struct TextTriple {
    void SetAnsi(const char* text);
    void SetUtf8(const char* text);
    void SetWide(const char16_t* text);

    bool valid = false;
    std::string ansi;
    std::string utf8;
    std::u16string wide;
};

std::u16string AnsiToWideString(std::string_view text);
std::u16string Utf8ToWideString(std::string_view text);
std::string Utf8ToAnsiString(std::string_view text);
std::string WideToUtf8String(std::u16string_view text);

/// Writes the whole characters that fit and a terminator, and answers the bytes written, terminator included.
int WideToUtf8(std::u16string_view text, std::span<char> out);
