#include "engine/core/Color4.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/items/Item.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/character/CharacterFrameParts.h"
#include "game/windows/character/ModelDressing.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "ui/lua/Arguments.h"
#include "ui/widgets/Model.h"
#include "ui/widgets/Ui.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr std::int32_t kBuyWardrobePageAction = 10;
constexpr std::int32_t kBuySuitTierAction = 11;
constexpr std::int32_t kAdornmentPart = 21;
constexpr std::int32_t kAdornmentEntry = 8;
constexpr const char* kAdornmentPoint = "p_back_shield";
/// Bit 6 of an item's flags: storing it in the wardrobe consumes nothing.
constexpr std::int32_t kModeFreeWardrobe = 1 << 6;
constexpr std::uint32_t kOpaque = 0xFF000000u;

/// The preview model's paperdoll part of suit entries 0..7.
constexpr const char* kPartModelNames[] = {"helmet", "hand", "foot", "torso", "leg", "back", "belt", "shoulder"};

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

std::int32_t* Wardrobe()
{
    return Role().Store().Values10000;
}

/// The entry of a suit part, or -1 for a part that suits do not have.
int EntryOfPart(std::int32_t part)
{
    if (part >= 0 && part <= 7)
        return part;
    return part == kAdornmentPart ? kAdornmentEntry : -1;
}

/// The armour position that fits a suit entry.
ArmorPosition ArmorPositionOfEntry(int entry)
{
    return entry == kAdornmentEntry ? ArmorPosition::Ornament : static_cast<ArmorPosition>(entry);
}

bool IsShown(const CoolSuitRecord& suit, int entry)
{
    if (entry == kAdornmentEntry)
        return (suit.ShowFlags[2] & (1u << 5)) != 0;
    return (suit.ShowFlags[0] & (1u << entry)) != 0;
}

void SetShown(CoolSuitRecord& suit, int entry, bool shown)
{
    std::uint8_t& flags = entry == kAdornmentEntry ? suit.ShowFlags[2] : suit.ShowFlags[0];
    const auto bit = static_cast<std::uint8_t>(entry == kAdornmentEntry ? 1u << 5 : 1u << entry);
    flags = static_cast<std::uint8_t>(shown ? flags | bit : flags & ~bit);
}

bool InWardrobe(std::int32_t id)
{
    const std::int32_t* wardrobe = Wardrobe();
    return std::find(wardrobe, wardrobe + CCharacterFrame::kWardrobeSize, id) !=
           wardrobe + CCharacterFrame::kWardrobeSize;
}

void Warn(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

void SetArg1(lua_State* lua, std::string_view text)
{
    if (!lua)
        return;
    lua_pushlstring(lua, text.data(), text.size());
    lua_setglobal(lua, "arg1");
}

/// Each token replaced once, in one pass: a replacement that holds a token is not read again.
std::string ReplaceTokens(std::string_view text,
                          std::initializer_list<std::pair<std::string_view, std::string_view>> pairs)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        for (const auto& [token, value] : pairs) {
            if (text.substr(at, token.size()) == token) {
                out += value;
                at += token.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[at++];
    }
    return out;
}

std::int32_t IntArgument(lua_State* lua, int argument)
{
    return UiLuaIntegerOr(lua, argument, 0);
}

bool IsArmorAt(const GameObjDbStructEx* record, ArmorPosition position)
{
    return IsArmor(record) && record->Item.ArmorPos == position;
}

const GameObjDbStructEx* ImageOf(const GameObjDbStructEx* record)
{
    const GameObjDbStructEx* image = record ? GameData().GetObj(record->ImageID) : nullptr;
    return IsImage(image) ? image : nullptr;
}

void PushColor(lua_State* lua, std::uint32_t argb)
{
    const CSkColor4 color = CSkColor4::FromARGB(argb);
    for (const float channel : {color.a, color.r, color.g, color.b})
        lua_pushnumber(lua, channel);
}

} // namespace

