#include "game/sprites/RoleSprite.h"

#include "engine/actors/Actor.h"
#include "engine/actors/Mime.h"
#include "engine/actors/Paperdoll.h"
#include "engine/actors/PaperdollCache.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/effects/WidgetLabel.h"
#include "engine/resources/Material.h"
#include "engine/scene/CompositeModel.h"
#include "engine/scene/DyeLayers.h"
#include "engine/scene/EntityEnumeration.h"
#include "engine/scene/Model.h"
#include "game/shell/SkalDev.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kColorSet = 0xFF000000u;

bool IsSet(std::uint32_t color)
{
    return color >= kColorSet;
}

std::int32_t SetFlag(std::uint32_t color)
{
    return IsSet(color) ? 1 : 0;
}

/// The component that a part shows when nothing else is named.
std::string_view DefaultComponent(std::string_view part)
{
    if (part == "head" || part == "hair")
        return "type01";
    if (part == "torso" || part == "hand" || part == "leg" || part == "foot")
        return "body000-001";
    return "";
}

std::int32_t PartIndex(std::string_view part)
{
    const auto& parts = CRoleSprite::kPaperdollParts;
    const auto found = std::ranges::find(parts, part);
    return found == parts.end() ? -1 : static_cast<std::int32_t>(found - parts.begin());
}

struct ScaleRange {
    std::string_view part;
    float low;
    float high;
};

constexpr ScaleRange kScaleRanges[] = {
    {"Head", 0.85f, 1.2f},  {"Breasts", 0.8f, 1.2f}, {"Body", 0.75f, 1.3f},   {"Chest", 0.85f, 1.1f},
    {"Pelvis", 0.8f, 1.2f}, {"Arms", 0.8f, 1.5f},    {"Forearm", 0.8f, 1.3f}, {"Hand", 0.7f, 1.3f},
    {"Legs", 0.7f, 1.2f},   {"Calf", 0.8f, 1.4f},    {"Foot", 0.7f, 1.3f},
};

/// The slot of the image record that holds a part's look; the record keeps its own order.
std::int32_t ImageSlotOf(std::string_view part)
{
    constexpr ImageBody::PaperdollPart kSlots[] = {
        ImageBody::kFace,   ImageBody::kHair, ImageBody::kHead,  ImageBody::kShoulder, ImageBody::kClothes,
        ImageBody::kGloves, ImageBody::kBelt, ImageBody::kPants, ImageBody::kShoes,    ImageBody::kBack};
    const std::int32_t index = PartIndex(part);
    return index < 0 ? -1 : kSlots[index];
}

/// The look an image record gives a part, and the part's colour pair.
const PaperdollLook* LookOf(const GameObjDbStructEx* image, std::string_view part)
{
    const std::int32_t slot = ImageSlotOf(part);
    if (!image || slot < 0)
        return nullptr;
    return &image->Image.Paperdoll[slot];
}

/// Every paperdoll under the entity, each given the four colours of a part with their set flags.
void PaintPart(CSkEntity& entity, std::string_view part, const std::array<std::uint32_t, 4>& colors,
               const std::array<bool, 4>& which)
{
    SkEntity_ForEach<ISkPaperdoll>(entity, [&](ISkPaperdoll& paperdoll) {
        ISkPaperdoll::Flags flags{};
        ISkPaperdoll::Colors current{};
        paperdoll.GetComponentColors(part, flags, current);
        for (std::size_t i = 0; i < 4; ++i) {
            if (which[i]) {
                current[i] = colors[i];
                flags[i] = SetFlag(colors[i]);
            }
        }
        paperdoll.SetComponentColors(part, flags, current);
    });
}

} // namespace

// ---- The object template -------------------------------------------------------------------------------------------

