#include "game/sprites/CombatFxManager.h"

#include "engine/animation/ACTActionEvents.h"
#include "engine/controllers/EventTriggerController.h"
#include "engine/math/MersenneTwister.h"
#include "engine/scene/Entity.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/shell/SkalDev.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/CombatTextEntry.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/LineEffectSprite.h"
#include "game/sprites/ParabolaEffectSprite.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"

#include <algorithm>

namespace {

CombatFxManager* g_instance = nullptr;

constexpr float kTimedEffectLife = 30.0f;
constexpr float kBindingHold = 25.0f;
constexpr float kBindingLife = 60.0f;
constexpr float kEntryLinger = 2.0f;
constexpr float kChainStep = 0.07f;
constexpr float kBeamDeleteTime = 0.5f;
constexpr float kHitLoopTime = 2.0f;
constexpr std::size_t kMaxGroupTargets = 100;
constexpr std::int32_t kGroundTarget = 16;
constexpr std::int32_t kFirstHitTarget = 19;
constexpr std::int32_t kVisibleToAll = 0x40000;
constexpr std::int32_t kNoCriticalFlash = 0x40000000;
constexpr std::int32_t kNoCombatText = 0x80000;
constexpr std::int32_t kNoCriticalText = 0x10000000;
constexpr std::int32_t kDelayTrigger = 33;
constexpr int kThrownItemSlot = 9;
/// The action state of a unit that takes no more hits.
constexpr std::int32_t kActionStateGone = 13;
constexpr std::int32_t kActionHurt = 18;
constexpr std::int32_t kActionCritical = 19;
constexpr std::int32_t kActionDodge = 20;
constexpr std::int32_t kActionBlock = 72;
constexpr const char* kHitFlash = "model\\fx\\hit_fx\\act_hit_fx.ros";

enum MagicShowType : std::int32_t {
    kShowProjectile = 0,
    kShowChainBeam = 2,
    kShowArc = 3,
    kShowArcToEach = 4,
};

/// The records a spell's visuals come from.
struct SpellRecords {
    const GameObjDbStructEx* spell = nullptr;
    const ImageBody* model = nullptr;

    explicit SpellRecords(std::int32_t spellId)
    {
        spell = GameData().GetObj(spellId);
        const GameObjDbStructEx* image = spell ? GameData().GetObj(spell->ImageID) : nullptr;
        model = image ? &image->Image : nullptr;
    }
    explicit operator bool() const { return spell && model; }
    bool AimedAtGround() const { return spell->MagicCollect.TargetType == kGroundTarget; }
    bool VisibleToAll() const { return (spell->MagicCollect.Flag & kVisibleToAll) != 0; }
    bool Flies() const
    {
        return !model->FlyACT.IsEmpty() && !model->IsPolyLineEffect && model->MagicShowType != kShowChainBeam;
    }
    /// Shoot, fly, explode and extend effects are scaled by percentages kept after the sound name.
    float Scale(int which) const { return static_cast<float>(model->ActRate[which]) / 100.0f; }
};

enum EffectScale { kShootScale = 0, kFlyScale = 1, kExplodeScale = 2, kExtendScale = 3 };

/// The role sprite of a unit: the device base's, or without one the first registered role sprite of that id.
CRoleSprite* Unit(std::int32_t objectId)
{
    if (objectId == 0)
        return nullptr;
    if (g_pSkalDev)
        return g_pSkalDev->FindSpriteByGItemID(objectId);
    for (IBaseSprite* sprite : SpriteSystem_GetSprites()) {
        if (sprite->GetSpriteType() == kSpriteType_Role && sprite->GetId() == objectId)
            return static_cast<CRoleSprite*>(sprite);
    }
    return nullptr;
}

bool EffectsShown(std::int32_t first, std::int32_t second)
{
    return !SpriteFilterHook || SpriteFilterHook(first, second);
}

std::int32_t PointId(const CharArray<32>& name)
{
    const std::string text(name.View());
    return AttachPointIdFromName(text.c_str());
}

enum class Life { Own, Timed };

/// An effect loaded at once with the scale; a timed one ends itself within 30 seconds at the latest. Null when the
/// model does not load.
template <class Effect = CEffectSprite>
Effect* MakeEffect(std::string_view model, float scale, Life life = Life::Own)
{
    if (model.empty())
        return nullptr;
    auto* effect = new Effect(true);
    const std::string name(model);
    if (!effect->LoadModel(name.c_str(), false, scale)) {
        delete effect;
        return nullptr;
    }
    if (life == Life::Timed)
        effect->SetDeleteTime(kTimedEffectLife);
    return effect;
}

/// The model of what the player throws: the item in the player's ammunition slot, or nothing.
std::string ThrownItemModel()
{
    const ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetEqItem(kThrownItemSlot);
    const GameObjDbStructEx* object = item && item->ObjID != 0 ? GameData().GetObj(item->ObjID) : nullptr;
    const GameObjDbStructEx* image = object ? GameData().GetObj(object->ImageID) : nullptr;
    return image ? std::string(image->Image.ActWorld.View()) : std::string();
}

bool IsGone(const CRoleSprite* unit)
{
    return unit->GetActionState(CRoleSprite::kChannelMain) == kActionStateGone;
}

int OneToThree()
{
    return 1 + static_cast<int>(SkRandom_GetGlobalGenerator().GenerateUInt32() % 3);
}

void PlaySoundAt(const std::string& name, const IBaseSprite& where)
{
    if (CSkGlobalEventManager* events = GetGlobalEventManager())
        events->Play3DSound(name.c_str(), where.GetPosition(), false, 0.0f, kChannel_Effects, 0);
}

CombatFxHit* PendingHitFor(CombatFxGroup& group, std::int32_t targetId, bool attack)
{
    for (CombatFxHit& hit : group.hits) {
        if (hit.targetId == targetId && (attack ? hit.attackSpell : hit.assistSpell) == 0)
            return &hit;
    }
    group.hits.push_back({});
    group.hits.back().targetId = targetId;
    return &group.hits.back();
}

} // namespace