std::string CCharacterFrame::GetSuitPageTexture(std::int32_t page)
{
    std::string texture = FormatText("interface\\Icons\\CoolSuit\\CoolSuit_%02d.dds", page + 1);
    const CCharacterFrame* frame = CCharacterFrame::GetInstance();
    const CoolSuitRecord* suit = frame ? frame->ShownSuitPage(page) : nullptr;
    if (!suit)
        return texture;
    const GameObjDbStructEx* record = GameData().GetObj(suit->Parts[3].ObjID);
    if (const GameObjDbStructEx* image = record ? ImageOf(record) : nullptr)
        texture = std::string(image->Image.ActField.View());
    return texture;
}

void CCharacterFrame::PickupSuitPage(std::int32_t page)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor)
        return;
    if (cursor->GetKind() != CursorKind::Empty) {
        cursor->Clear();
        return;
    }
    if (page < 0 || page >= kSuitPageCount)
        return;
    cursor->SetIconFile(GetSuitPageTexture(page).c_str());
    cursor->PickupCoolSuit(page);
}

namespace {

/// The named constant's rule of pages and tiers: open without a constant, or with the account flag it names.
bool OpenByConstant(const std::string& name)
{
    const std::int32_t value = GameData().GetSysKeyValue(name);
    if (value < 1)
        return true;
    const NetCli_OtherChild* other = NetCli_OtherChild::GetInstance();
    return value <= 1023 && other && NetCli_Other::TestFlagBit(other->GetAccountFlags(), value);
}

CItemClipboard* Cursor()
{
    return CItemClipboard::GetInstance();
}

// ---- Lua

int LuaCoolClothBagGetItemMax(lua_State* lua)
{
    lua_pushnumber(lua, CCharacterFrame::GetWardrobeCapacity());
    return 1;
}

int LuaCoolClothBagGetItemCount(lua_State* lua)
{
    const std::int32_t* wardrobe = Wardrobe();
    lua_pushnumber(lua, static_cast<double>(std::count_if(wardrobe, wardrobe + CCharacterFrame::kWardrobeSize,
                                                          [](std::int32_t id) { return id > 0; })));
    return 1;
}

int LuaCoolClothBagGetItem(lua_State* lua)
{
    const std::int32_t index = UiLuaZeroBased(lua, 1);
    if (index < 0 || index >= CCharacterFrame::kWardrobeSize)
        return 0;
    const std::int32_t id = Wardrobe()[index];
    const GameObjDbStructEx* record = GameData().GetObj(id);
    std::string link;
    if (!record || !BuildItemIdLink(id, link))
        return 0;
    int part = -1;
    for (int entry = 0; entry <= kAdornmentEntry; ++entry)
        if (IsArmorAt(record, ArmorPositionOfEntry(entry)))
            part = entry == kAdornmentEntry ? kAdornmentPart : entry;
    if (part < 0)
        return 0;
    CItemClipboard* cursor = Cursor();
    CursorItemInfo held;
    if (cursor)
        cursor->GetItemInfo(held);
    lua_pushnumber(lua, id);
    lua_pushstring(lua, GetObjectIconFile(record, true).value_or(kDefaultIconFile).c_str());
    lua_pushnumber(lua, GameData().GetItemQuality(record, nullptr));
    lua_pushboolean(lua, cursor && cursor->GetKind() == CursorKind::CoolClothBag && held.id == index);
    lua_pushlstring(lua, link.data(), link.size());
    lua_pushnumber(lua, CCharacterFrame::PassesWearerCheck(record) ? part + 1 : 0);
    return 6;
}

int LuaCoolClothBagPickup(lua_State* lua)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->ClickWardrobe(UiLuaZeroBased(lua, 1));
    return 0;
}

