#include "game/windows/items/ItemClipboard.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/housing/Houses.h"
#include "game/packets/items/Item.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/BagFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <lua.hpp>

#include <cstring>
#include <vector>

namespace {

CItemClipboard* g_instance = nullptr;

void PlayInterfaceSound(const char* name)
{
    if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance())
        events->PlaySound(name, false, 0.0f, kChannel_Interface, 0);
}

const GameObjDbStructEx* ImageOf(const GameObjDbStructEx* record)
{
    if (!record)
        return nullptr;
    const GameObjDbStructEx* image = GameData().GetObj(record->ImageID);
    return IsImage(image) ? image : nullptr;
}

} // namespace

CItemClipboard::CItemClipboard(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CItemClipboard::~CItemClipboard()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CItemClipboard* CItemClipboard::GetInstance()
{
    return g_instance;
}

// Holding

void CItemClipboard::Pickup(CursorKind kind, std::int32_t id, std::int32_t position)
{
    m_info.id = id;
    m_info.position = position;
    m_kind = kind;
}

void CItemClipboard::PickupBagItem(std::int32_t id, std::int32_t position)
{
    Pickup(CursorKind::Bag, id, position);
    SendUpdate();
}

void CItemClipboard::PickupBagItemEx(std::int32_t id, std::int32_t position, std::int32_t count)
{
    m_info.extra1 = count;
    Pickup(CursorKind::BagSplit, id, position);
    SendUpdate();
}

void CItemClipboard::PickupBankItem(std::int32_t id, std::int32_t position)
{
    Pickup(CursorKind::Bank, id, position);
    SendUpdate();
}

void CItemClipboard::PickupEquipItem(std::int32_t id, std::int32_t position)
{
    Pickup(CursorKind::Equip, id, position);
    SendUpdate();
}

void CItemClipboard::PickupAction(std::int32_t id, std::int32_t position, std::int32_t extra1, std::int32_t extra2)
{
    m_info.extra1 = extra1;
    m_info.extra2 = extra2;
    Pickup(CursorKind::Action, id, position);
    SendUpdate();
}

void CItemClipboard::PickupTradeItem(std::int32_t id, std::int32_t position, std::int32_t extra1)
{
    m_info.extra1 = extra1;
    Pickup(CursorKind::Trade, id, position);
    SendUpdate();
}

void CItemClipboard::PickupSkill(std::int32_t id)
{
    m_info.id = id;
    m_kind = CursorKind::Skill;
    SendUpdate();
}

void CItemClipboard::PickupShopItem(std::int32_t id, std::int32_t position)
{
    Pickup(CursorKind::Shop, id, position);
    SendUpdate();
}

void CItemClipboard::PickupMacro(std::int32_t id)
{
    m_info.id = id;
    m_kind = CursorKind::Macro;
    SendUpdate();
}

void CItemClipboard::PickupEmote(std::int32_t id)
{
    m_info.id = id;
    m_kind = CursorKind::Emote;
    SendUpdate();
}

void CItemClipboard::PickupHouseItem(std::int32_t id, std::int32_t position, std::int32_t container)
{
    m_info.extra1 = container;
    Pickup(CursorKind::House, id, position);
    SendUpdate();
}

void CItemClipboard::PickupTeleport(std::int32_t entry)
{
    m_info.id = entry;
    m_kind = CursorKind::Teleport;
    SendUpdate();
}

void CItemClipboard::PickupGuildBankItem(std::int32_t id, std::int32_t position)
{
    Pickup(CursorKind::GuildBank, id, position);
    SendUpdate();
}

void CItemClipboard::PickupGuildFurniture(std::int32_t id, std::int32_t position)
{
    Pickup(CursorKind::GuildFurniture, id, position);
    SendUpdate();
}

void CItemClipboard::PickupPetEgg(std::int32_t id, std::int32_t position)
{
    Pickup(CursorKind::PetEgg, id, position);
}

void CItemClipboard::PickupSuitSkill(std::int32_t id)
{
    m_info.id = id;
    m_kind = CursorKind::SuitSkill;
    SendUpdate();
}

void CItemClipboard::PickupSuitSkillEquip(std::int32_t id, std::int32_t position)
{
    Pickup(CursorKind::SuitSkillEquip, id, position);
    SendUpdate();
}

void CItemClipboard::PickupSkillPlate(std::int32_t id, std::int32_t position)
{
    Pickup(CursorKind::SkillPlate, id, position);
    SendUpdate();
}

void CItemClipboard::PickupCoolClothBag(std::int32_t index)
{
    m_info.id = index;
    m_kind = CursorKind::CoolClothBag;
    SendUpdate();
}

void CItemClipboard::PickupCoolSuit(std::int32_t id)
{
    m_info.id = id;
    m_kind = CursorKind::CoolSuit;
    SendUpdate();
}

void CItemClipboard::PickupHappyPartner(std::int32_t id, std::int32_t position)
{
    Pickup(CursorKind::HappyPartner, id, position);
    SendUpdate();
}

void CItemClipboard::Clear()
{
    if (m_kind != CursorKind::Empty)
        PlayInterfaceSound(kDropSound);
    m_kind = CursorKind::Empty;
    m_iconFile.clear();
    m_name.clear();
    SendUpdate();
}

ItemFieldStruct* CItemClipboard::HeldItem() const
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    switch (m_kind) {
    case CursorKind::Bag: return role.GetBodyItem(m_info.position);
    case CursorKind::Bank: return role.GetBankItem(m_info.position);
    case CursorKind::Equip: return role.GetEqItem(m_info.position);
    default: return nullptr;
    }
}

