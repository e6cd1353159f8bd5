#include "game/windows/housing/HousingText.h"

#include "platform/text/Numbers.h"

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

} // namespace housing_text