int LuaCoolClothBagEquip(lua_State* lua)
{
    const std::int32_t index = UiLuaZeroBased(lua, 1);
    CCharacterFrame* frame = CCharacterFrame::GetInstance();
    if (!frame || index < 0 || index >= CCharacterFrame::kWardrobeSize)
        return 0;
    const std::int32_t id = Wardrobe()[index];
    const GameObjDbStructEx* record = GameData().GetObj(id);
    for (int entry = 0; entry <= kAdornmentEntry; ++entry)
        if (IsArmorAt(record, ArmorPositionOfEntry(entry))) {
            frame->SetSuitPartItem(entry == kAdornmentEntry ? kAdornmentPart : entry, id);
            break;
        }
    return 0;
}

int LuaCoolClothBagDelele(lua_State* lua)
{
    const std::int32_t index = IntArgument(lua, 1);
    if (index >= 0 && index < CCharacterFrame::kWardrobeSize)
        NetCli_Item::DeleteItemRequest(index, Wardrobe()[index]);
    return 0;
}

int LuaCoolClothBagPushPendingItem(lua_State*)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->PushPendingWardrobeItem();
    return 0;
}

int LuaCoolClothBagCancelPendingItem(lua_State*)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->CancelPendingWardrobeItem();
    return 0;
}

int PushCostRow(lua_State* lua, const char* format)
{
    const ExchangeMoneyRow* row = FindExchangeMoneyRow(FormatText(format, IntArgument(lua, 1)));
    for (int i = 0; i < 3; ++i)
        lua_pushnumber(lua, row ? row->Value[i] : 65535);
    lua_pushboolean(lua, row != nullptr);
    return 4;
}

void Buy(lua_State* lua, const char* format, std::int32_t action)
{
    if (!lua_isnumber(lua, 1))
        return;
    const std::int32_t number = IntArgument(lua, 1);
    const ExchangeMoneyRow* row = FindExchangeMoneyRow(FormatText(format, number));
    if (!row)
        return;
    // A price in the third value is paid only with the second password; asking for it is the check's part.
    if (row->Value[2] > 0 && !(g_pGameMain && g_pGameMain->CheckPasswordState()))
        return;
    NetCli_Other::SL_ClientActionRequest(action, number);
}

int LuaCoolClothBagGetPageInfo(lua_State* lua)
{
    return PushCostRow(lua, "Wardrobe_PageCost%d");
}

int LuaCoolClothBagBuyNewPage(lua_State* lua)
{
    Buy(lua, "Wardrobe_PageCost%d", kBuyWardrobePageAction);
    return 0;
}

int LuaCoolClothBagGetPageTabEnable(lua_State* lua)
{
    lua_pushboolean(lua, CCharacterFrame::IsWardrobePageOpen(IntArgument(lua, 1)));
    return 1;
}

int LuaCoolSuitGetTierInfo(lua_State* lua)
{
    return PushCostRow(lua, "Wardrobe_SetCost%d");
}

int LuaCoolSuitBuyNewTier(lua_State* lua)
{
    Buy(lua, "Wardrobe_SetCost%d", kBuySuitTierAction);
    return 0;
}

int LuaCoolSuitGetTierEnable(lua_State* lua)
{
    lua_pushboolean(lua, CCharacterFrame::IsSuitTierOpen(IntArgument(lua, 1)));
    return 1;
}

int LuaCoolSuitGetPageID(lua_State* lua)
{
    lua_pushnumber(lua, CCharacterFrame::WornSuitPage() + 1);
    return 1;
}

int LuaCoolSuitSetPageID(lua_State* lua)
{
    const std::int32_t page = IntArgument(lua, 1);
    CCharacterFrame* frame = CCharacterFrame::GetInstance();
    if (frame && page >= 1 && page <= CCharacterFrame::kSuitPageCount)
        frame->RequestSuitPage(page - 1);
    return 0;
}

int LuaCoolSuitGetPageTexture(lua_State* lua)
{
    const std::int32_t page = UiLuaZeroBased(lua, 1);
    if (page < 0 || page >= CCharacterFrame::kSuitPageCount)
        return 0;
    lua_pushstring(lua, CCharacterFrame::GetSuitPageTexture(page).c_str());
    return 1;
}

