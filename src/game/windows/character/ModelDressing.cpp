#include "game/windows/character/ModelDressing.h"

#include "engine/actors/Paperdoll.h"
#include "engine/animation/EntitySearch.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"
#include "ui/lua/Bindings.h"
#include "ui/widgets/Model.h"
#include "ui/widgets/Texture.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

namespace {

/// Packages, recipes and bundles name further items; data or a peer's link can make such a list name itself.
constexpr int kMaxDressDepth = 4;
constexpr std::int32_t kShieldKind = 23;
constexpr std::int32_t kBackImageType = 5;
constexpr const char* kBodyDefault = "body000-001";
constexpr const char* kHeadDefault = "type01";

constexpr const char* kRightHand = "p_right_hand";
constexpr const char* kLeftHand = "p_left_hand";
constexpr const char* kHandShield = "p_hand_shield";
constexpr const char* kBackShield = "p_back_shield";

/// The parts of an armour position 0..7.
constexpr const char* kArmorParts[] = {"helmet", "hand", "foot", "torso", "leg", "back", "belt", "shoulder"};

const GameObjDbStructEx* Obj(std::int32_t id)
{
    return CNetGlobal::GetObj(id);
}

const GameObjDbStructEx* ImageOf(const GameObjDbStructEx* record)
{
    const GameObjDbStructEx* image = record ? Obj(record->ImageID) : nullptr;
    return IsImage(image) ? image : nullptr;
}

/// The eight attribute words of an instance: its ability, rune and dye slots read as 32-bit words.
std::array<std::uint32_t, 8> AttributeWords(const ItemFieldStruct& item)
{
    std::array<std::uint32_t, 8> words{};
    static_assert(sizeof(words) == offsetof(ItemFieldStruct, ItemFlags) - offsetof(ItemFieldStruct, Inherent));
    std::memcpy(words.data(), reinterpret_cast<const std::uint8_t*>(&item) + offsetof(ItemFieldStruct, Inherent),
                sizeof words);
    return words;
}

bool HasPaperdoll(const CUiModel& model)
{
    CSkEntity* entity = model.GetModelEntity();
    return entity && SkEntity_FindBreadthFirst<ISkPaperdoll>(*entity) != nullptr;
}

void SetDefaultParts(CUiModel& model, bool withHead)
{
    if (withHead)
        model.SetComponent("head", kHeadDefault);
    model.SetComponent("helmet", "");
    for (const char* part : {"hand", "foot", "torso", "leg"})
        model.SetComponent(part, kBodyDefault);
    for (const char* part : {"back", "belt", "shoulder"})
        model.SetComponent(part, "");
}

void AttachImage(CUiModel& model, const char* point, const GameObjDbStructEx* image)
{
    model.AttachEntity(point, image ? image->Image.ActWorld.View() : std::string_view(), {});
}

/// The instance's dye colour when it has one, else the image's.
std::pair<std::uint32_t, std::uint32_t> PieceColors(const GameObjDbStructEx& image, const ItemFieldStruct* item)
{
    const auto pick = [](std::uint32_t dye, std::int32_t fallback) {
        return dye != 0 ? dye : static_cast<std::uint32_t>(fallback);
    };
    return {pick(item ? item->MainColor : 0, image.Image.ArmorMainColor),
            pick(item ? item->OffColor : 0, image.Image.ArmorOffColor)};
}

bool ContainsFemale(const char* name)
{
    std::string lower(name);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("female") != std::string::npos;
}

DressResult Dress(CUiModel* model, const GameObjDbStructEx* record, const ItemFieldStruct* item, bool useAppearance,
                  int depth);

DressResult DressList(CUiModel* model, const GameObjDbStructEx* record, int depth)
{
    const GameObjDbStructEx* list = Obj(record->Item.DropListPacket);
    if (!IsKind(list, ObjectKind::Treasure))
        return DressResult::NotApplicable;
    bool first = true;
    for (const TreasureEntry& entry : list->Treasure.Entries()) {
        const DressResult result = Dress(model, Obj(entry.TreasureItem), nullptr, false, depth + 1);
        if (first && result != DressResult::Dressed)
            return result;
        first = false;
    }
    return DressResult::Dressed;
}

/// Only the first word's piece answers for the bundle: when that word names nothing, later refusals pass too.
DressResult DressBundle(CUiModel* model, const ItemFieldStruct& item, int depth)
{
    const std::array<std::uint32_t, 8> words = AttributeWords(item);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const GameObjDbStructEx* piece = Obj(static_cast<std::int32_t>(words[i] >> 8));
        if (!piece)
            continue;
        const DressResult result = Dress(model, piece, nullptr, false, depth + 1);
        if (i == 0 && result != DressResult::Dressed)
            return result;
    }
    return DressResult::Dressed;
}

