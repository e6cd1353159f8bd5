#include "game/sprites/RoleSprite.h"

#include "engine/actors/Paperdoll.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/math/Quaternion.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/EntityEnumeration.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <numbers>

namespace {

constexpr std::int32_t kArrowItem = 210521;

const GameObjDbStructEx* ImageOfItem(std::int32_t itemId)
{
    const GameObjDbStructEx* item = GameData().GetObj(itemId);
    const GameObjDbStructEx* image = item ? GameData().GetObj(item->ImageID) : nullptr;
    return IsImage(image) ? image : nullptr;
}

SkRef<CSkEntity> LoadModelOf(std::int32_t itemId)
{
    const GameObjDbStructEx* image = ImageOfItem(itemId);
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!image || image->Image.ActWorld.IsEmpty() || !resources)
        return nullptr;
    return resources->InstantiateEntity(image->Image.ActWorld.View());
}

bool HasLinkFrame(CSkEntity& entity, std::string_view name)
{
    return !name.empty() && SkEntity_FindLinkFrame(entity, name) != nullptr;
}

constexpr std::string_view kSoundNames[] = {"unarmed",  "blade", "dagger", "club",      "axe",     "hammer",
                                            "2h_blade", "staff", "2h_axe", "2h_hammer", "2h_blade"};

} // namespace

std::int32_t CRoleSprite::GetWeaponKind(std::int32_t itemId)
{
    const GameObjDbStructEx* item = GameData().GetObj(itemId);
    if (IsWeapon(item)) {
        const auto type = static_cast<std::int32_t>(item->Item.WeaponType);
        if (type >= 0 && type <= 14)
            return type + 1;
        if (type >= 15 && type <= 20)
            return type + 2;
        return 0;
    }
    if (IsArmor(item)) {
        if (item->Item.ArmorType == ArmorKind::Shield)
            return 23;
        if (item->Item.ArmorType == ArmorKind::Talisman)
            return 24;
    }
    return 0;
}

std::int32_t CRoleSprite::MainWeaponKind() const
{
    return m_weapons[kMainHand].index >= 0 ? GetWeaponKind(m_weapons[kMainHand].itemId) : 0;
}

std::int32_t CRoleSprite::OffWeaponKind() const
{
    return m_weapons[kOffHand].index >= 0 ? GetWeaponKind(m_weapons[kOffHand].itemId) : 0;
}

std::int32_t CRoleSprite::RangedWeaponKind() const
{
    return GetWeaponKind(m_equipFirst[2]);
}

std::int32_t CRoleSprite::GetWeaponItem(std::int32_t slot) const
{
    return slot >= 0 && slot < kWeaponSlotCount ? m_weapons[slot].itemId : 0;
}

std::int32_t CRoleSprite::GetWeaponPoint(std::int32_t slot) const
{
    return slot >= 0 && slot < kWeaponSlotCount ? m_weapons[slot].attachPoint : 0;
}

CSkEntity* CRoleSprite::GetWeaponModel(std::int32_t slot) const
{
    return slot >= 0 && slot < kWeaponSlotCount ? m_weapons[slot].model.Get() : nullptr;
}

// ---- Weapon slots --------------------------------------------------------------------------------------------------

void CRoleSprite::AttachWeapon(std::int32_t slot, std::int32_t attachPoint)
{
    WeaponSlot& weapon = m_weapons[slot];
    if (!weapon.model || weapon.attachPoint == attachPoint)
        return;
    if (weapon.attachPoint != 0)
        AttachEntityAtPoint(false, weapon.model.Get(), weapon.attachPoint);
    weapon.attachPoint = attachPoint;
    if (attachPoint != 0)
        AttachEntityAtPoint(true, weapon.model.Get(), attachPoint);
}

