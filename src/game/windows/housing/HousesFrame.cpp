#include "game/windows/housing/HousesFrame.h"

#include "engine/core/Numeric.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/housing/Houses.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/housing/FurnitureLayout.h"
#include "game/windows/housing/HousingModels.h"
#include "game/windows/housing/HousingText.h"
#include "game/windows/hud/LoadingFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "game/windows/social/Tokens.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "platform/text/Numbers.h"
#include "ui/lua/Arguments.h"
#include "ui/widgets/Model.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

CHousesFrame* g_instance = nullptr;

bool ValidServantIndex(std::int32_t index)
{
    return index >= 0 && index < kHouseServantPlaces;
}

bool IsFiniteLayout(const HouseItemLayout& layout)
{
    const auto finite = [](const float(&values)[3]) {
        return std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
    };
    return finite(layout.Position) && finite(layout.Up) && std::isfinite(layout.Angle);
}

/// The item as the window keeps it: a layout that is not a place in the world is no place at all.
HouseItem Kept(const HouseItem& item)
{
    HouseItem kept = item;
    if (!IsFiniteLayout(kept.Layout))
        kept.Layout = {};
    return kept;
}

const GameObjDbStructEx* RecordOf(const HouseItem* item)
{
    return item ? GameData().GetObj(item->Item.ObjID) : nullptr;
}

std::int32_t FurnitureType(const HouseItem* item)
{
    const GameObjDbStructEx* record = RecordOf(item);
    return IsItem(record) ? record->Item.emFurnitureType : 0;
}

void SystemLine(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendChatSystemMessage(GameData().GetString(key));
}

void SystemMessageAndLine(std::string_view key)
{
    if (!g_pGameMain)
        return;
    const char* text = GameData().GetString(key);
    g_pGameMain->SendSystemMessage(text);
    g_pGameMain->SendChatSystemMessage(text);
}

/// The chat line of a friend change, with the friend's name; nothing while the role-name cache does not know it.
void FriendLine(std::string_view key, std::int32_t friendDBID)
{
    const RoleNameEntry* entry = NetCli_Other::FindDBIDRoleName(friendDBID);
    if (!g_pGameMain || entry == nullptr || !entry->exists)
        return;
    g_pGameMain->SendChatSystemMessageF(GameData().GetString(key), housing_text::Plain(entry->name));
}

void SetGlobalNumber(lua_State* lua, const char* name, std::int32_t value)
{
    if (!lua)
        return;
    lua_pushnumber(lua, value);
    lua_setglobal(lua, name);
}

std::int32_t IntArgument(lua_State* lua, int index)
{
    return lua_type(lua, index) == LUA_TNUMBER ? UiLuaIntegerOr(lua, index, 0) : 0;
}

/// A number argument counted from 1, made 0-based; -1 for anything else.
std::int32_t IndexArgument(lua_State* lua, int index)
{
    return lua_type(lua, index) == LUA_TNUMBER ? UiLuaZeroBased(lua, index) : -1;
}

/// The text of an argument, empty for one that is no text; a number counts as its text.
std::string TextArgument(lua_State* lua, int index)
{
    std::size_t size = 0;
    const char* text = lua_type(lua, index) == LUA_TSTRING || lua_type(lua, index) == LUA_TNUMBER
                           ? lua_tolstring(lua, index, &size)
                           : nullptr;
    return text ? std::string(text, size) : std::string();
}

/// The item's link, empty when its object is unknown.
std::string LinkOf(const HouseItem& item)
{
    ItemFieldStruct linked = item.Item;
    std::string link;
    BuildItemLink(&linked, link, false);
    return link;
}

void PushItem(lua_State* lua, const HouseItem& item)
{
    const GameObjDbStructEx* record = GameData().GetObj(item.Item.ObjID);
    lua_pushnumber(lua, item.ItemDBID);
    lua_pushnumber(lua, item.Item.ObjID);
    lua_pushstring(lua, record ? GetDisplayName(record).c_str() : "");
    lua_pushnumber(lua, item.Item.Count);
    lua_pushnumber(lua, item.Pos);
}

// Lua

int LuaGetHouseName(lua_State* lua)
{
    lua_pushstring(lua, g_instance ? g_instance->GetHouseName().c_str() : "");
    return 1;
}

/// State, owner, the house's space and its type.
int LuaGetHouseState(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? static_cast<int>(g_instance->GetState()) : 0);
    lua_pushboolean(lua, g_instance && g_instance->IsOwner());
    lua_pushnumber(lua, g_instance ? g_instance->GetHouse().Space : 0);
    lua_pushnumber(lua, g_instance ? g_instance->GetHouse().HouseType : 0);
    return 4;
}

int LuaGetFurnitureCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetContainerItems(kHouseFurnitureContainer).size() : 0);
    return 1;
}

/// (index from 1): item DBID, object id, name, count, position, placed.
int LuaGetFurnitureInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const auto items = g_instance->GetContainerItems(kHouseFurnitureContainer);
    const std::int32_t index = IndexArgument(lua, 1);
    if (index < 0 || index >= static_cast<std::int32_t>(items.size()))
        return 0;
    const HouseItem& item = *items[static_cast<std::size_t>(index)];
    PushItem(lua, item);
    lua_pushboolean(lua, (item.Layout.Flags & HouseItemLayout::kPlaced) != 0);
    return 6;
}

/// (container): the items it holds, and its places.
int LuaGetStorageCount(lua_State* lua)
{
    const std::int32_t container = IntArgument(lua, 1);
    lua_pushnumber(lua, g_instance ? g_instance->GetContainerItems(container).size() : 0);
    lua_pushnumber(lua, g_instance ? g_instance->GetStorageSize(container) : 0);
    return 2;
}

/// (container, place from 1): icon file, name and count of what lies there; empty texts and 0 for an empty place.
int LuaGetStoragePlaceInfo(lua_State* lua)
{
    const HouseItem* stored =
        g_instance ? g_instance->GetStorageItem(IntArgument(lua, 1), IndexArgument(lua, 2)) : nullptr;
    const ItemFieldStruct* item = stored ? &stored->Item : nullptr;
    lua_pushstring(lua, item_window::IconOf(item).c_str());
    lua_pushstring(lua, item_window::NameOf(item).c_str());
    lua_pushnumber(lua, item ? item->Count : 0);
    return 3;
}

/// (container, place from 1): what a click on the place does with the cursor.
int LuaPickupStorageItem(lua_State* lua)
{
    if (g_instance)
        g_instance->ClickStoragePlace(IntArgument(lua, 1), IndexArgument(lua, 2));
    return 0;
}

/// (container, place from 1): the item goes into the bag.
int LuaDrawStorageItem(lua_State* lua)
{
    if (g_instance && g_instance->TakeStorageItem(IntArgument(lua, 1), IndexArgument(lua, 2)))
        item_window::PlayInterfaceSound(item_window::kDropSound);
    return 0;
}

int LuaCloseStorage(lua_State*)
{
    if (g_instance)
        g_instance->CloseStorage();
    return 0;
}

/// (container, index from 1): item DBID, object id, name, count, position.
/// (pot's DBID, index from 1): what lies in the pot, as a furniture row gives it, and its link.
int LuaGetPotItemInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const auto items = g_instance->GetContainerItems(IntArgument(lua, 1));
    const std::int32_t index = IndexArgument(lua, 2);
    if (index < 0 || index >= static_cast<std::int32_t>(items.size()))
        return 0;
    const HouseItem& item = *items[static_cast<std::size_t>(index)];
    PushItem(lua, item);
    lua_pushstring(lua, LinkOf(item).c_str());
    return 6;
}

/// (pot's DBID): the pot's name and its link; nothing for a DBID that is no piece of the house's furniture.
int LuaGetPotInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const std::int32_t pot = IntArgument(lua, 1);
    for (const HouseItem* item : g_instance->GetContainerItems(kHouseFurnitureContainer))
        if (item->ItemDBID == pot) {
            const GameObjDbStructEx* record = GameData().GetObj(item->Item.ObjID);
            lua_pushstring(lua, record ? GetDisplayName(record).c_str() : "");
            lua_pushstring(lua, LinkOf(*item).c_str());
            return 2;
        }
    return 0;
}