DressResult DressPlainItem(CUiModel* model, const GameObjDbStructEx* record, const ItemFieldStruct* item,
                           bool useAppearance, int depth)
{
    if (record->Item.ItemType == ItemKind::Package)
        return DressList(model, record, depth);
    if (record->Item.UseType == ItemUse::Bundle && item)
        return DressBundle(model, *item, depth);
    const GameObjDbStructEx* image = GetItemImageRecord(record, item, useAppearance);
    if (!image || image->Image.ActWorld.IsEmpty())
        return DressResult::NotApplicable;
    model->SetModel(image->Image.ActWorld.View());
    if (HasPaperdoll(*model))
        SetDefaultParts(*model, true);
    if (record->Item.ItemType == ItemKind::DyeableMount) {
        std::array<std::uint32_t, 4> colors{};
        if (item) {
            const std::array<std::uint32_t, 8> words = AttributeWords(*item);
            std::copy_n(words.begin(), colors.size(), colors.begin());
        }
        model->SetDyeFXColors(colors);
    }
    // A pot of the house shows what grows in it.
    if (item && IsFlowerPot(record))
        if (const CHousesFrame* house = CHousesFrame::GetInstance())
            house->PlacePlant(*model, *item);
    return DressResult::ReplacedModel;
}

/// Loads the image's model, even none, with the ten parts and colours the image gives them.
void LoadImageModel(CUiModel& model, const GameObjDbStructEx& image)
{
    model.SetModel(image.Image.ActWorld.View());
    static constexpr const char* kParts[] = {"hair",  "head", "helmet", "hand", "foot",
                                             "torso", "leg",  "back",   "belt", "shoulder"};
    for (std::size_t i = 0; i < std::size(kParts); ++i)
        model.SetComponent(kParts[i], image.Image.Paperdoll[i].Name.View());
    for (std::size_t i = 0; i < std::size(kParts); ++i)
        model.SetComponentColors(kParts[i], static_cast<std::uint32_t>(image.Image.Paperdoll[i].MainColor),
                                 static_cast<std::uint32_t>(image.Image.Paperdoll[i].OffColor));
}

DressResult DressCard(CUiModel* model, const GameObjDbStructEx* record)
{
    // The card's creature replaces the model as its image gives it; an image that names no model leaves the view
    // empty.
    const GameObjDbStructEx* image = ImageOf(Obj(record->Item.CardOrgObjID));
    if (!image)
        return DressResult::NotApplicable;
    LoadImageModel(*model, *image);
    return DressResult::ReplacedModel;
}

DressResult DressWeapon(CUiModel* model, const GameObjDbStructEx* record, const ItemFieldStruct* item,
                        bool useAppearance)
{
    const GameObjDbStructEx* image = GetItemImageRecord(record, item, useAppearance);
    if (!image)
        return DressResult::NotApplicable;
    if (!HasPaperdoll(*model))
        return DressResult::NoPaperdoll;
    const char* point = nullptr;
    switch (static_cast<std::int32_t>(record->Item.weaponPos)) {
    case 0:
    case 2:
    case 3:
    case 5: point = kRightHand; break;
    case 1: point = kLeftHand; break;
    default: return DressResult::NotApplicable;
    }
    const auto [main, off] = PieceColors(*image, item);
    AttachImage(*model, point, image);
    model->SetComponentColors(point, main, off);
    return DressResult::Dressed;
}

DressResult DressArmor(CUiModel* model, const GameObjDbStructEx* record, const ItemFieldStruct* item,
                       bool useAppearance)
{
    const GameObjDbStructEx* image = GetItemImageRecord(record, item, useAppearance);
    if (!image)
        return DressResult::NotApplicable;
    if (!HasPaperdoll(*model))
        return DressResult::NoPaperdoll;
    bool males = true;
    bool females = true;
    for (const std::int32_t limit : {record->LimitSex, image->Image.LimitSex}) {
        if (limit == 0 || limit == -1)
            continue;
        males = males && (limit & 1) != 0;
        females = females && (limit & 2) != 0;
    }
    if (!males && !females)
        return DressResult::NotApplicable;
    const char* name = model->GetModelEntity()->GetObjectName();
    if (!name || !*name)
        return DressResult::NotApplicable;
    const bool female = ContainsFemale(name);
    if (female && !females)
        return DressResult::NotForFemales;
    if (!female && !males)
        return DressResult::NotForMales;
    const auto [main, off] = PieceColors(*image, item);
    const auto position = static_cast<std::int32_t>(record->Item.ArmorPos);
    if (position >= 0 && position <= 7) {
        model->SetComponent(kArmorParts[position], image->Image.ActWorld.View());
        model->SetComponentColors(kArmorParts[position], main, off);
        return DressResult::Dressed;
    }
    const auto shield = [&] {
        AttachImage(*model, kLeftHand, image);
        model->AttachEntity(kHandShield, {}, {});
    };
    switch (position) {
    case 11:
        if (record->Item.ArmorType == ArmorKind::Shield) {
            model->AttachEntity(kLeftHand, {}, {});
            AttachImage(*model, kHandShield, image);
        } else if (record->Item.ArmorType == ArmorKind::Talisman) {
            shield();
        }
        return DressResult::Dressed;
    case 12: shield(); return DressResult::Dressed;
    case 13:
        if (image->Image.ImageType == kBackImageType)
            AttachImage(*model, kBackShield, image);
        return DressResult::Dressed;
    default: return DressResult::NotApplicable;
    }
}

