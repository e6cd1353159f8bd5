// The bag window's attribute gamble: a weapon or armor with at least four inherent abilities is placed, up to three
// of its ability positions are locked, and each roll spins a wheel of 24 abilities that stops on the new one.

#include "game/windows/items/BagFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/items/Item.h"
#include "game/shell/GameMain.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/SysKeyValueStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

using namespace item_window;

namespace {

constexpr std::size_t kAbilityPositions = 6;
constexpr std::int32_t kMinAbilities = 4;
constexpr std::int32_t kLockPositions = 7;
constexpr std::int32_t kCountedLockBits = 0x3F;
constexpr int kMostLocks = 3;
/// Where the k-th collected ability goes on the wheel, so that neighbours come from far apart in the table.
constexpr std::array<std::size_t, CBagFrame::kGamblePrizeCount> kWheelOrder = {
    0, 12, 6, 18, 2, 14, 8, 20, 4, 16, 10, 22, 1, 13, 7, 19, 3, 15, 9, 21, 5, 17, 11, 23};
/// Treasures within treasures are followed this deep.
constexpr int kDeepestTreasure = 8;
constexpr std::array<const char*, 8> kStepWords = {"NoItem", "Ready",   "Roll",   "Rolling",
                                                   "Stop",   "Stoping", "Result", "Exchange"};
constexpr std::array<const char*, 9> kResultWords = {
    "OK",           "Failed",     "DataError",      "LockCountError", "AttributeCountError",
    "TableIDError", "MoneyError", "TableDataError", "LockItemError"};

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

CBagFrame* Bag()
{
    return CBagFrame::GetInstance();
}

const GameObjDbStructEx* AbilityRecord(std::int16_t inherent)
{
    if (inherent == 0)
        return nullptr;
    const GameObjDbStructEx* record = GameData().GetObj(kAbilityIdBase + inherent);
    return IsAddPower(record) ? record : nullptr;
}

/// The trailing run of the letters of roman numerals, as in "Strength IV"; empty when the name ends otherwise.
std::string_view Numeral(std::string_view name)
{
    std::size_t start = name.size();
    while (start > 0 && std::string_view("CILVX").find(name[start - 1]) != std::string_view::npos)
        --start;
    return name.substr(start);
}

std::string_view AbilityIcon(const GameObjDbStructEx& record)
{
    const GameObjDbStructEx* image = GameData().GetObj(record.ImageID);
    return IsImage(image) ? image->Image.ActField.View() : std::string_view();
}

/// Icon file, name, numeral, ability id and level.
int PushAbility(lua_State* lua, const GameObjDbStructEx& record)
{
    const std::string name = GetDisplayName(&record);
    PushView(lua, AbilityIcon(record));
    lua_pushstring(lua, name.c_str());
    PushView(lua, Numeral(name));
    lua_pushnumber(lua, record.GUID);
    lua_pushnumber(lua, record.AddPower.StandardAbility_Lv);
    return 5;
}

int LockStones()
{
    const std::int32_t stone = GameData().GetSysKeyValueStruct().GamebleItemState_LockItemID;
    return stone != 0 ? Role().CountBodyItemMin1(stone) : 0;
}

void DebugChat(const std::string& text)
{
    if (g_pGameMain && g_pGameMain->IsDebugMsgEnabled())
        g_pGameMain->SendChatSystemMessage(text.c_str());
}

/// Collects until the wheel is full. Each treasure is opened once: one that holds itself, or many that hold one
/// another, would otherwise be followed without end.
void CollectAbilities(const GameObjDbStructEx* treasure, int depth, std::vector<std::int32_t>& opened,
                      std::vector<std::int32_t>& abilities)
{
    if (!IsKind(treasure, ObjectKind::Treasure) || depth > kDeepestTreasure ||
        std::find(opened.begin(), opened.end(), treasure->GUID) != opened.end())
        return;
    opened.push_back(treasure->GUID);
    for (const TreasureEntry& entry : treasure->Treasure.Entries()) {
        if (abilities.size() >= CBagFrame::kGamblePrizeCount)
            return;
        const GameObjDbStructEx* record = GameData().GetObj(entry.TreasureItem);
        if (IsAddPower(record))
            abilities.push_back(record->GUID);
        else
            CollectAbilities(record, depth + 1, opened, abilities);
    }
}

int LuaGambleClose(lua_State*)
{
    if (CBagFrame* bag = Bag())
        bag->LeaveGamble();
    return 0;
}

int LuaGamblePickupItem(lua_State*)
{
    if (CBagFrame* bag = Bag())
        bag->GamblePickupItem();
    return 0;
}

int LuaGambleGetItemInfo(lua_State* lua)
{
    const CBagFrame* bag = Bag();
    const ItemFieldStruct* item = bag ? NonEmpty(Role().GetBodyItem(bag->GetGamblePosition())) : nullptr;
    const GameObjDbStructEx* record = RecordOf(item);
    if (!record) {
        lua_pushstring(lua, "");
        lua_pushstring(lua, "");
        return 2;
    }
    PushView(lua, IconFileOf(*item, record));
    lua_pushstring(lua, GetDisplayName(record).c_str());
    lua_pushnumber(lua, bag->GetGamblePosition() + 1);
    lua_pushnumber(lua, bag->GetGambleCost());
    lua_pushnumber(lua, bag->GetGambleDiscountedCost());
    return 5;
}

int LuaGambleGetLockCount(lua_State* lua)
{
    lua_pushnumber(lua, LockStones());
    return 1;
}

int LuaGambleGetAttributeInfo(lua_State* lua)
{
    const CBagFrame* bag = Bag();
    std::int32_t position = 0;
    const ItemFieldStruct* item = bag ? NonEmpty(Role().GetBodyItem(bag->GetGamblePosition())) : nullptr;
    if (!item || !IntArgument(lua, 1, position) || position < 1 ||
        position > static_cast<std::int32_t>(kAbilityPositions))
        return 0;
    const GameObjDbStructEx* ability = AbilityRecord(item->Inherent[position - 1]);
    return ability ? PushAbility(lua, *ability) : 0;
}

int LuaGambleGetPrizeInfo(lua_State* lua)
{
    const CBagFrame* bag = Bag();
    std::int32_t index = 0;
    if (!bag || !IntArgument(lua, 1, index) || index < 1 ||
        index > static_cast<std::int32_t>(bag->GetGamblePrizes().size()))
        return 0;
    const GameObjDbStructEx* ability = GameData().GetObj(bag->GetGamblePrizes()[static_cast<std::size_t>(index - 1)]);
    if (!IsAddPower(ability) || !IsImage(GameData().GetObj(ability->ImageID)))
        return 0;
    return PushAbility(lua, *ability);
}

int LuaGambleRoll(lua_State*)
{
    if (CBagFrame* bag = Bag())
        bag->GambleRoll();
    return 0;
}

int LuaGambleStop(lua_State*)
{
    if (CBagFrame* bag = Bag())
        bag->GambleStop();
    return 0;
}

int LuaGambleStoped(lua_State*)
{
    if (CBagFrame* bag = Bag())
        bag->GambleStopped();
    return 0;
}

int LuaGambleGetResult(lua_State* lua)
{
    const CBagFrame* bag = Bag();
    lua_pushnumber(lua, bag ? bag->GetGambleResultPosition() : 0);
    lua_pushnumber(lua, bag ? bag->GetGambleResultIndex() : 0);
    return 2;
}

int LuaGambleExchange(lua_State*)
{
    if (CBagFrame* bag = Bag())
        bag->GambleExchange();
    return 0;
}

int LuaGambleGiveUp(lua_State*)
{
    if (CBagFrame* bag = Bag())
        bag->GambleGiveUp();
    return 0;
}

int LuaGambleClearItem(lua_State*)
{
    if (CBagFrame* bag = Bag())
        bag->ClearGambleItem();
    return 0;
}

int LuaGambleGetStep(lua_State* lua)
{
    const CBagFrame* bag = Bag();
    lua_pushstring(lua, kStepWords[static_cast<std::size_t>(bag ? bag->GetGambleStep() : CBagFrame::GambleStep{})]);
    return 1;
}

int LuaGambleSetLockFlag(lua_State* lua)
{
    std::int32_t position = 0;
    if (CBagFrame* bag = Bag(); bag && IntArgument(lua, 1, position))
        bag->SetGambleLock(position, lua_toboolean(lua, 2) != 0);
    return 0;
}

int LuaGambleGetLockFlag(lua_State* lua)
{
    const CBagFrame* bag = Bag();
    std::int32_t position = 0;
    if (!bag || !IntArgument(lua, 1, position) || position < 1 || position > kLockPositions)
        return 0;
    lua_pushboolean(lua, (bag->GetGambleLocks() >> (position - 1) & 1) != 0);
    return 1;
}

} // namespace

