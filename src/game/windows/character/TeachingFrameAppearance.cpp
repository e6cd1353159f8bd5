// The appearance shop of the teaching window: dye colours of worn armour, hair and skin colours, hair and face
// styles, the body shape and the colours of a mount item, previewed on two model widgets and sent when confirmed.

#include "game/windows/character/TeachingFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Bindings.h"
#include "ui/widgets/Model.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

using item_window::IntArgument;
using item_window::PushView;

constexpr const char* kEquipmentSlotNames[CUI_TeachingFrame::kEquipmentSlots] = {
    "helmet", "hand",   "foot",  "torso", "leg",      "back",     "belt",     "shoulder",      "Necklace",
    "Ammo",   "Ranged", "Rings", "Rings", "Earrings", "Earrings", "MainHand", "SecondaryHand", "Pick"};

/// The parts that the preview dresses, in the order in which it dresses them.
constexpr const char* kDressedParts[] = {"helmet", "hand", "shoulder", "torso", "belt", "leg", "foot", "back"};

constexpr const char* kBoneGroupNames[CUI_TeachingFrame::kBoneGroups] = {
    "Head", "Breasts", "Body", "Chest", "Arms", "Forearm", "Hand", "Pelvis", "Legs", "Calf", "Foot"};

/// The order of the groups on the wire, which puts the pelvis before the arms.
constexpr std::int32_t kWireBoneOrder[CUI_TeachingFrame::kBoneGroups] = {0, 1, 2, 3, 7, 4, 5, 6, 8, 9, 10};

constexpr const char* kCostKeys[] = {"ColoringCost", "ColoringHorseCost", "ColoringHair", "ColoringBody",
                                     "HairStyle",    "FaceStyle",         "BodyShop"};

constexpr const char* kHairPart = "hair";
constexpr const char* kHeadPart = "head";
constexpr const char* kBackShieldPoint = "p_back_shield";

/// The magic that a mount item casts: a summoning, with the riding bit among its effects.
constexpr std::int32_t kSummonMagic = 1;
constexpr std::int32_t kRideEffect = 0x200000;
constexpr std::size_t kMountColorsAt = offsetof(ItemFieldStruct, Inherent);

std::uint8_t FractionByte(lua_State* lua, int index)
{
    const lua_Number value = lua_isnumber(lua, index) ? lua_tonumber(lua, index) : 0.0;
    return static_cast<std::uint8_t>(std::clamp(FloatToInt(value * 255.0), 0, 255));
}

std::uint32_t ArgbOf(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return std::uint32_t{alpha} << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

/// Red, green and blue as fractions, then alpha when asked for.
int PushColor(lua_State* lua, std::uint32_t color, bool alpha)
{
    lua_pushnumber(lua, ((color >> 16) & 0xff) / 255.0);
    lua_pushnumber(lua, ((color >> 8) & 0xff) / 255.0);
    lua_pushnumber(lua, (color & 0xff) / 255.0);
    if (!alpha)
        return 3;
    lua_pushnumber(lua, (color >> 24) / 255.0);
    return 4;
}

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

CRoleSprite* PlayerSprite()
{
    return g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
}

/// The player sprite's current look of a part, as the world shows it.
std::string SpritePart(const char* part)
{
    const CRoleSprite* sprite = PlayerSprite();
    return sprite ? sprite->GetPaperdollPart(part) : std::string();
}

std::uint32_t SpriteMainColor(const char* part)
{
    std::uint32_t colors[2] = {};
    if (const CRoleSprite* sprite = PlayerSprite())
        sprite->GetPaperdollColors(part, colors);
    return colors[0];
}

const ObjectDataClass::RecordList& StyleList(bool hair)
{
    const RoleBaseBlock& base = Role().Base();
    return hair ? GameData().GetShopHairList(base.Race, base.Sex) : GameData().GetShopFaceList(base.Race, base.Sex);
}

/// The part model of a style; a style without an image falls back to the player's own look of that part.
std::string StyleName(const GameObjDbStructEx* style, bool hair)
{
    const ObjectDataClass& data = GameData();
    if (const GameObjDbStructEx* image = style ? data.GetObj(style->ImageID) : nullptr; IsImage(image))
        return std::string(image->Image.ActWorld.View());
    const CRoleSprite* sprite = PlayerSprite();
    const GameObjDbStructEx* base = sprite ? data.GetObj(sprite->GetObject()) : nullptr;
    const GameObjDbStructEx* image = base ? data.GetObj(base->ImageID) : nullptr;
    if (!IsImage(image))
        return {};
    return std::string(image->Image.Paperdoll[hair ? ImageBody::kHair : ImageBody::kFace].Name.View());
}

CUI_TeachingFrame* ActiveShop()
{
    CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance();
    return frame && g_pGameMain && g_pGameMain->IsItemMallEnabled() ? frame : nullptr;
}

/// Null for nil; a Lua error for a table that is no widget; null for a widget of another kind.
CUiModel* ModelArgument(lua_State* lua, int index)
{
    if (lua_isnoneornil(lua, index))
        return nullptr;
    return dynamic_cast<CUiModel*>(UiLuaCheckObject(lua, index));
}

std::array<std::int32_t, 4> MountColors(const ItemFieldStruct& item)
{
    std::array<std::int32_t, 4> colors{};
    std::memcpy(colors.data(), reinterpret_cast<const std::uint8_t*>(&item) + kMountColorsAt, sizeof colors);
    return colors;
}

} // namespace