// ---- Entries ---------------------------------------------------------------------------------------------------

std::int32_t CombatFxEntry::AddHitGroup(std::int32_t count, const std::int32_t* targetIds, const CSkVector3& where)
{
    CombatFxGroup group;
    const std::size_t kept = targetIds ? std::min<std::size_t>(std::max(count, 0), kMaxGroupTargets) : 0;
    for (std::size_t i = 0; i < kept; ++i)
        group.targets.push_back({targetIds[i], where, {}});
    if (kept == 0 && count > 0)
        group.targets.push_back({0, where, {}});
    groups.push_back(std::move(group));
    return static_cast<std::int32_t>(groups.size()) - 1;
}

void CombatFxEntry::MarkGroupArrived(std::int32_t index)
{
    if (index == -1)
        index = static_cast<std::int32_t>(groups.size()) - 1;
    if (HasGroup(index))
        groups[index].arrived = 1;
}

void CombatFxEntry::EndCast()
{
    --activeCount;
    for (CombatFxGroup& group : groups) {
        for (CombatFxTarget& target : group.targets) {
            auto* effect = static_cast<CEffectSprite*>(target.effect.Get());
            if (effect && effect->GetSpriteType() >= kSpriteType_Effect && !effect->GetAutoDelete()) {
                effect->SetDeleteTime(0.0f);
                target.effect.Reset();
            }
        }
    }
    if (auto* explosion = static_cast<CEffectSprite*>(persistentExplosion.Get())) {
        if (explosion->GetPhase() == kPhase_Appear || explosion->GetPhase() == kPhase_Loop)
            explosion->PlayPhase(kPhase_Disappear);
    }
}

namespace {

/// Keeps a result until its visual arrives, or shows it at once when nothing is on its way.
void RecordResult(CombatFxEntry& entry, const CombatFxHit& result, bool attack)
{
    CombatFxGroup& group = entry.groups[entry.currentGroup];
    const SpellRecords records(entry.spellId);
    bool wait = !group.arrived;
    if (records && records.Flies()) {
        wait = false;
        for (const CombatFxTarget& target : group.targets) {
            if (target.objectId == result.targetId || group.targets.size() == 1) {
                wait = IsValidSprite(target.effect) || !group.arrived;
                break;
            }
        }
    }
    if (!wait) {
        if (CombatFxManager* manager = CombatFxManager::GetInstance())
            manager->ApplyHit(entry, result);
        return;
    }
    CombatFxHit& pending = *PendingHitFor(group, result.targetId, attack);
    if (attack) {
        pending.attackResult = result.attackResult;
        pending.attackSpell = result.attackSpell;
        pending.valueKind = result.valueKind;
        pending.value = result.value;
        pending.displayedValue = result.displayedValue;
    } else {
        pending.assistResult = result.assistResult;
        pending.assistSpell = result.assistSpell;
        pending.assistValue = result.assistValue;
        pending.assistSecondValue = result.assistSecondValue;
    }
}

} // namespace

