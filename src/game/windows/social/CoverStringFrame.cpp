#include "game/windows/social/CoverStringFrame.h"

#include "game/shell/GameMain.h"
#include "platform/files/FileSystem.h"

#include <lua.hpp>

#include <algorithm>
#include <array>

namespace {

CCoverStringFrame* g_coverStringFrame = nullptr;

constexpr const char* kFileName = "CoverStrings.txt";
constexpr const char* kUpdateEvent = "COVERSTRING_UPDATE";
/// The exceptions are found at whole characters of three bytes.
constexpr std::size_t kCharacterWidth = 3;

bool Usable(std::string_view word)
{
    return !word.empty() && word.size() <= CCoverStringFrame::kMaxWordLength &&
           word.find_first_of("\r\n") == std::string_view::npos;
}

bool AddTo(std::vector<std::string>& list, std::string word)
{
    if (list.size() >= CCoverStringFrame::kMaxWords || std::ranges::find(list, word) != list.end())
        return false;
    list.push_back(std::move(word));
    return true;
}

/// As the special words are matched: A to Z and the Latin-1 capitals but the multiplication sign become small.
char LowerByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x41 && byte <= 0x5A) || (byte >= 0xC0 && byte <= 0xD6) || (byte >= 0xD8 && byte <= 0xDE))
        return static_cast<char>(byte + 0x20);
    return c;
}

/// Whether the text holds the word (in small letters) at `start`, letters compared without case.
bool HoldsAt(std::string_view text, std::size_t start, std::string_view word)
{
    if (start + word.size() > text.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (LowerByte(text[start + i]) != word[i])
            return false;
    return true;
}

void PushList(lua_State* lua, const std::vector<std::string>& list)
{
    lua_createtable(lua, static_cast<int>(list.size()), 0);
    int index = 1;
    for (const std::string& word : list) {
        lua_pushlstring(lua, word.data(), word.size());
        lua_rawseti(lua, -2, index++);
    }
}

} // namespace

CCoverStringFrame::CCoverStringFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_coverStringFrame = this;
}

CCoverStringFrame::~CCoverStringFrame()
{
    if (g_coverStringFrame == this)
        g_coverStringFrame = nullptr;
}

CCoverStringFrame* CCoverStringFrame::GetInstance()
{
    return g_coverStringFrame;
}

std::string CCoverStringFrame::ToMatching(std::string_view word)
{
    std::string lower(word);
    for (char& c : lower)
        c = LowerByte(c);
    return lower;
}

bool CCoverStringFrame::AddCoverWord(std::string_view word)
{
    if (!Usable(word))
        return false;
    std::string lower = ToMatching(word);
    if (g_pGameMain == nullptr || !g_pGameMain->IsSpecialWordAbsent(lower))
        return false;
    if (!AddTo(m_coverWords, lower))
        return false;
    g_pGameMain->AddSpecialWord(lower);
    Refresh();
    return true;
}

bool CCoverStringFrame::RemoveCoverWord(std::string_view word)
{
    const std::string lower = ToMatching(word);
    const auto found = std::ranges::find(m_coverWords, lower);
    if (found == m_coverWords.end())
        return false;
    m_coverWords.erase(found);
    if (g_pGameMain != nullptr)
        g_pGameMain->RemoveSpecialWord(lower, 2);
    // The game refreshes the window only while it holds other words too.
    Refresh();
    return true;
}

bool CCoverStringFrame::AddException(std::string_view word)
{
    if (!Usable(word) || !AddTo(m_exceptions, ToMatching(word)))
        return false;
    Refresh();
    return true;
}

bool CCoverStringFrame::RemoveException(std::string_view word)
{
    const auto found = std::ranges::find(m_exceptions, ToMatching(word));
    if (found == m_exceptions.end())
        return false;
    m_exceptions.erase(found);
    Refresh();
    return true;
}

bool CCoverStringFrame::IsCoverAllowed(std::string_view text, std::size_t position) const
{
    if (m_exceptions.empty() || position >= text.size())
        return true;
    for (const std::string& word : m_exceptions) {
        // Only occurrences that begin at a whole character count; one that begins inside a character is a match of
        // bytes that the reader never sees as that word.
        const std::size_t firstStart = position + 1 >= word.size() ? position + 1 - word.size() : 0;
        for (std::size_t start = (firstStart + kCharacterWidth - 1) / kCharacterWidth * kCharacterWidth;
             start <= position; start += kCharacterWidth) {
            if (HoldsAt(text, start, word))
                return false;
        }
    }
    return true;
}