/// (container, place from 1): the link of the item there; nothing for an empty place.
int LuaGetItemLink(lua_State* lua)
{
    const HouseItem* stored =
        g_instance ? g_instance->GetStorageItem(IntArgument(lua, 1), IndexArgument(lua, 2)) : nullptr;
    const std::string link = stored ? LinkOf(*stored) : std::string();
    if (link.empty())
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

/// (place from 1): name, NPC object id and the value of kind 3, which runs to 100; nothing for an empty place.
int LuaGetServantInfo(lua_State* lua)
{
    const std::int32_t index = IndexArgument(lua, 1);
    if (!g_instance || !ValidServantIndex(index))
        return 0;
    const HouseServant& servant = g_instance->GetServant(index);
    if (servant.NpcObjectID == 0)
        return 0;
    lua_pushstring(lua, housing_text::Plain(FieldText(servant.Name)).c_str());
    lua_pushnumber(lua, servant.NpcObjectID);
    lua_pushnumber(lua, servant.Value3);
    return 3;
}

/// The role's name while the cache knows it, else an empty text: the cache asks the server, and the next showing has
/// it.
std::string RoleName(std::int32_t DBID)
{
    const RoleNameEntry* entry = NetCli_Other::FindDBIDRoleName(DBID);
    return entry && entry->exists ? housing_text::Plain(entry->name) : std::string();
}

int LuaGetFriendCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetFriends().size() : 0);
    return 1;
}

/// (index from 1): the friend's DBID and name.
int LuaGetFriendInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const auto& friends = g_instance->GetFriends();
    const std::int32_t index = IndexArgument(lua, 1);
    if (index < 0 || index >= static_cast<std::int32_t>(friends.size()))
        return 0;
    const std::int32_t DBID = friends[static_cast<std::size_t>(index)];
    lua_pushnumber(lua, DBID);
    lua_pushstring(lua, RoleName(DBID).c_str());
    return 2;
}

/// The three texts of the friend-regard block, each as it was typed.
int LuaGetFriendRegard(lua_State* lua)
{
    for (int text = 0; text < kFriendRegardTexts; ++text) {
        if (!g_instance) {
            lua_pushstring(lua, "");
            continue;
        }
        const auto* field = reinterpret_cast<const char*>(g_instance->GetHouse().FriendRegard) +
                            static_cast<std::size_t>(text) * kFriendRegardTextSize;
        lua_pushstring(lua, std::string(field, strnlen(field, kFriendRegardTextSize)).c_str());
    }
    return kFriendRegardTexts;
}

int LuaGetItemLogCount(lua_State* lua)
{
    const std::int32_t count = g_instance ? g_instance->GetHouse().ItemLogCount : 0;
    lua_pushnumber(lua, std::clamp(count, 0, kHouseItemLogEntries));
    return 1;
}

/// (index from 1, the oldest first): time in server seconds, the friend's name, the item's link (empty for an
/// unknown object), count.
int LuaGetFriendItemLog(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const HouseBaseInfo& house = g_instance->GetHouse();
    const std::int32_t count = std::clamp(house.ItemLogCount, 0, kHouseItemLogEntries);
    const std::int32_t index = IndexArgument(lua, 1);
    if (index < 0 || index >= count)
        return 0;
    // The log is a ring whose next write goes over its oldest entry once it is full.
    const std::int32_t next =
        house.ItemLogWriteIndex >= 0 && house.ItemLogWriteIndex < kHouseItemLogEntries ? house.ItemLogWriteIndex : 0;
    const std::int32_t oldest =
        count < kHouseItemLogEntries ? (next - count + kHouseItemLogEntries) % kHouseItemLogEntries : next;
    const HouseItemLogEntry& entry = house.ItemLog[(oldest + index) % kHouseItemLogEntries];
    std::string link;
    BuildItemIdLink(entry.ItemObjectID, link);
    lua_pushnumber(lua, entry.Time);
    lua_pushstring(lua, RoleName(entry.PlayerDBID).c_str());
    lua_pushstring(lua, link.c_str());
    lua_pushnumber(lua, entry.Count);
    return 4;
}

int LuaGetHireListCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetHireList().size() : 0);
    return 1;
}

/// (index from 1): hire id, name, NPC object id.
int LuaGetHireListInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const auto& list = g_instance->GetHireList();
    const std::int32_t index = IndexArgument(lua, 1);
    if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
        return 0;
    const CHousesFrame::HireEntry& entry = list[static_cast<std::size_t>(index)];
    lua_pushnumber(lua, entry.id);
    lua_pushstring(lua, housing_text::Plain(FieldText(entry.servant.Name)).c_str());
    lua_pushnumber(lua, entry.servant.NpcObjectID);
    return 3;
}

/// (house id or owner name, password): a first argument that begins with a digit is a house id.
int LuaVisitHouseRequest(lua_State* lua)
{
    const std::string target = TextArgument(lua, 1);
    const std::string password = TextArgument(lua, 2);
    if (target.empty())
        return 0;
    if (target[0] >= '0' && target[0] <= '9')
        NetCli_Houses::SL_VisitHouseRequest(platform::ParseInt(target), password.c_str());
    else
        NetCli_Houses::SL_VisitHouseByNameRequest(target.c_str(), password.c_str());
    return 0;
}

int LuaCloseVisitHouse(lua_State*)
{
    NetCli_Houses::SL_CloseVisitHouse();
    return 0;
}

int LuaChangedName(lua_State* lua)
{
    NetCli_Houses::SL_SetHouseName(TextArgument(lua, 1).c_str());
    return 0;
}

int LuaChangedPassword(lua_State* lua)
{
    std::string first = TextArgument(lua, 1);
    std::string second = TextArgument(lua, 2);
    if (first != second)
        SystemLine("SYS_HOUSE_PASSWORD_CONFIRM_ERROR");
    else
        NetCli_Houses::SL_SetHousePassword(first.c_str());
    std::fill(first.begin(), first.end(), '\0');
    std::fill(second.begin(), second.end(), '\0');
    return 0;
}

bool InHouseWithMall()
{
    return g_instance && g_instance->GetState() == CHousesFrame::State::InHouse && g_pGameMain &&
           g_pGameMain->IsItemMallEnabled();
}

int LuaBuySpaceRequest(lua_State* lua)
{
    const std::int32_t functionId = IntArgument(lua, 1);
    if (functionId >= 0 && InHouseWithMall())
        g_instance->BuyFunction(functionId, IntArgument(lua, 2));
    return 0;
}

int LuaBuyEnergyRequest(lua_State* lua)
{
    if (InHouseWithMall())
        NetCli_Houses::SL_BuyEnergyRequest(IntArgument(lua, 1), g_pGameMain->GetSecondPassword().c_str());
    return 0;
}

/// (house item DBID): true when the piece is a storage, hanger or pot, which opens.
int LuaOpenFurniture(lua_State* lua)
{
    lua_pushboolean(lua, g_instance && g_instance->OpenFurniture(IntArgument(lua, 1)));
    return 1;
}

/// (house item DBID): the owner's piece set down ahead of the player.
int LuaPlaceFurniture(lua_State* lua)
{
    lua_pushboolean(lua, g_instance && g_instance->PlaceFurnitureAtPlayer(IntArgument(lua, 1)));
    return 1;
}

/// (house item DBID, degrees): a positive angle turns the piece to its left, seen from above.
int LuaTurnFurniture(lua_State* lua)
{
    const auto radians = furniture_layout::TurnArgument(lua);
    lua_pushboolean(lua, g_instance && radians && g_instance->TurnFurniture(IntArgument(lua, 1), *radians));
    return 1;
}

int LuaTakeUpFurniture(lua_State* lua)
{
    lua_pushboolean(lua, g_instance && g_instance->TakeUpFurniture(IntArgument(lua, 1)));
    return 1;
}

