#include "game/windows/commerce/RuneExchangeFrame.h"

#include "game/packets/items/Item.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "gamedata/role/RoleDataEx.h"

#include <lua.hpp>

#include <vector>

using namespace item_window;

namespace {

CRuneExchangeFrame* g_instance = nullptr;

/// The level range of each band and the warning for an item outside it.
struct LevelBand {
    std::int32_t lowest;
    std::int32_t highest;
    const char* refusal;
};
constexpr LevelBand kBands[] = {
    {31, 50, "RUNE_EXCHANGE_FAILED_06"},
    {51, 80, "RUNE_EXCHANGE_FAILED_12"},
    {81, 100, "RUNE_EXCHANGE_FAILED_11"},
};
constexpr std::int32_t kLowestBandedLevel = 2;

std::int32_t BandOf(std::int32_t level)
{
    for (std::size_t band = 0; band < std::size(kBands); ++band)
        if (level >= kBands[band].lowest && level <= kBands[band].highest)
            return static_cast<std::int32_t>(band);
    return -1;
}

void Lock(std::int32_t position)
{
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->LockItem(position);
}

void Unlock(std::int32_t position)
{
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->UnlockItem(position);
}

int LuaGetListInfo(lua_State* lua)
{
    const std::int32_t index = ZeroBasedArgument(lua, 1);
    lua_pushnumber(lua, index == -1 ? CRuneExchangeFrame::kListInfoBase : index);
    return 1;
}

int LuaGetPlateInfo(lua_State* lua)
{
    std::int32_t index = 0;
    if (!g_instance || !IntArgument(lua, 1, index))
        return 0;
    if (index == 0) {
        lua_pushnumber(lua, g_instance->GetPlateCost());
        return 1;
    }
    if (index < 1 || index > CRuneExchangeFrame::kPlateSize)
        return 0;
    const std::int32_t object = g_instance->GetPlateEntry(index - 1);
    const GameObjDbStructEx* record = object > 0 ? GameData().GetObj(object) : nullptr;
    const GameObjDbStructEx* image = record ? GameData().GetObj(record->ImageID) : nullptr;
    if (!IsImage(image))
        return 0;
    lua_pushstring(lua, std::string(image->Image.ActField.View()).c_str());
    return 1;
}

int LuaPushInPlate(lua_State* lua)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!g_instance || !cursor)
        return 0;
    if (cursor->GetKind() != CursorKind::Bag) {
        Warn("RUNE_EXCHANGE_FAILED_10");
        return 0;
    }
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    // The plate locks what it takes; anything else goes back to the bag free.
    const bool onPlate = [&] {
        for (std::int32_t i = 0; i < CRuneExchangeFrame::kPlateSize; ++i)
            if (g_instance->GetPlatePos(i) == held.position)
                return true;
        return false;
    }();
    if (!onPlate)
        cursor->UnlockSource();
    cursor->Clear();
    if (g_instance->CanAcceptItem(held.id, held.position))
        g_instance->SetPlateEntry(ZeroBasedArgument(lua, 1), held.id, held.position);
    return 0;
}

int LuaDelPlateItem(lua_State* lua)
{
    if (g_instance)
        g_instance->SetPlateEntry(ZeroBasedArgument(lua, 1), 0, -1);
    return 0;
}

int LuaExchangeOk(lua_State* lua)
{
    std::int32_t type = 0;
    lua_pushboolean(lua, g_instance && IntArgument(lua, 1, type) && g_instance->Exchange(type));
    return 1;
}

int LuaCloseRuneExchange(lua_State*)
{
    if (g_instance)
        g_instance->Close();
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"RuneExchangeGetListInfo", LuaGetListInfo}, {"RuneExchangeGetPlateInfo", LuaGetPlateInfo},
    {"RuneExchangePushInPlate", LuaPushInPlate}, {"RuneExchangeDelPlateItem", LuaDelPlateItem},
    {"RuneExchangeOk", LuaExchangeOk},           {"CloseRuneExchange", LuaCloseRuneExchange},
};

} // namespace

CRuneExchangeFrame::CRuneExchangeFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CRuneExchangeFrame::~CRuneExchangeFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CRuneExchangeFrame* CRuneExchangeFrame::GetInstance()
{
    return g_instance;
}

void CRuneExchangeFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CRuneExchangeFrame::OnLeaveWorld()
{
    // The bag goes with the world: nothing is left to unlock, and the server forgets the plate.
    m_plate = {};
    m_band = -1;
    m_npc = -1;
    m_open = false;
}

void CRuneExchangeFrame::Update(float /*seconds*/)
{
    if (m_npc == -1 || !g_pGameMain || g_pGameMain->GetDistanceToSprite(m_npc) <= kReach)
        return;
    // Said once: the scripts answer by closing.
    m_npc = -1;
    SendWorldEvent("RUNE_EXCHANGE_FRAME_CLOSE");
}

