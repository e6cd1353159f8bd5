#include "game/windows/character/PartnerFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/character/CultivatePet.h"
#include "game/packets/items/Item.h"
#include "game/shell/GameMain.h"
#include "game/windows/character/PetBook.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/DataTables.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

CUI_PartnerFrame* g_instance = nullptr;

constexpr std::int32_t kBuffEffectType = 169;
/// Where the partner's use effect keeps the other values that its buff shows.
constexpr std::size_t kBuffValueOffset = 908;
constexpr std::size_t kBuffFlagsOffset = 209;

PlayerStore& Store()
{
    return CNetGlobal::GetPlayerRole().Store();
}

std::int32_t IntArgument(lua_State* lua, int argument)
{
    return UiLuaIntegerOr(lua, argument, 0);
}

/// The four item words that a partner of the second list keeps: the ones at bytes 32, 36, 40 and 44.
std::array<std::int32_t, 4> ItemWords(const ItemFieldStruct& item)
{
    std::array<std::int32_t, 4> words{};
    std::memcpy(words.data(), reinterpret_cast<const std::uint8_t*>(&item) + offsetof(ItemFieldStruct, Inherent),
                sizeof words);
    return words;
}

/// The partner list type of a bag item, or 0 when it is no partner item.
std::int32_t PartnerTypeOf(const ItemFieldStruct* item)
{
    if (!item || ItemFieldIsEmpty(*const_cast<ItemFieldStruct*>(item)))
        return 0;
    const GameObjDbStructEx* record = GameData().GetObj(item->ObjID);
    if (!IsPlainItem(record))
        return 0;
    const std::int32_t type = record->Item.ExBagType;
    return type == 1 || type == 2 ? type : 0;
}

ItemFieldStruct* BagItem(std::int32_t position)
{
    return position >= 0 && position < static_cast<std::int32_t>(PlayerStore::kBodyCount)
               ? CNetGlobal::GetPlayerRole().GetBodyItem(position)
               : nullptr;
}

void ChatText(const char* text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text, "");
}

const char* Text(std::string_view key)
{
    return GameData().GetString(key);
}

/// The magic that a partner's use effect casts first.
const GameObjDbStructEx* UseEffectMagic(const GameObjDbStructEx* partner)
{
    const GameObjDbStructEx* collect = IsItem(partner) ? GameData().GetObj(partner->Item.IncMagic_Onuse) : nullptr;
    if (!IsMagicCollect(collect))
        return nullptr;
    const GameObjDbStructEx* magic = GameData().GetObj(collect->MagicCollect.Spells[0].MagicBaseID);
    return IsMagic(magic) ? magic : nullptr;
}

// ---- Lua

int LuaCanAddToPartner(lua_State* lua)
{
    const bool can = PartnerTypeOf(BagItem(UiLuaZeroBased(lua, 1))) != 0;
    if (!can)
        if (CItemClipboard* cursor = CItemClipboard::GetInstance())
            cursor->Clear();
    lua_pushboolean(lua, can);
    return 1;
}

int LuaAddPartner(lua_State* lua)
{
    if (CUI_PartnerFrame* frame = CUI_PartnerFrame::GetInstance())
        frame->AddPartner(UiLuaZeroBased(lua, 1));
    return 0;
}

int LuaRemovePartner(lua_State* lua)
{
    if (CUI_PartnerFrame* frame = CUI_PartnerFrame::GetInstance())
        frame->RemovePartner(IntArgument(lua, 1), UiLuaZeroBased(lua, 2));
    return 0;
}

int LuaGetPartnerCount(lua_State* lua)
{
    lua_pushnumber(lua, CUI_PartnerFrame::GetInstance() ? CUI_PartnerFrame::GetCount(IntArgument(lua, 1)) : 0);
    return 1;
}

int LuaCallPartner(lua_State* lua)
{
    if (CUI_PartnerFrame* frame = CUI_PartnerFrame::GetInstance())
        frame->UsePartner(IntArgument(lua, 1), UiLuaZeroBased(lua, 2));
    return 0;
}