// ---- worn looks ------------------------------------------------------------------------------------------------

std::int32_t CUI_TeachingFrame::EquipmentSlotOf(std::string_view part)
{
    const auto found = std::find(std::begin(kEquipmentSlotNames), std::end(kEquipmentSlotNames), part);
    return found == std::end(kEquipmentSlotNames) ? -1 : static_cast<std::int32_t>(found - kEquipmentSlotNames);
}

const char* CUI_TeachingFrame::EquipmentSlotName(std::int32_t slot)
{
    return slot >= 0 && slot < kEquipmentSlots ? kEquipmentSlotNames[slot] : nullptr;
}

CUI_TeachingFrame::WornLook CUI_TeachingFrame::GetWornLook(std::int32_t slot)
{
    WornLook look;
    ItemFieldStruct* item =
        slot >= 0 && slot < kEquipmentSlots ? item_window::NonEmpty(Role().GetEqItem(slot)) : nullptr;
    if (item == nullptr)
        return look;
    const ObjectDataClass& data = GameData();
    const GameObjDbStructEx* appearance = data.GetObj(item->ImageObjID != 0 ? item->ImageObjID : item->ObjID);
    if (const GameObjDbStructEx* image = appearance ? data.GetObj(appearance->ImageID) : nullptr; IsImage(image)) {
        look.model = std::string(image->Image.ActWorld.View());
        look.mainColor = static_cast<std::uint32_t>(image->Image.ArmorMainColor);
        look.subColor = static_cast<std::uint32_t>(image->Image.ArmorOffColor);
    }
    if (item->MainColor != 0)
        look.mainColor = item->MainColor;
    if (item->OffColor != 0)
        look.subColor = item->OffColor;
    return look;
}

// ---- the preview -----------------------------------------------------------------------------------------------

void CUI_TeachingFrame::SetPlayerModel(CUiModel* model)
{
    m_playerModel = model;
    if (model != nullptr) {
        for (const char* part : kDressedParts) {
            const WornLook look = GetWornLook(EquipmentSlotOf(part));
            model->SetComponentColors(part, look.mainColor, look.subColor);
            model->SetComponent(part, look.model);
        }
        model->AttachEntity(kBackShieldPoint, {}, {});
    }
    m_boneScales.fill(100);
    if (model == nullptr)
        return;
    for (std::int32_t group = 0; group < kBoneGroups; ++group)
        m_boneScales[group] = FloatToInt((model->GetBoneScale(kBoneGroupNames[group]) + 0.005f) * 100.0f);
}

void CUI_TeachingFrame::SetVehicleModel(CUiModel* model)
{
    m_vehicleModel = model;
}

void CUI_TeachingFrame::SetEquipColor(std::string_view part, std::int32_t entry, std::uint32_t color,
                                      std::int32_t compare, bool sub)
{
    CUiModel* model = m_playerModel.Get();
    if (entry < 1 || entry > AppearanceChange::kDyeCount || model == nullptr)
        return;
    AppearanceChange::Dye& dye = m_pending.dyes[entry - 1];
    (sub ? dye.subColor : dye.mainColor) = color;
    const std::int32_t slot = EquipmentSlotOf(part);
    if (slot < 0)
        return;
    const WornLook worn = GetWornLook(slot);
    if (compare > 0)
        (sub ? dye.subChanged : dye.mainChanged) = color != (sub ? worn.subColor : worn.mainColor) ? 1 : 0;
    std::uint32_t main = 0;
    std::uint32_t second = 0;
    model->GetComponentColors(part, main, second);
    if (sub)
        model->SetComponentColors(part, main, color);
    else
        model->SetComponentColors(part, color, second);
    model->SetComponent(part, worn.model);
}