void CRoleSprite::SetWeapon(std::int32_t slot, std::int32_t itemId, std::int32_t enchantment, std::string_view point)
{
    if (slot < -1 || slot >= kWeaponSlotCount)
        return;
    if (slot == -1)
        return;
    RemoveWeapon(slot);
    WeaponSlot& weapon = m_weapons[slot];
    weapon.index = slot;
    weapon.itemId = itemId;
    weapon.model = LoadModelOf(itemId);
    if (!weapon.model)
        return;
    CSkEntity& model = *weapon.model;
    if (HasLinkFrame(model, "enfx01") && HasLinkFrame(model, "enfx02")) {
        const std::string effect = ObjectDataClass::GetWeaponPowerUpEffect(enchantment);
        ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
        if (!effect.empty() && resources) {
            weapon.enchantment = resources->InstantiateEntity(effect);
            if (weapon.enchantment) {
                SkEntity_PlayMotion(*weapon.enchantment, "idle");
                model.AddChild(*weapon.enchantment);
            }
        }
    }
    switch (slot) {
    case kMainHand:
    case kOffHand: SetWeaponsDrawn(AreWeaponsDrawn(), true); break;
    case kRanged: {
        RemoveWeapon(kHeldItem);
        SetWeaponsDrawn(false, true);
        const std::int32_t kind = GetWeaponKind(itemId);
        AttachWeapon(kRanged, kind == 12 ? kPoint_LeftHand : (kind == 13 || kind == 14) ? kPoint_RightHand : 0);
        break;
    }
    case kHeldItem: {
        RemoveWeapon(kAmmunition);
        RemoveWeapon(kRanged);
        const std::int32_t named = AttachPointIdFromName(std::string(point).c_str());
        AttachWeapon(kHeldItem, named != 0 && HasLinkFrame(model, point) ? named : kPoint_RightHand);
        break;
    }
    case kAmmunition: AttachWeapon(kAmmunition, kPoint_RightHand); break;
    default: break;
    }
    if (m_weapons[slot].model)
        SkEntity_PlayMotion(*m_weapons[slot].model, "persistent");
}

void CRoleSprite::RemoveWeapon(std::int32_t slot)
{
    if (slot < 0 || slot >= kWeaponSlotCount)
        return;
    if (slot == kRanged)
        RemoveWeapon(kAmmunition);
    WeaponSlot& weapon = m_weapons[slot];
    if (weapon.enchantment)
        weapon.enchantment->DetachFromParent();
    weapon.enchantment = nullptr;
    if (weapon.model) {
        if (weapon.attachPoint != 0)
            AttachEntityAtPoint(false, weapon.model.Get(), weapon.attachPoint);
        weapon.model->DetachFromParent();
    }
    weapon = WeaponSlot{};
}

void CRoleSprite::SetWeaponAttachPoint(std::int32_t slot, std::int32_t attachPoint)
{
    if (slot >= 0 && slot < kWeaponSlotCount)
        AttachWeapon(slot, attachPoint);
}

void CRoleSprite::SetWeaponsDrawn(bool drawn, bool force)
{
    if (!force && AreWeaponsDrawn() == drawn)
        return;
    SetFlag(m_state, kWeaponsDrawn, drawn);
    const std::int32_t main = MainWeaponKind();
    const std::int32_t off = OffWeaponKind();
    const auto oneHanded = [](std::int32_t kind) { return (kind >= 1 && kind <= 6) || kind == 24; };
    if (!drawn) {
        if (m_stateD & kStateAlwaysArmed)
            return;
        AttachWeapon(kMainHand, oneHanded(main)                          ? kPoint_LeftWeapon
                                : (main == 7 || main == 9 || main == 10) ? kPoint_BackSword
                                : (main == 8 || main == 11)              ? kPoint_BackStaff
                                                                         : 0);
        AttachWeapon(kOffHand, oneHanded(off) ? kPoint_RightWeapon : off == 23 ? kPoint_BackShield : 0);
        return;
    }
    RemoveWeapon(kRanged);
    RemoveWeapon(kHeldItem);
    AttachWeapon(kMainHand, ((main >= 1 && main <= 11) || main == 24) ? kPoint_RightHand
                            : (main >= 12 && main <= 14)              ? kPoint_LeftHand
                                                                      : 0);
    AttachWeapon(kOffHand, oneHanded(off) ? kPoint_LeftHand : off == 23 ? kPoint_HandShield : 0);
}

void CRoleSprite::SetCombatStance(std::int32_t request)
{
    if (request == kStance_Sheathe)
        SetWeaponsDrawn(false, false);
    else if (request == kStance_Draw)
        SetWeaponsDrawn(true, false);
}

void CRoleSprite::SetAlwaysArmed(bool on)
{
    SetFlag(m_stateD, kStateAlwaysArmed, on);
    if (on)
        SetWeaponsDrawn(true, true);
}

bool CRoleSprite::GetShootPoint(CSkVector3& point) const
{
    CSkEntity* ranged = m_weapons[kRanged].model.Get();
    CSkEntity* frame = ranged ? SkEntity_FindLinkFrame(*ranged, "p_shoot") : nullptr;
    if (!frame)
        return false;
    point = frame->GetWorldTransformMatrix().GetTranslation();
    return true;
}