int LuaCoolSuitPickup(lua_State* lua)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->PickupSuitPage(UiLuaZeroBased(lua, 1));
    return 0;
}

int LuaCoolSuitPickupEquipmentItem(lua_State* lua)
{
    CItemClipboard* cursor = Cursor();
    CCharacterFrame* frame = CCharacterFrame::GetInstance();
    if (!cursor || !frame)
        return 0;
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    const bool holdsWardrobe = cursor->GetKind() == CursorKind::CoolClothBag;
    cursor->Clear();
    if (holdsWardrobe && held.id >= 0 && held.id < CCharacterFrame::kWardrobeSize)
        frame->SetSuitPartItem(IntArgument(lua, 1), Wardrobe()[held.id]);
    return 0;
}

int LuaCoolSuitSetModel(lua_State* lua)
{
    const char* name = lua_tostring(lua, 1);
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->SetPreviewModelName(name ? name : "");
    return 0;
}

int LuaCoolSuitGetItemInfo(lua_State* lua)
{
    const CCharacterFrame* frame = CCharacterFrame::GetInstance();
    const std::int32_t part = IntArgument(lua, 2);
    const int entry = EntryOfPart(part);
    const CoolSuitRecord* suit = frame ? frame->ShownSuitPage(UiLuaZeroBased(lua, 1)) : nullptr;
    if (!suit || entry < 0)
        return 0;
    const CoolSuitRecord::Part& piece = suit->Parts[entry];
    if (!IsShown(*suit, entry)) {
        lua_pushnumber(lua, -1);
        return 1;
    }
    if (piece.ObjID == 0) {
        lua_pushnumber(lua, 0);
        return 1;
    }
    const GameObjDbStructEx* record = GameData().GetObj(piece.ObjID);
    std::string link;
    if (!record || !ImageOf(record) || !BuildItemIdLink(piece.ObjID, link))
        return 0;
    lua_pushnumber(lua, piece.ObjID);
    lua_pushstring(lua, GetObjectIconFile(record, true).value_or(kDefaultIconFile).c_str());
    lua_pushnumber(lua, GameData().GetItemQuality(record, nullptr));
    lua_pushlstring(lua, link.data(), link.size());
    lua_pushboolean(lua, entry != kAdornmentEntry && (record->Mode & GameObjDbStructEx::kModeDyeable) != 0);
    PushColor(lua, piece.Color[0]);
    PushColor(lua, piece.Color[1]);
    return 13;
}

int LuaCoolSuitSetItemObjID(lua_State* lua)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->SetSuitPartItem(IntArgument(lua, 1), IntArgument(lua, 2));
    return 0;
}

int LuaCoolSuitSetItemColor(lua_State* lua)
{
    CCharacterFrame* frame = CCharacterFrame::GetInstance();
    const std::int32_t part = IntArgument(lua, 1);
    if (!frame || part < 0 || part > 7)
        return 0;
    const auto channel = [lua](int index) { return static_cast<float>(lua_tonumber(lua, index)); };
    std::uint32_t color = CSkColor4(channel(4), channel(5), channel(6), channel(3)).GetARGB();
    // Only opaque colours dye; anything else keeps the piece's own.
    if ((color & kOpaque) != kOpaque)
        color = 0;
    frame->SetSuitPartColor(part, IntArgument(lua, 2) == 1 ? 0 : 1, color);
    return 0;
}

int LuaCoolSuitIsSetuping(lua_State* lua)
{
    CCharacterFrame* frame = CCharacterFrame::GetInstance();
    const std::optional<bool> edited = frame ? frame->IsSuitEdited() : std::nullopt;
    if (!edited)
        return 0;
    lua_pushboolean(lua, *edited);
    return 1;
}

int LuaCoolSuitSetSuitRequest(lua_State*)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->SendSuitEdit();
    return 0;
}