int LuaGetPartnerInfo(lua_State* lua)
{
    const std::int32_t type = IntArgument(lua, 1);
    const std::int32_t index = UiLuaZeroBased(lua, 2);
    const GameObjDbStructEx* record = CUI_PartnerFrame::GetPartnerObject(type, index);
    lua_pushstring(lua, record ? GetObjectIconFile(record, true).value_or(kDefaultIconFile).c_str() : "");
    lua_pushnumber(lua, record ? CUI_PartnerFrame::GetPartnerId(type, index) : -1);
    lua_pushstring(lua, record ? GetDisplayName(record).c_str() : "");
    std::array<std::int32_t, 4> words{-1, -1, -1, -1};
    if (record && type == 2)
        std::copy_n(Store().Partners2[index].ItemWords, words.size(), words.begin());
    for (const std::int32_t word : words)
        lua_pushnumber(lua, word);
    return 7;
}

int LuaPickPartner(lua_State* lua)
{
    if (CUI_PartnerFrame* frame = CUI_PartnerFrame::GetInstance())
        frame->PickPartner(IntArgument(lua, 1), UiLuaZeroBased(lua, 2));
    return 0;
}

int LuaGetPartnerBuff(lua_State* lua)
{
    const std::int32_t type = IntArgument(lua, 1);
    const GameObjDbStructEx* magic =
        type == 2 ? UseEffectMagic(CUI_PartnerFrame::GetPartnerObject(type, UiLuaZeroBased(lua, 2))) : nullptr;
    if (!magic)
        return 0;
    std::int32_t largest = 0;
    const AbilityBlock& effects = magic->Magic.Ability;
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i)
        if (effects.EqType[i] == kBuffEffectType)
            largest = std::max(largest, effects.EqTypeValue[i]);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(magic);
    std::int32_t value = 0;
    std::memcpy(&value, bytes + kBuffValueOffset, sizeof value);
    const std::uint8_t flags = bytes[kBuffFlagsOffset];
    lua_pushnumber(lua, largest);
    lua_pushnumber(lua, value);
    lua_pushboolean(lua, (flags & (1u << 4)) != 0);
    lua_pushboolean(lua, (flags & (1u << 5)) != 0);
    return 4;
}

int LuaAddPetCollection(lua_State* lua)
{
    NetCli_CultivatePet::SL_AddPetCollectionRequest(
        static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{IntArgument(lua, 1)} - 1, INT32_MIN)));
    return 0;
}

int LuaIsCanAddPetCollection(lua_State* lua)
{
    const std::int32_t id = IntArgument(lua, 1);
    const std::vector<std::int32_t>& book = GameData().GetTables().petBook;
    bool notCollected = true;
    if (const auto listed = std::ranges::find(book, id); listed != book.end())
        notCollected = !CUI_PetBook::IsCollected(static_cast<std::int32_t>(listed - book.begin()));
    lua_pushboolean(lua, false);
    lua_pushboolean(lua, notCollected);
    return 2;
}

constexpr luaL_Reg kFunctions[] = {
    {"PartnerFrame_CanAddToPartner", LuaCanAddToPartner},
    {"PartnerFrame_AddPartner", LuaAddPartner},
    {"PartnerFrame_RemovePartner", LuaRemovePartner},
    {"PartnerFrame_GetPartnerCount", LuaGetPartnerCount},
    {"PartnerFrame_CallPartner", LuaCallPartner},
    {"PartnerFrame_GetPartnerInfo", LuaGetPartnerInfo},
    {"PartnerFrame_PickPartner", LuaPickPartner},
    {"PartnerFrame_GetPartnerBuff", LuaGetPartnerBuff},
    {"PartnerFrame_AddPetCollection", LuaAddPetCollection},
    {"PartnerFrame_IsCanAddPetColletcion", LuaIsCanAddPetCollection},
};

} // namespace