void CombatFxEntry::RecordAttackResult(std::int32_t target, std::int32_t result, std::int32_t effectSpell,
                                       std::int32_t valueKind, std::int32_t value)
{
    if (!HasGroup(currentGroup))
        return;
    CombatFxHit hit;
    hit.targetId = target;
    hit.attackResult = result;
    hit.attackSpell = effectSpell;
    hit.valueKind = valueKind;
    hit.value = value;
    hit.displayedValue = value;
    if (result == 1 || result == 2 || result == 8) {
        if (CRoleSprite* unit = Unit(target)) {
            if (valueKind == unit->GetPowerType())
                hit.displayedValue = unit->ChangeMP(value, false);
            else if (valueKind == unit->GetSubPowerType())
                hit.displayedValue = unit->ChangeSP(value, false);
        }
    }
    RecordResult(*this, hit, true);
}

void CombatFxEntry::RecordAssistResult(std::int32_t target, std::int32_t result, std::int32_t effectSpell,
                                       std::int32_t first, std::int32_t second)
{
    if (!HasGroup(currentGroup))
        return;
    CombatFxHit hit;
    hit.targetId = target;
    hit.assistResult = result;
    hit.assistSpell = effectSpell;
    hit.assistValue = first;
    hit.assistSecondValue = second;
    RecordResult(*this, hit, false);
}

// ---- Manager ---------------------------------------------------------------------------------------------------

CombatFxManager::CombatFxManager() : m_bindingPool(100), m_entryPool(100)
{
    g_instance = this;
}

CombatFxManager::~CombatFxManager()
{
    Clear();
    if (g_instance == this)
        g_instance = nullptr;
}

CombatFxManager* CombatFxManager::GetInstance()
{
    return g_instance;
}

void CombatFxManager::Clear()
{
    m_bindings.clear();
    m_entries.clear();
    m_bindingPool.FreeAll();
    m_entryPool.FreeAll();
}

CombatFxEntry* CombatFxManager::CreateEntry(std::int32_t serial)
{
    ReleaseEntry(serial);
    CombatFxEntry* entry = m_entryPool.NewObj();
    if (!entry)
        return nullptr;
    *entry = CombatFxEntry();
    entry->serial = serial;
    m_entries[serial] = entry;
    return entry;
}

CombatFxEntry* CombatFxManager::FindEntry(std::int32_t serial)
{
    const auto found = m_entries.find(serial);
    return found == m_entries.end() ? nullptr : found->second;
}

void CombatFxManager::ReleaseEntry(std::int32_t serial)
{
    const auto found = m_entries.find(serial);
    if (found == m_entries.end())
        return;
    CombatFxEntry* entry = found->second;
    m_entries.erase(found);
    *entry = CombatFxEntry();
    m_entryPool.DeleteObj(entry);
}

CombatFxBinding* CombatFxManager::CreateBinding()
{
    CombatFxBinding* binding = m_bindingPool.NewObj();
    if (!binding)
        return nullptr;
    SkRef<CSkACT_ActionEvents> sink = std::move(binding->sink);
    *binding = CombatFxBinding();
    binding->sink = sink ? std::move(sink) : SkNew<CSkACT_ActionEvents>();
    m_bindings.insert(binding);
    return binding;
}

void CombatFxManager::BindHitEvent(CombatFxBinding* binding, std::int32_t triggerId)
{
    if (!binding || !binding->sink)
        return;
    binding->sink->AddHandler(triggerId, [binding](CSkController_EventTrigger&, std::uintptr_t) {
        if (CombatFxManager* manager = CombatFxManager::GetInstance())
            manager->OnMotionHitEvent(binding);
    });
}

void CombatFxManager::ReleaseBinding(CombatFxBinding* binding)
{
    SkRef<CSkACT_ActionEvents> sink = std::move(binding->sink);
    if (sink)
        sink->ClearHandlers();
    *binding = CombatFxBinding();
    binding->sink = std::move(sink);
    m_bindings.erase(binding);
    m_bindingPool.DeleteObj(binding);
}