bool CRoleSprite::SetObject(std::int32_t objectId, bool asynchronous)
{
    if (objectId == GetObject())
        return true;
    ReleaseMime();
    ReleaseActor();
    if (!IBaseSprite::SetObject(objectId, asynchronous))
        return false;
    const GameObjDbStructEx* record = ObjectRecord();
    const GameObjDbStructEx* image = ImageRecord();
    if (!record || !image)
        return false;
    CSkEntity* entity = GetEntity();
    CreateMime();
    if (entity)
        m_mime->SetTarget(entity);
    CreateActor();
    m_interactRadius = static_cast<float>(image->Image.BoundRadiusX);

    m_npcMark = 0;
    m_drivable = 0;
    m_isDriver = 0;
    if (IsNPC(record)) {
        m_npcMark = record->NPC.iQuestMode;
        SetFlag(m_stateF, kStateRecordNpcMark, m_npcMark != 0);
        if (record->NPC.CarryType == 1 || record->NPC.CarryType == 2) {
            m_drivable = 1;
            m_seatCapacity = record->NPC.CarryCount;
            SetFlagB(kFlagB_SlopeProbing, true);
        } else {
            m_seatCapacity = 0;
        }
    }

    switch (GetObjectClass()) {
    case 0:
        for (std::string_view part : kPaperdollParts)
            SetPaperdollPart(part, {});
        BuildPaperdoll(true);
        break;
    case 1:
        for (std::string_view part : {"head", "hair", "torso", "hand", "leg", "foot"})
            SetPaperdollPart(part, {});
        BuildPaperdoll(true);
        SetSmoothTurning(true);
        if (m_actor)
            SetActorGroundFollowing(*m_actor, false);
        break;
    case 2:
    case 4: {
        SetPaperdollColors("head", static_cast<std::uint32_t>(image->Image.SkinColor), 0, true);
        SetPaperdollColors("hair", static_cast<std::uint32_t>(image->Image.HairColor), 0, true);
        for (std::string_view part : kPaperdollParts) {
            const PaperdollLook* look = LookOf(image, part);
            SetPaperdollPart(part, look ? look->Name.View() : std::string_view{});
            if (part == "hair" || !look)
                continue;
            if (part == "head" && look->MainColor == 0 && look->OffColor == 0)
                continue;
            SetPaperdollColors(part, static_cast<std::uint32_t>(look->MainColor),
                               static_cast<std::uint32_t>(look->OffColor), false);
        }
        BuildPaperdoll(true);
        if (m_actor)
            SetActorGroundFollowing(*m_actor, !IsDrivable());
        SetWeaponsDrawn(true, true);
        break;
    }
    default: break;
    }

    if (entity)
        SkEntity_ResetMotions(*entity, true);
    SetStance(11);
    PlayAction(0, kChannelMain);
    SetFacing(GetFacing(), true);
    m_stateD &= ~kStateGravity;
    return true;
}

bool CRoleSprite::LoadOverrideModel(const char* name)
{
    if (!IBaseSprite::LoadOverrideModel(name))
        return false;
    CSkEntity* entity = GetOverrideEntity();
    if (m_overrideActor && m_overrideActor->GetCarrier())
        m_overrideActor->GetCarrier()->DetachChildActor(m_overrideActor.Get());
    m_overrideMime = SkNew<CSkFusion_Mime>();
    m_overrideMime->SetTarget(entity);
    if (CSkFusion_Mime_Template* standard = SpriteSystem_GetDefaultMimeTemplate())
        m_overrideMime->SetMimeTemplate(standard);
    m_overrideActor = SkNew<CSkFusion_Actor>();
    m_overrideActor->SetMime(m_overrideMime.Get());
    m_overrideActor->SetCollisionContainer(GetSpriteCollisionContainer());
    ApplyPassThrough(*m_overrideActor, IsPassThrough());
    return true;
}

