#include "game/windows/social/SortScoreBoard.h"

#include "game/packets/quests/Script.h"
#include "game/packets/social/Billboard.h"
#include "game/shell/GameMain.h"
#include "game/windows/social/GuildFrame.h"
#include "platform/os/Clock.h"
#include "platform/text/Unicode.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

CUISortScoreBoard* g_sortInstance = nullptr;
CUI_scoreBoard* g_scoreInstance = nullptr;

std::string_view PlayerName()
{
    return g_pGameMain ? std::string_view(g_pGameMain->GetPlayerName()) : std::string_view();
}

/// Whether `milliseconds` have passed since the tick; a tick of 0 is never.
bool Passed(std::uint32_t tick, std::uint32_t milliseconds, std::uint32_t now)
{
    return tick == 0 || now - tick > milliseconds;
}

SortScoreBoard* BoardOf(lua_State* lua)
{
    if (!g_sortInstance)
        return nullptr;
    return g_sortInstance->GetStore().Find(UiLuaZeroBased(lua, 1));
}

int LuaGetScoreItemBoard(lua_State* lua)
{
    if (g_sortInstance)
        g_sortInstance->RequestBoard(UiLuaZeroBased(lua, 1));
    return 0;
}

int LuaGetBoardCount(lua_State* lua)
{
    const SortScoreBoard* board = BoardOf(lua);
    lua_pushnumber(lua, board ? static_cast<double>(board->rows.size()) : 0.0);
    return 1;
}

int LuaGetScoreItemInfo(lua_State* lua)
{
    const SortScoreBoard* board = BoardOf(lua);
    const std::int32_t row = UiLuaZeroBased(lua, 2);
    if (!board || row < 0 || static_cast<std::size_t>(row) >= board->rows.size()) {
        lua_pushnumber(lua, -1);
        lua_pushnumber(lua, -1);
        lua_pushstring(lua, "");
        lua_pushstring(lua, "");
        lua_pushnumber(lua, 0);
        lua_pushstring(lua, "");
        return 6;
    }
    const SortScoreRecord& record = board->rows[static_cast<std::size_t>(row)];
    lua_pushnumber(lua, record.rank);
    lua_pushnumber(lua, record.score);
    const std::string_view name = FieldText(record.name);
    lua_pushlstring(lua, name.data(), name.size());
    // The row's guild by name; empty while the guild table does not know it.
    const CGuildFrame* guilds = CGuildFrame::GetInstance();
    const char* guild = guilds ? guilds->GetGuildName(record.guildId) : nullptr;
    lua_pushstring(lua, guild ? guild : "");
    lua_pushnumber(lua, record.value);
    const std::string_view note = FieldText(record.note);
    lua_pushlstring(lua, note.data(), note.size());
    return 6;
}

int LuaGetScoreMyInfo(lua_State* lua)
{
    const SortScoreBoard* board = BoardOf(lua);
    if (!board) {
        lua_pushnumber(lua, -1);
        lua_pushnumber(lua, -1);
        lua_pushnumber(lua, 0);
        lua_pushstring(lua, "");
        return 4;
    }
    const bool hasRow = board->ownIndex >= 0 && static_cast<std::size_t>(board->ownIndex) < board->rows.size();
    if (hasRow) {
        const SortScoreRecord& record = board->rows[static_cast<std::size_t>(board->ownIndex)];
        lua_pushnumber(lua, record.rank);
        lua_pushnumber(lua, record.score);
        lua_pushnumber(lua, record.value);
    } else {
        lua_pushnumber(lua, board->ownRank);
        lua_pushnumber(lua, board->ownSecond);
        lua_pushnumber(lua, board->ownValue);
    }
    lua_pushstring(lua, board->ownNote);
    return 4;
}

int LuaSetMyNote(lua_State* lua)
{
    const char* text = lua_tostring(lua, 2);
    if (g_sortInstance)
        g_sortInstance->SetMyNote(UiLuaZeroBased(lua, 1), text ? text : "");
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"SSB_GetScoreItemBoard", LuaGetScoreItemBoard},
    {"SSB_GetBoardCount", LuaGetBoardCount},
    {"SSB_GetScoreItemInfo", LuaGetScoreItemInfo},
    {"SSB_GetScoreMyInfo", LuaGetScoreMyInfo},
    {"SSB_SetMyNote", LuaSetMyNote},
};

} // namespace

bool SortScoreBoard::SetRow(std::int32_t count, std::int32_t index, const SortScoreRecord& row)
{
    if (count < 1 || count > kMaxRows)
        return false;
    if (rows.size() < static_cast<std::size_t>(count))
        rows.resize(static_cast<std::size_t>(count), SortScoreRecord{});
    rowsTick = platform::TickMs();
    if (index < 0 || index >= count)
        return false;
    rows[static_cast<std::size_t>(index)] = row;
    return true;
}

SortScoreBoard* SortScoreBoardStore::Find(std::int32_t boardId)
{
    const auto found =
        std::find_if(boards.begin(), boards.end(), [boardId](const auto& b) { return b->boardId == boardId; });
    return found == boards.end() ? nullptr : found->get();
}

SortScoreBoard& SortScoreBoardStore::GetOrCreate(std::int32_t boardId)
{
    if (SortScoreBoard* board = Find(boardId))
        return *board;
    auto made = std::make_unique<SortScoreBoard>();
    made->boardId = boardId;
    boards.push_back(std::move(made));
    return *boards.back();
}