void CItemClipboard::UnlockSource()
{
    if (ItemFieldStruct* item = HeldItem())
        item->PendingMark = 0;
}

void CItemClipboard::Update(float /*seconds*/)
{
    if (m_kind != CursorKind::Bag && m_kind != CursorKind::Equip)
        return;
    if (ItemFieldStruct* item = HeldItem())
        item->PendingMark = kLockHeld;
}

void CItemClipboard::SetName(const char* name)
{
    m_name = name ? name : "";
}

void CItemClipboard::SetIconFile(const char* file)
{
    m_iconFile = file ? file : "";
}

void CItemClipboard::SetIconByObject(std::int32_t imageId)
{
    const GameObjDbStructEx* image = CNetGlobal::GetObj(imageId);
    m_iconFile = IsImage(image) ? std::string(image->Image.ActField.View()) : std::string();
}

void CItemClipboard::GetItemInfo(CursorItemInfo& info) const
{
    info = m_info;
}

void CItemClipboard::SendUpdate()
{
    if (m_kind != CursorKind::Empty)
        PlayInterfaceSound(kPickupSound);
    SendWorldEvent("CURSOR_ITEM_UPDATE");
}

const char* CItemClipboard::KindWord(CursorKind kind)
{
    switch (kind) {
    case CursorKind::Bag:
    case CursorKind::BagSplit: return "bag";
    case CursorKind::Bank: return "bank";
    case CursorKind::Equip: return "equip";
    case CursorKind::Trade: return "trade";
    case CursorKind::Action: return "action";
    case CursorKind::Skill: return "skill";
    case CursorKind::Shop: return "shop";
    case CursorKind::Macro: return "macro";
    case CursorKind::Emote: return "emote";
    case CursorKind::Merchant: return "merchant";
    case CursorKind::House: return "house";
    case CursorKind::Teleport: return "teleport";
    case CursorKind::GuildBank: return "guildbank";
    case CursorKind::GuildFurniture: return "guildfurniture";
    case CursorKind::SuitSkill: return "SuitSkill";
    case CursorKind::SuitSkillEquip: return "SuitSkillequip";
    case CursorKind::SkillPlate: return "SkillPlate";
    case CursorKind::CoolClothBag: return "CoolClothBag";
    case CursorKind::CoolSuit: return "CoolSuit";
    case CursorKind::HappyPartner: return "HappyPartner";
    default: return nullptr;
    }
}