DressResult Dress(CUiModel* model, const GameObjDbStructEx* record, const ItemFieldStruct* item, bool useAppearance,
                  int depth)
{
    if (!model || !record || depth > kMaxDressDepth)
        return DressResult::NotApplicable;
    if (IsRecipe(record)) {
        const GameObjDbStructEx* product = Obj(record->Recipe.Item1_Normal);
        return product ? Dress(model, product, nullptr, false, depth + 1) : DressResult::NotApplicable;
    }
    if (!IsItem(record))
        return DressResult::NotApplicable;
    switch (record->Item.ItemClass) {
    case ItemCategory::Item: return DressPlainItem(model, record, item, useAppearance, depth);
    case ItemCategory::Card: return DressCard(model, record);
    case ItemCategory::Weapon: return DressWeapon(model, record, item, useAppearance);
    case ItemCategory::Armor: return DressArmor(model, record, item, useAppearance);
    default: return DressResult::NotApplicable;
    }
}

// ---- Lua methods

CUiModel* CheckModel(lua_State* lua)
{
    CUiLayout* widget = UiLuaCheckObject(lua, 1);
    if (widget->GetKind() != UiKind::Model)
        luaL_argerror(lua, 1, "a model widget");
    return static_cast<CUiModel*>(widget);
}

int SetUnit(lua_State* lua)
{
    CUiModel* model = CheckModel(lua);
    const char* token = luaL_checkstring(lua, 2);
    const bool withWeapons = lua_toboolean(lua, 3) != 0;
    const bool transformed = lua_toboolean(lua, 4) != 0;
    if (CRoleSprite* sprite = g_pGameMain ? g_pGameMain->GetUnitSprite(token) : nullptr)
        ShowUnitInModel(model, sprite, withWeapons, transformed);
    return 0;
}

int SetItemLink(lua_State* lua)
{
    CUiModel* model = CheckModel(lua);
    const char* text = lua_tostring(lua, 2);
    const ItemFieldStruct* item = nullptr;
    const GameObjDbStructEx* record = nullptr;
    if (!text || !ParseItemLink(text, item, record))
        return 0;
    switch (DressModelWithItem(model, record, item, false)) {
    case DressResult::Dressed: lua_pushstring(lua, "Success"); break;
    case DressResult::ReplacedModel: lua_pushstring(lua, "Success_Not_Player"); break;
    case DressResult::NoPaperdoll: lua_pushstring(lua, "NoPaperdoll"); break;
    case DressResult::NotForFemales: lua_pushstring(lua, "SexError_LimitBoy"); break;
    case DressResult::NotForMales: lua_pushstring(lua, "SexError_LimitGirl"); break;
    default: lua_pushstring(lua, "Fail"); break;
    }
    return 1;
}

int TakeOffAll(lua_State* lua)
{
    CUiModel* model = CheckModel(lua);
    SetDefaultParts(*model, false);
    for (const char* part : {"helmet", "hand", "shoulder", "torso", "leg", "belt", "foot", "back"})
        model->SetComponentColors(part, 0, 0);
    return 0;
}

int TakeOffWeapon(lua_State* lua)
{
    CheckModel(lua)->DetachAll();
    return 0;
}

int SetModel(lua_State* lua)
{
    CUiModel* model = CheckModel(lua);
    const GameObjDbStructEx* record = Obj(UiLuaCheckInteger(lua, 2));
    if (!record) {
        model->ReleaseModel();
        return 0;
    }
    const GameObjDbStructEx* image = ImageOf(record);
    if (!image || image->Image.ActWorld.IsEmpty()) {
        const GameObjDbStructEx* summoned = Obj(GetItemSummonImageId(record));
        image = IsImage(summoned) ? summoned : nullptr;
    }
    if (image && !image->Image.ActWorld.IsEmpty())
        model->SetModel(image->Image.ActWorld.View());
    return 0;
}