CUISortScoreBoard::CUISortScoreBoard(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_sortInstance = this;
}

CUISortScoreBoard::~CUISortScoreBoard()
{
    if (g_sortInstance == this)
        g_sortInstance = nullptr;
}

CUISortScoreBoard* CUISortScoreBoard::GetInstance()
{
    return g_sortInstance;
}

void CUISortScoreBoard::SendUpdate(std::int32_t boardId)
{
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, static_cast<double>(boardId) + 1);
        lua_setglobal(lua, "arg1");
    }
    SendWorldEvent("SSB_SORTTYPE_UPDATE");
}

void CUISortScoreBoard::RequestBoard(std::int32_t boardId)
{
    const std::uint32_t now = platform::TickMs();
    if (const SortScoreBoard* board = m_store.Find(boardId);
        board && board->rowsTick != 0 && now - board->rowsTick < kFreshMs) {
        SendUpdate(boardId);
        return;
    }
    if (!Passed(m_store.requestTick, kRequestIntervalMs, now))
        return;
    NetCli_Billboard::SL_SortScoreListRequest(boardId);
    NetCli_Billboard::SL_SortScoreMyInfoRequest(boardId);
    m_store.requestTick = now;
}

void CUISortScoreBoard::SetMyNote(std::int32_t boardId, std::string_view text)
{
    SortScoreBoard* board = m_store.Find(boardId);
    if (!board)
        return;
    // Cut to 63 bytes without splitting a character.
    const std::string_view note = platform::Utf8Prefix(text, SortScoreBoard::kNoteSize - 1);
    std::memset(board->ownNote, 0, sizeof board->ownNote);
    std::memcpy(board->ownNote, note.data(), note.size());
    const std::int64_t target = board->ownIndex != -1 ? board->ownIndex : static_cast<std::int64_t>(board->ownRank) - 1;
    if (target < 0 || static_cast<std::size_t>(target) >= board->rows.size())
        return;
    CopyNameField64(board->rows[static_cast<std::size_t>(target)].note, board->ownNote);
    const std::uint32_t now = platform::TickMs();
    if (Passed(board->noteTick, kNoteIntervalMs, now)) {
        NetCli_Billboard::SL_SortScoreSetNote(boardId, board->ownNote);
        board->noteTick = now;
    }
    SendUpdate(boardId);
}

void CUISortScoreBoard::SetMyInfo(std::int32_t boardId, std::int32_t value, std::int32_t rank, std::int32_t second,
                                  const char* note)
{
    SortScoreBoard& board = m_store.GetOrCreate(boardId);
    board.ownValue = value;
    board.ownRank = rank;
    board.ownSecond = second;
    std::memset(board.ownNote, 0, sizeof board.ownNote);
    if (note)
        std::memcpy(board.ownNote, note, std::min(std::strlen(note), SortScoreBoard::kNoteSize));
    const std::string_view player = PlayerName();
    const auto own = std::find_if(board.rows.begin(), board.rows.end(),
                                  [player](const SortScoreRecord& row) { return FieldText(row.name) == player; });
    board.ownIndex = own == board.rows.end() ? -1 : static_cast<std::int32_t>(own - board.rows.begin());
    SendUpdate(boardId);
}

void CUISortScoreBoard::OnScoreItem(std::int32_t boardId, std::int32_t count, std::int32_t index,
                                    const SortScoreRecord& row)
{
    // A count the client never asked for makes no board.
    if (count < 1 || count > SortScoreBoard::kMaxRows)
        return;
    m_store.GetOrCreate(boardId).SetRow(count, index, row);
}

void CUISortScoreBoard::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState())
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
}

void CUISortScoreBoard::OnLoadWorldUi()
{
    m_store.boards.clear();
    m_store.requestTick = platform::TickMs();
}

void CUISortScoreBoard::OnLeaveWorld()
{
    m_store.boards.clear();
}

CUI_scoreBoard::CUI_scoreBoard(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_scoreInstance = this;
}

CUI_scoreBoard::~CUI_scoreBoard()
{
    if (g_scoreInstance == this)
        g_scoreInstance = nullptr;
}

CUI_scoreBoard* CUI_scoreBoard::GetInstance()
{
    return g_scoreInstance;
}

void CUI_scoreBoard::Raise(const char* event, std::int32_t a, std::int32_t b, const std::string* text)
{
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, a);
        lua_setglobal(lua, "arg1");
        lua_pushnumber(lua, b);
        lua_setglobal(lua, "arg2");
        if (text) {
            lua_pushlstring(lua, text->data(), text->size());
            lua_setglobal(lua, "arg3");
        }
    }
    SendWorldEvent(event);
}

void CUI_scoreBoard::SetMenType(std::int32_t a, std::int32_t b)
{
    Raise("GSF_SETMENNTYPE", a, b, nullptr);
}

void CUI_scoreBoard::UpdateInfo(std::int32_t a, std::int32_t b, std::int32_t n)
{
    const std::string text = std::to_string(n);
    Raise("GSF_INFO_UPDATE", a, b, &text);
}

void CUI_scoreBoard::UpdateInfoText(std::int32_t a, std::int32_t b, std::string_view text)
{
    const std::string expanded = CNetCli_Script_Child::ReplaceSystemKeyword(text);
    Raise("GSF_INFO_UPDATE", a, b, &expanded);
}