void CombatFxManager::SendCombatText(const CombatTextEntry& entry)
{
    if (m_textSink)
        m_textSink(entry);
}

void CombatFxManager::Update(float seconds)
{
    std::vector<CombatFxBinding*> expired;
    for (CombatFxBinding* binding : m_bindings) {
        if (binding->age > kBindingLife)
            expired.push_back(binding);
        else
            binding->age += seconds;
    }
    for (CombatFxBinding* binding : expired) {
        const std::int32_t kind = binding->kind;
        const std::int32_t serial = binding->serial;
        ReleaseBinding(binding);
        const bool stillBound = std::any_of(m_bindings.begin(), m_bindings.end(), [serial](const auto* other) {
            return other->kind == CombatFxBinding::kSpellGroup && other->serial == serial;
        });
        if (kind == CombatFxBinding::kSpellGroup && !stillBound)
            ReleaseEntry(serial);
    }

    std::vector<std::int32_t> serials;
    for (const auto& [serial, entry] : m_entries)
        serials.push_back(serial);
    for (const std::int32_t serial : serials) {
        CombatFxEntry* entry = FindEntry(serial);
        if (!entry)
            continue;
        entry->expiry -= seconds;
        if (entry->activeCount > 0 || entry->expiry > kEntryLinger)
            entry->expiry = kEntryLinger;
        const CRoleSprite* caster = Unit(entry->casterId);
        const bool hasTarget = Unit(entry->targetId) || entry->point != CSkVector3{};
        if (entry->expiry > 0.0f && caster && !caster->IsDead() && hasTarget)
            continue;
        for (std::int32_t group = 0; group < static_cast<std::int32_t>(entry->groups.size()); ++group)
            ApplyGroupHits(serial, group);
        entry = FindEntry(serial);
        if (entry && !(entry->expiry > 0.0f))
            ReleaseEntry(serial);
    }
}

// ---- Visuals ---------------------------------------------------------------------------------------------------

void CombatFxManager::PlayShootEffect(std::int32_t serial)
{
    CombatFxEntry* entry = FindEntry(serial);
    const SpellRecords records(entry ? entry->spellId : 0);
    if (!entry || !records || records.model->ShootACT.IsEmpty())
        return;
    CRoleSprite* caster = Unit(entry->casterId);
    if (!caster)
        return;
    if (!records.AimedAtGround()) {
        const CRoleSprite* target = Unit(entry->targetId);
        if (!target || IsGone(target))
            return;
    }
    if (!EffectsShown(entry->casterId, entry->targetId) && !records.VisibleToAll())
        return;
    CEffectSprite* effect = MakeEffect(records.model->ShootACT.View(), records.Scale(kShootScale), Life::Timed);
    if (!effect)
        return;
    if (records.AimedAtGround())
        effect->SetFacing(entry->point - caster->GetPosition());
    effect->AttachTo(caster, PointId(records.model->ShootPoint));
    effect->PlayPhase(kPhase_Explode);
    effect->Update(0.0f);
}