int LuaCoolSuitSetSuitCancel(lua_State*)
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->CancelSuitEdit();
    return 0;
}

constexpr luaL_Reg kWardrobeFunctions[] = {
    {"CoolClothBag_GetItemMax", LuaCoolClothBagGetItemMax},
    {"CoolClothBag_GetItemCount", LuaCoolClothBagGetItemCount},
    {"CoolClothBag_GetItem", LuaCoolClothBagGetItem},
    {"CoolClothBag_Pickup", LuaCoolClothBagPickup},
    {"CoolClothBag_Equip", LuaCoolClothBagEquip},
    {"CoolClothBag_Delele", LuaCoolClothBagDelele},
    {"CoolClothBag_PushPendingItem", LuaCoolClothBagPushPendingItem},
    {"CoolClothBag_CancelPendingItem", LuaCoolClothBagCancelPendingItem},
    {"CoolClothBag_GetPageInfo", LuaCoolClothBagGetPageInfo},
    {"CoolClothBag_BuyNewPage", LuaCoolClothBagBuyNewPage},
    {"CoolClothBag_GetPageTabEnable", LuaCoolClothBagGetPageTabEnable},
    {"CoolSuit_GetTierInfo", LuaCoolSuitGetTierInfo},
    {"CoolSuit_BuyNewTier", LuaCoolSuitBuyNewTier},
    {"CoolSuit_GetTierEnable", LuaCoolSuitGetTierEnable},
    {"CoolSuit_GetPageID", LuaCoolSuitGetPageID},
    {"CoolSuit_SetPageID", LuaCoolSuitSetPageID},
    {"CoolSuit_GetPageTexture", LuaCoolSuitGetPageTexture},
    {"CoolSuit_Pickup", LuaCoolSuitPickup},
    {"CoolSuit_PickupEquipmentItem", LuaCoolSuitPickupEquipmentItem},
    {"CoolSuit_SetModel", LuaCoolSuitSetModel},
    {"CoolSuit_GetItemInfo", LuaCoolSuitGetItemInfo},
    {"CoolSuit_SetItemObjID", LuaCoolSuitSetItemObjID},
    {"CoolSuit_SetItemColor", LuaCoolSuitSetItemColor},
    {"CoolSuit_IsSetuping", LuaCoolSuitIsSetuping},
    {"CoolSuit_SetSuitRequest", LuaCoolSuitSetSuitRequest},
    {"CoolSuit_SetSuitCancel", LuaCoolSuitSetSuitCancel},
};

} // namespace

void RegisterWardrobeFunctions(lua_State* lua)
{
    for (const luaL_Reg& function : kWardrobeFunctions)
        lua_register(lua, function.name, function.func);
}

// ---- rules

bool CCharacterFrame::PassesWearerCheck(const GameObjDbStructEx* record)
{
    if (!record)
        return false;
    auto limit = static_cast<std::uint8_t>(record->LimitSex);
    if (const GameObjDbStructEx* image = ImageOf(record);
        image && image->Image.LimitSex != 0 && image->Image.LimitSex != -1)
        limit &= static_cast<std::uint8_t>(image->Image.LimitSex | 0xFC);
    switch (Role().Base().Sex) {
    case 0: return (limit & 1) != 0;
    case 1: return (limit & 2) != 0;
    default: return true;
    }
}

bool CCharacterFrame::IsWardrobePageOpen(std::int32_t page)
{
    if (page == 1 || page == 2)
        return true;
    return page >= 3 && page <= kSuitPageCount && OpenByConstant(FormatText("Wardrobe_ItemPage%d", page));
}

bool CCharacterFrame::IsSuitTierOpen(std::int32_t tier)
{
    return OpenByConstant(FormatText("Wardrobe_Set%d", tier));
}

std::int32_t CCharacterFrame::GetWardrobeCapacity()
{
    std::int32_t capacity = 100;
    for (std::int32_t page = 3; page <= kSuitPageCount; ++page)
        if (IsWardrobePageOpen(page))
            capacity += 50;
    return std::min(capacity, kWardrobeSize);
}