void CItemClipboard::DeleteHeldItem()
{
    switch (m_kind) {
    case CursorKind::Bag:
    case CursorKind::Bank:
    case CursorKind::Equip:
        if (const ItemFieldStruct* item = HeldItem(); item) {
            if (m_kind == CursorKind::Bag)
                NetCli_Item::SL_DestroyBodyItem(*item, m_info.position);
            else if (m_kind == CursorKind::Bank)
                NetCli_Item::SL_DestroyBankItem(*item, m_info.position);
            else
                NetCli_Item::SL_DestroyEqItem(*item, m_info.position);
        }
        break;
    case CursorKind::House:
        if (const CHousesFrame* house = CHousesFrame::GetInstance())
            if (const HouseItem* stored = house->GetStorageItem(m_info.position, m_info.extra1))
                NetCli_Houses::SL_DeleteItemRequest(stored->ItemDBID);
        break;
    case CursorKind::CoolClothBag: {
        if (m_info.id < 0 || m_info.id >= kWardrobeSize)
            return;
        const std::int32_t objectId = CNetGlobal::GetPlayerRole().Store().Values10000[m_info.id];
        NetCli_Item::DeleteItemRequest(m_info.id, objectId);
        break;
    }
    default: break;
    }
    Clear();
}

// Lua

void CItemClipboard::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    lua_register(lua, "ItemClipboard_Clear", LuaClear);
    lua_register(lua, "CursorItemType", LuaCursorItemType);
    lua_register(lua, "CursorHasItem", LuaCursorHasItem);
    lua_register(lua, "DeleteCursorItem", LuaDeleteCursorItem);
    lua_register(lua, "GetCursorItemInfo", LuaGetCursorItemInfo);
}

int CItemClipboard::LuaClear(lua_State* /*lua*/)
{
    if (g_instance && !g_instance->IsEmpty())
        g_instance->Clear();
    return 0;
}

int CItemClipboard::LuaCursorItemType(lua_State* lua)
{
    if (!g_instance)
        return 0;
    if (const char* word = KindWord(g_instance->GetKind())) {
        lua_pushstring(lua, word);
        return 1;
    }
    if (const CBagFrame* bag = CBagFrame::GetInstance(); bag && bag->GetUseItemPosition() >= 0) {
        const ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(bag->GetUseItemPosition());
        const GameObjDbStructEx* record = item && item->ObjID != 0 ? GameData().GetObj(item->ObjID) : nullptr;
        if (IsItem(record) && record->Item.ItemType == ItemKind::PetEgg) {
            lua_pushstring(lua, "petegg");
            return 1;
        }
    }
    return 0;
}

int CItemClipboard::LuaCursorHasItem(lua_State* lua)
{
    lua_pushboolean(lua, g_instance && !g_instance->IsEmpty());
    return 1;
}

int CItemClipboard::LuaDeleteCursorItem(lua_State* /*lua*/)
{
    if (g_instance)
        g_instance->DeleteHeldItem();
    return 0;
}

int CItemClipboard::LuaGetCursorItemInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const CursorItemInfo& info = g_instance->m_info;
    switch (g_instance->GetKind()) {
    case CursorKind::Bag:
    case CursorKind::BagSplit:
    case CursorKind::Bank:
    case CursorKind::Equip:
    case CursorKind::Trade:
    case CursorKind::Action:
    case CursorKind::Shop: lua_pushnumber(lua, info.position + 1); return 1;
    case CursorKind::Macro:
    case CursorKind::Emote: lua_pushnumber(lua, info.id + 1); return 1;
    default: return 0;
    }
}

// Shared helpers