bool CRoleSprite::LoadObjectModel(std::int32_t objectId, bool flag)
{
    const GameObjDbStructEx* record = GameData().GetObj(objectId);
    const GameObjDbStructEx* image = record ? GameData().GetObj(record->ImageID) : nullptr;
    if (!record || !IsImage(image) || image->Image.ActWorld.IsEmpty())
        return false;
    if (!LoadOverrideModel(std::string(image->Image.ActWorld.View()).c_str()))
        return false;
    CSkEntity* entity = GetOverrideEntity();
    const std::int32_t objectClass = GetObjectClass();
    if (objectClass == 1)
        SetActorGroundFollowing(*m_overrideActor, false);
    else if (objectClass == 2 || objectClass == 4)
        SetActorGroundFollowing(*m_overrideActor, true);

    // The override keeps the face and hair of the main paperdoll, colours and all, unless its own record names others.
    CSkEntity* own = GetEntity();
    ISkPaperdoll* main = own ? SkEntity_FindBreadthFirst<ISkPaperdoll>(*own) : nullptr;
    for (std::string_view part : {"head", "hair"}) {
        SetPartComponentOrDefault(*entity, part, GetPaperdollPart(part));
        ISkPaperdoll::Flags flags{};
        ISkPaperdoll::Colors colors{};
        if (main && main->GetComponentColors(part, flags, colors)) {
            SkEntity_ForEach<ISkPaperdoll>(
                *entity, [&](ISkPaperdoll& paperdoll) { paperdoll.SetComponentColors(part, flags, colors); });
        }
    }
    for (std::string_view part : kPaperdollParts) {
        const PaperdollLook* look = LookOf(image, part);
        if (look && !look->Name.IsEmpty())
            SetPartComponentOrDefault(*entity, part, look->Name.View());
    }
    const auto skin = static_cast<std::uint32_t>(image->Image.SkinColor);
    const auto hair = static_cast<std::uint32_t>(image->Image.HairColor);
    for (std::string_view part : kPaperdollParts) {
        if (skin != 0)
            PaintPart(*entity, part, {skin, 0, 0, 0}, {true, false, false, false});
        if (hair != 0)
            PaintPart(*entity, part, {0, hair, 0, 0}, {false, true, false, false});
        if (const PaperdollLook* look = LookOf(image, part); look && part != "head" && part != "hair") {
            PaintPart(*entity, part,
                      {0, 0, static_cast<std::uint32_t>(look->MainColor), static_cast<std::uint32_t>(look->OffColor)},
                      {false, false, true, true});
        }
    }
    SkEntity_BuildPaperdolls(*entity, false);

    if (m_ownMount) {
        if (CSkFusion_Actor* mountActor = m_ownMount->GetActor()) {
            mountActor->DetachChildActor(m_actor.Get());
            mountActor->AttachChildActor(m_overrideActor.Get());
        }
    }
    SkEntity_ResetMotions(*entity, true);
    m_overrideActor->SetUpVector(GetUpVector());
    m_overrideActor->SetFacing(GetFacing(), true);
    m_overrideActor->SetScale(static_cast<float>(image->Image.ModelSize) / 100.0f);
    if (m_actor) {
        m_overrideActor->SetWalkMotion(m_actor->GetWalkMotion());
        m_overrideActor->SetRunMotion(m_actor->GetRunMotion(), m_actor->GetBackMotion());
    }
    AttachNameLabel();
    SetFlag(m_stateE, kStateTransformed, flag);

    m_sizeMultiplier = std::clamp(static_cast<float>(image->Image.ModelSize) / 100.0f, 0.1f, 100.0f);
    EndPropertyAnimation(kPropertyScale);
    SetScaleFactor(GetScaleFactor() * m_sizeMultiplier);
    RaiseSpriteEvent(this, kEventPortrait);
    return true;
}

void CRoleSprite::ReleaseOverrideModel()
{
    const bool transformed = m_overrideActor != nullptr || GetOverrideEntity() != nullptr;
    if (m_overrideActor && m_sizeMultiplier != 0.0f) {
        EndPropertyAnimation(kPropertyScale);
        SetScaleFactor(GetScaleFactor() / m_sizeMultiplier);
        m_sizeMultiplier = 0.0f;
    }
    m_stateE &= ~kStateTransformed;
    if (m_ownMount && m_overrideActor) {
        if (CSkFusion_Actor* mountActor = m_ownMount->GetActor()) {
            mountActor->DetachChildActor(m_overrideActor.Get());
            mountActor->AttachChildActor(m_actor.Get());
        }
    }
    if (m_pSkWidget && GetOverrideEntity())
        m_pSkWidget->DetachFromParent();
    IBaseSprite::ReleaseOverrideModel();
    if (m_overrideActor && m_overrideActor->GetCarrier())
        m_overrideActor->GetCarrier()->DetachChildActor(m_overrideActor.Get());
    m_overrideActor = nullptr;
    m_overrideMime = nullptr;
    if (transformed) {
        AttachNameLabel();
        RaiseSpriteEvent(this, kEventPortrait);
    }
}

// ---- Parts and colours ---------------------------------------------------------------------------------------------

bool CRoleSprite::SetPartComponentOrDefault(CSkEntity& entity, std::string_view part, std::string_view component)
{
    return SkEntity_SetPaperdollComponent(entity, part, component.empty() ? DefaultComponent(part) : component);
}

bool CRoleSprite::SetPaperdollPart(std::string_view part, std::string_view component)
{
    CSkEntity* entity = GetEntity();
    if (!entity)
        return false;
    const std::string_view wanted = component.empty() ? DefaultComponent(part) : component;
    if (GetPaperdollPart(part) == wanted)
        return true;
    m_paperdollDirty = 1;
    return SkEntity_SetPaperdollComponent(*entity, part, wanted);
}

