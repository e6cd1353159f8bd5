#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

/// One value for a format. It knows its own type, so no format can make the formatter misread it. A text is only
/// referred to, and must outlive the argument.
class FormatArgument {
public:
    /// Up to 32 bits and 64 bits are kept apart because "%x" and "%u" show a negative number's bits.
    using Value = std::variant<std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, double, std::string_view>;

    template <std::integral Int>
    FormatArgument(Int value)
    {
        using Signed = std::conditional_t<sizeof(Int) <= 4, std::int32_t, std::int64_t>;
        m_value = static_cast<std::conditional_t<std::is_signed_v<Int>, Signed, std::make_unsigned_t<Signed>>>(value);
    }

    template <class Enum>
    requires std::is_enum_v<Enum> FormatArgument(Enum value)
        : FormatArgument(static_cast<std::underlying_type_t<Enum>>(value))
    {}

    FormatArgument(double value) : m_value(value) {}
    FormatArgument(std::string_view text) : m_value(text) {}
    FormatArgument(const std::string& text) : m_value(std::string_view(text)) {}
    /// Null is the empty text.
    FormatArgument(const char* text) : m_value(text ? std::string_view(text) : std::string_view()) {}

    const Value& Get() const { return m_value; }

private:
    Value m_value;
};

using FormatArguments = std::span<const FormatArgument>;

/// FormatText for arguments that were collected beforehand.
std::string FormatTextList(std::string_view format, FormatArguments arguments);

/// printf that is safe for any format, also one from a string table, a script or a server.
///
/// It knows %d %i %u %o %x %X %c %s %f %e %g and %%, the flags - + 0 #, a width and a precision (also as *, and
/// limited to 1024), and ignores size prefixes. A number is converted to the kind that the format asks for, and a
/// text is shown as text whatever was asked. Anything else after a %, or a conversion for which no argument is left,
/// is copied as it stands. The decimal point is '.' in every locale.
template <class... Values>
std::string FormatText(std::string_view format, const Values&... values)
{
    return FormatTextList(format, std::initializer_list<FormatArgument>{FormatArgument(values)...});
}

/// SimpleFormat for arguments that were collected beforehand.
std::string SimpleFormatString(std::string_view format, FormatArguments arguments);

/// The smaller dialect of chat and system messages, as safe as FormatText.
///
/// It knows only %c %d %f %s %x, in either case, and %%. %d is padded with blanks, never with zeros. %s and %c ignore
/// a width. %s takes at most 1024 bytes of a text and shows nothing for a number.
template <class... Values>
std::string SimpleFormat(std::string_view format, const Values&... values)
{
    return SimpleFormatString(format, std::initializer_list<FormatArgument>{FormatArgument(values)...});
}

/// FormatTemp for arguments that were collected beforehand.
const char* FormatTempList(std::string_view format, FormatArguments arguments);

/// FormatText into one of ten buffers that take turns: the result is good until nine further calls have been made.
/// Null for a text of 260 bytes or more. Main thread only.
template <class... Values>
const char* FormatTemp(std::string_view format, const Values&... values)
{
    return FormatTempList(format, std::initializer_list<FormatArgument>{FormatArgument(values)...});
}

/// Decimal digits, filled with blanks on the left for a positive width and on the right for a negative one.
std::string IntToPaddedText(int value, int width);