// ---- Equipment ids -------------------------------------------------------------------------------------------------

void CRoleSprite::SetEquipmentModel(std::int32_t slot, std::int32_t first, std::int32_t second, bool show)
{
    if (slot < 0 || slot >= 5)
        return;
    if (m_equipFirst[slot] == first && m_equipSecond[slot] == second)
        return;
    m_equipFirst[slot] = first;
    m_equipSecond[slot] = second;
    if (slot == kMainHand || slot == kOffHand) {
        if (show)
            SetWeapon(slot, first, second, {});
        PlayCombatIdle();
    } else if ((slot == kRanged || slot == kHeldItem) && show) {
        SetWeapon(slot, first, second, {});
    }
    if (!m_paperdollDirty)
        RaiseSpriteEvent(this, kEventPortrait);
}

std::pair<std::int32_t, std::int32_t> CRoleSprite::GetEquipmentModel(std::int32_t slot) const
{
    if (slot < 0 || slot >= 5)
        return {0, 0};
    return {m_equipFirst[slot], m_equipSecond[slot]};
}

void CRoleSprite::ShowHeldItem(std::string_view point)
{
    SetWeapon(kHeldItem, m_equipFirst[kHeldItem], 0, point);
}

void CRoleSprite::HideHeldItem()
{
    RemoveWeapon(kHeldItem);
    m_equipFirst[kHeldItem] = 0;
}

std::string_view CRoleSprite::GetArmorMaterial() const
{
    const std::int32_t objectClass = GetObjectClass();
    if (objectClass == 1) {
        const GameObjDbStructEx* armour = GameData().GetObj(m_armorItem);
        if (IsArmor(armour)) {
            if (armour->Item.ArmorType == ArmorKind::HeavyArmed)
                return "plate";
            if (armour->Item.ArmorType == ArmorKind::LightArmed)
                return "chain";
        }
    } else if (objectClass == 2 || objectClass == 4) {
        const GameObjDbStructEx* record = ObjectRecord();
        if (IsNPC(record)) {
            switch (record->NPC.OrgArmorType) {
            case 0: return "plate";
            case 1: return "chain";
            case 5: return "shield";
            case 8:
            case 10: return "wood";
            case 9: return "stone";
            default: break;
            }
        }
    }
    return "flesh";
}

std::string_view CRoleSprite::GetWeaponSoundName(bool offHand) const
{
    if (offHand) {
        const std::int32_t kind = OffWeaponKind();
        if (kind >= 1 && kind <= 6)
            return kSoundNames[kind - 1];
    } else {
        const std::int32_t kind = MainWeaponKind();
        if (kind >= 1 && kind <= 11)
            return kSoundNames[kind - 1];
    }
    if (const GameObjDbStructEx* record = ObjectRecord(); IsNPC(record)) {
        const std::int32_t type = record->NPC.OrgWeaponType;
        if (type >= 0 && type <= 10)
            return kSoundNames[type];
    }
    return "unarmed";
}

// ---- Flags and carried models --------------------------------------------------------------------------------------

SkRef<CSkEntity> CRoleSprite::CreateFlagEntity(std::int32_t itemId, const char* insignia,
                                               const std::uint32_t* insigniaColors, const char* banner,
                                               const std::uint32_t* bannerColors)
{
    const GameObjDbStructEx* image = ImageOfItem(itemId);
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (!image || !resources)
        return nullptr;
    const std::int32_t category = image->Image.ImageType;
    if (category != 4 && category != 5)
        return nullptr;
    SkRef<CSkEntity> flag = resources->InstantiateEntity(image->Image.ActWorld.View());
    if (!flag)
        return nullptr;
    flag->SetOption(SkEntityOption::MotionLock, 1);
    if (category != 4)
        return flag;

    const ImageBody& look = image->Image;
    const std::uint32_t insigniaPair[2] = {
        insignia && insigniaColors ? insigniaColors[0] : static_cast<std::uint32_t>(look.FlagInsigniaColor1),
        insignia && insigniaColors ? insigniaColors[1] : static_cast<std::uint32_t>(look.FlagInsigniaColor2)};
    const std::uint32_t bannerPair[2] = {
        banner && bannerColors ? bannerColors[0] : static_cast<std::uint32_t>(look.FlagBannerColor1),
        banner && bannerColors ? bannerColors[1] : static_cast<std::uint32_t>(look.FlagBannerColor2)};
    SkEntity_SetPaperdollComponent(*flag, "flagstaff", look.FlagType.View());
    SkEntity_SetPaperdollComponent(*flag, "insignia", insignia ? std::string_view(insignia) : look.FlagInsignia.View());
    SkEntity_SetPaperdollComponent(*flag, "banner", banner ? std::string_view(banner) : look.FlagBanner.View());
    const auto paint = [&](std::string_view part, const std::uint32_t pair[2]) {
        SkEntity_ForEach<ISkPaperdoll>(*flag, [&](ISkPaperdoll& paperdoll) {
            paperdoll.SetComponentColors(part, {1, 1, 1, 1}, {0xFFFFFFFF, 0xFFFFFFFF, pair[0], pair[1]});
        });
    };
    paint("insignia", insigniaPair);
    paint("banner", bannerPair);
    SkEntity_BuildPaperdolls(*flag, false);
    flag->SetLocalTransform(0.5f, CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), -std::numbers::pi_v<float>),
                            {0.0f, -5.5f, -0.8f});
    flag->Update(0.0f);
    return flag;
}

