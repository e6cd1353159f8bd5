#include "game/packets/quests/Script.h"

#include "game/packets/NetGlobal.h"
#include "game/windows/quests/QuestDetail.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/Format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

enum KeywordColour : std::size_t {
    kNpcColour,
    kItemColour,
    kZoneColour,
    kQuestDoneColour,
    kQuestOpenColour,
    kTitleOwnedColour,
    kTitleMissingColour,
    kColourCount,
};

struct ColourKey {
    const char* key;
    const char* fallback;
};

constexpr std::array<ColourKey, kColourCount> kColourKeys{{
    {"SYS_COLOR_NPC", "|off00ffff"},
    {"SYS_COLOR_ITEM", "|offffff00"},
    {"SYS_COLOR_ZONE", "|off00ff00"},
    {"SYS_COLOR_QUEST_COMPLETE", "|off20ff20"},
    {"SYS_COLOR_QUEST_UNCOMPLETE", "|offff2020"},
    {"SYS_COLOR_QUEST_TITLE", "|off20ff20"},
    {"SYS_COLOR_QUEST_NO_TITLE", "|offff2020"},
}};

constexpr std::size_t kContentLimit = 8191;
constexpr std::size_t kReplacementLimit = 4095;
constexpr std::size_t kVariableLimit = 255;

constexpr std::int32_t kFirstObjectId = 100000;
constexpr std::int32_t kFirstItemId = 130000;
constexpr std::int32_t kFirstQuestId = 420000;
constexpr std::int32_t kLastQuestId = 439999;
constexpr std::int32_t kFirstTitleId = 530000;
constexpr std::int32_t kLastTitleId = 532047;

std::array<std::string, kColourCount>& Colours()
{
    static std::array<std::string, kColourCount> colours;
    return colours;
}

const std::string& Colour(KeywordColour which)
{
    return Colours()[which];
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

/// The leading decimal digits, 0 without any; saturates rather than overflows.
std::int64_t LeadingNumber(std::string_view text)
{
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        value = std::min<std::int64_t>(value * 10 + (c - '0'), INT32_MAX);
    }
    return value;
}