CEffectSprite* CombatFxManager::LaunchProjectile(CombatFxEntry& entry, std::int32_t group, const CombatFxTarget& target,
                                                 std::size_t groupSize)
{
    const SpellRecords records(entry.spellId);
    const ImageBody& model = *records.model;
    std::string name(model.FlyACT.View());
    if (model.IsThrowType) {
        // The model names its thrown item with "%s"; the name comes from the data, so it goes through the checked
        // formatter.
        name = FormatText(name, ThrownItemModel());
    }
    const bool arcs = model.MagicShowType == kShowArc || model.MagicShowType == kShowArcToEach;
    CLineEffectSprite* projectile = arcs ? MakeEffect<CParabolaEffectSprite>(name, records.Scale(kFlyScale))
                                         : MakeEffect<CLineEffectSprite>(name, records.Scale(kFlyScale));
    if (!projectile)
        return nullptr;
    CRoleSprite* caster = Unit(entry.casterId);
    projectile->SetSource(caster, PointId(model.FlyPoint));
    const std::int32_t rangeSelect = records.spell->MagicCollect.RangeSelectType;
    CRoleSprite* aimed = nullptr;
    if (model.MagicShowType == kShowProjectile && (rangeSelect == 1 || rangeSelect == 2))
        aimed = Unit(entry.targetId);
    if (!aimed)
        aimed = Unit(target.objectId);
    if (aimed)
        projectile->SetTargetSprite(aimed, PointId(model.TargetPoint));
    else
        projectile->SetTargetPoint(target.point.x, target.point.y, target.point.z);
    const auto sink = SkNew<CSkACT_ActionEvents>();
    projectile->PlayPhase(kPhase_Appear, sink.Get());
    if (const CSkController_EventTrigger* delay = sink->FindTrigger(kDelayTrigger))
        projectile->SetStartDelay(delay->GetStartTime());
    projectile->SetSpeedFactor(static_cast<float>(model.ShootMotionScale) / 100.0f * 150.0f);
    projectile->SetHitCallback(&CombatFxManager::OnProjectileArrived, entry.serial);
    projectile->SetDestroyCallback(&CombatFxManager::OnEffectDestroyed, entry.serial);
    projectile->SetUserPair(group, groupSize == 1 ? -1 : target.objectId);
    projectile->Update(0.0f);
    return projectile;
}

bool CombatFxManager::PlaySpellEffects(std::int32_t serial, std::int32_t group)
{
    CombatFxEntry* entry = FindEntry(serial);
    const SpellRecords records(entry ? entry->spellId : 0);
    if (!entry || !records || records.model->FlyACT.IsEmpty() || !entry->HasGroup(group))
        return false;
    CRoleSprite* caster = Unit(entry->casterId);
    if (!caster)
        return false;
    const ImageBody& model = *records.model;
    const bool visibleToAll = records.VisibleToAll();
    CombatFxGroup* previous = group > 0 ? &entry->groups[group - 1] : nullptr;
    const std::size_t groupSize = entry->groups[group].targets.size();
    bool launched = false;
    IBaseSprite* chainLink = caster;
    std::int32_t chainPoint = PointId(model.FlyPoint);
    float chainDelay = 0.0f;

    for (std::size_t index = 0; index < groupSize; ++index) {
        CombatFxTarget& target = entry->groups[group].targets[index];
        CRoleSprite* unit = Unit(target.objectId);
        if (target.objectId == entry->casterId || IsValidSprite(target.effect) ||
            (!unit && target.point == CSkVector3{}))
            continue;
        const bool visible = visibleToAll || EffectsShown(entry->casterId, target.objectId);
        CEffectSprite* effect = nullptr;
        if (model.MagicShowType == kShowChainBeam) {
            if (visible && unit)
                effect = MakeEffect(model.FlyACT.View(), records.Scale(kFlyScale));
            if (effect) {
                effect->SetSuspendTime(chainDelay);
                chainDelay += kChainStep;
                effect->SetDeleteTime(kBeamDeleteTime);
                effect->PlayPhase(kPhase_Appear);
                effect->AttachTo(chainLink, chainPoint);
                effect->SetTarget(unit, PointId(model.TargetPoint));
                effect->SetDestroyCallback(&CombatFxManager::OnEffectDestroyed, serial);
                effect->SetUpdateCallback(&CombatFxManager::OnBeamStart, serial);
                effect->SetUserPair(group, target.objectId);
                chainLink = unit;
                chainPoint = PointId(model.TargetPoint);
            }
        } else if (model.IsPolyLineEffect && unit) {
            const CombatFxTarget* kept = nullptr;
            if (previous) {
                for (const CombatFxTarget& before : previous->targets) {
                    if (before.objectId == target.objectId && IsValidSprite(before.effect))
                        kept = &before;
                }
            }
            if (kept) {
                target.effect = kept->effect;
                continue;
            }
            if (visible)
                effect = MakeEffect(model.FlyACT.View(), records.Scale(kFlyScale));
            if (effect) {
                effect->SetAutoDelete(false);
                effect->PlayPhase(kPhase_Appear);
                effect->AttachTo(caster, PointId(model.FlyPoint));
                effect->SetTarget(unit, PointId(model.TargetPoint));
                effect->SetDestroyCallback(&CombatFxManager::OnEffectDestroyed, serial);
            }
        } else if (visible) {
            effect = LaunchProjectile(*entry, group, target, groupSize);
            entry = FindEntry(serial);
            if (!entry)
                return true;
        }
        entry->groups[group].targets[index].effect = effect;
        launched = launched || effect != nullptr;
    }

    if (model.IsPolyLineEffect && model.MagicShowType != kShowChainBeam && group > 0) {
        const CombatFxGroup& now = entry->groups[group];
        for (CombatFxTarget& before : entry->groups[group - 1].targets) {
            const bool stays = std::any_of(now.targets.begin(), now.targets.end(),
                                           [&](const CombatFxTarget& t) { return t.objectId == before.objectId; });
            if (!stays) {
                if (IBaseSprite* beam = before.effect.Get())
                    beam->SetDeleteTime(0.0f);
                before.effect.Reset();
            }
        }
    }
    return launched;
}