/// (house item DBID): true when the piece is on its way to the chest; false, with "full" when the chest has no free
/// place.
int LuaSendBackFurniture(lua_State* lua)
{
    const auto sent = g_instance ? g_instance->SendBackFurniture(IntArgument(lua, 1)) : CHousesFrame::SendBack::Refused;
    lua_pushboolean(lua, sent == CHousesFrame::SendBack::Sent);
    if (sent != CHousesFrame::SendBack::ChestFull)
        return 1;
    lua_pushstring(lua, "full");
    return 2;
}

int LuaPlantClear(lua_State* lua)
{
    NetCli_Houses::SL_PlantClearRequest(IntArgument(lua, 1));
    return 0;
}

int LuaPlantLock(lua_State* lua)
{
    NetCli_Houses::SL_PlantLockRequest(IntArgument(lua, 1));
    return 0;
}

int LuaPlantGetProduct(lua_State* lua)
{
    NetCli_Houses::SL_PlantGetProductRequest(IntArgument(lua, 1));
    return 0;
}

/// Makes the role that the name was looked up for a friend of the house, once the cache knows it.
class FindDBIDRoleNameWork_Houses_AddFriend : public IFindDBIDRoleNameWorkBase {
public:
    void Work() override
    {
        if (!exists || DBID == -1)
            return;
        if (g_pGameMain && DBID == g_pGameMain->GetPlayerDBID())
            return;
        NetCli_Houses::SL_AddFriend(DBID);
    }
};

int LuaAddFriend(lua_State* lua)
{
    const std::string name = TextArgument(lua, 1);
    if (name.empty())
        return 0;
    auto work = std::make_unique<FindDBIDRoleNameWork_Houses_AddFriend>();
    work->name = name;
    NetCli_Other::FindDBIDRoleNameWork(std::move(work));
    return 0;
}

int LuaDelFriend(lua_State* lua)
{
    NetCli_Houses::SL_DelFriend(IntArgument(lua, 1));
    return 0;
}

/// The three texts of the friend-regard block, each at most 255 bytes; the rest of the block is kept as it came.
int LuaSetFriendRegard(lua_State* lua)
{
    if (!g_instance)
        return 0;
    std::uint8_t block[kFriendRegardSize];
    std::memcpy(block, g_instance->GetHouse().FriendRegard, sizeof(block));
    for (int text = 0; text < kFriendRegardTexts; ++text) {
        const std::string value = TextArgument(lua, text + 1);
        std::uint8_t* field = block + static_cast<std::size_t>(text) * kFriendRegardTextSize;
        std::memset(field, 0, kFriendRegardTextSize);
        std::memcpy(field, value.data(), std::min(value.size(), kFriendRegardTextSize - 1));
    }
    NetCli_Houses::SL_SetFriendRegard(block);
    return 0;
}

int LuaServantHireListRequest(lua_State*)
{
    if (g_instance)
        g_instance->RequestHireList();
    else
        NetCli_Houses::SL_ServantHireListRequest();
    return 0;
}

/// True for a Lua true and for a number other than 0, as check buttons answer 1 or nil.
bool BoolArgument(lua_State* lua, int index)
{
    return lua_type(lua, index) == LUA_TNUMBER ? lua_tonumber(lua, index) != 0 : lua_toboolean(lua, index) != 0;
}

/// (house item DBID, allowed): the right of the house's friends on that piece of furniture.
template <std::uint32_t Right>
int LuaSetFriendRight(lua_State* lua)
{
    if (g_instance)
        g_instance->SetFriendRight(IntArgument(lua, 1), Right, BoolArgument(lua, 2));
    return 0;
}

/// (house item DBID): whether the house's friends may put items in, take them out and look inside; nothing for an
/// item that is no furniture of the house.
int LuaGetFriendRights(lua_State* lua)
{
    const HouseItem* item = g_instance ? g_instance->GetItem(IntArgument(lua, 1)) : nullptr;
    if (!item || item->ParentItemDBID != kHouseFurnitureContainer)
        return 0;
    for (const std::uint32_t right :
         {HouseItemLayout::kFriendPut, HouseItemLayout::kFriendGet, HouseItemLayout::kFriendView})
        lua_pushboolean(lua, (item->Layout.Flags & right) != 0);
    return 3;
}

int LuaServantHireRequest(lua_State* lua)
{
    if (g_instance)
        g_instance->HireServant(IntArgument(lua, 1));
    return 0;
}

int LuaPlantDropItem(lua_State* lua)
{
    if (g_instance)
        g_instance->DropIntoPot(IntArgument(lua, 1));
    return 0;
}

int LuaServantEventRequest(lua_State* lua)
{
    if (g_instance)
        g_instance->SendServantEvent(IndexArgument(lua, 1), IntArgument(lua, 2), IntArgument(lua, 3));
    return 0;
}

int LuaSwapHanger(lua_State* lua)
{
    if (g_instance)
        g_instance->SwapWithHanger(IntArgument(lua, 1));
    return 0;
}

int LuaDismissServant(lua_State* lua)
{
    const std::int32_t index = IndexArgument(lua, 1);
    if (ValidServantIndex(index))
        NetCli_Houses::SL_DismissServant(index);
    return 0;
}

// Chat commands: the words after the command, numbers read as typed.

std::int32_t IntWord(const Tokens& words, std::size_t index)
{
    return platform::ParseInt(words[index]);
}

/// False for a number beyond the range of a float.
bool FloatWord(const Tokens& words, std::size_t index, float& value)
{
    const double number = platform::ParseDouble(words[index]);
    if (!(std::fabs(number) <= std::numeric_limits<float>::max()))
        return false;
    value = static_cast<float>(number);
    return true;
}

std::string TextWord(const Tokens& words, std::size_t index)
{
    return std::string(words[index]);
}

void AddHouseCommands(CChatEdit& edit)
{
    using Handler = void (*)(const Tokens&);
    static constexpr std::pair<const char*, Handler> kCommands[] = {
        {"VisitHouseRequest",
         [](const Tokens& w) { NetCli_Houses::SL_VisitHouseRequest(IntWord(w, 0), TextWord(w, 1).c_str()); }},
        {"CloseVisitHouse", [](const Tokens&) { NetCli_Houses::SL_CloseVisitHouse(); }},
        {"SwapBodyHouseItem",
         [](const Tokens& w) {
             NetCli_Houses::SL_SwapBodyHouseItem(IntWord(w, 0), IntWord(w, 1), IntWord(w, 2),
                                                 static_cast<std::uint8_t>(IntWord(w, 3)));
         }},
        {"SwapHouseItem",
         [](const Tokens& w) {
             NetCli_Houses::SL_SwapHouseItem(IntWord(w, 0), IntWord(w, 1), IntWord(w, 2), IntWord(w, 3));
         }},
        // (item DBID, flags, x, y, z, angle): the item stands upright.
        {"HouseItemLayoutRequest",
         [](const Tokens& w) {
             HouseItemLayout layout{};
             layout.Flags = static_cast<std::uint32_t>(IntWord(w, 1));
             bool finite = true;
             for (std::size_t axis = 0; axis < 3; ++axis)
                 finite = FloatWord(w, 2 + axis, layout.Position[axis]) && finite;
             layout.Up[1] = 1.0f;
             finite = FloatWord(w, 5, layout.Angle) && finite;
             if (finite)
                 NetCli_Houses::SL_HouseItemLayoutRequest(IntWord(w, 0), &layout);
         }},
        {"ChangeHouseRequest", [](const Tokens& w) { NetCli_Houses::SL_ChangeHouseRequest(IntWord(w, 0)); }},
        {"BuyFunctionRequest", [](const Tokens& w) { NetCli_Houses::SL_BuyFunctionRequest(IntWord(w, 0)); }},
        {"FunctionSettingRequest",
         [](const Tokens& w) { NetCli_Houses::SL_FunctionSettingRequest(IntWord(w, 0), IntWord(w, 1)); }},
        {"BuyEnergyRequest",
         [](const Tokens& w) { NetCli_Houses::SL_BuyEnergyRequest(IntWord(w, 0), TextWord(w, 1).c_str()); }},
        {"LeaveHouse", [](const Tokens& w) { NetCli_Houses::SL_LeaveHouse(IntWord(w, 0)); }},
        {"ExchangeEq",
         [](const Tokens& w) { NetCli_Houses::SL_ExchangeEq(IntWord(w, 0), IntWord(w, 1), IntWord(w, 2)); }},
        {"SetHousePassword", [](const Tokens& w) { NetCli_Houses::SL_SetHousePassword(TextWord(w, 0).c_str()); }},
    };
    for (const auto& [name, handler] : kCommands)
        edit.AddCommand(name, "", [handler](CChatEdit&, std::string_view arguments) { handler(Tokens(arguments)); });
}