void CUI_TeachingFrame::RestoreColor(std::string_view part, std::int32_t entry)
{
    if (entry < 1 || entry > AppearanceChange::kDyeCount)
        return;
    m_pending.dyes[entry - 1] = {};
    const std::int32_t slot = EquipmentSlotOf(part);
    CUiModel* model = m_playerModel.Get();
    if (slot < 0 || model == nullptr)
        return;
    const WornLook worn = GetWornLook(slot);
    model->SetComponentColors(part, worn.mainColor, worn.subColor);
    model->SetComponent(part, worn.model);
}

void CUI_TeachingFrame::SetPersonalColor(bool hair, std::uint32_t color, std::int32_t compare)
{
    (hair ? m_pending.hairColor : m_pending.skinColor) = color;
    const char* part = hair ? kHairPart : kHeadPart;
    if (compare > 0)
        (hair ? m_pending.hairColorChanged : m_pending.skinColorChanged) = color != SpriteMainColor(part) ? 1 : 0;
    CUiModel* model = m_playerModel.Get();
    if (model == nullptr)
        return;
    // Colouring a part rebuilds the head: its look is set again afterwards.
    const std::string head = model->GetComponent(kHeadPart);
    model->SetComponentColors(part, color, 0);
    model->SetComponent(kHeadPart, head);
}

void CUI_TeachingFrame::SetHairColor(std::uint32_t color, std::int32_t compare)
{
    SetPersonalColor(true, color, compare);
}

void CUI_TeachingFrame::SetSkinColor(std::uint32_t color, std::int32_t compare)
{
    SetPersonalColor(false, color, compare);
}

void CUI_TeachingFrame::RestorePersonalColor(bool hair)
{
    (hair ? m_pending.hairColorChanged : m_pending.skinColorChanged) = 0;
    (hair ? m_pending.hairColor : m_pending.skinColor) = 0;
    CUiModel* model = m_playerModel.Get();
    const char* part = hair ? kHairPart : kHeadPart;
    std::uint32_t colors[2] = {};
    if (const CRoleSprite* sprite = PlayerSprite())
        sprite->GetPaperdollColors(part, colors);
    if (model == nullptr)
        return;
    model->SetComponentColors(part, colors[0], colors[1]);
    model->SetComponent(kHeadPart, SpritePart(kHeadPart));
}

void CUI_TeachingFrame::RestoreHairColor()
{
    RestorePersonalColor(true);
}

void CUI_TeachingFrame::RestoreSkinColor()
{
    RestorePersonalColor(false);
}

void CUI_TeachingFrame::SetStyle(bool hair, std::int32_t index)
{
    const ObjectDataClass::RecordList& list = StyleList(hair);
    if (index < 1 || static_cast<std::size_t>(index) > list.size())
        return;
    std::int32_t& pending = hair ? m_pending.hairStyle : m_pending.faceStyle;
    pending = AppearanceChange::kUnchanged;
    CUiModel* model = m_playerModel.Get();
    if (model == nullptr)
        return;
    const GameObjDbStructEx* style = list[static_cast<std::size_t>(index - 1)];
    const char* part = hair ? kHairPart : kHeadPart;
    const std::string name = StyleName(style, hair);
    if (name != SpritePart(part))
        pending = style->GUID;
    model->SetComponent(part, name);
}

void CUI_TeachingFrame::SetHairStyle(std::int32_t index)
{
    SetStyle(true, index);
}

void CUI_TeachingFrame::SetFaceStyle(std::int32_t index)
{
    SetStyle(false, index);
}

void CUI_TeachingFrame::RestoreStyle(bool hair)
{
    (hair ? m_pending.hairStyle : m_pending.faceStyle) = AppearanceChange::kUnchanged;
    const char* part = hair ? kHairPart : kHeadPart;
    if (CUiModel* model = m_playerModel.Get())
        model->SetComponent(part, SpritePart(part));
}

void CUI_TeachingFrame::RestoreHairStyle()
{
    RestoreStyle(true);
}

void CUI_TeachingFrame::RestoreFaceStyle()
{
    RestoreStyle(false);
}

void CUI_TeachingFrame::SetHairSwitch(bool on)
{
    m_pending.hairStyle = AppearanceChange::kUnchanged;
    if (CUiModel* model = m_playerModel.Get())
        model->SetComponent(kHairPart, on ? SpritePart(kHairPart) : std::string());
}

void CUI_TeachingFrame::ResetPending()
{
    m_pending = {};
    m_pending.hairStyle = AppearanceChange::kUnchanged;
    m_pending.faceStyle = AppearanceChange::kUnchanged;
}