bool CombatFxManager::PlayExplodeEffect(std::int32_t serial, std::int32_t group)
{
    CombatFxEntry* entry = FindEntry(serial);
    if (!entry || IsValidSprite(entry->persistentExplosion))
        return false;
    const SpellRecords records(entry->spellId);
    if (!records || records.model->ExplodeACT.IsEmpty())
        return false;
    CRoleSprite* target = Unit(entry->targetId);
    if (records.spell->MagicCollect.TargetType == kFirstHitTarget) {
        if (!entry->HasGroup(group) || entry->groups[group].hits.empty())
            return false;
        target = Unit(entry->groups[group].hits.front().targetId);
    }
    if (!EffectsShown(entry->casterId, entry->casterId) && !records.VisibleToAll())
        return false;
    const bool ground = records.AimedAtGround();
    if (!ground && (!target || target->IsDead()))
        return false;
    CEffectSprite* effect = MakeEffect(records.model->ExplodeACT.View(), records.Scale(kExplodeScale), Life::Timed);
    if (!effect)
        return false;
    if (ground)
        effect->SetPosition(entry->point);
    else
        effect->AttachTo(target, PointId(records.model->TargetPoint));
    if (effect->HasMotion("explode")) {
        effect->PlayPhase(kPhase_Explode);
    } else {
        effect->PlayPhase(kPhase_Appear);
        effect->SetDestroyCallback(&CombatFxManager::OnEffectDestroyed, serial);
        entry->persistentExplosion = effect;
    }
    return true;
}

// ---- Hits ------------------------------------------------------------------------------------------------------

void CombatFxManager::ApplyGroupHits(std::int32_t serial, std::int32_t group)
{
    CombatFxEntry* entry = FindEntry(serial);
    if (!entry || !entry->HasGroup(group))
        return;
    std::vector<std::int32_t> targets;
    for (const CombatFxHit& hit : entry->groups[group].hits)
        targets.push_back(hit.targetId);
    for (const std::int32_t target : targets)
        ApplyTargetHit(serial, group, target);
}

void CombatFxManager::ApplyTargetHit(std::int32_t serial, std::int32_t group, std::int32_t targetId)
{
    CombatFxEntry* entry = FindEntry(serial);
    if (!entry || !entry->HasGroup(group))
        return;
    std::vector<CombatFxHit>& hits = entry->groups[group].hits;
    const auto found =
        std::find_if(hits.begin(), hits.end(), [targetId](const CombatFxHit& hit) { return hit.targetId == targetId; });
    if (found == hits.end())
        return;
    const CombatFxHit hit = *found;
    hits.erase(found);
    ApplyHit(*entry, hit);
}

namespace {

/// The effect that shows a result on its target: the effect spell's extend model at its point.
void ShowResultEffect(const GameObjDbStructEx& effectSpell, CRoleSprite& target, bool alwaysExplode)
{
    const GameObjDbStructEx* image = GameData().GetObj(effectSpell.ImageID);
    if (!image || image->Image.ExtendACT.IsEmpty())
        return;
    CEffectSprite* effect =
        MakeEffect(image->Image.ExtendACT.View(), static_cast<float>(image->Image.ActRate[kExtendScale]) / 100.0f);
    if (!effect)
        return;
    effect->AttachTo(&target, PointId(image->Image.ExtenPoint));
    if (alwaysExplode || effect->HasMotion("explode")) {
        effect->PlayPhase(kPhase_Explode);
    } else {
        effect->SetLoopTime(kHitLoopTime);
        effect->PlayPhase(kPhase_Appear);
    }
}

/// Text kinds of results that show no number.
std::int32_t PlainResultKind(std::int32_t result, const MagicBody& magic)
{
    switch (result) {
    case 0: return 16;
    case 3: return (magic.SettingFlag & kNoCriticalText) ? -1 : 19;
    case 4: return 20;
    case 10: return magic.EffectType == 0 ? 21 : magic.EffectType == 1 ? 22 : 0;
    default: return -1;
    }
}

bool ShowsResultEffect(std::int32_t result, const MagicBody& magic)
{
    return result >= 1 && result <= 4 && (result != 3 || !(magic.SettingFlag & kNoCriticalFlash));
}

} // namespace