/// (house type): the server changes the house to that type.
int LuaSetCurrentType(lua_State* lua)
{
    constexpr std::int32_t kHouseTypeAction = 6;
    NetCli_Other::SL_ClientActionRequest(kHouseTypeAction, IntArgument(lua, 1));
    return 0;
}

const luaL_Reg kFunctions[] = {
    {"Houses_GetHouseName", LuaGetHouseName},
    {"Houses_SetCurrentType", LuaSetCurrentType},
    {"Houses_GetHouseState", LuaGetHouseState},
    {"Houses_GetFurnitureCount", LuaGetFurnitureCount},
    {"Houses_GetFurnitureInfo", LuaGetFurnitureInfo},
    {"Houses_GetStorageCount", LuaGetStorageCount},
    {"Plant_GetItmeInfo", LuaGetPotItemInfo},
    {"Plant_GetInfo", LuaGetPotInfo},
    {"Houses_GetItemLink", LuaGetItemLink},
    {"Houses_GetStoragePlaceInfo", LuaGetStoragePlaceInfo},
    {"Houses_PickupStorageItem", LuaPickupStorageItem},
    {"Houses_DrawStorageItem", LuaDrawStorageItem},
    {"Houses_CloseStorage", LuaCloseStorage},
    {"Houses_GetServantInfo", LuaGetServantInfo},
    {"Houses_GetHireListCount", LuaGetHireListCount},
    {"Houses_GetHireListInfo", LuaGetHireListInfo},
    {"Houses_OpenFurniture", LuaOpenFurniture},
    {"Houses_PlaceFurniture", LuaPlaceFurniture},
    {"Houses_TurnFurniture", LuaTurnFurniture},
    {"Houses_TakeUpFurniture", LuaTakeUpFurniture},
    {"Houses_SendBackFurniture", LuaSendBackFurniture},
    {"Houses_VisitHouseRequest", LuaVisitHouseRequest},
    {"Houses_CloseVisitHouse", LuaCloseVisitHouse},
    {"Houses_ChangedName", LuaChangedName},
    {"Houses_ChangedPassword", LuaChangedPassword},
    {"House_BuySpaceRequest", LuaBuySpaceRequest},
    {"Houses_BuyEnergyRequest", LuaBuyEnergyRequest},
    {"Plant_Clear", LuaPlantClear},
    {"Plant_Lock", LuaPlantLock},
    {"Plant_GetProduct", LuaPlantGetProduct},
    {"Houses_AddFriend", LuaAddFriend},
    {"Houses_DelFriend", LuaDelFriend},
    {"Houses_SetFriendRegard", LuaSetFriendRegard},
    {"Houses_SetFriendPut", LuaSetFriendRight<HouseItemLayout::kFriendPut>},
    {"Houses_SetFriendGet", LuaSetFriendRight<HouseItemLayout::kFriendGet>},
    {"Houses_SetFriendView", LuaSetFriendRight<HouseItemLayout::kFriendView>},
    {"Houses_GetFriendRights", LuaGetFriendRights},
    {"Houses_ServantHireListRequest", LuaServantHireListRequest},
    {"Houses_ServantHireRequest", LuaServantHireRequest},
    {"Houses_DismissServant", LuaDismissServant},
    {"Plant_DropItem", LuaPlantDropItem},
    {"Houses_ServantEventRequest", LuaServantEventRequest},
    {"Houses_SwapHanger", LuaSwapHanger},
    {"Houses_GetFriendCount", LuaGetFriendCount},
    {"Houses_GetFriendInfo", LuaGetFriendInfo},
    {"Houses_GetFriendRegard", LuaGetFriendRegard},
    {"Houses_GetItemLogCount", LuaGetItemLogCount},
    {"Houses_GetFriendItemLog", LuaGetFriendItemLog},
};

} // namespace

CHousesFrame::CHousesFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CHousesFrame::~CHousesFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CHousesFrame* CHousesFrame::GetInstance()
{
    return g_instance;
}

void CHousesFrame::RegisterFunctions()
{
    if (lua_State* lua = GetLuaState()) {
        for (const luaL_Reg& function : kFunctions)
            lua_register(lua, function.name, function.func);
        RegisterHouseModelMethods(lua);
    }
    if (CChatEdit* edit = CChatEdit::GetInstance())
        AddHouseCommands(*edit);
}

void CHousesFrame::OnLeaveWorld()
{
    m_figures.Clear();
    ResetHouse();
    m_state = State::Reset;
    m_loading = false;
    m_visitNpc = -1;
    m_visitingOwn = false;
    m_editing = false;
}

void CHousesFrame::RaiseEvent(std::string_view event) const
{
    SendWorldEvent(event);
}

// The world's loading

void CHousesFrame::Hide()
{
    if (m_state == State::InHouse)
        m_state = State::Reset;
    m_editing = false;
    m_openStorage = -1;
    m_openPot = -1;
    m_figures.Clear();
    RaiseEvent("HOUSESFRAME_HIDE");
}

bool CHousesFrame::CanLeave() const
{
    // A lost end packet must not hold the loading screen for ever.
    return !m_loading || platform::TickMs() - m_loadStartMs >= kLoadTimeoutMs;
}

float CHousesFrame::Show()
{
    if (m_state != State::Loaded || m_house.HouseDBID == 0)
        return 0.0f;
    m_state = State::InHouse;
    m_shownName.clear();
    GreetServants();
    RefreshFigures();
    RaiseZoneChanged();
    RaiseEvent("HOUSES_FURNITURE_CHANGED");
    RaiseEvent("HOUSESFRAME_SHOW");
    return kShowFadeSeconds;
}

// The world's objects

void CHousesFrame::VisitHouse()
{
    RaiseEvent("HOUSES_OPEN_VISIT_HOUSE");
}

void CHousesFrame::LeaveHouse()
{
    NetCli_Houses::SL_CloseVisitHouse();
}

void CHousesFrame::OpenHouse(std::int32_t houseItemDBID)
{
    if (m_state != State::InHouse)
        return;
    // A piece with a sit place within reach seats the player; any other click opens what it holds.
    if (CRoleSprite* figure = m_figures.Find(houseItemDBID); figure != nullptr && g_pGameMain != nullptr)
        if (g_pGameMain->SitOnFurniture(figure->GetEntity()))
            return;
    OpenFurniture(houseItemDBID);
}

std::optional<std::int32_t> CHousesFrame::PickFigure(const CSkCamera& camera, int viewWidth, int viewHeight, int x,
                                                     int y) const
{
    if (m_state != State::InHouse)
        return std::nullopt;
    return m_figures.Pick(camera, viewWidth, viewHeight, x, y);
}

bool CHousesFrame::GetEditCursor(std::int32_t& cursor) const
{
    if (!m_editing)
        return false;
    cursor = m_editCursor;
    return true;
}

void CHousesFrame::SetEditMode(bool editing, std::int32_t cursor)
{
    m_editing = editing;
    m_editCursor = cursor;
}

// What the house module hands over

void CHousesFrame::OnBuildHouseResult(std::int32_t houseDBID, std::uint8_t result)
{
    if (result != 0)
        m_ownHouseId = houseDBID;
}