void CRuneExchangeFrame::Open(std::int32_t npc)
{
    m_npc = npc;
    m_open = true;
    SendWorldEvent("RUNE_EXCHANGE_FRAME_OPEN");
}

void CRuneExchangeFrame::Close()
{
    const bool wasOpen = m_open;
    m_open = false;
    m_npc = -1;
    // What stayed on the plate is free again and must not be exchanged by a later plate.
    EmptyPlate();
    if (wasOpen)
        NetCli_Item::SL_CloseRuneExchange();
}

void CRuneExchangeFrame::EmptyPlate()
{
    for (PlateEntry& entry : m_plate)
        if (entry.objectId != 0)
            Unlock(entry.position);
    m_plate = {};
    m_band = -1;
}

std::int32_t CRuneExchangeFrame::GetPlateCost() const
{
    std::int32_t counted = 0;
    std::int64_t cost = 0;
    for (const PlateEntry& entry : m_plate) {
        const GameObjDbStructEx* record = entry.objectId != 0 ? GameData().GetObj(entry.objectId) : nullptr;
        if (!record)
            continue;
        const std::int64_t tens = record->LimitLv / 10;
        cost += (tens * tens + 5) * 1000;
        ++counted;
    }
    return counted < kLeastItems ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(cost, INT32_MAX));
}

std::int32_t CRuneExchangeFrame::GetPlateEntry(std::int32_t index) const
{
    if (index == -1) {
        std::int32_t occupied = 0;
        for (const PlateEntry& entry : m_plate)
            occupied += entry.objectId != 0 ? 1 : 0;
        return occupied;
    }
    if (index < 0 || index >= kPlateSize)
        return -1;
    const PlateEntry& entry = m_plate[static_cast<std::size_t>(index)];
    return entry.objectId != 0 ? entry.objectId : -1;
}

bool CRuneExchangeFrame::HasPosition(std::int32_t position) const
{
    for (const PlateEntry& entry : m_plate)
        if (entry.objectId != 0 && entry.position == position)
            return true;
    return false;
}

void CRuneExchangeFrame::SetPlateEntry(std::int32_t index, std::int32_t objectId, std::int32_t position)
{
    if (index >= 0 && index < kPlateSize) {
        PlateEntry& entry = m_plate[static_cast<std::size_t>(index)];
        if (objectId != 0 && HasPosition(position)) {
            Warn("RUNE_EXCHANGE_FAILED_02");
            return;
        }
        if (entry.objectId != 0)
            Unlock(entry.position);
        entry = {objectId, position};
        if (objectId != 0)
            Lock(position);
        SendWorldEvent("RUNE_EXCHANGE_PLATE");
    }
    if (GetPlateEntry(-1) == 0)
        m_band = -1;
}

bool CRuneExchangeFrame::CanAcceptItem(std::int32_t objectId, std::int32_t position)
{
    const GameObjDbStructEx* record = GameData().GetObj(objectId);
    if (!record)
        return false;
    const ItemFieldStruct* item = position >= 0 && position < CBagFrame::kPositionCount
                                      ? CNetGlobal::GetPlayerRole().GetBodyItem(position)
                                      : nullptr;
    if (record->Rare != kAcceptedRare || !item || item->ObjID != objectId || CheckItemDissolve(nullptr, item)) {
        Warn("RUNE_EXCHANGE_FAILED_01");
        return false;
    }
    const std::int32_t level = record->LimitLv;
    if (m_band == -1) {
        m_band = BandOf(level);
        if (m_band == -1) {
            Warn("RUNE_EXCHANGE_FAILED_01");
            return false;
        }
        return true;
    }
    const LevelBand& band = kBands[static_cast<std::size_t>(m_band)];
    if (level >= band.lowest && level <= band.highest)
        return true;
    Warn(level < kLowestBandedLevel ? "RUNE_EXCHANGE_FAILED_01" : band.refusal);
    return false;
}

bool CRuneExchangeFrame::Exchange(std::int32_t type)
{
    std::vector<std::int32_t> positions;
    for (const PlateEntry& entry : m_plate)
        if (entry.position != -1)
            positions.push_back(entry.position);
    if (static_cast<std::int32_t>(positions.size()) < kLeastItems) {
        Warn("RUNE_EXCHANGE_FAILED_08");
        return false;
    }
    return NetCli_Item::SL_RuneExchange(type, positions);
}

void CRuneExchangeFrame::UpdatePlate()
{
    m_plate = {};
    m_band = -1;
    SendWorldEvent("RUNE_EXCHANGE_PLATE");
}

std::int32_t CRuneExchangeFrame::GetPlatePos(std::int32_t index) const
{
    if (index < 0 || index >= kPlateSize)
        return -1;
    return m_plate[static_cast<std::size_t>(index)].position;
}
