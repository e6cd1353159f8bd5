#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The text filter window: the player's own words to cover, which join the game's special words, and the words that
/// are never covered even where a special word lies in them. Both lists are kept in the user's file
/// "CoverStrings.txt". It draws nothing: "COVERSTRING_UPDATE" tells the interface that a list changed. One instance.
/// Main thread only.
class CCoverStringFrame : public CInterfaceBase {
public:
    /// Each list holds at most this many words, each at most kMaxWordLength bytes.
    static constexpr std::size_t kMaxWords = 100;
    static constexpr std::size_t kMaxWordLength = 63;

    explicit CCoverStringFrame(InterfaceManager* manager);
    ~CCoverStringFrame() override;

    /// Null while there is none.
    static CCoverStringFrame* GetInstance();

    void RegisterFunctions() override;
    void SaveLocalSettings() override;
    void LoadLocalSettings() override;

    /// The word, in small letters, becomes one of the game's special words. False when it is empty, too long, already
    /// a special word, or the list is full.
    bool AddCoverWord(std::string_view word);
    /// The word leaves the list and the game's special words. False when the list does not hold it.
    bool RemoveCoverWord(std::string_view word);
    /// False when it is empty, too long, listed already, or the list is full.
    bool AddException(std::string_view word);
    bool RemoveException(std::string_view word);
    const std::vector<std::string>& GetCoverWords() const { return m_coverWords; }
    const std::vector<std::string>& GetExceptions() const { return m_exceptions; }

    /// False when the byte at `position` lies inside an exception that the text holds at a position that is a multiple
    /// of three, the width of the characters of the languages that cover any occurrence; letters compare without case.
    bool IsCoverAllowed(std::string_view text, std::size_t position) const;
    /// The interface shows the lists again.
    void Refresh();

    /// The words in small letters, as the special words are matched: A to Z only.
    static std::string ToMatching(std::string_view word);

private:
    std::string FilePath() const;

    static int LuaAddCoverString(lua_State* lua);
    static int LuaRemoveCoverString(lua_State* lua);
    static int LuaAddCoverException(lua_State* lua);
    static int LuaRemoveCoverException(lua_State* lua);
    static int LuaGetCoverStrings(lua_State* lua);
    static int LuaGetCoverExceptions(lua_State* lua);

    std::vector<std::string> m_coverWords;
    std::vector<std::string> m_exceptions;
};
