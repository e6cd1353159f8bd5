#include "game/windows/quests/BulletinBoard.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/quests/ImportBoard.h"
#include "game/packets/quests/Script.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/files/FileSystem.h"

#include <lua.hpp>

#include <cstring>

using namespace questwin;

namespace {

CBulletinBoard* g_instance = nullptr;

CBulletinBoard* Board()
{
    return g_instance;
}

/// The 1-based entry of the first argument; null outside the board.
const BulletinBoardRecord* EntryArgument(lua_State* lua)
{
    const std::int64_t n = IntArgument(lua, 1, 0);
    return Board() && n >= 1 ? NetCli_ImportBoard::GetEntry(n - 1) : nullptr;
}

/// A text field read only up to its end, whether or not a zero closes it, expanded without colour or links.
std::string FieldExpanded(const char* field, std::size_t size)
{
    return CNetCli_Script_Child::ReplaceSystemKeyword({field, strnlen(field, size)});
}

std::int32_t CountRewards(const BulletinBoardRecord& entry)
{
    std::int32_t count = 0;
    while (count < CBulletinBoard::kMaxRewards && entry.rewardIds[count] >= 1)
        ++count;
    return count;
}

int LuaNotify(lua_State*)
{
    if (Board())
        Board()->NotifyBulletinBoard();
    return 0;
}

int LuaGetNumItems(lua_State* lua)
{
    return Board() ? PushNumbers(lua, {static_cast<double>(NetCli_ImportBoard::GetEntryCount())}) : 0;
}

int LuaGetHeaderInfo(lua_State* lua)
{
    const BulletinBoardRecord* entry = EntryArgument(lua);
    if (!entry)
        return 0;
    PushText(lua, FieldExpanded(entry->title, sizeof entry->title));
    lua_pushboolean(lua, entry->firstFlag != 0);
    lua_pushboolean(lua, entry->secondFlag != 0);
    return 3;
}

int LuaGetContent(lua_State* lua)
{
    const BulletinBoardRecord* entry = EntryArgument(lua);
    return entry ? PushText(lua, FieldExpanded(entry->body, sizeof entry->body)) : 0;
}

int LuaGetRewardMoney(lua_State* lua)
{
    const BulletinBoardRecord* entry = EntryArgument(lua);
    return entry ? PushNumbers(lua, {static_cast<double>(entry->firstMoney), static_cast<double>(entry->secondMoney)})
                 : 0;
}

int LuaGetNumRewards(lua_State* lua)
{
    if (!Board())
        return 0;
    const BulletinBoardRecord* entry = EntryArgument(lua);
    return PushNumbers(lua, {static_cast<double>(entry ? CountRewards(*entry) : 0)});
}

int LuaGetRewardInfo(lua_State* lua)
{
    const BulletinBoardRecord* entry = EntryArgument(lua);
    const std::int64_t i = IntArgument(lua, 2, 0);
    if (!entry || i < 1 || i > CBulletinBoard::kMaxRewards)
        return 0;
    const GameObjDbStructEx* item = GameData().GetObj(entry->rewardIds[i - 1]);
    const GameObjDbStructEx* image = item ? GameData().GetObj(item->ImageID) : nullptr;
    if (!IsKind(image, ObjectKind::Image))
        return 0;
    PushText(lua, image->Image.ActField.View());
    PushText(lua, GetDisplayName(item));
    return 2 + PushNumbers(lua, {static_cast<double>(entry->rewardCounts[i - 1])});
}

int LuaHasNew(lua_State* lua)
{
    if (!Board())
        return 0;
    lua_pushboolean(lua, Board()->HasNewBulletinBoard());
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"NotifyBulletinBoard", LuaNotify},
    {"GetBulletinBoardNumItems", LuaGetNumItems},
    {"GetBulletinBoardHeaderInfo", LuaGetHeaderInfo},
    {"GetBulletinBoardContent", LuaGetContent},
    {"GetBulletinBoardRewardMoney", LuaGetRewardMoney},
    {"GetBulletinBoardNumRewards", LuaGetNumRewards},
    {"GetBulletinBoardRewardInfo", LuaGetRewardInfo},
    {"HasNewBulletinBoard", LuaHasNew},
};

} // namespace

CBulletinBoard::CBulletinBoard(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CBulletinBoard::~CBulletinBoard()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CBulletinBoard* CBulletinBoard::GetInstance()
{
    return g_instance;
}

void CBulletinBoard::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

bool CBulletinBoard::NotifyBulletinBoard()
{
    // Versions are compared exactly, as the server writes them.
    const float held = NetCli_ImportBoard::GetHeldVersion();
    if (held == 0.0f || held != NetCli_ImportBoard::GetAnnouncedVersion())
        return NetCli_ImportBoard::SL_BulletinBoardRequest(held);
    SendWorldEvent("BULLETINBOARD_UPDATE");
    return true;
}

bool CBulletinBoard::HasNewBulletinBoard() const
{
    return NetCli_ImportBoard::GetSeenVersion() != NetCli_ImportBoard::GetAnnouncedVersion();
}

void CBulletinBoard::SaveLocalSettings()
{
    if (!GetManager() || !GetManager()->AreVariablesLoaded())
        return;
    char path[4096];
    if (!GetUserFilePath(kFileName, path, sizeof path))
        return;
    const float seen = NetCli_ImportBoard::GetSeenVersion();
    std::uint8_t bytes[sizeof seen];
    std::memcpy(bytes, &seen, sizeof seen);
    platform::ReplaceFile(path, std::span<const std::uint8_t>(bytes));
}

void CBulletinBoard::LoadLocalSettings()
{
    char path[4096];
    if (!GetUserFilePath(kFileName, path, sizeof path))
        return;
    const auto bytes = platform::ReadWholeFile(path, 1u << 16);
    float seen = 0.0f;
    // A short file leaves the seen version as it was; bytes past the first four are not read.
    if (!bytes || bytes->size() < sizeof seen)
        return;
    std::memcpy(&seen, bytes->data(), sizeof seen);
    NetCli_ImportBoard::SetSeenVersion(seen);
}