bool CUI_TeachingFrame::ApplySetting()
{
    const char* password = g_pGameMain ? g_pGameMain->GetSecondPassword().c_str() : nullptr;
    const bool sent = NetCli_Other::SL_ApplySettings(m_pending, password ? password : "");
    ResetPending();
    return sent;
}

// ---- the body shape ------------------------------------------------------------------------------------------------

CUI_TeachingFrame::BoneLimits CUI_TeachingFrame::GetBoneLimits(std::int32_t race)
{
    switch (race) {
    case 0: return {85, 120};
    case 2: return {75, 130};
    case 3: return {85, 110};
    case 4: return {80, 150};
    case 5: return {80, 130};
    case 6:
    case 10: return {70, 130};
    case 8: return {70, 120};
    case 9: return {80, 140};
    default: return {80, 120};
    }
}

void CUI_TeachingFrame::SetBoneScale(std::int32_t group, std::int32_t percent)
{
    if (group < 0 || group >= kBoneGroups)
        return;
    // The server takes a byte of percent: a value outside the race's limits would wrap or give a shape no race has.
    const BoneLimits limits = GetBoneLimits(Role().Base().Race);
    const std::int32_t value = std::clamp(percent, limits.minimum, limits.maximum);
    if (CUiModel* model = m_playerModel.Get())
        model->SetBoneScale(kBoneGroupNames[group], static_cast<float>(value) * 0.01f);
    m_boneScales[static_cast<std::size_t>(group)] = value;
}

std::int32_t CUI_TeachingFrame::GetBoneScale(std::int32_t group) const
{
    return group >= 0 && group < kBoneGroups ? m_boneScales[static_cast<std::size_t>(group)] : 100;
}

bool CUI_TeachingFrame::ApplyBodySetting()
{
    const BoneLimits limits = GetBoneLimits(Role().Base().Race);
    std::uint8_t scales[15];
    for (std::int32_t i = 0; i < kBoneGroups; ++i)
        scales[i] = static_cast<std::uint8_t>(
            std::clamp(m_boneScales[static_cast<std::size_t>(kWireBoneOrder[i])], limits.minimum, limits.maximum));
    std::fill(std::begin(scales) + kBoneGroups, std::end(scales), std::uint8_t{100});
    return NetCli_Other::SL_BodyScaleRequest(scales);
}

// ---- the mount item --------------------------------------------------------------------------------------------

std::optional<CUI_TeachingFrame::MountItem> CUI_TeachingFrame::QualifyMountItem(const ItemFieldStruct& item)
{
    const ObjectDataClass& data = GameData();
    const GameObjDbStructEx* record = data.GetObj(item.ObjID);
    if (!IsItem(record) ||
        (record->Item.ItemType != ItemKind::Ordinary && record->Item.ItemType != ItemKind::DyeableMount) ||
        record->Item.UseType != ItemUse::Cast)
        return std::nullopt;
    const GameObjDbStructEx* skill = data.GetObj(record->Item.IncMagic_Onuse);
    if (!IsMagicCollect(skill))
        return std::nullopt;
    const GameObjDbStructEx* magic = data.GetObj(skill->MagicCollect.Spells[0].MagicBaseID);
    if (!IsMagic(magic) || magic->Magic.MagicFunc != kSummonMagic || (magic->Magic.Effect & kRideEffect) == 0)
        return std::nullopt;
    MountItem mount;
    mount.mountId = magic->Magic.RideID;
    if (const GameObjDbStructEx* image = data.GetObj(record->ImageID); IsImage(image))
        mount.modelName = std::string(image->Image.ActField.View());
    return mount;
}

ItemFieldStruct* CUI_TeachingFrame::GetVehicleItem() const
{
    ItemFieldStruct* item = m_vehicleSlot >= 0 ? Role().GetBodyItem(m_vehicleSlot) : nullptr;
    return item && QualifyMountItem(*item) ? item : nullptr;
}

std::optional<CUI_TeachingFrame::MountItem> CUI_TeachingFrame::TakeVehicleItem()
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    CursorItemInfo held;
    if (cursor)
        cursor->GetItemInfo(held);
    ItemFieldStruct* item = cursor && cursor->GetKind() == CursorKind::Bag
                                ? item_window::NonEmpty(Role().GetBodyItem(held.position))
                                : nullptr;
    std::optional<MountItem> mount = item ? QualifyMountItem(*item) : std::nullopt;
    if (!mount) {
        item_window::Warn("MSG_BSF_ERRORITEM");
        return std::nullopt;
    }
    cursor->Clear();
    if (m_vehicleSlot != held.position)
        UnlockVehicleItem();
    item->PendingMark = kMountItemLock;
    m_vehicleSlot = held.position;
    return mount;
}

