#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/social/BillboardPackets.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

/// One sort score board: its rows as the server delivered them, and the player's own line.
struct SortScoreBoard {
    /// The most rows a board takes, as many as the client asks for.
    static constexpr std::int32_t kMaxRows = 100;
    static constexpr std::size_t kNoteSize = 64;

    std::uint32_t rowsTick = 0; ///< The system tick of the last row; 0 while none came.
    std::int32_t boardId = 0;   ///< 0-based.
    std::int32_t ownValue = 0;
    std::int32_t ownRank = -1; ///< 1-based.
    std::int32_t ownSecond = -1;
    std::int32_t ownIndex = -1; ///< The row that bears the player's name.
    std::uint32_t noteTick = 0; ///< The system tick of the last note sent; 0 while none was.
    char ownNote[kNoteSize + 1] = {};
    std::vector<SortScoreRecord> rows;

    /// Grows the rows to `count` zeroed rows when it has fewer, and puts the row at `index` when it lies below
    /// `count`. A count outside 1..100 changes nothing. False when nothing was stored.
    bool SetRow(std::int32_t count, std::int32_t index, const SortScoreRecord& row);
};

/// The boards in the order they were made, and when a board was last asked for.
struct SortScoreBoardStore {
    std::vector<std::unique_ptr<SortScoreBoard>> boards;
    std::uint32_t requestTick = 0;

    SortScoreBoard* Find(std::int32_t boardId);
    SortScoreBoard& GetOrCreate(std::int32_t boardId);
};

/// The sort score boards of the scripts' SSB_ functions: boards are asked for when missing or older than a day, take
/// their rows and the player's own line from the ranking board module, and let the player set the note of the own row.
/// Board numbers are 0-based here and 1-based in the scripts. Main thread only.
class CUISortScoreBoard : public CInterfaceBase {
public:
    static constexpr std::uint32_t kFreshMs = 86400000;
    static constexpr std::uint32_t kRequestIntervalMs = 3000;
    static constexpr std::uint32_t kNoteIntervalMs = 6000;

    explicit CUISortScoreBoard(InterfaceManager* manager);
    ~CUISortScoreBoard() override;

    /// Null while there is none.
    static CUISortScoreBoard* GetInstance();

    /// A fresh board is announced at once; else the board and the player's line are asked for, at most every 3 s.
    void RequestBoard(std::int32_t boardId);
    /// The own row's note becomes the text; sent at most every 6 s. Nothing without the board or the own row.
    void SetMyNote(std::int32_t boardId, std::string_view text);
    /// The player's own line of a board; raises "SSB_SORTTYPE_UPDATE".
    void SetMyInfo(std::int32_t boardId, std::int32_t value, std::int32_t rank, std::int32_t second, const char* note);
    /// A delivered row; no event.
    void OnScoreItem(std::int32_t boardId, std::int32_t count, std::int32_t index, const SortScoreRecord& row);

    SortScoreBoardStore& GetStore() { return m_store; }

    void RegisterFunctions() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;

private:
    void SendUpdate(std::int32_t boardId);

    SortScoreBoardStore m_store;
};

/// Turns the guild score notices of the miscellaneous module into events for the scripts. Keeps nothing.
class CUI_scoreBoard : public CInterfaceBase {
public:
    explicit CUI_scoreBoard(InterfaceManager* manager);
    ~CUI_scoreBoard() override;

    /// Null while there is none.
    static CUI_scoreBoard* GetInstance();

    /// Raises "GSF_SETMENNTYPE" with arg1, arg2.
    void SetMenType(std::int32_t a, std::int32_t b);
    /// Raises "GSF_INFO_UPDATE" with arg1, arg2 and the number as text.
    void UpdateInfo(std::int32_t a, std::int32_t b, std::int32_t n);
    /// Raises "GSF_INFO_UPDATE" with arg1, arg2 and the text with its keywords expanded.
    void UpdateInfoText(std::int32_t a, std::int32_t b, std::string_view text);

private:
    void Raise(const char* event, std::int32_t a, std::int32_t b, const std::string* text);
};