std::optional<std::string> GetItemIconFile(const ItemFieldStruct* item)
{
    if (!item)
        return std::nullopt;
    const GameObjDbStructEx* record = CNetGlobal::GetObj(item->ImageObjID != 0 ? item->ImageObjID : item->ObjID);
    const GameObjDbStructEx* image = ImageOf(record);
    if (!image)
        return std::nullopt;
    const std::string_view file = image->Image.ActField.View();
    return std::string(file.empty() ? std::string_view(kDefaultIconFile) : file);
}

std::optional<std::string> GetObjectIconFile(const GameObjDbStructEx* record, bool useDefault)
{
    if (const GameObjDbStructEx* image = ImageOf(record))
        return std::string(image->Image.ActField.View());
    if (useDefault)
        return std::string(kDefaultIconFile);
    return std::nullopt;
}

std::int32_t GetItemSummonImageId(const GameObjDbStructEx* item)
{
    if (!IsItem(item) || item->Item.IncMagic_Onuse == 0)
        return 0;
    const ObjectDataClass& data = GameData();
    const GameObjDbStructEx* collect = data.GetObj(item->Item.IncMagic_Onuse);
    if (!IsMagicCollect(collect) || collect->MagicCollect.Spells[0].MagicBaseID == 0)
        return 0;
    const GameObjDbStructEx* magic = data.GetObj(collect->MagicCollect.Spells[0].MagicBaseID);
    if (!IsMagic(magic) || magic->Magic.SCObjID == 0)
        return 0;
    const GameObjDbStructEx* creature = data.GetObj(magic->Magic.SCObjID);
    return creature ? creature->ImageID : 0;
}

const char* Utf8ToUtf16(const char* source, int* count, char16_t* destination, std::size_t capacity)
{
    static std::vector<char> copy;
    const std::size_t length = source ? std::strlen(source) : 0;
    if (count)
        *count = static_cast<int>(length);
    copy.assign(source ? source : "", (source ? source : "") + length);
    copy.push_back('\0');

    int units = 0;
    const auto emit = [&](char16_t unit) {
        if (destination) {
            if (static_cast<std::size_t>(units) >= capacity)
                return false;
            destination[units] = unit;
        }
        ++units;
        return true;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(copy.data());
    std::size_t at = 0;
    bool full = false;
    while (at < length && !full) {
        const unsigned char lead = bytes[at];
        if (lead == 0)
            break;
        if (lead < 0x80) {
            full = !emit(lead);
            ++at;
            continue;
        }
        if (lead < 0xC0)
            break; // a continuation byte where a character should start
        int more = 5;
        std::uint32_t value = lead - 0xFCu;
        if (lead < 0xE0) {
            more = 1;
            value = lead - 0xC0u;
        } else if (lead < 0xF0) {
            more = 2;
            value = lead - 0xE0u;
        } else if (lead < 0xF8) {
            more = 3;
            value = lead - 0xF0u;
        } else if (lead < 0xFC) {
            more = 4;
            value = lead - 0xF8u;
        }
        const std::size_t leadAt = at++;
        for (; more > 0; --more) {
            if (at >= length || bytes[at] == 0) {
                // The text ends inside the character: the copy is cut before it, and the piece is not shown.
                copy[leadAt] = '\0';
                if (count)
                    *count = units;
                return copy.data();
            }
            const unsigned char next = bytes[at++];
            if (next < 0x80 || next > 0xBF)
                break;
            value = value * 64 + (next - 0x80u);
        }
        if (value < 0x10000) {
            full = !emit(static_cast<char16_t>(value));
            continue;
        }
        const std::uint32_t rest = value - 0x10000;
        if (rest >= 0x100000)
            break;
        if (destination && static_cast<std::size_t>(units) + 2 > capacity)
            break; // half a pair would be worse than none
        emit(static_cast<char16_t>(0xD800 + (rest >> 10)));
        emit(static_cast<char16_t>(0xDC00 + (rest & 0x3FF)));
    }
    if (count)
        *count = units;
    return copy.data();
}