void CHousesFrame::OpenVisitHouse(std::int32_t npcId, std::uint8_t visitOwnHouse)
{
    m_visitNpc = npcId;
    if (visitOwnHouse != 0) {
        // The answer's house is the player's own, whatever id was known before.
        m_visitingOwn = true;
        NetCli_Houses::SL_VisitHouseRequest(m_ownHouseId, "");
    } else {
        RaiseEvent("HOUSES_OPEN_VISIT_HOUSE");
    }
}

void CHousesFrame::CloseVisitHouse()
{
    m_visitNpc = -1;
    RaiseEvent("HOUSES_CLOSE_VISIT_HOUSE");
}

void CHousesFrame::VisitHouseFailed(std::int32_t result)
{
    m_visitingOwn = false;
    if (result == 1)
        RaiseEvent("HOUSES_VISIT_HOUSE_PASSWORDERROR");
    else if (result == 2)
        RaiseEvent("HOUSES_VISIT_HOUSE_NOTFIND");
}

void CHousesFrame::ResetHouse()
{
    m_figures.Clear();
    m_house = {};
    m_owner = false;
    m_shownName.clear();
    m_items.clear();
    m_places.clear();
    m_loadedContainers.clear();
    m_requestedStorage.reset();
    m_pendingSendBack.reset();
    m_openStorage = m_openPot = -1;
    m_regardShown = false;
    m_friends.clear();
    m_hireList.clear();
    m_pendingFunction = -1;
    m_pendingEnergyCost = 0;
    m_craftBonus.fill(0);
    m_talk.clear();
}

void CHousesFrame::OnHouseInfoLoading()
{
    ResetHouse();
    m_state = State::Reset;
    m_loading = true;
    m_loadStartMs = platform::TickMs();
}

void CHousesFrame::EnterHouse(const HouseBaseInfo& house)
{
    const std::int32_t oldSpace = m_house.Space;
    m_house = house;
    // The ring's index is the server's: one outside it starts the ring again, and the count is at most the ring.
    if (m_house.ItemLogWriteIndex < 0 || m_house.ItemLogWriteIndex >= kHouseItemLogEntries)
        m_house.ItemLogWriteIndex = 0;
    m_house.ItemLogCount = std::clamp(m_house.ItemLogCount, 0, kHouseItemLogEntries);
    if (m_visitingOwn) {
        m_ownHouseId = house.HouseDBID;
        m_visitingOwn = false;
    }
    m_owner = m_ownHouseId != 0 && house.HouseDBID == m_ownHouseId;
    if (m_state != State::InHouse)
        return;
    RefreshFigures();
    RaiseZoneChanged();
    if (oldSpace != house.Space)
        RaiseEvent("HOUSES_FURNITURE_CHANGED");
    RaiseEvent("HOUSESFRAME_SHOW");
}

std::string CHousesFrame::GetHouseName() const
{
    const std::string_view name = FieldText(m_house.HouseName);
    return name.empty() ? std::string(GameData().GetString("ZONE_DEFAULT")) : housing_text::Plain(name);
}

void CHousesFrame::RaiseZoneChanged()
{
    const std::string name = GetHouseName();
    if (name == m_shownName)
        return;
    m_shownName = name;
    if (lua_State* lua = GetLuaState()) {
        lua_pushlstring(lua, name.data(), name.size());
        lua_setglobal(lua, "arg1");
        SetGlobalNumber(lua, "arg2", g_pGameMain ? g_pGameMain->GetZoneID() : 0);
    }
    RaiseEvent("ZONE_CHANGED");
}

void CHousesFrame::StoreItem(const HouseItem& item)
{
    HouseItem kept = Kept(item);
    RegisterKnownItem(&kept.Item);
    if (const auto old = m_items.find(kept.ItemDBID); old != m_items.end())
        m_places.erase({old->second.ParentItemDBID, old->second.Pos});
    RemoveItemAt(kept.ParentItemDBID, kept.Pos);
    m_places[{kept.ParentItemDBID, kept.Pos}] = kept.ItemDBID;
    m_items[kept.ItemDBID] = kept;
}

void CHousesFrame::RemoveItemAt(std::int32_t containerDBID, std::int32_t position)
{
    const auto place = m_places.find({containerDBID, position});
    if (place == m_places.end())
        return;
    m_items.erase(place->second);
    m_places.erase(place);
}

void CHousesFrame::OnHouseItems(std::int32_t containerDBID, std::span<const HouseItem> items)
{
    for (auto place = m_places.begin(); place != m_places.end();) {
        if (place->first.first == containerDBID) {
            m_items.erase(place->second);
            place = m_places.erase(place);
        } else {
            ++place;
        }
    }
    for (const HouseItem& item : items)
        if (item.Item.ObjID != 0)
            StoreItem(item);
    m_loadedContainers.insert(containerDBID);
    RefreshFigures();

    if (m_state == State::InHouse && containerDBID == kHouseFurnitureContainer) {
        RaiseEvent("HOUSES_FURNITURE_CHANGED");
        RaiseEvent("HOUSESFRAME_SHOW");
    }
    if (m_pendingSendBack && containerDBID == FindChest()) {
        const std::int32_t piece = *m_pendingSendBack;
        m_pendingSendBack.reset();
        SendBackFurniture(piece);
    }
    if (m_requestedStorage == containerDBID) {
        m_requestedStorage.reset();
        ShowStorage(containerDBID);
    } else if (IsHanger(containerDBID)) {
        SetGlobalNumber(GetLuaState(), "StorageDBID", containerDBID);
        RaiseEvent("HOUSES_HANGER_CHANGED");
    }
}

void CHousesFrame::ShowStorage(std::int32_t containerDBID)
{
    m_openStorage = containerDBID;
    SetGlobalNumber(GetLuaState(), "StorageDBID", containerDBID);
    RaiseEvent("HOUSES_STORAGE_SHOW");
    if (m_owner || m_regardShown)
        return;
    // A visitor reads the owner's third regard text once each time a storage is opened; it is the owner's text, so
    // it is shown as it was typed and never as markup.
    m_regardShown = true;
    const std::uint8_t* field = m_house.FriendRegard + 2 * kFriendRegardTextSize;
    const std::string text = housing_text::Plain(std::string_view(
        reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), kFriendRegardTextSize)));
    if (!text.empty())
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->SendChatEvent("CHAT_MSG_SYSTEM", "", text.c_str(), -1);
}

bool CHousesFrame::IsHanger(std::int32_t containerDBID) const
{
    return FurnitureType(GetItem(containerDBID)) == kHangerType;
}

void CHousesFrame::OnHouseInfoLoaded()
{
    m_state = State::Loaded;
    m_loading = false;
}

void CHousesFrame::OnSwapItemResult(std::int32_t containerDBID, std::int32_t, std::int32_t, std::uint8_t result)
{
    if (result != 0)
        return;
    const HouseItem* container = GetItem(containerDBID);
    if (!container || container->ParentItemDBID != kHouseFurnitureContainer)
        return;
    if (IsFlowerPot(RecordOf(container))) {
        SystemMessageAndLine("SYS_HOUSES_SWAP_BODY_HOUSE_ITEM_POT_FAIL");
        return;
    }
    const std::int32_t type = FurnitureType(container);
    if (type >= kFirstContainerType && type <= kLastContainerType)
        SystemMessageAndLine("SYS_HOUSES_SWAP_BODY_HOUSE_ITEM_STORAGE_FAIL");
}

void CHousesFrame::OnFurnitureChanged(const HouseItem& item)
{
    if (item.Item.ObjID == 0)
        RemoveItemAt(item.ParentItemDBID, item.Pos);
    else
        StoreItem(item);
    if (m_state != State::InHouse)
        return;
    RefreshFigures();
    if (item.ParentItemDBID == kHouseFurnitureContainer) {
        RaiseEvent("HOUSES_FURNITURE_CHANGED");
        RaiseEvent("HOUSESFRAME_SHOW");
    } else if (item.ParentItemDBID == m_openStorage && m_openStorage != -1) {
        // The open storage's window shows its places again, as when it opened.
        SetGlobalNumber(GetLuaState(), "StorageDBID", m_openStorage);
        RaiseEvent("HOUSES_STORAGE_SHOW");
    } else if (item.ParentItemDBID == kHouseServantContainer) {
        RaiseEvent("HOUSES_SERVANT_LIST_CHANGED");
    } else if (item.ParentItemDBID == m_openPot && m_openPot != -1) {
        RaiseEvent("HOUSES_PLANT_CHANGED");
    }
}

