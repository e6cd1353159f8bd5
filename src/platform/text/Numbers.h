#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Numbers from text, read as leniently as files and scripts expect: white space and a sign may come first, whatever
// follows the number is ignored, and a text without one reads as 0. The decimal point is '.' in every locale.
//
// `used` receives the count of characters up to the end of the number, or 0 when there is none.

namespace platform {

/// Saturates at the ends of the range. In base 16 a "0x" may come first; base 0 goes by the prefix as C does.
std::int32_t ParseInt(std::string_view text, int base = 10, std::size_t* used = nullptr);
std::int64_t ParseInt64(std::string_view text, int base = 10, std::size_t* used = nullptr);

/// Saturates above the range. A negative number wraps, so "-1" is 0xFFFFFFFF.
std::uint32_t ParseUnsigned(std::string_view text, int base = 10, std::size_t* used = nullptr);

/// Decimal notation with an optional exponent. Words such as "inf" and "nan" are not numbers.
double ParseDouble(std::string_view text, std::size_t* used = nullptr);
double ParseDouble(std::u16string_view text);
float ParseFloat(std::string_view text, std::size_t* used = nullptr);

} // namespace platform