bool CRoleSprite::SetPaperdollItem(std::string_view part, std::int32_t itemId)
{
    const GameObjDbStructEx* item = GameData().GetObj(itemId);
    const GameObjDbStructEx* image = item ? GameData().GetObj(item->ImageID) : nullptr;
    if (IsImage(image))
        return SetPaperdollPart(part, image->Image.ActWorld.View());
    if (const PaperdollLook* look = LookOf(ImageRecord(), part))
        return SetPaperdollPart(part, look->Name.View());
    return SetPaperdollPart(part, {});
}

std::string CRoleSprite::GetPaperdollPart(std::string_view part) const
{
    CSkEntity* entity = GetEntity();
    ISkPaperdoll* paperdoll = entity ? SkEntity_FindBreadthFirst<ISkPaperdoll>(*entity) : nullptr;
    return paperdoll ? paperdoll->GetComponent(part) : std::string();
}

bool CRoleSprite::SetPaperdollColors(std::string_view part, std::uint32_t first, std::uint32_t second, bool applyToAll)
{
    if (first == 0 && second == 0 && part != "head" && part != "hair") {
        if (const PaperdollLook* look = LookOf(ImageRecord(), part)) {
            first = static_cast<std::uint32_t>(look->MainColor);
            second = static_cast<std::uint32_t>(look->OffColor);
        }
    }
    const auto known = m_paperdollColors.find(part);
    if (known != m_paperdollColors.end() && known->second == std::pair{first, second})
        return true;
    if (CSkEntity* entity = GetEntity()) {
        if (part == "head" && applyToAll) {
            for (std::string_view each : kPaperdollParts)
                PaintPart(*entity, each, {first, 0, 0, 0}, {true, false, false, false});
        } else if (part == "hair") {
            for (std::string_view each : kPaperdollParts)
                PaintPart(*entity, each, {0, first, 0, 0}, {false, true, false, false});
        } else {
            PaintPart(*entity, part, {0, 0, first, second}, {false, false, true, true});
        }
    }
    m_paperdollColors[std::string(part)] = {first, second};
    m_paperdollDirty = 1;
    return true;
}

bool CRoleSprite::GetPaperdollColors(std::string_view part, std::uint32_t colors[2]) const
{
    CSkEntity* entity = GetEntity();
    ISkPaperdoll* paperdoll = entity ? SkEntity_FindBreadthFirst<ISkPaperdoll>(*entity) : nullptr;
    if (!paperdoll)
        return false;
    ISkPaperdoll::Flags flags{};
    ISkPaperdoll::Colors values{};
    paperdoll->GetComponentColors(part, flags, values);
    const auto shown = [&](std::size_t i) { return flags[i] ? (values[i] | kColorSet) : 0u; };
    if (part == "head") {
        colors[0] = shown(0);
        colors[1] = 0;
    } else if (part == "hair") {
        colors[0] = shown(1);
        colors[1] = 0;
    } else {
        colors[0] = shown(2);
        colors[1] = shown(3);
    }
    return true;
}

bool CRoleSprite::TakeCachedPaperdoll(CSkEntity& entity)
{
    const std::int32_t objectClass = GetObjectClass();
    CSkPaperdollCache* cache = g_pSkalDev ? g_pSkalDev->GetPaperdollCache() : nullptr;
    auto* paperdoll = SkCast<CSkPaperdoll>(SkEntity_FindBreadthFirst<ISkPaperdoll>(entity));
    if ((objectClass != 2 && objectClass != 4) || !cache || !paperdoll)
        return false;
    const char* name = entity.GetObjectName();
    SkRef<CSkModel> cached = cache->GetCachedPaperdoll(name ? name : "", *paperdoll);
    if (!cached)
        return false;
    std::vector<CSkEntity*> parts;
    for (CSkEntity& child : paperdoll->Children()) {
        if (SkIsKindOf<ISkEntity_Renderable>(&child) && !SkIsKindOf<CSkCompositeModel>(&child))
            parts.push_back(&child);
    }
    for (CSkEntity* part : parts)
        paperdoll->RemoveChild(*part);
    paperdoll->AddChild(*cached);
    SkEntity_OnPaperdollBuilt(*paperdoll);
    SkEntity_ResetMotions(entity, true);
    return true;
}