CUI_PartnerFrame::CUI_PartnerFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CUI_PartnerFrame::~CUI_PartnerFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_PartnerFrame* CUI_PartnerFrame::GetInstance()
{
    return g_instance;
}

void CUI_PartnerFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CUI_PartnerFrame::OnLeaveWorld()
{
    ClearPending();
}

void CUI_PartnerFrame::OnGameServerConnected()
{
    ClearPending();
}

// ---- the lists

std::int32_t CUI_PartnerFrame::GetCount(std::int32_t type)
{
    // The counts come from the server; the lists hold no more than their capacity.
    const PlayerStore& store = Store();
    return std::clamp(type == 1 ? store.PartnerCount1 : store.PartnerCount2, 0, kCapacity);
}

std::int32_t CUI_PartnerFrame::GetPartnerId(std::int32_t type, std::int32_t index)
{
    if (index < 0 || index >= GetCount(type))
        return -1;
    const PlayerStore& store = Store();
    return type == 1 ? store.Partners1[index] : store.Partners2[index].ObjID;
}

const GameObjDbStructEx* CUI_PartnerFrame::GetPartnerObject(std::int32_t type, std::int32_t index)
{
    const std::int32_t id = GetPartnerId(type, index);
    return id != -1 ? GameData().GetObj(id) : nullptr;
}

int CUI_PartnerFrame::GetPartnerActionInfo(lua_State* lua, std::int32_t type, std::int32_t index)
{
    const GameObjDbStructEx* record = GetPartnerObject(type, index);
    if (!record)
        return 0;
    lua_pushstring(lua, GetObjectIconFile(record, true).value_or(kDefaultIconFile).c_str());
    lua_pushstring(lua, GetDisplayName(record).c_str());
    lua_pushnumber(lua, 1);
    lua_pushboolean(lua, false);
    return 4;
}

void CUI_PartnerFrame::PickPartner(std::int32_t type, std::int32_t index)
{
    const GameObjDbStructEx* record = GetPartnerObject(type, index);
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!record || !cursor)
        return;
    cursor->SetIconFile(GetObjectIconFile(record, true).value_or(kDefaultIconFile).c_str());
    cursor->PickupHappyPartner(type, index);
}

void CUI_PartnerFrame::UsePartner(std::int32_t type, std::int32_t index)
{
    if (type == 2) {
        if (g_pGameMain && HasPartner(type, index))
            g_pGameMain->BeginItemUse(kCallUseKind, 2, index, 0);
        return;
    }
    if (type == 1)
        SendCallPartner(type, index);
}

void CUI_PartnerFrame::SendCallPartner(std::int32_t type, std::int32_t index)
{
    if (HasPartner(type, index))
        NetCli_Item::SL_CallPartner(type, index);
}

bool CUI_PartnerFrame::AddPartner(std::int32_t bagPosition)
{
    const ItemFieldStruct* item = BagItem(bagPosition);
    const std::int32_t type = PartnerTypeOf(item);
    if (type == 0) {
        SendWorldEvent("ADDPARTNER_ERRORTYPE");
        return false;
    }
    if (!NetCli_Item::SL_AddPartner(type, item->ObjID, bagPosition))
        return false;
    m_pending = Pending::Add;
    m_pendingType = type;
    m_pendingObjectId = item->ObjID;
    m_pendingWords = type == 2 ? ItemWords(*item) : std::array<std::int32_t, 4>{};
    return true;
}

void CUI_PartnerFrame::RemovePartner(std::int32_t type, std::int32_t index)
{
    const std::int32_t freeSlot = CNetGlobal::GetPlayerRole().FindBodyBagSlot(nullptr, false, 1);
    if (freeSlot < 0) {
        const char* text = Text("SYS_BAG_ENOUGH_CAPACITY");
        if (g_pGameMain)
            g_pGameMain->SendSystemMessage(text);
        ChatText(text);
        return;
    }
    if ((type != 1 && type != 2) || index < 0 || index >= GetCount(type))
        return;
    if (!NetCli_Item::SL_RemovePartner(type, index, freeSlot))
        return;
    m_pending = Pending::Remove;
    m_pendingType = type;
    m_pendingIndex = index;
}