void CBagFrame::RegisterGambleFunctions(lua_State* lua)
{
    static constexpr luaL_Reg kFunctions[] = {
        {"Gamble_Close", LuaGambleClose},
        {"Gamble_PickupItem", LuaGamblePickupItem},
        {"Gamble_GetItemInfo", LuaGambleGetItemInfo},
        {"Gamble_GetLockCount", LuaGambleGetLockCount},
        {"Gamble_GetAttributeInfo", LuaGambleGetAttributeInfo},
        {"Gamble_GetPrizeInfo", LuaGambleGetPrizeInfo},
        {"Gamble_Roll", LuaGambleRoll},
        {"Gamble_Stop", LuaGambleStop},
        {"Gamble_Stoped", LuaGambleStoped},
        {"Gamble_GetResult", LuaGambleGetResult},
        {"Gamble_Exchange", LuaGambleExchange},
        {"Gamble_GiveUp", LuaGambleGiveUp},
        {"Gamble_ClearItem", LuaGambleClearItem},
        {"Gamble_GetStep", LuaGambleGetStep},
        {"Gamble_SetLockFlag", LuaGambleSetLockFlag},
        {"Gamble_GetLockFlag", LuaGambleGetLockFlag},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CBagFrame::ResetGamble()
{
    m_gambleStep = GambleStep::NoItem;
    m_gamblePosition = -1;
    m_gambleCost = m_gambleDiscountedCost = 0;
    m_gamblePrizes.clear();
    m_gambleLocks = 0;
    m_gambleIgnoreAnswer = false;
    m_gambleNpc = -1;
}

void CBagFrame::UpdateGamble()
{
    if (m_gamblePosition >= 0) {
        ItemFieldStruct* item = NonEmpty(Role().GetBodyItem(m_gamblePosition));
        if (!RecordOf(item))
            m_gamblePosition = -1;
        else if (item->PendingMark == 0)
            item->PendingMark = CItemClipboard::kLockHeld;
    }
    if (m_gambleNpc >= 0 && g_pGameMain && g_pGameMain->GetDistanceToSprite(m_gambleNpc) > kGambleReach)
        SendWorldEvent("GAMBLE_CLOSE");
}

int CBagFrame::GambleLockedCount() const
{
    return std::popcount(static_cast<std::uint32_t>(m_gambleLocks & kCountedLockBits));
}

// The server's answers

void CBagFrame::OpenGamble(std::int32_t npc)
{
    m_gambleNpc = npc;
    SendWorldEvent("GAMBLE_OPEN");
}

void CBagFrame::CloseGamble()
{
    if (m_gambleNpc < 0)
        return;
    m_gambleNpc = -1;
    SendWorldEvent("GAMBLE_CLOSE");
}

void CBagFrame::OnGambleStateResult(std::int32_t tableId, std::int32_t statePosition, std::int32_t stateId,
                                    std::int32_t result)
{
    m_gambleTableId = tableId;
    m_gambleStatePosition = statePosition;
    m_gambleStateId = stateId;
    m_gambleResult = result;
    m_gambleStep = GambleStep::Rolling;
    BuildGamblePrizeList(tableId);
}

void CBagFrame::OnGambleExchanged(bool exchanged)
{
    if (m_gamblePosition < 0) {
        m_gambleStep = GambleStep::NoItem;
        return;
    }
    if (m_gambleIgnoreAnswer)
        return;
    m_gambleStep = GambleStep::Ready;
    m_gamblePrizes.clear();
    CheckGambleItem(m_gamblePosition);
    SendWorldEvent(exchanged ? "GAMBLE_ITEM_EXCHANGED" : "GAMBLE_ITEM_CHANGED");
}

// The item and the wheel

bool CBagFrame::CheckGambleItem(std::int32_t position)
{
    const ItemFieldStruct* item = NonEmpty(Role().GetBodyItem(position));
    const GameObjDbStructEx* record = RecordOf(item);
    if (!IsWeapon(record) && !IsArmor(record)) {
        Warn("SYS_GAMBLE_FAIL2");
        return false;
    }
    std::int32_t sum = 0, count = 0, largest = 0, second = 0;
    for (const std::int16_t inherent : item->Inherent) {
        const GameObjDbStructEx* ability = AbilityRecord(inherent);
        if (!ability)
            continue;
        const std::int32_t level = ability->AddPower.StandardAbility_Lv;
        sum += level;
        ++count;
        if (level > largest) {
            second = largest;
            largest = level;
        } else if (level > second) {
            second = level;
        }
    }
    if (count < kMinAbilities) {
        Warn("SYS_GAMBLE_FAIL2");
        return false;
    }
    m_gambleLevel = (sum - largest - second) / 4;
    DebugChat(FormatText("Gamble_PickupItem BagItemIndex=%d AttributeLv=%d", position, m_gambleLevel));
    GetGambleItemStateCost(record->Rare, m_gambleLevel, record->LimitLv, m_gambleCost, m_gambleDiscountedCost);
    return true;
}

void CBagFrame::BuildGamblePrizeList(std::int32_t tableId)
{
    m_gamblePrizes.clear();
    const auto& table = GameData().GetTables().gambles;
    if (tableId < 0 || tableId >= static_cast<std::int32_t>(table.size()))
        return;
    std::vector<std::int32_t> opened;
    std::vector<std::int32_t> abilities;
    CollectAbilities(GameData().GetObj(table[static_cast<std::size_t>(tableId)].TreasureID), 0, opened, abilities);
    // A table of fewer than 24 leaves the rest of the wheel empty; the scripts get nothing for those places.
    m_gamblePrizes.assign(kGamblePrizeCount, 0);
    for (std::size_t k = 0; k < std::min(abilities.size(), kGamblePrizeCount); ++k)
        m_gamblePrizes[kWheelOrder[k]] = abilities[k];
    SendWorldEvent("GAMBLE_ITEM_CHANGED");
}

// The player's steps

void CBagFrame::LeaveGamble()
{
    if (m_gambleNpc < 0)
        return;
    m_gambleNpc = -1;
    NetCli_Item::SL_GambleClose();
}

void CBagFrame::GamblePickupItem()
{
    if (m_gambleStep != GambleStep::NoItem && m_gambleStep != GambleStep::Ready && m_gambleStep != GambleStep::Result)
        return;
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor)
        return;
    if (cursor->IsEmpty()) {
        cursor->Clear();
        const std::int32_t placed = m_gamblePosition;
        ClearGambleItem();
        if (placed >= 0)
            PickupItem(placed);
        return;
    }
    if (cursor->GetKind() != CursorKind::Bag) {
        Warn("SYS_GAMBLE_FAIL1");
        cursor->Clear();
        return;
    }
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    cursor->Clear();
    ClearGambleItem();
    if (!CheckGambleItem(held.position))
        return;
    m_gamblePosition = held.position;
    m_gambleStep = GambleStep::Ready;
    SendWorldEvent("GAMBLE_ITEM_CHANGED");
}

void CBagFrame::ClearGambleItem()
{
    if (m_gamblePosition >= 0) {
        if (ItemFieldStruct* item = Role().GetBodyItem(m_gamblePosition)) {
            if (item->PendingMark == CItemClipboard::kLockHeld)
                item->PendingMark = 0;
            if (item->PendingMark == kGambleLock) {
                m_gambleIgnoreAnswer = true;
                NetCli_Item::SL_GambleExchange(true);
            }
        }
    }
    m_gambleLocks = 0;
    m_gambleCost = m_gambleDiscountedCost = 0;
    m_gamblePosition = -1;
    m_gamblePrizes.clear();
    m_gambleStep = GambleStep::NoItem;
    SendWorldEvent("GAMBLE_ITEM_CHANGED");
}

void CBagFrame::SetGambleLock(std::int32_t position, bool on)
{
    if ((m_gambleStep != GambleStep::Ready && m_gambleStep != GambleStep::Result) || position < 1 ||
        position > kLockPositions)
        return;
    if (on && GambleLockedCount() >= kMostLocks) {
        Warn("SYS_GAMBLE_FAIL3");
        return;
    }
    const std::int32_t bit = 1 << (position - 1);
    m_gambleLocks = on ? m_gambleLocks | bit : m_gambleLocks & ~bit;
    SendWorldEvent("GAMBLE_ITEM_CHANGED");
}

void CBagFrame::GambleRoll()
{
    if ((m_gambleStep != GambleStep::Ready && m_gambleStep != GambleStep::Result) || m_gamblePosition < 0)
        return;
    const ItemFieldStruct* item = NonEmpty(Role().GetBodyItem(m_gamblePosition));
    if (!item)
        return;
    const std::int32_t price = m_gambleStep == GambleStep::Result ? m_gambleDiscountedCost : m_gambleCost;
    if (LockStones() < GambleLockedCount()) {
        Warn("SYS_GAMBLE_FAIL4");
    } else if (Role().GetMoney() < price) {
        Warn("SYS_GAMBLE_FAIL5");
    } else {
        const ItemFieldStruct copy = *item;
        // A roll that did not go out gets no answer: the step stays, as for a refusal.
        if (NetCli_Item::SL_GambleItemStateRequest(-1, m_gamblePosition, copy, m_gambleLocks)) {
            m_gambleStep = GambleStep::Roll;
            return;
        }
    }
    SendWorldEvent("GAMBLE_ITEM_CHANGED");
}

void CBagFrame::GambleStop()
{
    if (m_gambleStep != GambleStep::Rolling)
        return;
    m_gambleStep = GambleStep::Stop;
    const bool named = m_gambleResult >= 0 && m_gambleResult < static_cast<std::int32_t>(kResultWords.size());
    DebugChat(FormatText("R_GamebleItemStateResult TableID=%d StatePos=%d StateID=%d Result=%s", m_gambleTableId,
                         m_gambleStatePosition, m_gambleStateId,
                         named ? kResultWords[static_cast<std::size_t>(m_gambleResult)] : ""));
    if (m_gambleResult != 0) {
        m_gambleStep = GambleStep::Ready;
        m_gamblePrizes.clear();
        SendWorldEvent("GAMBLE_RESULT_FAILED");
        SendWorldEvent("GAMBLE_ITEM_CHANGED");
        return;
    }
    m_gambleStep = GambleStep::Stopping;
    const auto found = std::find(m_gamblePrizes.begin(), m_gamblePrizes.end(), m_gambleStateId);
    m_gambleResultIndex =
        found == m_gamblePrizes.end() ? 1 : static_cast<std::int32_t>(found - m_gamblePrizes.begin()) + 1;
    m_gambleResultPosition = m_gambleStatePosition + 1;
    SendWorldEvent("GAMBLE_RESULT_OK");
}

void CBagFrame::GambleStopped()
{
    if (m_gambleStep == GambleStep::Stopping)
        m_gambleStep = GambleStep::Result;
}

void CBagFrame::GambleExchange()
{
    if (m_gambleStep != GambleStep::Result)
        return;
    // Without the request the result stays to be taken or given up.
    if (!NetCli_Item::SL_GambleExchange(false))
        return;
    m_gambleStep = GambleStep::Exchange;
    m_gambleIgnoreAnswer = false;
}

void CBagFrame::GambleGiveUp()
{
    if (m_gambleStep != GambleStep::Result)
        return;
    m_gambleIgnoreAnswer = true;
    NetCli_Item::SL_GambleExchange(true);
    m_gambleStep = GambleStep::Ready;
    m_gamblePrizes.clear();
    SendWorldEvent("GAMBLE_ITEM_CHANGED");
}