void CRoleSprite::SetGuildFlag(std::int32_t itemId, const char* insignia, const std::uint32_t* insigniaColors,
                               const char* banner, const std::uint32_t* bannerColors, bool showAtOnce)
{
    ReleaseCarriedEntity();
    m_carried = CreateFlagEntity(itemId, insignia, insigniaColors, banner, bannerColors);
    if (m_carried) {
        m_carriedItem = itemId;
        ShowCarriedEntity(showAtOnce);
    }
    RaiseSpriteEvent(this, kEventPortrait);
}

void CRoleSprite::ReleaseCarriedEntity()
{
    if (m_carried) {
        AttachEntityAtPoint(false, m_carried.Get(), kPoint_BackShield);
        m_carried->DetachFromParent();
    }
    m_carried = nullptr;
    m_carriedItem = 0;
    m_carriedMotion.clear();
}

void CRoleSprite::SetCarriedFlag(std::int32_t itemId)
{
    ReleaseCarriedFlag();
    m_carriedFlag = CreateFlagEntity(itemId, nullptr, nullptr, nullptr, nullptr);
    if (m_carriedFlag) {
        m_carriedFlagItem = itemId;
        AttachCarriedFlag();
    }
}

void CRoleSprite::AttachCarriedFlag()
{
    if (!m_carriedFlag || m_carriedFlag->GetParent())
        return;
    AttachEntityAtPoint(true, m_carriedFlag.Get(), kPoint_BackShield);
    SkEntity_PlayMotion(*m_carriedFlag, "idle");
}

void CRoleSprite::ReleaseCarriedFlag()
{
    if (m_carriedFlag) {
        AttachEntityAtPoint(false, m_carriedFlag.Get(), kPoint_BackShield);
        m_carriedFlag->DetachFromParent();
    }
    m_carriedFlag = nullptr;
    m_carriedFlagItem = 0;
}

bool CRoleSprite::PlayCarriedMotion(std::string_view name)
{
    if (!m_carried || name.empty())
        return false;
    if (name != "appear" && name != "idle" && name != "disappear" && name != "explode") {
        m_carriedMotion.clear();
        return false;
    }
    if (name != "idle" && !SkEntity_HasMotion(*m_carried, name))
        name = "idle";
    m_carriedMotion = std::string(name);
    SkEntity_PlayMotion(*m_carried, name, 0.0f, true);
    return true;
}

void CRoleSprite::ShowCarriedEntity(bool atOnce)
{
    if (!m_carried || m_carried->GetParent())
        return;
    AttachEntityAtPoint(true, m_carried.Get(), kPoint_BackShield);
    PlayCarriedMotion(atOnce ? "idle" : "appear");
}

void CRoleSprite::HideCarriedEntity(bool atOnce)
{
    if (!m_carried || !m_carried->GetParent())
        return;
    if (atOnce) {
        AttachEntityAtPoint(false, m_carried.Get(), kPoint_BackShield);
        m_carried->DetachFromParent();
        return;
    }
    PlayCarriedMotion("disappear");
    if (m_carriedMotion == "idle")
        HideCarriedEntity(true);
}

void CRoleSprite::UpdateCarriedMotion()
{
    if (!m_carried || m_carriedMotion.empty() || m_carriedMotion == "idle")
        return;
    if (!SkEntity_IsMotionComplete(*m_carried))
        return;
    if (m_carriedMotion == "disappear")
        HideCarriedEntity(true);
    else
        PlayCarriedMotion("idle");
}