int SetDummyMale(lua_State* lua)
{
    LoadDummyBody(CheckModel(lua), false);
    return 0;
}

int SetDummyFemale(lua_State* lua)
{
    LoadDummyBody(CheckModel(lua), true);
    return 0;
}

constexpr luaL_Reg kModelViewMethods[] = {
    {"SetUnit", SetUnit},
    {"SetItemLink", SetItemLink},
    {"TakeOffAll", TakeOffAll},
    {"TakeOffWeapon", TakeOffWeapon},
    {"SetModel", SetModel},
    {"SetDummyMale", SetDummyMale},
    {"SetDummyFemale", SetDummyFemale},
    {nullptr, nullptr},
};

} // namespace

void ShowUnitInModel(CUiModel* model, CRoleSprite* sprite, bool withWeapons, bool transformed)
{
    if (!model || !sprite)
        return;
    if (CUiLayout* texture = model->GetDefaultTexture(); texture && texture->GetKind() == UiKind::Texture) {
        if (sprite->GetSex() == 0)
            static_cast<CUiTexture*>(texture)->SetFile("Interface\\PartyFrame\\Portrait-Human-Male.tga");
        else if (sprite->GetSex() == 1)
            static_cast<CUiTexture*>(texture)->SetFile("Interface\\PartyFrame\\Portrait-Human-Female.tga");
    }
    CSkEntity* entity = sprite->GetEntity();
    const CSkFusion_Mime* mime = sprite->GetMime();
    if (transformed) {
        if (CSkEntity* override = sprite->GetOverrideEntity())
            entity = override;
        if (const CSkFusion_Mime* overrideMime = sprite->GetOverrideMime())
            mime = overrideMime;
    }
    model->CopyModel(entity, mime);
    if (!model->GetModelEntity() || !withWeapons)
        return;
    const std::int32_t mainHand = sprite->GetEquipmentModel(0).first;
    if (const GameObjDbStructEx* image = ImageOf(Obj(mainHand)))
        AttachImage(*model, kRightHand, image);
    const std::int32_t offHand = sprite->GetEquipmentModel(1).first;
    if (const GameObjDbStructEx* image = ImageOf(Obj(offHand)))
        AttachImage(*model, CRoleSprite::GetWeaponKind(offHand) == kShieldKind ? kHandShield : kLeftHand, image);
    const GameObjDbStructEx* carried = ImageOf(Obj(sprite->GetCarriedItem()));
    if (!carried)
        model->AttachEntity(kBackShield, {}, {});
    else if (carried->Image.ImageType == kBackImageType)
        AttachImage(*model, kBackShield, carried);
}

const GameObjDbStructEx* GetItemImageRecord(const GameObjDbStructEx* record, const ItemFieldStruct* item,
                                            bool useAppearance)
{
    if (!record)
        return nullptr;
    if (useAppearance && item)
        if (const GameObjDbStructEx* image = ImageOf(Obj(item->ImageObjID)))
            return image;
    const GameObjDbStructEx* image = ImageOf(record);
    if (IsItem(record) && record->Item.ItemType == ItemKind::PetEgg && item) {
        // An egg shows the creature that its second attribute word names.
        const std::uint32_t word = AttributeWords(*item)[1];
        if (const GameObjDbStructEx* creature = ImageOf(Obj(static_cast<std::int32_t>(word >> 8))))
            return creature;
    }
    return image;
}

DressResult DressModelWithItem(CUiModel* model, const GameObjDbStructEx* record, const ItemFieldStruct* item,
                               bool useAppearance)
{
    return Dress(model, record, item, useAppearance, 0);
}

bool ShowImageInModel(CUiModel* model, const GameObjDbStructEx* record)
{
    const GameObjDbStructEx* image = ImageOf(record);
    if (!model || !image || image->Image.ActWorld.IsEmpty())
        return false;
    LoadImageModel(*model, *image);
    return true;
}

void LoadDummyBody(CUiModel* model, bool female)
{
    if (!model)
        return;
    model->SetModel(female ? "model\\character\\pc\\dummy\\female\\act_dummy_female.ros"
                           : "model\\character\\pc\\dummy\\male\\act_dummy_male.ros");
    SetDefaultParts(*model, true);
}

CUiModel* CheckModelView(lua_State* lua)
{
    return CheckModel(lua);
}

void RegisterModelViewMethods(lua_State* lua)
{
    UiLuaAddMethods(lua, "_uiLua.Model", kModelViewMethods);
}
