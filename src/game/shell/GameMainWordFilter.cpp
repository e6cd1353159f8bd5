#include "game/shell/GameMain.h"

#include "engine/core/PatternMatch.h"
#include "game/windows/social/CoverStringFrame.h"
#include "gamedata/database/WordTokens.h"

#include <algorithm>
#include <array>

namespace {

/// The languages whose texts are covered word by word; every other language covers any occurrence.
constexpr std::string_view kWordModeLanguages[] = {"DE", "ENUS", "ENEU", "BR", "TR",   "FR",   "PT", "PL", "NL",
                                                   "RO", "VN",   "TH",   "ES", "SAES", "SAPT", "PH", "AUS"};

/// What stands in for a covered byte, chosen by the byte itself.
constexpr std::array<char, 10> kCoverCharacters{'!', '@', '#', '$', '%', '^', '&', '*', '(', ')'};

char CoverFor(char original)
{
    return kCoverCharacters[static_cast<unsigned char>(original) % kCoverCharacters.size()];
}

/// Letters A to Z and the Latin-1 capitals (but the multiplication sign) become small; the length stays.
std::string LowerForMatching(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x41 && byte <= 0x5A) || (byte >= 0xC0 && byte <= 0xD6) || (byte >= 0xD8 && byte <= 0xDE))
            c = static_cast<char>(byte + 0x20);
    }
    return lower;
}

} // namespace

void CGameMain::FilterSpecialWords(std::string& text)
{
    // The work copy is as long as the text, whatever its length, so a long received line is covered whole.
    const std::string lower = LowerForMatching(text);
    const std::string& language = m_locale.interfaceLanguage;
    const bool wordMode = std::ranges::find(kWordModeLanguages, language) != std::end(kWordModeLanguages);

    if (!wordMode) {
        const bool plainCover = language == "JP";
        const CCoverStringFrame* exceptions = CCoverStringFrame::GetInstance();
        for (const auto& matcher : m_text.specialWords) {
            matcher->Search(lower);
            const std::size_t length = matcher->GetPatternLength();
            for (std::size_t match = 0; match < matcher->GetMatchCount(); ++match) {
                const std::size_t start = matcher->GetMatch(match);
                for (std::size_t at = start; at < start + length && at < text.size(); ++at) {
                    // The text filter window's exceptions keep their bytes.
                    if (exceptions != nullptr && !exceptions->IsCoverAllowed(text, at))
                        continue;
                    text[at] = plainCover ? '*' : CoverFor(text[at]);
                }
            }
        }
        return;
    }

    const bool plainCover = language == "VN";
    const std::string_view all(lower);
    for (std::size_t offset = 0; offset < all.size();) {
        const std::size_t length = NextWordToken(all.substr(offset));
        if (length == 0)
            break;
        const std::string_view token = all.substr(offset, length);
        for (const auto& matcher : m_text.specialWords) {
            if (matcher->GetPattern() != token)
                continue;
            for (std::size_t at = offset; at < offset + length; ++at)
                text[at] = plainCover ? '*' : CoverFor(text[at]);
        }
        offset += length;
    }
}

bool CGameMain::IsTextClean(std::string_view text)
{
    std::string filtered(text);
    FilterSpecialWords(filtered);
    return filtered == text;
}

bool CGameMain::IsSpecialWordAbsent(std::string_view word) const
{
    if (word.empty())
        return true;
    return std::ranges::none_of(m_text.specialWords,
                                [&](const auto& matcher) { return matcher->GetPattern() == word; });
}

void CGameMain::RemoveSpecialWord(std::string_view word, std::int32_t mode)
{
    auto& words = m_text.specialWords;
    if (words.empty())
        return;
    if (words.size() == 1) {
        if (words.front()->GetPattern() == word)
            words.clear();
        return;
    }
    std::erase_if(words, [&](const auto& matcher) {
        if (matcher->GetPattern() != word)
            return false;
        if (mode == 2) {
            if (CCoverStringFrame* window = CCoverStringFrame::GetInstance())
                window->Refresh();
        }
        return true;
    });
}
