#include "util/Format.h"

#include "engine/core/Numeric.h"
#include "platform/text/Ascii.h"
#include "platform/text/Numbers.h"
#include "platform/text/Unicode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr int kMaxFieldSize = 1024;

/// What stands between a % and its letter, and the letter.
struct Conversion {
    bool leftAligned = false;
    bool showPlus = false;
    bool zeroFilled = false;
    bool showBase = false;
    int width = 0;
    std::optional<int> precision;
    char letter = 0;
};

bool IsOneOf(char c, std::string_view set)
{
    return set.find(c) != std::string_view::npos;
}

bool Consume(std::string_view& text, std::string_view prefix)
{
    const bool found = text.starts_with(prefix);
    if (found)
        text.remove_prefix(prefix.size());
    return found;
}

std::string_view ConsumeAll(std::string_view& text, std::string_view set)
{
    const std::string_view run = text.substr(0, text.find_first_not_of(set));
    text.remove_prefix(run.size());
    return run;
}

const FormatArgument& TakeNext(FormatArguments& arguments)
{
    const FormatArgument& next = arguments.front();
    arguments = arguments.subspan(1);
    return next;
}

/// An integer's bits read as `Narrow` or `Wide`, whichever has its size. A fraction is cut off, and a text is 0.
template <class Narrow, class Wide>
Wide IntegerOf(const FormatArgument& argument)
{
    return std::visit(
        []<class T>(T value) -> Wide {
            if constexpr (std::is_same_v<T, std::string_view>)
                return 0;
            else if constexpr (std::is_same_v<T, double>)
                return static_cast<Wide>(FloatToInt<std::int64_t>(value));
            else if constexpr (sizeof(T) == sizeof(Narrow))
                return static_cast<Narrow>(value);
            else
                return static_cast<Wide>(value);
        },
        argument.Get());
}

constexpr auto SignedOf = IntegerOf<std::int32_t, std::int64_t>;
constexpr auto UnsignedOf = IntegerOf<std::uint32_t, std::uint64_t>;

double RealOf(const FormatArgument& argument)
{
    return std::visit(
        []<class T>(T value) {
            if constexpr (std::is_arithmetic_v<T>)
                return static_cast<double>(value);
            else
                return 0.0;
        },
        argument.Get());
}

int LimitField(std::int64_t size)
{
    return static_cast<int>(std::clamp<std::int64_t>(size, -kMaxFieldSize, kMaxFieldSize));
}

int ParseFieldSize(std::string_view& text, FormatArguments& arguments)
{
    if (!arguments.empty() && Consume(text, "*"))
        return LimitField(SignedOf(TakeNext(arguments)));
    return LimitField(platform::ParseInt(ConsumeAll(text, "0123456789")));
}

/// Reads from behind the % up to and including the letter. The blank is not a flag, so that "10% faster" is text.
Conversion ParseConversion(std::string_view& text, FormatArguments& arguments)
{
    Conversion conversion;
    const std::string_view flags = ConsumeAll(text, "-+0#");
    const int width = ParseFieldSize(text, arguments);
    conversion.leftAligned = IsOneOf('-', flags) || width < 0;
    conversion.showPlus = IsOneOf('+', flags);
    conversion.zeroFilled = IsOneOf('0', flags);
    conversion.showBase = IsOneOf('#', flags);
    conversion.width = std::abs(width);
    if (Consume(text, ".")) {
        if (const int precision = ParseFieldSize(text, arguments); precision >= 0)
            conversion.precision = precision;
    }
    if (!Consume(text, "I64") && !Consume(text, "I32"))
        ConsumeAll(text, "hlLz");
    if (!text.empty()) {
        conversion.letter = text.front();
        text.remove_prefix(1);
    }
    return conversion;
}

/// Zeros go between the prefix, which is a sign or a base, and the body.
void AppendField(std::string& out, const Conversion& conversion, std::string_view prefix, std::string_view body)
{
    const std::size_t size = prefix.size() + body.size();
    const std::size_t fill = std::max<std::size_t>(conversion.width, size) - size;
    if (conversion.leftAligned)
        out.append(prefix).append(body).append(fill, ' ');
    else if (conversion.zeroFilled)
        out.append(prefix).append(fill, '0').append(body);
    else
        out.append(fill, ' ').append(prefix).append(body);
}

std::string_view SignPrefix(const Conversion& conversion, bool negative)
{
    return negative ? "-" : conversion.showPlus ? "+" : "";
}

std::string InCaseOf(char letter, std::string_view digits)
{
    return letter == platform::AsciiLower(letter) ? std::string(digits) : platform::AsciiUpper(digits);
}

void AppendInteger(std::string& out, Conversion conversion, const FormatArgument& argument)
{
    const char letter = conversion.letter;
    const int base = IsOneOf(letter, "xX") ? 16 : letter == 'o' ? 8 : 10;
    std::uint64_t magnitude = UnsignedOf(argument);
    std::string_view prefix;
    if (IsOneOf(letter, "di")) {
        const std::int64_t value = SignedOf(argument);
        magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        prefix = SignPrefix(conversion, value < 0);
    } else if (conversion.showBase && magnitude != 0 && base != 10) {
        prefix = letter == 'x' ? "0x" : letter == 'X' ? "0X" : "0";
    }

    std::array<char, 24> buffer;
    std::string digits =
        InCaseOf(letter, {buffer.data(), std::to_chars(buffer.begin(), buffer.end(), magnitude, base).ptr});
    if (conversion.precision) {
        if (magnitude == 0)
            digits.clear();
        digits.insert(0, std::max<std::size_t>(*conversion.precision, digits.size()) - digits.size(), '0');
        conversion.zeroFilled = false;
    }
    AppendField(out, conversion, prefix, digits);
}