void CHousesFrame::OnChangeHouseResult(std::int32_t houseType, std::uint8_t result)
{
    if (result == 0 || m_state != State::InHouse)
        return;
    m_house.HouseType = houseType;
    OnHouseItems(kHouseFurnitureContainer, {});
    m_state = State::Loaded;
    // The house loads again: the loading screen waits for its end as on entering.
    m_loading = true;
    m_loadStartMs = platform::TickMs();
    RefreshFigures();
    if (CLoadingFrame* loading = CLoadingFrame::GetInstance())
        loading->BeginLoading(true);
}

bool CHousesFrame::BuyFunction(std::int32_t functionId, std::int32_t energyCost)
{
    m_pendingFunction = functionId;
    m_pendingEnergyCost = energyCost;
    return NetCli_Houses::SL_BuyFunctionRequest(functionId);
}

void CHousesFrame::OnEnergyCost(std::int32_t functionId, std::uint8_t result)
{
    if (result == 0 || functionId != m_pendingFunction || m_pendingEnergyCost <= 0)
        return;
    if (g_pGameMain)
        g_pGameMain->SendChatSystemMessageF(GameData().GetString("UI_HOUSEFRAME_COST_ENERGY"), m_pendingEnergyCost);
    m_pendingFunction = -1;
    m_pendingEnergyCost = 0;
}

void CHousesFrame::OnSetPasswordResult(std::uint8_t result)
{
    SystemLine(result != 0 ? "SYS_HOUSE_SET_PASSWORD_SUCCEED" : "SYS_HOUSE_SET_PASSWORD_FAIL");
}

void CHousesFrame::ShowServantHireList(std::int32_t hireServantId, std::uint8_t show, const HouseServant& servant)
{
    if (m_hireList.size() < kMaxHireEntries)
        m_hireList.push_back({hireServantId, servant});
    if (show != 0)
        RaiseEvent("HOUSES_SERVANT_HIRE_LIST_SHOW");
}

bool CHousesFrame::RequestHireList()
{
    m_hireList.clear();
    return NetCli_Houses::SL_ServantHireListRequest();
}

bool CHousesFrame::SetFriendRight(std::int32_t houseItemDBID, std::uint32_t right, bool allowed)
{
    const HouseItem* item = GetItem(houseItemDBID);
    if (!item || item->ParentItemDBID != kHouseFurnitureContainer)
        return false;
    HouseItemLayout layout = item->Layout;
    layout.Flags = allowed ? layout.Flags | right : layout.Flags & ~right;
    return NetCli_Houses::SL_HouseItemLayoutRequest(houseItemDBID, &layout);
}

bool CHousesFrame::HireServant(std::int32_t hireServantId)
{
    const bool listed = std::any_of(m_hireList.begin(), m_hireList.end(),
                                    [hireServantId](const HireEntry& entry) { return entry.id == hireServantId; });
    if (!listed)
        return false;
    for (std::int32_t index = 0; index < kHouseServantPlaces; ++index)
        if (m_house.Servants[index].NpcObjectID == 0)
            return NetCli_Houses::SL_ServantHireRequest(hireServantId, index);
    return false;
}

void CHousesFrame::OnServantHired(std::uint8_t result, std::int32_t, std::int32_t servantIndex,
                                  const HouseServant& servant)
{
    if (result != 0) {
        if (!ValidServantIndex(servantIndex))
            return;
        m_house.Servants[servantIndex] = servant;
        RefreshFigures();
        RaiseEvent("HOUSES_SERVANT_LIST_CHANGED");
        return;
    }
    RaiseEvent("UIEVENT_HOUSES_SERVANT_HIRE_FAILED");
    SystemLine("SYS_HOUSES_SERVANT_HIRE_FAILED");
    RequestHireList();
}

void CHousesFrame::OnServantListChanged(std::int32_t servantIndex, std::uint8_t result)
{
    if (result == 0 || !ValidServantIndex(servantIndex))
        return;
    HouseServant& servant = m_house.Servants[servantIndex];
    servant.NpcObjectID = 0;
    servant.PresenceFlags &= static_cast<std::uint8_t>(~1u);
    RefreshFigures();
    RaiseEvent("HOUSES_SERVANT_LIST_CHANGED");
}

void CHousesFrame::ServantTalk(std::int32_t, std::int32_t kind, std::string_view text)
{
    constexpr std::int32_t kServantTalkKind = 99;
    if (kind != kServantTalkKind)
        return;
    const std::optional<housing_text::ServantLine> line = housing_text::SplitServantLine(text);
    if (!line || line->talkId < 0 || line->talkId >= kServantTalkLines)
        return;
    TalkLine& entry = m_talk[line->talkId];
    switch (line->command) {
    case housing_text::ServantCommand::Lock: entry.locked = true; break;
    case housing_text::ServantCommand::Unlock: entry.locked = false; break;
    default:
        entry.command = line->command;
        entry.text = housing_text::Plain(line->text);
        break;
    }
}

void CHousesFrame::ServantWhisper(std::int32_t servantIndex, std::int32_t talkId)
{
    if (!ValidServantIndex(servantIndex) || talkId < 0 || talkId >= kServantTalkLines)
        return;
    const HouseServant& servant = m_house.Servants[servantIndex];
    const auto talk = m_talk.find(talkId);
    if (servant.NpcObjectID == 0 || talk == m_talk.end() || talk->second.locked || talk->second.text.empty())
        return;
    if (CChatFrame* chat = CChatFrame::GetInstance()) {
        const std::string name = housing_text::Plain(FieldText(servant.Name));
        chat->SendChatEvent("CHAT_MSG_WHISPER", name.c_str(), talk->second.text.c_str(), -1);
    }
}

void CHousesFrame::OnServantInfo(std::int32_t servantIndex, std::int32_t valueKind, std::int32_t value)
{
    if (!ValidServantIndex(servantIndex))
        return;
    HouseServant& servant = m_house.Servants[servantIndex];
    if (valueKind == 1)
        servant.Value1 = value;
    else if (valueKind == 2)
        servant.Sex = value;
    else if (valueKind == 3)
        servant.Value3 = value;
    else if (valueKind >= 4 && valueKind <= 11)
        servant.ValuesLow[valueKind - 4] = value;
    else if (valueKind >= 12 && valueKind <= 19)
        servant.ValuesHigh[valueKind - 12] = value;
    else if (valueKind == 20)
        servant.Value20 = value;
    else if (valueKind == 21)
        servant.Value21 = value;
    else if (valueKind >= 1000 && valueKind <= 1255) {
        const int flag = valueKind - 1000;
        const auto bit = static_cast<std::uint8_t>(1u << (flag % 8));
        std::uint8_t& byte = servant.StateBits[flag / 8];
        byte = value != 0 ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
    }
    if (const HouseItem* item = GetStorageItem(kHouseServantContainer, servantIndex)) {
        SetGlobalNumber(GetLuaState(), "ServantDBID", item->ItemDBID);
        RaiseEvent("HOUSES_SERVANT_INFO_UPDATE");
    }
}

void CHousesFrame::OnPlantClear(std::int32_t, std::int32_t result)
{
    if (result == 0)
        SystemLine("SYS_PLANT_CLEAR_SUCCEED");
    else if (result == 1)
        SystemLine("SYS_PLANT_CLEAR_FAILED");
}

void CHousesFrame::OnPlantChanged(std::int32_t kind, std::int32_t potDBID, std::int32_t, std::int32_t failed)
{
    if (potDBID == m_openPot && m_openPot != -1)
        RaiseEvent("HOUSES_PLANT_CHANGED");
    static constexpr const char* kKinds[] = {"SEED", "WATER", "TOPDRESS", "MAGICWATER"};
    if (kind < 0 || kind > 3)
        return;
    SystemLine(std::string("SYS_PLANT_") + kKinds[kind] + (failed == 0 ? "_SUCCEED" : "_FAILED"));
}