std::int32_t CCharacterFrame::WornSuitPage()
{
    return Role().Store().Value62;
}

// ---- the edit copy

const CoolSuitRecord* CCharacterFrame::ShownSuitPage(std::int32_t page) const
{
    if (page < 0 || page >= kSuitPageCount)
        return nullptr;
    if (page == WornSuitPage() && m_suitEditValid)
        return &m_suitEdit;
    return &Role().Store().CoolSuits[page];
}

bool CCharacterFrame::MakeSuitEdit()
{
    const std::int32_t worn = WornSuitPage();
    if (worn < 0 || worn >= kSuitPageCount)
        return false;
    if (!m_suitEditValid) {
        m_suitEdit = Role().Store().CoolSuits[worn];
        m_suitEditValid = true;
    }
    return true;
}

CUiModel* CCharacterFrame::GetPreviewModel() const
{
    CUi* ui = GetManager() ? GetManager()->GetWorldUi() : nullptr;
    CUiLayout* widget = ui && !m_previewModel.empty() ? ui->FindObject(m_previewModel) : nullptr;
    return widget && widget->GetKind() == UiKind::Model ? static_cast<CUiModel*>(widget) : nullptr;
}

void CCharacterFrame::SetSuitPartItem(std::int32_t part, std::int32_t id)
{
    const int entry = EntryOfPart(part);
    if (entry < 0 || !MakeSuitEdit())
        return;
    bool show = true;
    if (id == -1) {
        show = false;
        id = 0;
    } else if (!InWardrobe(id)) {
        return;
    }
    if (id > 0) {
        const GameObjDbStructEx* record = GameData().GetObj(id);
        if (!record || !ImageOf(record))
            return;
        if (!PassesWearerCheck(record)) {
            Warn("SYS_COOLSUIT_SETITEMOBJID_FAIL1");
            return;
        }
        if (!IsArmorAt(record, ArmorPositionOfEntry(entry)))
            return;
    }
    SetShown(m_suitEdit, entry, show);
    m_suitEdit.Parts[entry].ObjID = id;
    ShowSuitPart(part);
    SendWorldEvent("PLAYER_COOL_SUIT_CHANGED");
}

void CCharacterFrame::ShowSuitPart(std::int32_t part)
{
    CUiModel* model = GetPreviewModel();
    const int entry = EntryOfPart(part);
    if (!model || entry < 0)
        return;
    const CoolSuitRecord::Part& piece = m_suitEdit.Parts[entry];
    const bool adornment = entry == kAdornmentEntry;
    const auto show = [&](std::string_view file, std::uint32_t first, std::uint32_t second) {
        if (adornment) {
            model->AttachEntity(kAdornmentPoint, file, {});
            return;
        }
        model->SetComponent(kPartModelNames[entry], file);
        model->SetComponentColors(kPartModelNames[entry], first, second);
    };
    if (!IsShown(m_suitEdit, entry)) {
        show({}, 0, 0);
        return;
    }
    if (piece.ObjID > 0) {
        if (const GameObjDbStructEx* image = ImageOf(GameData().GetObj(piece.ObjID)))
            show(image->Image.ActWorld.View(), piece.Color[0], piece.Color[1]);
        return;
    }
    // An empty entry that is shown shows what is really worn there.
    const ItemFieldStruct* worn = Role().GetEqItem(part);
    const GameObjDbStructEx* image = worn ? ImageOf(GameData().GetObj(worn->ObjID)) : nullptr;
    if (!image) {
        show({}, 0, 0);
        return;
    }
    show(image->Image.ActWorld.View(),
         worn->MainColor != 0 ? worn->MainColor : static_cast<std::uint32_t>(image->Image.ArmorMainColor),
         worn->OffColor != 0 ? worn->OffColor : static_cast<std::uint32_t>(image->Image.ArmorOffColor));
}