void AppendReal(std::string& out, const Conversion& conversion, double value)
{
    constexpr int kDefaultPrecision = 6;
    const char letter = platform::AsciiLower(conversion.letter);
    const auto style = letter == 'f'   ? std::chars_format::fixed
                       : letter == 'e' ? std::chars_format::scientific
                                       : std::chars_format::general;
    std::array<char, std::numeric_limits<double>::max_exponent10 + kMaxFieldSize + 8> buffer;
    const auto written = std::to_chars(buffer.begin(), buffer.end(), std::abs(value), style,
                                       conversion.precision.value_or(kDefaultPrecision));
    AppendField(out, conversion, SignPrefix(conversion, std::signbit(value)),
                InCaseOf(conversion.letter, {buffer.data(), written.ptr}));
}

void AppendText(std::string& out, Conversion conversion, std::string_view text)
{
    conversion.zeroFilled = false;
    if (conversion.letter == 's' && conversion.precision)
        text = platform::Utf8Prefix(text, *conversion.precision);
    AppendField(out, conversion, {}, text);
}

/// The conversion that shows a number as what it is.
char NaturalLetter(const FormatArgument::Value& number)
{
    if (std::holds_alternative<double>(number))
        return 'g';
    return std::holds_alternative<std::uint32_t>(number) || std::holds_alternative<std::uint64_t>(number) ? 'u' : 'd';
}

void AppendArgument(std::string& out, Conversion conversion, const FormatArgument& argument)
{
    if (const auto* text = std::get_if<std::string_view>(&argument.Get()))
        return AppendText(out, conversion, *text);

    if (conversion.letter == 's') {
        conversion.letter = NaturalLetter(argument.Get());
        conversion.precision.reset();
    }
    if (conversion.letter == 'c')
        AppendText(out, conversion, std::string(1, static_cast<char>(UnsignedOf(argument))));
    else if (IsOneOf(conversion.letter, "fFeEgG"))
        AppendReal(out, conversion, RealOf(argument));
    else
        AppendInteger(out, conversion, argument);
}

/// A dialect gets the format from behind a %. When a conversion of its own starts there, it appends the result, takes
/// what it used off the format and the arguments, and answers true.
using Dialect = bool (*)(std::string& out, std::string_view& format, FormatArguments& arguments);

bool ConvertFull(std::string& out, std::string_view& format, FormatArguments& arguments)
{
    const Conversion conversion = ParseConversion(format, arguments);
    if (arguments.empty() || !IsOneOf(conversion.letter, "diuoxXcsfFeEgG"))
        return false;
    AppendArgument(out, conversion, TakeNext(arguments));
    return true;
}

bool ConvertSimple(std::string& out, std::string_view& format, FormatArguments& arguments)
{
    constexpr std::size_t kMaxTextSize = 1024;

    std::string_view written = format;
    const std::string_view field = ConsumeAll(format, "0123456789.-");
    if (arguments.empty() || format.empty() || !IsOneOf(format.front(), "cdfsxCDFSX"))
        return false;
    const char letter = format.front();
    format.remove_prefix(1);

    const FormatArgument& argument = TakeNext(arguments);
    if (const auto* text = std::get_if<std::string_view>(&argument.Get())) {
        out += platform::Utf8Prefix(*text, kMaxTextSize);
    } else if (IsOneOf(letter, "cC")) {
        out += static_cast<char>(UnsignedOf(argument));
    } else if (IsOneOf(letter, "dD")) {
        out += IntToPaddedText(static_cast<int>(SignedOf(argument)), platform::ParseInt(field));
    } else if (!IsOneOf(letter, "sS")) {
        FormatArguments none;
        Conversion conversion = ParseConversion(written, none);
        conversion.letter = letter;
        AppendArgument(out, conversion, argument);
    }
    return true;
}

std::string Expand(std::string_view format, FormatArguments arguments, Dialect convert)
{
    std::string out;
    for (std::size_t percent; (percent = format.find('%')) != std::string_view::npos;) {
        out += format.substr(0, percent);
        format.remove_prefix(percent + 1);

        std::string_view formatLeft = format;
        FormatArguments argumentsLeft = arguments;
        if (!Consume(format, "%") && convert(out, formatLeft, argumentsLeft)) {
            format = formatLeft;
            arguments = argumentsLeft;
        } else {
            out += '%';
        }
    }
    return out += format;
}

} // namespace

std::string FormatTextList(std::string_view format, FormatArguments arguments)
{
    return Expand(format, arguments, ConvertFull);
}

std::string SimpleFormatString(std::string_view format, FormatArguments arguments)
{
    return Expand(format, arguments, ConvertSimple);
}

const char* FormatTempList(std::string_view format, FormatArguments arguments)
{
    constexpr std::size_t kBufferSize = 260;
    static std::array<std::array<char, kBufferSize>, 10> pool;
    static std::size_t next = 0;

    const std::string text = FormatTextList(format, arguments);
    if (text.size() >= kBufferSize)
        return nullptr;
    char* buffer = pool[next].data();
    next = (next + 1) % pool.size();
    std::copy_n(text.c_str(), text.size() + 1, buffer);
    return buffer;
}

std::string IntToPaddedText(int value, int width)
{
    return FormatText("%*d", width, value);
}