void CUI_PartnerFrame::RemovePartnerEntry(std::int32_t type, std::int32_t index)
{
    const std::int32_t count = GetCount(type);
    if (index < 0 || index >= count)
        return;
    PlayerStore& store = Store();
    if (type == 1) {
        std::copy(store.Partners1 + index + 1, store.Partners1 + count, store.Partners1 + index);
        store.Partners1[count - 1] = -1;
        store.PartnerCount1 = count - 1;
    } else {
        std::copy(store.Partners2 + index + 1, store.Partners2 + count, store.Partners2 + index);
        store.Partners2[count - 1] = {-1, {-1, -1, -1, -1}};
        store.PartnerCount2 = count - 1;
    }
}

// ---- answers

void CUI_PartnerFrame::TellError(const char* text)
{
    if (lua_State* lua = GetLuaState()) {
        lua_pushstring(lua, text);
        lua_setglobal(lua, "arg1");
    }
    SendWorldEvent("PARTNERFRAME_ERROR");
    ChatText(text);
}

void CUI_PartnerFrame::OnAddPartnerResult(std::int32_t code)
{
    if (CItemClipboard* cursor = CItemClipboard::GetInstance())
        cursor->Clear();
    // Only an answer to an add that this window sent has an entry to append.
    const std::int32_t type = m_pending == Pending::Add ? m_pendingType : -1;
    ClearPending();
    if (code == 0) {
        // Without an add of ours in flight there is nothing to append, but the server's word is told all the same.
        PlayerStore& store = Store();
        const std::int32_t count = type == 1 || type == 2 ? GetCount(type) : kCapacity;
        if (count < kCapacity) {
            if (type == 1) {
                store.Partners1[count] = m_pendingObjectId;
                store.PartnerCount1 = count + 1;
            } else {
                store.Partners2[count].ObjID = m_pendingObjectId;
                std::copy(m_pendingWords.begin(), m_pendingWords.end(), store.Partners2[count].ItemWords);
                store.PartnerCount2 = count + 1;
            }
        }
        SendWorldEvent("PARTNERFRAME_ADDPARTNER");
        ChatText(Text("PARTNERFRAME_STR_OK"));
        return;
    }
    static constexpr const char* kErrors[] = {"PARTNERFRAME_STR_DATAERR", "PARTNERFRAME_STR_EXIST",
                                              "PARTNERFRAME_STR_FULL"};
    TellError(code >= 1 && code <= 3 ? Text(kErrors[code - 1]) : "UNKNOWN");
}

void CUI_PartnerFrame::OnRemovePartnerResult(std::int32_t code)
{
    const std::int32_t type = m_pending == Pending::Remove ? m_pendingType : -1;
    ClearPending();
    if (code == 0) {
        if (type == 1 || type == 2) {
            RemovePartnerEntry(type, m_pendingIndex);
            SendWorldEvent("PARTNERFRAME_REMOVEPARTNER");
            ChatText(Text("PARTNERFRAME_STR_REMOVEPARTNEROK"));
        }
        return;
    }
    if (code == 1)
        TellError(Text("PARTNERFRAME_STR_REMOVEPARTNERFAIL"));
}

void CUI_PartnerFrame::OnCallPartnerResult(std::int32_t code)
{
    if (code == 0)
        TellError(Text("PARTNERFRAME_STR_CALLPARTNERFAIL"));
}

void CUI_PartnerFrame::OnAddPetCollection(std::uint8_t result)
{
    if (result != 0) {
        SendWorldEvent("PARTNERFRAME_ADDPETCOLLECTION");
        ChatText(Text("PARTNERFRAME_STR_ADDPETCOLLECTIONOK"));
        return;
    }
    ChatText(Text("PARTNERFRAME_STR_ADDPETCOLLECTIONFAIL"));
}