void CCharacterFrame::SetSuitPartColor(std::int32_t part, int which, std::uint32_t color)
{
    if (part < 0 || part > 7 || !MakeSuitEdit())
        return;
    CoolSuitRecord::Part& piece = m_suitEdit.Parts[part];
    piece.Color[which == 0 ? 0 : 1] = color;
    if (piece.ObjID <= 0)
        return;
    if (CUiModel* model = GetPreviewModel())
        model->SetComponentColors(kPartModelNames[part], piece.Color[0], piece.Color[1]);
    SendWorldEvent("PLAYER_COOL_SUIT_CHANGED");
}

std::optional<bool> CCharacterFrame::IsSuitEdited()
{
    const std::int32_t worn = WornSuitPage();
    if (worn < 0 || worn >= kSuitPageCount)
        return std::nullopt;
    if (m_suitEditValid && std::memcmp(&m_suitEdit, &Role().Store().CoolSuits[worn], sizeof m_suitEdit) == 0)
        m_suitEditValid = false;
    return m_suitEditValid;
}

void CCharacterFrame::SendSuitEdit()
{
    const std::int32_t worn = WornSuitPage();
    const std::uint32_t now = platform::TickMs();
    if (!m_suitEditValid || (m_lastSuitSend && now - *m_lastSuitSend < kSuitThrottleMs) || worn < 0 ||
        worn >= kSuitPageCount)
        return;
    // Pieces that left the wardrobe since they were chosen would be refused.
    for (CoolSuitRecord::Part& piece : m_suitEdit.Parts)
        if (piece.ObjID > 0 && !InWardrobe(piece.ObjID))
            piece.ObjID = 0;
    if (!NetCli_Item::SL_SetCoolSuitRequest(worn, m_suitEdit))
        return;
    m_lastSuitSend = now;
    m_suitEditValid = false;
}

void CCharacterFrame::CancelSuitEdit()
{
    if (!m_suitEditValid)
        return;
    m_suitEditValid = false;
    ShowUnitInModel(GetPreviewModel(), g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr, true, false);
    SendWorldEvent("PLAYER_COOL_SUIT_CHANGED");
}

void CCharacterFrame::OnEquipShownChanged(std::size_t flagByte, std::uint8_t bit, bool shown)
{
    if (!m_suitEditValid || WornSuitPage() != 0 || flagByte >= std::size(m_suitEdit.ShowFlags))
        return;
    std::uint8_t& flags = m_suitEdit.ShowFlags[flagByte];
    flags = static_cast<std::uint8_t>(shown ? flags | bit : flags & ~bit);
}

// ---- pages

void CCharacterFrame::RequestSuitPage(std::int32_t page)
{
    // A page outside the ten would be sent as it is.
    if (page < 0 || page >= kSuitPageCount)
        return;
    if (page == WornSuitPage()) {
        m_requestedSuitPage = -1;
        return;
    }
    m_requestedSuitPage = page;
    m_suitEditValid = false;
}

void CCharacterFrame::UpdateSuitPageRequest()
{
    if (m_requestedSuitPage < 0)
        return;
    const std::uint32_t now = platform::TickMs();
    if (m_lastPageRequest && now - *m_lastPageRequest < kSuitThrottleMs)
        return;
    if (m_requestedSuitPage != WornSuitPage() && NetCli_Item::SL_ChooseCoolSuitRequest(m_requestedSuitPage))
        m_lastPageRequest = now;
    m_requestedSuitPage = -1;
}

// ---- the wardrobe