void CHousesFrame::OnPlantLock(std::int32_t, std::int32_t failed)
{
    SystemLine(failed == 0 ? "SYS_PLANT_LOCK_SUCCEED" : "SYS_PLANT_LOCK_FAILED");
}

void CHousesFrame::OnPlantProduct(std::int32_t, std::int32_t failed)
{
    SystemLine(failed == 0 ? "SYS_PLANT_GETPRODUCT_SUCCEED" : "SYS_PLANT_GETPRODUCT_FAILED");
}

void CHousesFrame::AddFriend(std::int32_t friendDBID)
{
    if (std::find(m_friends.begin(), m_friends.end(), friendDBID) == m_friends.end() && m_friends.size() < kMaxFriends)
        m_friends.push_back(friendDBID);
}

void CHousesFrame::OnFriendList(std::int32_t houseDBID, std::int32_t friendDBID)
{
    if (houseDBID != m_house.HouseDBID)
        return;
    AddFriend(friendDBID);
    RaiseEvent("HOUSES_FRIEND_CHANGED");
}

void CHousesFrame::OnFriendDeleted(std::int32_t friendDBID)
{
    std::erase(m_friends, friendDBID);
    RaiseEvent("HOUSES_FRIEND_CHANGED");
    FriendLine("SYS_HOUSE_DELETE_FRIEND_SUCCESS", friendDBID);
}

void CHousesFrame::OnFriendAdded(std::int32_t friendDBID)
{
    AddFriend(friendDBID);
    RaiseEvent("HOUSES_FRIEND_CHANGED");
    FriendLine("SYS_HOUSE_ADD_FRIEND_SUCCESS", friendDBID);
}

void CHousesFrame::OnFriendItemLog(const HouseItemLogEntry& entry)
{
    std::int32_t& index = m_house.ItemLogWriteIndex;
    if (index < 0 || index >= kHouseItemLogEntries)
        index = 0;
    m_house.ItemLog[index] = entry;
    index = (index + 1) % kHouseItemLogEntries;
    m_house.ItemLogCount = std::min(m_house.ItemLogCount + 1, kHouseItemLogEntries);
    RaiseEvent("HOUSES_FRIEND_ITEM_LOG_CHANGED");
}

// What the scripts and the other windows do

bool CHousesFrame::OpenFurniture(std::int32_t houseItemDBID)
{
    const HouseItem* item = GetItem(houseItemDBID);
    if (!item)
        return false;
    if (IsFlowerPot(RecordOf(item))) {
        m_openPot = houseItemDBID;
        SetGlobalNumber(GetLuaState(), "PotDBID", houseItemDBID);
        RaiseEvent("HOUSES_PLANT_CHANGED");
        return true;
    }
    const std::int32_t type = FurnitureType(item);
    if (type < kFirstContainerType || type > kLastContainerType)
        return false;
    m_regardShown = false;
    if (IsContainerLoaded(houseItemDBID)) {
        ShowStorage(houseItemDBID);
        return true;
    }
    m_requestedStorage = houseItemDBID;
    NetCli_Houses::SL_ItemInfoRequest(houseItemDBID);
    return true;
}

const HouseItem* CHousesFrame::MovableFurniture(std::int32_t houseItemDBID) const
{
    const HouseItem* item = GetItem(houseItemDBID);
    if (m_state != State::InHouse || !m_owner || !item || item->ParentItemDBID != kHouseFurnitureContainer)
        return nullptr;
    return item;
}

bool CHousesFrame::PlaceFurnitureAtPlayer(std::int32_t houseItemDBID)
{
    const HouseItem* item = MovableFurniture(houseItemDBID);
    const auto layout = item ? furniture_layout::AheadOfPlayer(item->Layout) : std::nullopt;
    return layout && NetCli_Houses::SL_HouseItemLayoutRequest(houseItemDBID, &*layout);
}

bool CHousesFrame::TurnFurniture(std::int32_t houseItemDBID, float radians)
{
    const HouseItem* item = MovableFurniture(houseItemDBID);
    const auto layout = item ? furniture_layout::Turned(item->Layout, radians) : std::nullopt;
    return layout && NetCli_Houses::SL_HouseItemLayoutRequest(houseItemDBID, &*layout);
}

bool CHousesFrame::TakeUpFurniture(std::int32_t houseItemDBID)
{
    const HouseItem* item = MovableFurniture(houseItemDBID);
    const auto layout = item ? furniture_layout::TakenUp(item->Layout) : std::nullopt;
    return layout && NetCli_Houses::SL_HouseItemLayoutRequest(houseItemDBID, &*layout);
}

std::int32_t CHousesFrame::FindChest() const
{
    for (const HouseItem* item : GetContainerItems(kHouseFurnitureContainer)) {
        const std::int32_t type = FurnitureType(item);
        if (type >= kFirstContainerType && type <= kLastContainerType && !IsHanger(item->ItemDBID) &&
            !IsFlowerPot(RecordOf(item)) && GetStorageSize(item->ItemDBID) > 0)
            return item->ItemDBID;
    }
    return -1;
}

CHousesFrame::SendBack CHousesFrame::SendBackFurniture(std::int32_t houseItemDBID)
{
    const HouseItem* item = MovableFurniture(houseItemDBID);
    const std::int32_t type = item ? FurnitureType(item) : 0;
    const std::int32_t chest = FindChest();
    // A storage, a hanger or a pot keeps what it holds in the house.
    if (!item || chest == -1 || (type >= kFirstContainerType && type <= kLastContainerType) ||
        IsFlowerPot(RecordOf(item)))
        return SendBack::Refused;
    if (!IsContainerLoaded(chest)) {
        m_pendingSendBack = houseItemDBID;
        NetCli_Houses::SL_ItemInfoRequest(chest);
        return SendBack::Sent;
    }
    for (std::int32_t place = 0; place < GetStorageSize(chest); ++place)
        if (!GetStorageItem(chest, place))
            return NetCli_Houses::SL_SwapHouseItem(kHouseFurnitureContainer, item->Pos, chest, place)
                       ? SendBack::Sent
                       : SendBack::Refused;
    return SendBack::ChestFull;
}

bool CHousesFrame::DropIntoPot(std::int32_t kind)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (m_state != State::InHouse || m_openPot == -1 || kind < kPlantSeed || kind > kPlantMagicWater || !cursor ||
        cursor->GetKind() != CursorKind::Bag)
        return false;
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    cursor->Clear();
    return NetCli_Houses::SL_PlantItemRequest(kind, m_openPot, held.position);
}

bool CHousesFrame::SendServantEvent(std::int32_t servantIndex, std::int32_t kind, std::int32_t eventId)
{
    if (!ValidServantIndex(servantIndex) || m_house.Servants[servantIndex].NpcObjectID == 0)
        return false;
    const HouseItem* item = GetStorageItem(kHouseServantContainer, servantIndex);
    return item && NetCli_Houses::SL_ServantEventRequest(item->ItemDBID, kind, eventId);
}

void CHousesFrame::GreetServants()
{
    // The server names no greeting; each servant is given one of its three at random.
    for (std::int32_t index = 0; index < kHouseServantPlaces; ++index)
        SendServantEvent(index, kServantGreetingKind, kFirstServantGreeting + std::rand() % kServantGreetings);
}

bool CHousesFrame::SwapWithHanger(std::int32_t hangerDBID)
{
    if (m_state != State::InHouse || !IsHanger(hangerDBID))
        return false;
    bool sent = true;
    for (std::int32_t place = 0; place < kHangerSuitPlaces; ++place)
        sent = NetCli_Houses::SL_ExchangeEq(hangerDBID, place, place) && sent;
    return NetCli_Houses::SL_ExchangeEq(hangerDBID, kHangerExtraPlace, kHangerExtraSlot) && sent;
}

