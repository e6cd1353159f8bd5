#include "platform/text/CodePage.h"

#include "platform/text/Unicode.h"

#include <unicode/ucnv.h>

namespace platform {
namespace {

icu::LocalUConverterPointer OpenConverter(CodePage codePage, UErrorCode& status)
{
    const std::string name = "windows-" + std::to_string(static_cast<std::uint32_t>(codePage));
    return icu::LocalUConverterPointer(ucnv_open(name.c_str(), &status));
}

template <class Text>
std::int32_t Length(const Text& text)
{
    return static_cast<std::int32_t>(text.size());
}

} // namespace

std::u16string DecodeText(std::string_view text, CodePage codePage)
{
    if (codePage == CodePage::Utf8)
        return Utf8ToUtf16(text);

    UErrorCode status = U_ZERO_ERROR;
    const auto converter = OpenConverter(codePage, status);
    std::u16string wide(text.size() * U16_MAX_LENGTH, u'\0');
    const std::int32_t length =
        ucnv_toUChars(converter.getAlias(), wide.data(), Length(wide), text.data(), Length(text), &status);
    wide.resize(U_SUCCESS(status) ? length : 0);
    return wide;
}

std::string EncodeText(std::u16string_view text, CodePage codePage)
{
    if (codePage == CodePage::Utf8)
        return Utf16ToUtf8(text);

    constexpr std::size_t kMaxBytesPerUnit = 2;
    UErrorCode status = U_ZERO_ERROR;
    const auto converter = OpenConverter(codePage, status);
    ucnv_setSubstString(converter.getAlias(), u"?", 1, &status);
    std::string narrow(text.size() * kMaxBytesPerUnit, '\0');
    const std::int32_t length =
        ucnv_fromUChars(converter.getAlias(), narrow.data(), Length(narrow), text.data(), Length(text), &status);
    narrow.resize(U_SUCCESS(status) ? length : 0);
    return narrow;
}

} // namespace platform