std::string Limited(std::string text, std::size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

/// Where a token is: its '[' and its ']'. Nothing when no '[' is left, or the '[' has no ']' after it.
struct Token {
    std::size_t open;
    std::size_t close;
    std::string_view Content(const std::string& text) const
    {
        return std::string_view(text).substr(open + 1, std::min(close - open - 1, kContentLimit));
    }
};

std::optional<Token> FindToken(const std::string& text, std::size_t from)
{
    const std::size_t open = text.find('[', from);
    if (open == std::string::npos)
        return std::nullopt;
    const std::size_t close = text.find(']', open + 1);
    if (close == std::string::npos)
        return std::nullopt;
    return Token{open, close};
}

using Variables = std::map<std::int64_t, std::string>;

/// Definitions: "[$SETVARn=text]" is kept and removed. The text may hold one bracketed token.
bool DefineVariables(std::string& text, Variables& variables)
{
    bool changed = false;
    std::size_t from = 0;
    while (std::optional<Token> token = FindToken(text, from)) {
        std::string_view content = token->Content(text);
        const std::size_t equals = content.find('=');
        if (equals != std::string_view::npos && content.find('[', equals) != std::string_view::npos) {
            const std::size_t next = text.find(']', token->close + 1);
            if (next == std::string::npos)
                break;
            token->close = next;
            content = token->Content(text);
        }
        const std::size_t defined = content.find('=', 7);
        if (content.size() >= 8 && StartsWithNoCase(content, "$SETVAR") && defined != std::string_view::npos) {
            const std::int64_t number =
                LeadingNumber(content.substr(7, std::min<std::size_t>(defined - 7, kVariableLimit)));
            variables[number] = Limited(std::string(content.substr(defined + 1)), kVariableLimit);
            text.erase(token->open, token->close - token->open + 1);
            from = token->open;
            changed = true;
        } else {
            from = token->close + 1;
        }
    }
    return changed;
}

/// Uses: "[$VARn]" becomes variable n's text when it is defined.
bool UseVariables(std::string& text, const Variables& variables)
{
    bool changed = false;
    std::size_t from = 0;
    while (std::optional<Token> token = FindToken(text, from)) {
        const std::string_view content = token->Content(text);
        if (content.size() >= 5 && StartsWithNoCase(content, "$VAR")) {
            const auto found = variables.find(LeadingNumber(content.substr(4)));
            if (found != variables.end()) {
                text.replace(token->open, token->close - token->open + 1, found->second);
                from = token->open + found->second.size();
                changed = true;
                continue;
            }
        }
        from = token->close + 1;
    }
    return changed;
}

std::string ObjectName(std::int32_t id, bool plain, std::string_view shown, bool hasShown)
{
    if (hasShown)
        return std::string(shown);
    const GameObjDbStructEx* record = CNetGlobal::GetObj(id);
    if (!record)
        return FormatText("NullObj-%d", id);
    if (plain) {
        const std::string_view raw = GetRawName(record);
        if (!raw.empty())
            return std::string(raw);
        return GameData().GetString(FormatText("Sys%d_Name", id));
    }
    return GetDisplayName(record);
}

std::string ObjectReplacement(std::int32_t id, const std::string& name, bool colour, bool link)
{
    if (id < kFirstItemId) {
        if (link)
            return FormatText("|Hnpc:%d|h%s[%s]|r|h", id, Colour(kNpcColour), name);
        return colour ? FormatText("%s%s|r", Colour(kNpcColour), name) : name;
    }
    if (id >= kFirstQuestId && id <= kLastQuestId) {
        const bool done = CNetGlobal::GetPlayerRole().IsQuestDone(id);
        return FormatText("%s%s|r", Colour(done ? kQuestDoneColour : kQuestOpenColour), name);
    }
    if (id >= kFirstTitleId && id <= kLastTitleId) {
        const bool owned = CNetGlobal::GetPlayerRole().Store().Titles.GetFlag(id - kFirstTitleId);
        return FormatText("%s%s|r", Colour(owned ? kTitleOwnedColour : kTitleMissingColour), name);
    }
    if (link)
        return FormatText("|Hitem:%x|h%s[%s]|r|h", id, Colour(kItemColour), name);
    return colour ? FormatText("%s%s|r", Colour(kItemColour), name) : name;
}

/// What one token of the last pass becomes; nothing when it stays as it is.
std::optional<std::string> ExpandToken(std::string_view content, bool colour, bool link)
{
    if (content.starts_with('$')) {
        if (content.size() == 11 && StartsWithNoCase(content, "$PLAYERNAME"))
            return std::string(CNetGlobal::GetPlayerRole().GetRoleName());
        return std::nullopt;
    }
    std::string_view key = content;
    std::string_view shown;
    bool hasShown = false;
    if (const std::size_t bar = content.find('|'); bar != std::string_view::npos) {
        key = content.substr(0, bar);
        shown = content.substr(bar + 1);
        hasShown = true;
    }
    bool plain = false;
    if (StartsWithNoCase(key, "<S>")) {
        key.remove_prefix(3);
        plain = true;
    }
    if (key.size() == 6 && LeadingNumber(key) >= kFirstObjectId) {
        const auto id = static_cast<std::int32_t>(LeadingNumber(key));
        const std::string name = Limited(ObjectName(id, plain, shown, hasShown), kReplacementLimit);
        return ObjectReplacement(id, name, colour, link);
    }
    std::string text = hasShown ? std::string(shown) : std::string(GameData().GetString(key));
    if (StartsWithNoCase(key, "ZONE_") && (colour || link))
        text = FormatText("%s%s|r", Colour(kZoneColour), text);
    return text;
}

bool ExpandTokens(std::string& text, bool colour, bool link)
{
    bool changed = false;
    std::size_t from = 0;
    while (std::optional<Token> token = FindToken(text, from)) {
        std::optional<std::string> replacement = ExpandToken(token->Content(text), colour, link);
        if (!replacement) {
            from = token->close + 1;
            continue;
        }
        const std::string inserted = Limited(std::move(*replacement), kReplacementLimit);
        text.replace(token->open, token->close - token->open + 1, inserted);
        from = token->open + inserted.size();
        changed = true;
    }
    return changed;
}

} // namespace

void CNetCli_Script_Child::LoadKeywordColours()
{
    for (std::size_t i = 0; i < kColourCount; ++i) {
        const char* text = GameData().GetString(kColourKeys[i].key);
        Colours()[i] = text && *text ? text : kColourKeys[i].fallback;
    }
}

std::string CNetCli_Script_Child::ReplaceSystemKeyword(std::string_view source, int colour, int link, int singleSweep)
{
    std::string text(source);
    if (text.empty())
        return text;
    Variables variables;
    // A text can expand to itself (a string that holds its own key, a variable that holds its own use), so the
    // sweeps are bounded in number and in the length they work on.
    for (int sweep = 0; sweep < kMaxSweeps && text.size() <= kMaxTextSize; ++sweep) {
        bool changed = DefineVariables(text, variables);
        changed = UseVariables(text, variables) || changed;
        changed = ExpandTokens(text, colour == 1, link == 1) || changed;
        if (!changed || singleSweep == 1)
            break;
    }
    if (const CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance())
        ApplyKeywordColourTable(text, detail->GetColorKeyWords());
    return text;
}

void CNetCli_Script_Child::ApplyKeywordColourTable(std::string& text, const std::map<std::string, std::string>& table)
{
    for (const auto& [key, replacement] : table) {
        if (key.empty())
            continue;
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
            if (text.size() - key.size() + replacement.size() > kMaxTextSize)
                break;
            text.replace(at, key.size(), replacement);
            at += replacement.size();
        }
    }
}