void CUI_TeachingFrame::UnlockVehicleItem()
{
    // Only the shop's own mark is taken off: another window's lock on whatever lies there now stays.
    if (ItemFieldStruct* item = m_vehicleSlot >= 0 ? Role().GetBodyItem(m_vehicleSlot) : nullptr;
        item && item->PendingMark == kMountItemLock)
        item->PendingMark = 0;
}

void CUI_TeachingFrame::RemoveVehicleItem()
{
    UnlockVehicleItem();
    if (CUiModel* model = m_vehicleModel.Get())
        model->ReleaseModel();
    m_vehicleModel = nullptr;
    m_vehicleSlot = -1;
}

bool CUI_TeachingFrame::ApplyVehicleColors(const std::array<std::int32_t, 4>& colors)
{
    // Without a placed item there is no bag place to name.
    const ItemFieldStruct* item = GetVehicleItem();
    if (item == nullptr)
        return false;
    const std::array<std::int32_t, 4> current = MountColors(*item);
    std::int32_t sent[4];
    bool changed = false;
    for (std::size_t i = 0; i < 4; ++i) {
        // -1 keeps the colour, and still counts as a change.
        sent[i] = colors[i] == -1 ? current[i] : colors[i];
        changed = changed || colors[i] == -1 || colors[i] != current[i];
    }
    if (!changed)
        return false;
    const char* password = g_pGameMain ? g_pGameMain->GetSecondPassword().c_str() : "";
    return NetCli_Other::SL_ColoringRequest(sent, password, m_vehicleSlot);
}

// ---- the results -----------------------------------------------------------------------------------------------

void CUI_TeachingFrame::OnColoringResult(std::int32_t code)
{
    static constexpr const char* kTexts[] = {"SYS_COLORING_SUCCESS", "SYS_GAMEMSGEVENT_014", "SYS_FIXEQ_DATA_ERROR",
                                             "SYS_AC_NOT_ENOUGH_RUNEMONEY"};
    item_window::Warn(code >= 0 && code < 4 ? kTexts[code] : "SYS_COLORING_FAILED");
    SendWorldEvent("COLORING_END");
}

void CUI_TeachingFrame::OnBodyShapeResult(bool success)
{
    item_window::Warn(success ? "SYS_COLORING_SUCCESS" : "SYS_BODYSCALE_FAILED");
    SendWorldEvent("COLORING_END");
}

// ---- the scripts' functions ------------------------------------------------------------------------------------