void CCharacterFrame::ClickWardrobe(std::int32_t index)
{
    CItemClipboard* cursor = Cursor();
    if (!cursor || index < 0 || index >= kWardrobeSize)
        return;
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    const std::int32_t stored = Wardrobe()[index];
    switch (cursor->GetKind()) {
    case CursorKind::Empty:
        if (const GameObjDbStructEx* record = GameData().GetObj(stored)) {
            cursor->SetIconFile(GetObjectIconFile(record, true).value_or(kDefaultIconFile).c_str());
            cursor->PickupCoolClothBag(index);
        }
        return;
    case CursorKind::Bag:
        if (stored != 0)
            return;
        cursor->Clear();
        StoreBagItem(held.position, index);
        return;
    case CursorKind::CoolClothBag:
        if (held.id != index)
            NetCli_Item::SL_SwapCoolClothBagRequest(held.id, index);
        break;
    default: break;
    }
    cursor->Clear();
}

void CCharacterFrame::StoreBagItem(std::int32_t bagPosition, std::int32_t index)
{
    ItemFieldStruct* item = Role().GetBodyItem(bagPosition);
    if (!item || ItemFieldIsEmpty(*item))
        return;
    // The piece is the looks that the item has taken; an item that took none is its own.
    const std::int32_t pieceId = item->ImageObjID != 0 ? item->ImageObjID : item->ObjID;
    const GameObjDbStructEx* record = GameData().GetObj(pieceId);
    const auto position = record ? static_cast<std::int32_t>(record->Item.ArmorPos) : -1;
    if (!IsArmor(record) || (position >= 8 && position <= 12)) {
        Warn("SYS_COOLCLOTHBAG_PICKUP_FAIL1");
        return;
    }
    if (InWardrobe(pieceId)) {
        Warn("SYS_COOLCLOTHBAG_PICKUP_FAIL2");
        return;
    }
    const bool improved = item->RefineHole != 0 || item->Rune[0] != 0 ||
                          std::any_of(std::begin(item->Inherent), std::end(item->Inherent),
                                      [](std::int16_t ability) { return ability != 0; });
    std::int32_t consumed = 0;
    if ((record->Mode & kModeFreeWardrobe) == 0)
        consumed = std::max(0, GameData().GetSysKeyValue("Wardrobe_PutInItemID"));
    const bool sameLooks = pieceId == item->ObjID;
    if (!improved && sameLooks && consumed == 0) {
        NetCli_Item::SL_CoolClothBagPutRequest(bagPosition, index, pieceId);
        return;
    }
    m_wardrobePending = {bagPosition, index, pieceId};
    const auto text = [](std::string_view key) { return std::string(GameData().GetString(key)); };
    const std::string msg1 = sameLooks ? std::string() : text("COOLCLOTHBAG_MSG1");
    const std::string msg2 = improved ? text("COOLCLOTHBAG_MSG2") : std::string();
    std::string msg3;
    bool carried = true;
    if (consumed > 0) {
        const CBagFrame* bag = CBagFrame::GetInstance();
        carried = bag && bag->FindItemPos(consumed) >= 0;
        const std::string name = GetDisplayName(GameData().GetObj(consumed));
        msg3 = ReplaceTokens(text(carried ? "COOLCLOTHBAG_MSG3" : "COOLCLOTHBAG_NOITEM"), {{"<item>", name}});
    }
    if (!carried) {
        SetArg1(GetLuaState(), msg3);
        SendWorldEvent("COOLCLOTHBAG_PENDING1_CONFIRM");
        if (g_pGameMain)
            g_pGameMain->SendWarningMessage(msg3.c_str());
        return;
    }
    SetArg1(GetLuaState(), ReplaceTokens(text("COOLCLOTHBAG_PENDING_CONFIRM"),
                                         {{"<msg1>", msg1}, {"<msg2>", msg2}, {"<msg3>", msg3}}));
    SendWorldEvent("COOLCLOTHBAG_PENDING3_CONFIRM");
}

void CCharacterFrame::PushPendingWardrobeItem()
{
    // The entry stays: a second push is refused by the server as the first was taken.
    if (m_wardrobePending.bagPosition >= 0)
        NetCli_Item::SL_CoolClothBagPutRequest(m_wardrobePending.bagPosition, m_wardrobePending.wardrobeIndex,
                                               m_wardrobePending.objectId);
}
