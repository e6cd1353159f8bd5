#include "game/windows/housing/HousingText.h"

#include "platform/text/Numbers.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace housing_text {

std::string Plain(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '|')
            plain += "\xC2\xA6";
        else if (byte < 0x20 || byte == 0x7F)
            plain += ' ';
        else
            plain += c;
    }
    return plain;
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// The next word, and `text` moved past it and the blanks that follow.
std::string_view NextWord(std::string_view& text)
{
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    std::size_t end = start;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    const std::string_view word = text.substr(start, end - start);
    while (end < text.size() && IsBlank(text[end]))
        ++end;
    text.remove_prefix(end);
    return word;
}

} // namespace

std::optional<ServantLine> SplitServantLine(std::string_view line)
{
    static constexpr std::pair<std::string_view, ServantCommand> kCommands[] = {
        {"LOCK", ServantCommand::Lock},       {"UNLOCK", ServantCommand::Unlock}, {"SAY", ServantCommand::Say},
        {"WHISPER", ServantCommand::Whisper}, {"SYSTEM", ServantCommand::System}, {"EMOTE", ServantCommand::Emote},
    };
    const std::string_view number = NextWord(line);
    std::size_t used = 0;
    const std::int32_t talkId = platform::ParseInt(number, 10, &used);
    if (number.empty() || used != number.size())
        return std::nullopt;
    const std::string_view command = NextWord(line);
    for (const auto& [name, kind] : kCommands)
        if (command == name)
            return ServantLine{talkId, kind, line};
    return std::nullopt;
}

const char* WarStateName(std::int32_t state, bool warEnabled)
{
    if (!warEnabled)
        return "Disable";
    switch (state) {
    case 1: return "Appointment";
    case 2: return "Prepare";
    case 3: return "Failed";
    case 4: return "Fight";
    case 6: return "FightEnd_Even";
    case 7: return "FightEnd_Win";
    case 8: return "FightEnd_Lost";
    default: return "None";
    }
}

const char* WarResultName(std::int32_t result)
{
    switch (result) {
    case 0: return "FightEnd_Win";
    case 1: return "FightEnd_Lost";
    case 2: return "FightEnd_Even";
    default: return "None";
    }
}

std::string WarDate(float days)
{
    // 1 January 10000 lies 2,958,466 days after 1 January 1900.
    constexpr double kLastDay = 2958466.0;
    constexpr std::int64_t kDaysTo1970 = 25567;
    if (!std::isfinite(days) || days < 0.0f || static_cast<double>(days) >= kLastDay)
        return {};
    const auto seconds = static_cast<std::int64_t>(std::llround(static_cast<double>(days) * 86400.0));
    const std::int64_t day = seconds / 86400 - kDaysTo1970;
    const std::int64_t secondOfDay = seconds % 86400;
    // The civil date of a day counted from 1 January 1970, in eras of 400 years that begin on 1 March.
    const std::int64_t shifted = day + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t dayOfMonth = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02d/%02d %02d:%02d", static_cast<int>(month), static_cast<int>(dayOfMonth),
                  static_cast<int>(year % 100), static_cast<int>(secondOfDay / 3600),
                  static_cast<int>(secondOfDay / 60 % 60));
    return text;
}

} // namespace housing_text