namespace {

int LuaSetPlayer(lua_State* lua)
{
    CUiModel* model = ModelArgument(lua, 1);
    if (CUI_TeachingFrame* shop = ActiveShop())
        shop->SetPlayerModel(model);
    return 0;
}

int LuaSetVehicle(lua_State* lua)
{
    CUiModel* model = ModelArgument(lua, 1);
    if (CUI_TeachingFrame* shop = ActiveShop())
        shop->SetVehicleModel(model);
    return 0;
}

/// The 0-based equipment slot of a 1-based argument; -1 outside.
std::int32_t SlotArgument(lua_State* lua)
{
    const std::int32_t slot = item_window::ZeroBasedArgument(lua, 1);
    return CUI_TeachingFrame::GetInstance() && slot >= 0 && slot < CUI_TeachingFrame::kEquipmentSlots ? slot : -1;
}

bool IsDyeable(const GameObjDbStructEx* record)
{
    return record != nullptr && (record->Mode & GameObjDbStructEx::kModeDyeable) != 0;
}

int LuaGetEquipmentInfo(lua_State* lua)
{
    const std::int32_t slot = SlotArgument(lua);
    if (slot < 0)
        return 0;
    ItemFieldStruct* item = item_window::NonEmpty(Role().GetEqItem(slot));
    if (item == nullptr) {
        PushView(lua,
                 FormatText("interface\\CharacterFrame\\Equipment-%sSlot", CUI_TeachingFrame::EquipmentSlotName(slot)));
        lua_pushboolean(lua, false);
        lua_pushboolean(lua, true);
        return 3;
    }
    PushView(lua, GetItemIconFile(item).value_or(std::string()));
    lua_pushboolean(lua, item->PendingMark != 0);
    const GameObjDbStructEx* record = GameData().GetObj(item->ObjID);
    const GameObjDbStructEx* look = item->ImageObjID != 0 ? GameData().GetObj(item->ImageObjID) : nullptr;
    const bool dyeable = IsDyeable(record) && (item->ImageObjID == 0 || IsDyeable(look)) &&
                         Role().CanUseItem(record, slot, false, item->ObjID);
    lua_pushboolean(lua, !dyeable);
    return 3;
}

int PushWornColor(lua_State* lua, bool sub)
{
    const std::int32_t slot = SlotArgument(lua);
    if (slot < 0)
        return 0;
    const CUI_TeachingFrame::WornLook look = CUI_TeachingFrame::GetWornLook(slot);
    return PushColor(lua, sub ? look.subColor : look.mainColor, true);
}

int LuaGetEquipmentMainColor(lua_State* lua)
{
    return PushWornColor(lua, false);
}

int LuaGetEquipmentSubColor(lua_State* lua)
{
    return PushWornColor(lua, true);
}

int SetEquipColor(lua_State* lua, bool sub)
{
    CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance();
    std::int32_t entry = 0;
    std::int32_t compare = 0;
    if (!frame || lua_type(lua, 1) != LUA_TSTRING || !IntArgument(lua, 2, entry))
        return 0;
    IntArgument(lua, 7, compare);
    const std::uint32_t color =
        ArgbOf(FractionByte(lua, 6), FractionByte(lua, 3), FractionByte(lua, 4), FractionByte(lua, 5));
    frame->SetEquipColor(lua_tostring(lua, 1), entry, color, compare, sub);
    return 0;
}

int LuaSetEquipMainColor(lua_State* lua)
{
    return SetEquipColor(lua, false);
}

int LuaSetEquipSubColor(lua_State* lua)
{
    return SetEquipColor(lua, true);
}

int LuaRestoreColor(lua_State* lua)
{
    std::int32_t entry = 0;
    if (CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance();
        frame && lua_type(lua, 1) == LUA_TSTRING && IntArgument(lua, 2, entry))
        frame->RestoreColor(lua_tostring(lua, 1), entry);
    return 0;
}

int LuaGetColorTableCount(lua_State* lua)
{
    lua_pushnumber(lua, GameData().GetColoringShopCount());
    return 1;
}

int LuaGetColorTable(lua_State* lua)
{
    const ColoringShopRow* row = GameData().GetColoringShopRow(item_window::ZeroBasedArgument(lua, 1));
    if (row == nullptr)
        return 0;
    lua_pushnumber(lua, row->column1);
    PushColor(lua, row->Color, false);
    lua_pushnumber(lua, row->column4);
    lua_pushnumber(lua, row->column3);
    return 6;
}

int LuaGetColorCost(lua_State* lua)
{
    for (const char* key : kCostKeys)
        lua_pushnumber(lua, GetExchangeMoneyKeyValue(key, 0));
    return static_cast<int>(std::size(kCostKeys));
}

int LuaGetHairColor(lua_State* lua)
{
    return PushColor(lua, SpriteMainColor(kHairPart), false);
}

int LuaGetSkinColor(lua_State* lua)
{
    return PushColor(lua, SpriteMainColor(kHeadPart), false);
}

int SetPersonalColor(lua_State* lua, bool hair)
{
    CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance();
    if (!frame)
        return 0;
    std::int32_t compare = 0;
    IntArgument(lua, 4, compare);
    const std::uint32_t color = ArgbOf(0xff, FractionByte(lua, 1), FractionByte(lua, 2), FractionByte(lua, 3));
    if (hair)
        frame->SetHairColor(color, compare);
    else
        frame->SetSkinColor(color, compare);
    return 0;
}

int LuaSetHairColor(lua_State* lua)
{
    return SetPersonalColor(lua, true);
}

int LuaSetSkinColor(lua_State* lua)
{
    return SetPersonalColor(lua, false);
}

int LuaRestoreHairColor(lua_State*)
{
    if (CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance())
        frame->RestoreHairColor();
    return 0;
}

int LuaRestoreSkinColor(lua_State*)
{
    if (CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance())
        frame->RestoreSkinColor();
    return 0;
}

int PushStyleCount(lua_State* lua, bool hair)
{
    lua_pushnumber(lua, static_cast<lua_Number>(StyleList(hair).size()));
    return 1;
}

int LuaGetHairCount(lua_State* lua)
{
    return PushStyleCount(lua, true);
}

int LuaGetFaceCount(lua_State* lua)
{
    return PushStyleCount(lua, false);
}

int PushStyleName(lua_State* lua, bool hair)
{
    const ObjectDataClass::RecordList& list = StyleList(hair);
    const std::int32_t index = item_window::ZeroBasedArgument(lua, 1);
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return 0;
    PushView(lua, StyleName(list[static_cast<std::size_t>(index)], hair));
    return 1;
}

int LuaGetHairName(lua_State* lua)
{
    return PushStyleName(lua, true);
}

int LuaGetFaceName(lua_State* lua)
{
    return PushStyleName(lua, false);
}

int LuaGetHairStyle(lua_State* lua)
{
    PushView(lua, SpritePart(kHairPart));
    return 1;
}

int LuaGetFaceStyle(lua_State* lua)
{
    PushView(lua, SpritePart(kHeadPart));
    return 1;
}

int SetStyle(lua_State* lua, bool hair)
{
    std::int32_t index = 0;
    CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance();
    if (!frame || !IntArgument(lua, 1, index))
        return 0;
    if (hair)
        frame->SetHairStyle(index);
    else
        frame->SetFaceStyle(index);
    return 0;
}

int LuaSetHairStyle(lua_State* lua)
{
    return SetStyle(lua, true);
}

int LuaSetFaceStyle(lua_State* lua)
{
    return SetStyle(lua, false);
}

int LuaRestoreHairStyle(lua_State*)
{
    if (CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance())
        frame->RestoreHairStyle();
    return 0;
}

int LuaRestoreFaceStyle(lua_State*)
{
    if (CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance())
        frame->RestoreFaceStyle();
    return 0;
}

int LuaSetHairSwitch(lua_State* lua)
{
    if (CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance())
        frame->SetHairSwitch(lua_toboolean(lua, 1) != 0);
    return 0;
}

int LuaApplySetting(lua_State*)
{
    if (CUI_TeachingFrame* shop = ActiveShop())
        shop->ApplySetting();
    return 0;
}

int LuaGetPlayerBoneScale(lua_State* lua)
{
    std::int32_t group = -1;
    CUI_TeachingFrame* shop = ActiveShop();
    IntArgument(lua, 1, group);
    lua_pushnumber(lua, shop ? shop->GetBoneScale(group) : 0);
    return 1;
}

int LuaSetPlayerBoneScale(lua_State* lua)
{
    std::int32_t group = -1;
    std::int32_t percent = 0;
    if (CUI_TeachingFrame* shop = ActiveShop(); shop && IntArgument(lua, 1, group) && IntArgument(lua, 2, percent))
        shop->SetBoneScale(group, percent);
    return 0;
}

int LuaGetPlayerBoneScaleMaxMin(lua_State* lua)
{
    std::int32_t race = -1;
    IntArgument(lua, 1, race);
    const CUI_TeachingFrame::BoneLimits limits = CUI_TeachingFrame::GetBoneLimits(race);
    lua_pushnumber(lua, limits.minimum);
    lua_pushnumber(lua, limits.maximum);
    return 2;
}

int LuaApplyBodySetting(lua_State*)
{
    if (CUI_TeachingFrame* shop = ActiveShop())
        shop->ApplyBodySetting();
    return 0;
}

int LuaGetVehicleItem(lua_State* lua)
{
    CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance();
    const std::optional<CUI_TeachingFrame::MountItem> mount = frame ? frame->TakeVehicleItem() : std::nullopt;
    const ItemFieldStruct* item = mount ? frame->GetVehicleItem() : nullptr;
    if (item == nullptr)
        return 0;
    lua_pushnumber(lua, frame->GetVehicleSlot() + 1);
    PushView(lua, mount->modelName);
    lua_pushnumber(lua, mount->mountId);
    for (const std::int32_t color : MountColors(*item))
        lua_pushnumber(lua, color);
    return 7;
}

int LuaRemoveVehicleItem(lua_State*)
{
    if (CUI_TeachingFrame* frame = CUI_TeachingFrame::GetInstance())
        frame->RemoveVehicleItem();
    return 0;
}

int LuaGetVehicleItemColor(lua_State* lua)
{
    const CUI_TeachingFrame* shop = ActiveShop();
    const ItemFieldStruct* item = shop ? shop->GetVehicleItem() : nullptr;
    const auto none = static_cast<std::int32_t>(CUI_TeachingFrame::kNoMountColor);
    const std::array<std::int32_t, 4> colors = item ? MountColors(*item) : std::array{none, none, none, none};
    for (const std::int32_t color : colors)
        lua_pushnumber(lua, color);
    return 4;
}

int LuaVehicleItemColorApply(lua_State* lua)
{
    CUI_TeachingFrame* shop = ActiveShop();
    if (!shop)
        return 0;
    std::array<std::int32_t, 4> colors{};
    for (int i = 0; i < 4; ++i) {
        // Colours are ARGB words that scripts may write as unsigned numbers.
        const lua_Number value = lua_isnumber(lua, i + 1) ? lua_tonumber(lua, i + 1) : -1.0;
        colors[static_cast<std::size_t>(i)] =
            value < 0 ? FloatToInt(value)
                      : static_cast<std::int32_t>(static_cast<std::uint32_t>(FloatToInt<std::int64_t>(value)));
    }
    shop->ApplyVehicleColors(colors);
    return 0;
}

int LuaGetVehicleInfo(lua_State* lua)
{
    const CUI_TeachingFrame* shop = ActiveShop();
    const bool none = !(shop && shop->GetVehicleItem());
    lua_pushboolean(lua, none);
    lua_pushboolean(lua, none);
    return 2;
}

int LuaNumberToRGBA(lua_State* lua)
{
    const lua_Number value = lua_isnumber(lua, 1) ? lua_tonumber(lua, 1) : 0.0;
    const auto color = static_cast<std::uint32_t>(FloatToInt<std::int64_t>(value));
    return PushColor(lua, color, true);
}

int LuaRGBAToNumber(lua_State* lua)
{
    std::int32_t parts[4] = {};
    for (int i = 0; i < 4; ++i)
        IntArgument(lua, i + 1, parts[i]);
    const auto byte = [](std::int32_t value) { return static_cast<std::uint8_t>(value & 0xff); };
    lua_pushnumber(lua,
                   static_cast<std::int32_t>(ArgbOf(byte(parts[3]), byte(parts[0]), byte(parts[1]), byte(parts[2]))));
    return 1;
}

constexpr luaL_Reg kAppearanceFunctions[] = {
    {"BS_SetPlayer", LuaSetPlayer},
    {"BS_SetVehicle", LuaSetVehicle},
    {"BS_GetEquipmentInfo", LuaGetEquipmentInfo},
    {"BS_GetEquipmentMainColor", LuaGetEquipmentMainColor},
    {"BS_GetEquipmentSubColor", LuaGetEquipmentSubColor},
    {"BS_SetEquipMainColor", LuaSetEquipMainColor},
    {"BS_SetEquipSubColor", LuaSetEquipSubColor},
    {"BS_RestoreColor", LuaRestoreColor},
    {"BS_GetColorTableCount", LuaGetColorTableCount},
    {"BS_GetColorTable", LuaGetColorTable},
    {"BS_GetColorCost", LuaGetColorCost},
    {"BS_GetHairColor", LuaGetHairColor},
    {"BS_GetSkinColor", LuaGetSkinColor},
    {"BS_SetHairColor", LuaSetHairColor},
    {"BS_SetSkinColor", LuaSetSkinColor},
    {"BS_RestoreHairColor", LuaRestoreHairColor},
    {"BS_RestoreSkinColor", LuaRestoreSkinColor},
    {"BS_GetHairCount", LuaGetHairCount},
    {"BS_GetFaceCount", LuaGetFaceCount},
    {"BS_GetHairName", LuaGetHairName},
    {"BS_GetFaceName", LuaGetFaceName},
    {"BS_GetHairStyle", LuaGetHairStyle},
    {"BS_GetFaceStyle", LuaGetFaceStyle},
    {"BS_SetHairStyle", LuaSetHairStyle},
    {"BS_SetFaceStyle", LuaSetFaceStyle},
    {"BS_RestoreHairStyle", LuaRestoreHairStyle},
    {"BS_RestoreFaceStyle", LuaRestoreFaceStyle},
    {"BS_SetHairSwitch", LuaSetHairSwitch},
    {"BS_ApplySetting", LuaApplySetting},
    {"BS_GetPlayerBoneScale", LuaGetPlayerBoneScale},
    {"BS_SetPlayerBoneScale", LuaSetPlayerBoneScale},
    {"BS_GetPlayerBoneScaleMaxMin", LuaGetPlayerBoneScaleMaxMin},
    {"BS_ApplyBodySetting", LuaApplyBodySetting},
    {"BS_GetVehicleItem", LuaGetVehicleItem},
    {"BS_RemoveVehicleItem", LuaRemoveVehicleItem},
    {"BS_GetVehicleItemColor", LuaGetVehicleItemColor},
    {"BS_VehicleItemColorApply", LuaVehicleItemColorApply},
    {"BS_GetVehicleInfo", LuaGetVehicleInfo},
    {"BSF_number2RGBA", LuaNumberToRGBA},
    {"BSF_RGBA2number", LuaRGBAToNumber},
};

} // namespace

void CUI_TeachingFrame::RegisterAppearanceFunctions(lua_State* lua)
{
    for (const luaL_Reg& function : kAppearanceFunctions)
        lua_register(lua, function.name, function.func);
}