void CCoverStringFrame::Refresh()
{
    SendWorldEvent(kUpdateEvent);
}

// The file: one word a line, "W " before a word to cover and "E " before an exception.

std::string CCoverStringFrame::FilePath() const
{
    std::array<char, 1024> path{};
    if (!GetUserFilePath(kFileName, path.data(), path.size()))
        return {};
    return path.data();
}

void CCoverStringFrame::SaveLocalSettings()
{
    const std::string path = FilePath();
    if (path.empty())
        return;
    std::string text;
    for (const std::string& word : m_coverWords)
        text += "W " + word + "\n";
    for (const std::string& word : m_exceptions)
        text += "E " + word + "\n";
    platform::ReplaceFile(path, text);
}

void CCoverStringFrame::LoadLocalSettings()
{
    const std::string path = FilePath();
    if (path.empty())
        return;
    const auto bytes = platform::ReadWholeFile(path, 1u << 20);
    if (!bytes)
        return;
    // The words read before (for the last world) leave the game's list first, so that a word the game lists of its
    // own is never taken for the player's: removing it from the window would stop covering it.
    if (g_pGameMain != nullptr)
        for (const std::string& word : m_coverWords)
            g_pGameMain->RemoveSpecialWord(word, 0);
    m_coverWords.clear();
    m_exceptions.clear();
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.size() < 3 || line[1] != ' ' || !Usable(line.substr(2)))
            continue;
        const std::string word = ToMatching(line.substr(2));
        if (line[0] == 'W') {
            // A word of the game's own list is the game's, as when the player adds one.
            if (g_pGameMain != nullptr && !g_pGameMain->IsSpecialWordAbsent(word))
                continue;
            if (AddTo(m_coverWords, word) && g_pGameMain != nullptr)
                g_pGameMain->AddSpecialWord(word);
        } else if (line[0] == 'E') {
            AddTo(m_exceptions, word);
        }
    }
    Refresh();
}

// Lua

void CCoverStringFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    lua_register(lua, "AddCoverString", &CCoverStringFrame::LuaAddCoverString);
    lua_register(lua, "RemoveCoverString", &CCoverStringFrame::LuaRemoveCoverString);
    lua_register(lua, "AddCoverException", &CCoverStringFrame::LuaAddCoverException);
    lua_register(lua, "RemoveCoverException", &CCoverStringFrame::LuaRemoveCoverException);
    lua_register(lua, "GetCoverStrings", &CCoverStringFrame::LuaGetCoverStrings);
    lua_register(lua, "GetCoverExceptions", &CCoverStringFrame::LuaGetCoverExceptions);
}

namespace {

/// word -> whether the list changed.
template <bool (CCoverStringFrame::*Change)(std::string_view)>
int ChangeList(lua_State* lua)
{
    std::size_t length = 0;
    const char* word = luaL_checklstring(lua, 1, &length);
    CCoverStringFrame* frame = CCoverStringFrame::GetInstance();
    lua_pushboolean(lua, frame != nullptr && (frame->*Change)(std::string_view(word, length)) ? 1 : 0);
    return 1;
}

} // namespace

/// AddCoverString(word): true when the word is now covered.
int CCoverStringFrame::LuaAddCoverString(lua_State* lua)
{
    return ChangeList<&CCoverStringFrame::AddCoverWord>(lua);
}

/// RemoveCoverString(word): true when the word was the player's and is covered no more.
int CCoverStringFrame::LuaRemoveCoverString(lua_State* lua)
{
    return ChangeList<&CCoverStringFrame::RemoveCoverWord>(lua);
}

/// AddCoverException(word): true when the word is now never covered.
int CCoverStringFrame::LuaAddCoverException(lua_State* lua)
{
    return ChangeList<&CCoverStringFrame::AddException>(lua);
}

/// RemoveCoverException(word): true when the list held it.
int CCoverStringFrame::LuaRemoveCoverException(lua_State* lua)
{
    return ChangeList<&CCoverStringFrame::RemoveException>(lua);
}

/// GetCoverStrings(): the player's words to cover, in the order added.
int CCoverStringFrame::LuaGetCoverStrings(lua_State* lua)
{
    CCoverStringFrame* frame = GetInstance();
    PushList(lua, frame != nullptr ? frame->m_coverWords : std::vector<std::string>{});
    return 1;
}

/// GetCoverExceptions(): the words never covered, in the order added.
int CCoverStringFrame::LuaGetCoverExceptions(lua_State* lua)
{
    CCoverStringFrame* frame = GetInstance();
    PushList(lua, frame != nullptr ? frame->m_exceptions : std::vector<std::string>{});
    return 1;
}