void CombatFxManager::ApplyHit(CombatFxEntry& entry, const CombatFxHit& hit)
{
    CRoleSprite* target = Unit(hit.targetId);
    if (!target)
        return;
    const SpellRecords records(entry.spellId);
    const bool visible = EffectsShown(entry.casterId, hit.targetId) || (records && records.VisibleToAll());
    if (hit.attackSpell != 0)
        ApplyAttackPart(entry, hit, visible);
    if (hit.assistSpell != 0)
        ApplyAssistPart(entry, hit, visible);
}

void CombatFxManager::ApplyAttackPart(const CombatFxEntry& entry, const CombatFxHit& hit, bool visible)
{
    const GameObjDbStructEx* effectSpell = GameData().GetObj(hit.attackSpell);
    CRoleSprite* target = Unit(hit.targetId);
    if (!effectSpell || !target)
        return;
    const MagicBody& magic = effectSpell->Magic;
    if (visible && ShowsResultEffect(hit.attackResult, magic))
        ShowResultEffect(*effectSpell, *target, false);
    if (magic.SettingFlag & kNoCombatText)
        return;
    CombatTextEntry text;
    text.sourceId = entry.casterId;
    text.targetId = hit.targetId;
    switch (hit.attackResult) {
    case 1:
    case 2:
    case 8:
        text.kind = hit.attackResult == 1 ? 17 : hit.attackResult == 2 ? 18 : 11;
        if (hit.valueKind == 0) {
            text.value = hit.value;
            if (hit.value < 0)
                target->PlayAction(kActionHurt);
        } else if (hit.valueKind == 1) {
            text.secondValue = hit.displayedValue;
        } else if (hit.valueKind >= 2 && hit.valueKind <= 4) {
            text.thirdValue = hit.displayedValue;
        }
        break;
    default:
        text.kind = PlainResultKind(hit.attackResult, magic);
        if (text.kind < 0)
            return;
        break;
    }
    SendCombatText(text);
}

void CombatFxManager::ApplyAssistPart(const CombatFxEntry& entry, const CombatFxHit& hit, bool visible)
{
    const GameObjDbStructEx* effectSpell = GameData().GetObj(hit.assistSpell);
    CRoleSprite* target = Unit(hit.targetId);
    if (!effectSpell || !target)
        return;
    const MagicBody& magic = effectSpell->Magic;
    if (visible && ShowsResultEffect(hit.assistResult, magic))
        ShowResultEffect(*effectSpell, *target, true);
    if (magic.SettingFlag & kNoCombatText)
        return;
    CombatTextEntry text;
    text.kind = PlainResultKind(hit.assistResult, magic);
    if (text.kind < 0)
        return;
    text.sourceId = entry.casterId;
    text.targetId = hit.targetId;
    SendCombatText(text);
}

// ---- Motion events ---------------------------------------------------------------------------------------------

void CombatFxManager::OnMotionHitEvent(CombatFxBinding* binding)
{
    if (!binding || !IsActiveBinding(binding))
        return;
    if (binding->kind == CombatFxBinding::kMelee) {
        PresentMelee(*binding);
    } else if (binding->kind == CombatFxBinding::kSpellGroup) {
        const std::int32_t serial = binding->serial;
        const std::int32_t group = std::max(binding->group, 0);
        if (FindEntry(serial)) {
            PlayShootEffect(serial);
            if (!PlaySpellEffects(serial, group) && !PlayExplodeEffect(serial, group))
                ApplyGroupHits(serial, group);
            if (CombatFxEntry* entry = FindEntry(serial)) {
                entry->shot = 1;
                entry->MarkGroupArrived(group);
            }
        }
    }
    binding->Hold();
}