bool CHousesFrame::StoreBagItem(std::int32_t bagPosition)
{
    if (m_state != State::InHouse || m_openStorage == -1)
        return false;
    const std::int32_t size = GetStorageSize(m_openStorage);
    for (std::int32_t position = 0; position < size; ++position)
        if (!GetStorageItem(m_openStorage, position))
            return NetCli_Houses::SL_SwapBodyHouseItem(bagPosition, position, m_openStorage, 0);
    if (size == 0)
        return false;
    // A full storage keeps the click: were it to go on, the item meant for the chest would be used, a potion drunk.
    SystemMessageAndLine("SYS_HOUSES_STORAGE_FULL");
    return true;
}

void CHousesFrame::DropBagItem(std::int32_t containerDBID, std::int32_t position, std::int32_t, std::int32_t flag)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor || cursor->GetKind() != CursorKind::Bag)
        return;
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    const std::int32_t bagPosition = held.position;
    cursor->Clear();
    NetCli_Houses::SL_SwapBodyHouseItem(bagPosition, position, containerDBID, static_cast<std::uint8_t>(flag));
}

bool CHousesFrame::ClickStoragePlace(std::int32_t containerDBID, std::int32_t position)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (m_state != State::InHouse || !cursor || position < 0 || position >= GetStorageSize(containerDBID))
        return false;
    const HouseItem* stored = GetStorageItem(containerDBID, position);
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    switch (cursor->GetKind()) {
    case CursorKind::Empty:
        if (!stored)
            return false;
        // The cursor keeps the container where other kinds keep their position and the place as its third value:
        // that is how the bag and the deletion read a house item back.
        cursor->SetIconFile(item_window::IconOf(&stored->Item).c_str());
        cursor->PickupHouseItem(stored->Item.ObjID, containerDBID, position);
        return true;
    case CursorKind::Bag:
        // Onto a full place the two change places.
        DropBagItem(containerDBID, position, 0, stored ? 1 : 0);
        return true;
    case CursorKind::House:
        cursor->Clear();
        if (held.position == containerDBID && held.extra1 == position)
            return true;
        return NetCli_Houses::SL_SwapHouseItem(held.position, held.extra1, containerDBID, position);
    default: return false;
    }
}

bool CHousesFrame::TakeStorageItem(std::int32_t containerDBID, std::int32_t position)
{
    const HouseItem* stored = m_state == State::InHouse ? GetStorageItem(containerDBID, position) : nullptr;
    if (!stored)
        return false;
    const std::int32_t bagPosition = CNetGlobal::GetPlayerRole().FindBodyBagSlot(nullptr, false, 1);
    if (bagPosition < 0) {
        SystemMessageAndLine("SYS_BAG_ENOUGH_CAPACITY");
        return false;
    }
    return NetCli_Houses::SL_SwapBodyHouseItem(bagPosition, position, containerDBID, 0);
}

void CHousesFrame::CloseStorage()
{
    m_openStorage = -1;
    if (CItemClipboard* cursor = CItemClipboard::GetInstance(); cursor && cursor->GetKind() == CursorKind::House)
        cursor->Clear();
}

// Queries

std::int32_t CHousesFrame::GetStorageSize(std::int32_t containerDBID) const
{
    const GameObjDbStructEx* record = RecordOf(GetItem(containerDBID));
    return IsItem(record) ? std::max(record->Item.iFurnitureStorageSize, 0) : 0;
}

const HouseItem* CHousesFrame::GetStorageItem(std::int32_t containerDBID, std::int32_t position) const
{
    const auto place = m_places.find({containerDBID, position});
    return place == m_places.end() ? nullptr : GetItem(place->second);
}

HouseItem* CHousesFrame::GetStorageItem(std::int32_t containerDBID, std::int32_t position)
{
    const auto place = m_places.find({containerDBID, position});
    if (place == m_places.end())
        return nullptr;
    const auto item = m_items.find(place->second);
    return item == m_items.end() ? nullptr : &item->second;
}

const HouseItem* CHousesFrame::GetItem(std::int32_t itemDBID) const
{
    const auto item = m_items.find(itemDBID);
    return item == m_items.end() ? nullptr : &item->second;
}

std::vector<const HouseItem*> CHousesFrame::GetContainerItems(std::int32_t containerDBID) const
{
    std::vector<const HouseItem*> items;
    for (auto place = m_places.lower_bound({containerDBID, INT32_MIN});
         place != m_places.end() && place->first.first == containerDBID; ++place)
        if (const HouseItem* item = GetItem(place->second))
            items.push_back(item);
    return items;
}

std::vector<const HouseItem*> CHousesFrame::GetPlacedFurniture() const
{
    std::vector<const HouseItem*> placed;
    for (const HouseItem* item : GetContainerItems(kHouseFurnitureContainer))
        if (item->Layout.Flags & HouseItemLayout::kPlaced)
            placed.push_back(item);
    return placed;
}

std::int32_t CHousesFrame::GetCraftBonus(std::int32_t skill) const
{
    if (m_state != State::InHouse || skill < kFirstCraftSkill || skill > kLastCraftSkill)
        return 0;
    return m_craftBonus[static_cast<std::size_t>(skill - kFirstCraftSkill)];
}

void CHousesFrame::SetCraftBonus(std::int32_t skill, std::int32_t bonus)
{
    if (skill >= kFirstCraftSkill && skill <= kLastCraftSkill)
        m_craftBonus[static_cast<std::size_t>(skill - kFirstCraftSkill)] = bonus;
}

std::int32_t CHousesFrame::GetPlantObject(std::int32_t potDBID) const
{
    for (const HouseItem* item : GetContainerItems(potDBID))
        if (IsSeed(RecordOf(item)))
            return item->Item.ObjID;
    return 0;
}

// The house's figures

void CHousesFrame::RefreshFigures()
{
    if (m_state != State::InHouse) {
        m_figures.Clear();
        return;
    }
    std::vector<HouseFigures::Piece> pieces;
    for (const HouseItem* item : GetPlacedFurniture()) {
        // Only the pieces within the house's space stand; a house that shrinks puts the others out of the world.
        if (item->Pos < 0 || item->Pos >= m_house.Space)
            continue;
        HouseFigures::Piece piece;
        piece.key = item->ItemDBID;
        piece.objectId = item->Item.ObjID;
        piece.layout = item->Layout;
        if (IsFlowerPot(RecordOf(item)))
            piece.plantObjectId = GetPlantObject(item->ItemDBID);
        pieces.push_back(std::move(piece));
    }
    // A servant stands where its own house item is placed, in the model of the NPC it wears.
    for (std::int32_t index = 0; index < kHouseServantPlaces; ++index) {
        const HouseServant& servant = m_house.Servants[index];
        const HouseItem* item = GetStorageItem(kHouseServantContainer, index);
        if (servant.NpcObjectID == 0 || !item || !(item->Layout.Flags & HouseItemLayout::kPlaced))
            continue;
        HouseFigures::Piece piece;
        piece.key = item->ItemDBID;
        piece.objectId = servant.NpcObjectID;
        piece.layout = item->Layout;
        piece.name = housing_text::Plain(FieldText(servant.Name));
        pieces.push_back(std::move(piece));
    }
    m_figures.Update(pieces);
}

bool CHousesFrame::PlacePlant(CUiModel& model, const ItemFieldStruct& pot) const
{
    for (const auto& [itemDBID, item] : m_items) {
        if (item.Item.ObjID != pot.ObjID || item.Item.Serial1 != pot.Serial1 || item.Item.Serial2 != pot.Serial2)
            continue;
        const GameObjDbStructEx* seed = GameData().GetObj(GetPlantObject(itemDBID));
        const GameObjDbStructEx* image = seed ? GameData().GetObj(seed->ImageID) : nullptr;
        if (!IsImage(image) || image->Image.ActWorld.IsEmpty())
            return false;
        model.AttachEntity(HouseFigures::kPlantPoint, image->Image.ActWorld.View(), {});
        return true;
    }
    return false;
}