void CRoleSprite::BuildPaperdoll(bool deferred)
{
    CSkEntity* entity = GetEntity();
    if (!entity || !m_paperdollDirty)
        return;
    m_paperdollDirty = 0;
    // A look that the cache holds is taken from it; any other is built, queued when deferred.
    if (!TakeCachedPaperdoll(*entity))
        SkEntity_BuildPaperdolls(*entity, deferred);
    m_paperdollPending = SkEntity_IsPaperdollBuildPending(*entity) ? 1 : 0;
    if (m_questMarker)
        SkEntity_SetOptionByType(*m_questMarker, SkEntityOption::CastsShadow, 0, CSkModel::kType);
    RaiseSpriteEvent(this, kEventPortrait);
}

void CRoleSprite::FinishPaperdollBuild(bool flag)
{
    (void)flag;
    CSkEntity* entity = GetEntity();
    if (m_paperdollPending && entity && !SkEntity_IsPaperdollBuildPending(*entity))
        m_paperdollPending = 0;
}

// ---- Dye -----------------------------------------------------------------------------------------------------------

void CRoleSprite::SetDyeColors(const std::array<std::uint32_t, 4>& colors)
{
    m_dyeColors = colors;
    m_dyePending = 1;
    if (IsModelLoaded())
        ApplyDyeColors();
}

void CRoleSprite::ApplyDyeColors()
{
    if (m_ownMount) {
        m_ownMount->SetDyeColors(m_dyeColors);
        m_dyePending = 0;
        SetFlagB(kFlagB_RoleReserved, false);
        return;
    }
    CSkEntity* entity = GetEntity();
    bool waiting = false;
    if (entity) {
        std::vector<ISkMaterial*> materials;
        SkEntity_EnumerateMaterials(*entity, materials);
        std::array<bool, kSkDyeLayerCount> active{};
        for (std::size_t i = 0; i < active.size(); ++i)
            active[i] = IsSet(m_dyeColors[i]);
        for (ISkMaterial* material : materials) {
            const std::optional<std::int32_t> dyeable =
                material->FindProperty<std::int32_t>(SkMaterialProperty::kDyeFX);
            if (!dyeable || *dyeable == 0)
                continue;
            if (!SkMaterial_SetupDyeLayers(*material)) {
                waiting = true;
                continue;
            }
            SkMaterial_SetDyeColors(*material, active, m_dyeColors);
        }
    }
    SetFlagB(kFlagB_RoleReserved, waiting);
    m_dyePending = 0;
}

// ---- Body scale ----------------------------------------------------------------------------------------------------

bool CRoleSprite::SetBoneScale(std::string_view part, float scale)
{
    if (!GetEntity() || !m_mime)
        return false;
    if (scale < 0.25f || scale > 3.0f)
        scale = 1.0f;
    float low = 0.8f;
    float high = 1.2f;
    for (const ScaleRange& range : kScaleRanges) {
        if (range.part == part) {
            low = range.low;
            high = range.high;
        }
    }
    scale = std::clamp(scale, low, high);
    SkFusion_SetBodyPartScale(m_mime.Get(), part, scale);
    m_boneScales[std::string(part)] = scale;
    return true;
}

std::size_t CRoleSprite::GetBoneScalerCount() const
{
    return m_mime ? m_mime->GetNumBoneScalers() : 0;
}

float CRoleSprite::GetBoneScalerValue(std::size_t index) const
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    return m_mime && m_mime->GetBoneScale(index, x, y, z) ? x : 0.0f;
}

std::string CRoleSprite::GetBoneScalerName(std::size_t index) const
{
    return m_mime ? m_mime->GetBoneScalerName(index) : std::string();
}

void CRoleSprite::ReapplyBoneScales()
{
    for (std::string_view part : kBodyParts) {
        const auto found = m_boneScales.find(part);
        SetBoneScale(part, found == m_boneScales.end() ? 0.0f : found->second);
    }
}

void CRoleSprite::ApplyLook(const RoleLook& look)
{
    m_look = look;
    SetPaperdollColors("head", look.skinColor, 0, true);
    SetPaperdollColors("hair", look.hairColor, 0, true);
    SetPaperdollItem("head", look.headItem);
    SetPaperdollItem("hair", look.hairItem);
    for (std::size_t i = 0; i < kBodyParts.size(); ++i)
        SetBoneScale(kBodyParts[i], static_cast<float>(look.bodyScales[i]) / 100.0f);
    BuildPaperdoll(true);
}