void CombatFxManager::PresentMelee(CombatFxBinding& binding)
{
    CRoleSprite* attacker = Unit(binding.attackerId);
    CRoleSprite* target = Unit(binding.targetId);
    if (!attacker || !target || IsGone(target))
        return;
    const bool byPlayer = g_pSkalDev && attacker == g_pSkalDev->GetPlayerSprite();
    const std::string weapon(attacker->GetWeaponSoundName(binding.hand != 0));
    const std::string armour(target->GetArmorMaterial());
    CombatTextEntry text;
    text.sourceId = binding.attackerId;
    text.targetId = binding.targetId;
    bool flash = false;
    switch (binding.resultType) {
    case kMiss:
        text.kind = 9;
        if (byPlayer)
            PlaySoundAt(FormatText("sound\\item\\weapon\\%s\\miss01.mp3", weapon), *attacker);
        break;
    case kDodge:
        text.kind = 10;
        target->PlayAction(kActionDodge);
        if (byPlayer)
            PlaySoundAt(FormatText("sound\\item\\weapon\\%s\\dodge%d.mp3", weapon, OneToThree()), *attacker);
        break;
    case kHalf:
    case kNormal:
        text.kind = binding.resultType == kHalf ? 11 : 12;
        text.value = binding.damage;
        target->PlayAction(binding.resultType == kHalf ? target->GetCombatReadyAction() : kActionHurt);
        PlaySoundAt(FormatText("sound\\item\\weapon\\%s\\hit_%s_%02d.mp3", weapon, armour, OneToThree()), *target);
        flash = true;
        break;
    case kDouble:
    case kTriple:
        text.kind = 13;
        text.value = binding.damage;
        target->PlayAction(kActionCritical);
        PlaySoundAt(FormatText("sound\\item\\weapon\\%s\\hit_%s_critical.mp3", weapon, armour), *target);
        flash = true;
        break;
    case kImmune: text.kind = 19; break;
    case kAbsorb: text.kind = 14; break;
    case kShieldBlock:
        text.kind = 15;
        target->PlayAction(kActionBlock);
        break;
    default: return;
    }
    SendCombatText(text);
    if (!flash || (g_pGameMain && g_pGameMain->IsHideOtherPlayerEffect()))
        return;
    if (CEffectSprite* effect = MakeEffect(kHitFlash, 1.0f, Life::Timed)) {
        if (CSkEntity* entity = effect->GetEntity())
            entity->SetOption(SkEntityOption::MotionLock, 1);
        effect->PlayPhase(kPhase_Explode);
        const bool inFront = target->IsInFront(attacker->GetPosition() - target->GetPosition());
        effect->AttachTo(target, inFront ? kPoint_HitPoint01 : kPoint_HitPoint02);
    }
}

// ---- Effect callbacks ------------------------------------------------------------------------------------------

void CombatFxManager::OnEffectDestroyed(CEffectSprite* effect, std::intptr_t serial)
{
    CombatFxManager* manager = GetInstance();
    CombatFxEntry* entry = manager ? manager->FindEntry(static_cast<std::int32_t>(serial)) : nullptr;
    if (!entry)
        return;
    for (CombatFxGroup& group : entry->groups) {
        for (CombatFxTarget& target : group.targets) {
            if (target.effect.Address() == effect)
                target.effect.Reset();
        }
    }
    if (entry->persistentExplosion.Address() == effect)
        entry->persistentExplosion.Reset();
}

void CombatFxManager::OnProjectileArrived(CEffectSprite* effect, std::intptr_t serial)
{
    CombatFxManager* manager = GetInstance();
    if (!manager || !effect)
        return;
    const auto key = static_cast<std::int32_t>(serial);
    const std::int32_t group = effect->GetUserA();
    const std::int32_t target = effect->GetUserB();
    manager->PlayExplodeEffect(key, group);
    if (target == -1)
        manager->ApplyGroupHits(key, group);
    else
        manager->ApplyTargetHit(key, group, target);
}

std::int32_t CombatFxManager::OnBeamStart(CEffectSprite* effect, std::intptr_t serial)
{
    effect->SetUpdateCallback(nullptr, 0);
    OnProjectileArrived(effect, serial);
    return 0;
}
