#include "platform/text/Numbers.h"

#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>

namespace platform {
namespace {

/// A text from just behind the white space and the sign.
struct SignedText {
    bool negative = false;
    std::string_view digits;
};

SignedText SplitSign(std::string_view text)
{
    text = TrimLeft(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return {negative, text};
}

bool HasHexPrefix(std::string_view text)
{
    return text.size() > 2 && StartsWithIgnoreCase(text, "0x") &&
           (IsAsciiDigit(text[2]) || (AsciiLower(text[2]) >= 'a' && AsciiLower(text[2]) <= 'f'));
}

void ReportUsed(std::size_t* used, std::string_view text, const std::from_chars_result& result)
{
    if (used)
        *used = result.ec == std::errc::invalid_argument ? 0 : static_cast<std::size_t>(result.ptr - text.data());
}

struct Integer {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

Integer ScanInteger(std::string_view text, int base, std::size_t* used)
{
    auto [negative, digits] = SplitSign(text);
    if (base == 0)
        base = HasHexPrefix(digits) ? 16 : digits.starts_with('0') ? 8 : 10;
    if (base == 16 && HasHexPrefix(digits))
        digits.remove_prefix(2);

    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (result.ec == std::errc::result_out_of_range)
        magnitude = std::numeric_limits<std::uint64_t>::max();
    ReportUsed(used, text, result);
    return {negative, magnitude};
}

template <class Int>
Int Saturated(Integer number)
{
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) + number.negative;
    const std::uint64_t magnitude = std::min(number.magnitude, limit);
    return static_cast<Int>(number.negative ? 0 - magnitude : magnitude);
}

/// Infinity or zero: from_chars does not say which end of the range was missed.
double OutOfRangeValue(const std::string& number)
{
    static const locale_t plainLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return strtod_l(number.c_str(), nullptr, plainLocale);
}

} // namespace

std::int32_t ParseInt(std::string_view text, int base, std::size_t* used)
{
    return Saturated<std::int32_t>(ScanInteger(text, base, used));
}

std::int64_t ParseInt64(std::string_view text, int base, std::size_t* used)
{
    return Saturated<std::int64_t>(ScanInteger(text, base, used));
}

std::uint32_t ParseUnsigned(std::string_view text, int base, std::size_t* used)
{
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    const auto [negative, magnitude] = ScanInteger(text, base, used);
    if (magnitude > kMax)
        return kMax;
    return static_cast<std::uint32_t>(negative ? 0 - magnitude : magnitude);
}

double ParseDouble(std::string_view text, std::size_t* used)
{
    auto [negative, digits] = SplitSign(text);
    if (!digits.empty() && !IsAsciiDigit(digits[0]) && digits[0] != '.')
        digits = digits.substr(0, 0);

    double magnitude = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    ReportUsed(used, text, result);
    if (result.ec == std::errc::invalid_argument)
        return 0;
    if (result.ec == std::errc::result_out_of_range)
        magnitude = OutOfRangeValue(std::string(digits.data(), result.ptr));
    return negative ? -magnitude : magnitude;
}

double ParseDouble(std::u16string_view text)
{
    return ParseDouble(Utf16ToUtf8(text));
}

float ParseFloat(std::string_view text, std::size_t* used)
{
    return static_cast<float>(ParseDouble(text, used));
}

} // namespace platform
