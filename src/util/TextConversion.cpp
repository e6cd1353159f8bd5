#include "util/TextConversion.h"

#include "platform/text/CodePage.h"
#include "platform/text/Unicode.h"

#include <algorithm>

void TextTriple::SetAnsi(const char* text)
{
    valid = text != nullptr;
    if (!valid)
        return;
    ansi = text;
    wide = AnsiToWideString(ansi);
    utf8 = WideToUtf8String(wide);
}

void TextTriple::SetUtf8(const char* text)
{
    valid = text != nullptr;
    if (!valid)
        return;
    utf8 = text;
    wide = Utf8ToWideString(utf8);
    ansi = platform::EncodeText(wide);
}

void TextTriple::SetWide(const char16_t* text)
{
    valid = text != nullptr;
    if (!valid)
        return;
    wide = text;
    utf8 = WideToUtf8String(wide);
    ansi = platform::EncodeText(wide);
}

std::u16string AnsiToWideString(std::string_view text)
{
    return platform::DecodeText(text);
}

std::u16string Utf8ToWideString(std::string_view text)
{
    return platform::Utf8ToUtf16(text);
}

std::string Utf8ToAnsiString(std::string_view text)
{
    return platform::EncodeText(Utf8ToWideString(text));
}

std::string WideToUtf8String(std::u16string_view text)
{
    return platform::Utf16ToUtf8(text);
}

int WideToUtf8(std::u16string_view text, std::span<char> out)
{
    if (out.empty())
        return 0;
    const std::string whole = WideToUtf8String(text);
    const std::string_view fitting = platform::Utf8Prefix(whole, out.size() - 1);
    *std::copy(fitting.begin(), fitting.end(), out.begin()) = '\0';
    return static_cast<int>(fitting.size()) + 1;
}
