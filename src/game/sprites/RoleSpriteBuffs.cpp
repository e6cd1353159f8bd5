#include "game/sprites/RoleSprite.h"

#include "engine/actors/Actor.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/core/Numeric.h"
#include "engine/effects/CollectorFX.h"
#include "engine/resources/ResourceManager.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/RoleSpriteMagic.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/Format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr const char* kPickupModel = "model\\item\\ui_object\\pick_fx\\act_pickup_t_freeze_down_i.ros";
constexpr std::string_view kActiveItemModel = "model\\item\\ui_object\\effect_item\\act_effect_active_fx_i.ros";
constexpr std::int32_t kAttachDown = kPoint_Down;
constexpr std::int32_t kPhaseStart = kPhase_Appear;
constexpr std::int32_t kPhaseLoop = kPhase_Loop;
constexpr std::int32_t kPhaseExplode = kPhase_Explode;
constexpr std::int32_t kPhaseFinished = kPhase_Finished;

/// Whether the effects between two objects may be shown: only when the game has installed its filter and it agrees.
bool EffectsAllowed(std::int32_t first, std::int32_t second)
{
    return SpriteFilterHook && SpriteFilterHook(first, second);
}

const GameObjDbStructEx* MagicRecord(std::int32_t id)
{
    const GameObjDbStructEx* record = GameData().GetObj(id);
    return IsMagic(record) ? record : nullptr;
}

const GameObjDbStructEx* ImageOf(const GameObjDbStructEx* record)
{
    const GameObjDbStructEx* image = record ? GameData().GetObj(record->ImageID) : nullptr;
    return IsImage(image) ? image : nullptr;
}

/// Effect scale: the image's percentage for that effect times its size percentage.
float ImageEffectScale(const GameObjDbStructEx& image, std::size_t rate)
{
    return static_cast<float>(image.Image.ActRate[rate]) * static_cast<float>(image.Image.ModelSize) / 10000.0f;
}

/// The ticks of a periodic buff of this duration. An interval below 1 second, or none, ticks without end.
void StartTicks(RoleBuff& buff, float duration, float interval)
{
    buff.tickInterval = interval;
    if (duration < 1.0f || interval < 1.0f) {
        buff.ticksLeft = 100000;
        buff.tickTimer = interval;
        return;
    }
    buff.ticksLeft = FloatToInt(duration / interval);
    const float remainder = std::fmod(duration, interval);
    buff.tickTimer = remainder > 0.0f ? remainder : interval;
}

/// A refreshed buff ticks again at once, and as often as its new duration holds its interval. A buff without an
/// interval never ticks: its count is that of an endless new one rather than a division by zero.
void RefreshTicks(RoleBuff& buff, float duration, float interval)
{
    buff.tickInterval = interval;
    buff.tickTimer = 0.0f;
    if (duration <= 0.0f)
        buff.ticksLeft = std::numeric_limits<std::int32_t>::max();
    else if (interval <= 0.0f)
        buff.ticksLeft = 100000;
    else
        buff.ticksLeft = FloatToInt(static_cast<double>(duration) / interval);
}

void EndEffect(CEffectSprite* effect)
{
    if (effect && IsValidSprite(effect) && (effect->GetPhase() == kPhaseStart || effect->GetPhase() == kPhaseLoop))
        effect->PlayPhase(kPhase_Disappear);
}

/// A share of a maximum in percent, held within the 32-bit range.
std::int32_t PercentOf(std::int32_t maximum, std::int32_t percent)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{maximum} * percent / 100, INT32_MIN, INT32_MAX));
}

/// Looping body actions that a stun breaks off.
bool StopsWhenStunned(std::int32_t action)
{
    constexpr std::pair<std::int32_t, std::int32_t> kLoops[] = {{6, 11},    {131, 137}, {148, 150}, {185, 189},
                                                                {201, 203}, {207, 209}, {216, 218}};
    return std::ranges::any_of(kLoops, [action](const auto& r) { return action >= r.first && action <= r.second; });
}

const char* RaceFolder(std::int32_t race)
{
    return race == 0 ? "human" : race == 1 ? "elf" : "";
}

const char* SexFolder(std::int32_t sex)
{
    return sex == 0 ? "male" : sex == 1 ? "female" : "";
}

} // namespace

// ---- The state counters --------------------------------------------------------------------------------------------

void CRoleSprite::RaiseCounters(const GameObjDbStructEx& magic, std::int32_t casterId)
{
    const GameObjDbStructEx* own = ObjectRecord();
    const bool npc = IsNPC(own);
    for (const BuffCounterFlag& flag : kBuffCounterFlags) {
        if (!HasEffectFlag(magic, flag))
            continue;
        if (npc && !NpcAllowsState(*own, flag))
            continue;
        std::int8_t& counter = m_counters[flag.counter];
        if (counter < std::numeric_limits<std::int8_t>::max())
            ++counter;
        switch (flag.counter) {
        case kStealth:
        case kWalkOverride: RaiseSpriteEvent(this, kEventStealthStarted); break;
        case kMarkF: RaiseSpriteEvent(this, kEventMarkFStarted, casterId); break;
        case kLabelMarkA:
        case kProtected: MarkLabelDirty(); break;
        case kStunned:
            if (counter == 1 && m_actor && StopsWhenStunned(MainAction()))
                m_actor->SetActionState(0, true);
            break;
        default: break;
        }
    }
}

void CRoleSprite::LowerCounters(const GameObjDbStructEx& magic)
{
    for (const BuffCounterFlag& flag : kBuffCounterFlags) {
        if (!HasEffectFlag(magic, flag))
            continue;
        std::int8_t& counter = m_counters[flag.counter];
        if (counter > 0)
            --counter;
        if (flag.counter == kLabelMarkA || flag.counter == kProtected)
            MarkLabelDirty();
    }
}

// ---- Adding and removing -------------------------------------------------------------------------------------------

RoleBuff* CRoleSprite::FindBuff(const GameObjDbStructEx& magic, std::int32_t buffId, std::int32_t key)
{
    const bool perCaster = MagicIsPerCaster(magic);
    for (RoleBuff& buff : m_buffs) {
        if (buff.buffId != buffId)
            continue;
        if (!perCaster || (key != -1 && buff.key == key))
            return &buff;
    }
    return nullptr;
}

void CRoleSprite::AddBuff(std::int32_t casterId, std::int32_t buffId, float duration, std::int32_t power,
                          const char* name, std::int32_t key, float multiplier)
{
    const GameObjDbStructEx* magic = MagicRecord(buffId);
    if (!magic)
        return;
    if (RoleBuff* existing = FindBuff(*magic, buffId, key)) {
        existing->durationLeft = duration;
        existing->power = power;
        existing->removalTimer = 0.0f;
        RefreshTicks(*existing, duration, MagicTickInterval(*magic));
        RaiseSpriteEvent(this, kEventBuffChanged);
        return;
    }

    RoleBuff buff;
    buff.name = name ? name : "";
    buff.casterId = casterId;
    buff.buffId = buffId;
    buff.durationLeft = duration;
    buff.power = power;
    buff.multiplier = multiplier;
    buff.key = key;
    if (const std::int32_t object = MagicTransformationObject(*magic)) {
        LoadObjectModel(object, MagicTransformationFlag(*magic));
        buff.transformationApplied = 1;
    }
    if (MagicIsPeriodic(*magic))
        StartTicks(buff, duration, MagicTickInterval(*magic));
    if (IsModelLoaded())
        BuildBuffEffects(*magic, buff);
    else
        buff.effectsWaiting = 1;

    RaiseCounters(*magic, casterId);
    if (MagicTurnsGravityOff(*magic)) {
        SetFlag(m_stateD, kStateGravitySaved, HasGravity());
        SetGravity(false);
    }
    if (m_actor) {
        for (const auto& [kind, motion] : MagicMotionOverrides(*magic)) {
            if (kind == 1)
                SetWalkMotion(motion);
            else if (kind == 3)
                SetRunMotion(motion);
            else if (kind == 2 || kind == 4)
                SetFallMotion(motion);
        }
    }
    UpdateStanceMotions();
    if (const std::int32_t mount = MagicMountObject(*magic)) {
        Mount(mount);
        buff.mountApplied = 1;
    }
    if (MagicStateMark20(*magic))
        m_stateC |= kStateBuffMark20;
    if (MagicStateMark40(*magic))
        m_stateC |= kStateBuffMark40;
    if (MagicPassesThrough(*magic))
        SetPassThrough(true);
    if (const float factor = MagicSizeFactor(*magic); factor != 1.0f) {
        const float clamped = std::clamp(factor, 0.1f, 10.0f);
        EndPropertyAnimation(kPropertyScale);
        StartPropertyAnimation(kPropertyScale, 1.0f, GetScaleFactor(), GetScaleFactor() * clamped);
    }
    m_buffs.push_back(std::move(buff));
    RaiseSpriteEvent(this, kEventBuffChanged);
}

void CRoleSprite::AddSimpleBuff(std::int32_t casterId, std::int32_t buffId, float duration)
{
    RoleBuff buff;
    buff.casterId = casterId;
    buff.buffId = buffId;
    buff.durationLeft = duration;
    m_buffs.push_back(std::move(buff));
    RaiseSpriteEvent(this, kEventBuffChanged);
}

void CRoleSprite::RemoveBuff(std::int32_t buffId, std::int32_t key)
{
    const GameObjDbStructEx* magic = MagicRecord(buffId);
    if (!magic)
        return;
    RoleBuff* found = FindBuff(*magic, buffId, key);
    if (!found)
        return;
    const std::size_t index = static_cast<std::size_t>(found - m_buffs.data());
    EndEffect(found->effect);
    found->effect = nullptr;
    if (found->wornModel) {
        found->wornModel->DetachFromParent();
        found->wornModel = nullptr;
    }
    LowerCounters(*magic);
    if (MagicTurnsGravityOff(*magic))
        SetGravity((m_stateD & kStateGravitySaved) != 0);
    for (const auto& [kind, motion] : MagicMotionOverrides(*magic)) {
        if (kind == 1)
            SetWalkMotion(104);
        else if (kind == 3)
            SetRunMotion(101);
        else if (kind == 2 || kind == 4)
            SetFallMotion(103);
    }
    UpdateStanceMotions();
    const bool transformed = m_buffs[index].transformationApplied != 0;
    const bool mounted = m_buffs[index].mountApplied != 0;
    const std::int32_t ownKey = m_buffs[index].key;
    if (transformed) {
        ReleaseOverrideModel();
        for (std::size_t i = m_buffs.size(); i-- > 0;) {
            const RoleBuff& other = m_buffs[i];
            if (i == index || !other.transformationApplied || (other.buffId == buffId && other.key == ownKey))
                continue;
            if (const GameObjDbStructEx* otherMagic = MagicRecord(other.buffId)) {
                LoadObjectModel(MagicTransformationObject(*otherMagic), MagicTransformationFlag(*otherMagic));
                break;
            }
        }
    }
    if (mounted || MagicMountObject(*magic))
        Dismount();
    if (MagicPassesThrough(*magic))
        SetPassThrough(false);
    if (MagicStateMark20(*magic))
        m_stateC &= ~kStateBuffMark20;
    if (MagicStateMark40(*magic))
        m_stateC &= ~kStateBuffMark40;
    if (const float factor = MagicSizeFactor(*magic); factor != 1.0f) {
        const float clamped = std::clamp(factor, 0.1f, 10.0f);
        EndPropertyAnimation(kPropertyScale);
        StartPropertyAnimation(kPropertyScale, 1.0f, GetScaleFactor(), GetScaleFactor() / clamped);
    }
    m_buffs.erase(m_buffs.begin() + static_cast<std::ptrdiff_t>(index));
    RaiseSpriteEvent(this, kEventBuffChanged);
}

void CRoleSprite::EndBuff(std::int32_t buffId, std::int32_t key, bool atOnce)
{
    if (!atOnce) {
        if (const GameObjDbStructEx* magic = MagicRecord(buffId)) {
            if (RoleBuff* buff = FindBuff(*magic, buffId, key);
                buff && buff->durationLeft > 0.0f && buff->durationLeft < 1.1f) {
                buff->removalTimer = buff->durationLeft;
                return;
            }
        }
    }
    RemoveBuff(buffId, key);
}

void CRoleSprite::RemoveAllBuffs()
{
    for (RoleBuff& buff : m_buffs) {
        if (const GameObjDbStructEx* magic = MagicRecord(buff.buffId)) {
            if (const float factor = MagicSizeFactor(*magic); factor != 1.0f) {
                const float clamped = std::clamp(factor, 0.1f, 10.0f);
                EndPropertyAnimation(kPropertyScale);
                StartPropertyAnimation(kPropertyScale, 1.0f, GetScaleFactor(), GetScaleFactor() / clamped);
            }
            if (MagicTurnsGravityOff(*magic))
                SetGravity((m_stateD & kStateGravitySaved) != 0);
        }
        if (buff.transformationApplied)
            ReleaseOverrideModel();
        if (buff.effect && IsValidSprite(buff.effect))
            buff.effect->SetDeleteTime(0.0f);
        buff.effect = nullptr;
        if (buff.wornModel)
            buff.wornModel->DetachFromParent();
        buff.wornModel = nullptr;
    }
    m_buffs.clear();
    Dismount();
    m_counters.fill(0);
    UpdateStanceMotions();
    RaiseSpriteEvent(this, kEventBuffChanged);
}

void CRoleSprite::ClearBuffs()
{
    m_buffs.clear();
    RaiseSpriteEvent(this, kEventBuffChanged);
}

// ---- The per-frame update ------------------------------------------------------------------------------------------

bool CRoleSprite::IsShielded(const GameObjDbStructEx* tickingMagic) const
{
    const std::int32_t damageType = tickingMagic ? MagicDamageType(*tickingMagic) : 1;
    for (const RoleBuff& buff : m_buffs) {
        const GameObjDbStructEx* shield = MagicRecord(buff.buffId);
        if (!shield || !MagicIsShield(*shield))
            continue;
        if (damageType != 0 && damageType != 1)
            return true;
        const std::int32_t kind = MagicShieldKind(*shield);
        if (damageType == 0) {
            if (kind == 1)
                continue;
            if (kind >= 3 && kind <= 8) {
                if (MagicShieldElement(*shield) == kind - 3)
                    return true;
                continue;
            }
            return true;
        }
        if (kind == 0 || kind == 1)
            return true;
    }
    return false;
}

void CRoleSprite::UpdateBuffs(float seconds)
{
    // Removal timers: each runs down once a frame, and those that run out go in list order. A timer that lands on 0
    // exactly has run out too, or it would never move again. A record that its removal cannot find (a simple buff, or
    // a magic record gone from the data) goes all the same.
    for (RoleBuff& buff : m_buffs) {
        if (buff.removalTimer > 0.0f) {
            buff.removalTimer -= seconds;
            if (buff.removalTimer <= 0.0f)
                buff.removalTimer = -1.0f;
        }
    }
    for (;;) {
        const auto expired =
            std::ranges::find_if(m_buffs, [](const RoleBuff& buff) { return buff.removalTimer < 0.0f; });
        if (expired == m_buffs.end())
            break;
        const std::size_t index = static_cast<std::size_t>(expired - m_buffs.begin());
        const std::size_t before = m_buffs.size();
        RemoveBuff(expired->buffId, expired->key);
        if (m_buffs.size() == before) {
            m_buffs.erase(m_buffs.begin() + static_cast<std::ptrdiff_t>(index));
            RaiseSpriteEvent(this, kEventBuffChanged);
        }
    }

    for (std::size_t i = 0; i < m_buffs.size(); ++i) {
        RoleBuff& buff = m_buffs[i];
        if (buff.durationLeft > 0.0f) {
            buff.durationLeft -= seconds;
            if (buff.durationLeft <= 0.0f) {
                buff.durationLeft = 0.0f;
                buff.removalTimer = 1.0f;
            }
        }
        if (buff.effect && IsValidSprite(buff.effect) && buff.effect->GetPhase() == kPhaseFinished) {
            buff.effect->SetDeleteTime(0.5f);
            buff.effect = nullptr;
        }
        if (buff.tickInterval == 0.0f)
            continue;
        buff.tickTimer -= seconds;
        if (buff.tickTimer >= 0.2f || buff.ticksLeft <= 0)
            continue;
        buff.tickTimer += buff.tickInterval;
        --buff.ticksLeft;

        const GameObjDbStructEx* magic = MagicRecord(buff.buffId);
        if (!magic)
            continue;
        const bool playerOnly = MagicIsPlayerOnlyVisual(*magic) && !IsPlayerObject(buff.casterId);
        if (!playerOnly && (EffectsAllowed(GetId(), 0) || MagicIsAlwaysVisual(*magic))) {
            if (const GameObjDbStructEx* image = ImageOf(magic); image && !image->Image.BuffACT.IsEmpty()) {
                auto* effect = new CEffectSprite(true);
                if (effect->LoadModel(std::string(image->Image.BuffACT.View()).c_str(), false,
                                      ImageEffectScale(*image, 4))) {
                    effect->AttachTo(this, AttachPointIdFromName(std::string(image->Image.BuffPoint.View()).c_str()));
                    effect->PlayPhase(kPhaseExplode);
                } else {
                    effect->SetDeleteTime(0.0f);
                }
            }
        }

        BuffTickEvent tick;
        tick.buffName = buff.name;
        tick.casterId = buff.casterId;
        tick.buffId = buff.buffId;
        double amount =
            (static_cast<double>(buff.power) * MagicTickPowerPercent(*magic) / 100.0 + 1.0) * MagicTickBase(*magic);
        // A strong caster's power can carry the amount past the 32-bit range: it stops at the end of it.
        std::int32_t value = FloatToInt(amount);
        if (value < 0)
            value = FloatToInt(static_cast<double>(value) * buff.multiplier);
        const std::int32_t tickKind = MagicTickKind(*magic);
        if (tickKind == 0 && value < 0)
            tick.immune = IsShielded(magic) ? 1 : 0;
        switch (tickKind) {
        case 0:
            tick.valueKind = 0;
            tick.amount = ChangeHP(value, false);
            break;
        case 1:
        case 2:
        case 3:
        case 4:
            tick.valueKind = tickKind;
            if (tickKind == GetPowerType())
                tick.amount = ChangeMP(value, false);
            else if (tickKind == GetSubPowerType())
                tick.amount = ChangeSP(value, false);
            break;
        case 5:
            tick.valueKind = 0;
            tick.amount = PercentOf(m_maxHp, value);
            break;
        case 6: {
            tick.valueKind = 1;
            const bool subMana = m_subClass >= 4 && m_subClass <= 8 && m_maxSp > 0;
            const std::int32_t maximum = subMana ? m_maxSp : m_maxMp;
            const std::int32_t change = PercentOf(maximum, value);
            if (GetPowerType() == 1)
                tick.amount = ChangeMP(change, false);
            else if (GetSubPowerType() == 1)
                tick.amount = ChangeSP(change, false);
            break;
        }
        default: break;
        }
        if (!MagicHasNoCombatText(*magic))
            RaiseSpriteEvent(this, kEventBuffTick, reinterpret_cast<std::intptr_t>(&tick));
    }
}

void CRoleSprite::BuildBuffEffects(const GameObjDbStructEx& magic, RoleBuff& buff)
{
    const GameObjDbStructEx* image = ImageOf(&magic);
    if (!image)
        return;
    if (MagicIsPlayerOnlyVisual(magic) && !IsPlayerObject(buff.casterId))
        return;
    const bool allowed = EffectsAllowed(buff.casterId, GetId()) || MagicIsAlwaysVisual(magic);
    if (allowed && !buff.effect && !image->Image.BuffACT.IsEmpty()) {
        auto* effect = new CEffectSprite(true);
        if (effect->LoadModel(std::string(image->Image.BuffACT.View()).c_str(), false, ImageEffectScale(*image, 4))) {
            effect->AttachTo(this, AttachPointIdFromName(std::string(image->Image.BuffPoint.View()).c_str()));
            effect->PlayPhase(effect->HasMotion("explode") ? kPhaseExplode : kPhaseStart);
            buff.effect = effect;
        } else {
            effect->SetDeleteTime(0.0f);
        }
    }
    if (!buff.wornModel && !image->Image.BuffACTEx.IsEmpty() && GetEntity()) {
        std::string_view path = image->Image.BuffACTEx.View();
        if (const auto cut = path.find_last_of("\\/"); cut != std::string_view::npos)
            path.remove_prefix(cut + 1);
        const std::string file =
            FormatText("model/character/pc/%s/%s/%s", RaceFolder(m_race), SexFolder(m_sex), std::string(path));
        ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
        if (SkRef<CSkEntity> worn = resources ? resources->InstantiateEntity(file) : nullptr) {
            SkEntity_ResetMotions(*worn);
            SkEntity_AttachToLinkFrame(*GetEntity(), *worn, "p_down");
            buff.wornModel = std::move(worn);
        }
    }
}

void CRoleSprite::RebuildBuffEffects()
{
    for (RoleBuff& buff : m_buffs) {
        if (!buff.effectsWaiting)
            continue;
        buff.effectsWaiting = 0;
        const GameObjDbStructEx* magic = MagicRecord(buff.buffId);
        if (magic && !HasEffectFlag(*magic, CounterFlagOf(kMarkC)))
            BuildBuffEffects(*magic, buff);
    }
}

// ---- Lists ---------------------------------------------------------------------------------------------------------

const RoleBuff* CRoleSprite::GetBuff(std::size_t index) const
{
    return index < m_buffs.size() ? &m_buffs[index] : nullptr;
}

namespace {

template <class Buffs>
std::int32_t FindNth(const Buffs& buffs, std::int32_t n, bool includeHidden, bool beneficial)
{
    std::int32_t seen = 0;
    for (std::size_t i = 0; i < buffs.size(); ++i) {
        const GameObjDbStructEx* magic = MagicRecord(buffs[i].buffId);
        if (!magic || MagicIsBeneficial(*magic) != beneficial)
            continue;
        if (!includeHidden && !MagicIsListed(*magic))
            continue;
        if (seen++ == n)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

} // namespace

std::int32_t CRoleSprite::FindBuffIndex(std::int32_t n, bool includeHidden) const
{
    return FindNth(m_buffs, n, includeHidden, true);
}

std::int32_t CRoleSprite::FindDebuffIndex(std::int32_t n, bool includeHidden) const
{
    return FindNth(m_buffs, n, includeHidden, false);
}

bool CRoleSprite::HasBlockingBuff() const
{
    return std::ranges::any_of(m_buffs, [](const RoleBuff& buff) {
        const GameObjDbStructEx* magic = MagicRecord(buff.buffId);
        return magic && MagicIsBlocking(*magic);
    });
}

std::int32_t CRoleSprite::GetMountBuffObject() const
{
    if (!IsMounted())
        return 0;
    for (const RoleBuff& buff : m_buffs) {
        if (buff.mountApplied) {
            const GameObjDbStructEx* magic = MagicRecord(buff.buffId);
            return magic ? MagicMountObject(*magic) : 0;
        }
    }
    return 0;
}

std::int32_t CRoleSprite::GetMountSeatCount() const
{
    if (!IsMounted())
        return 0;
    // The mount buff's record says how many it carries besides the rider.
    for (const RoleBuff& buff : m_buffs) {
        if (buff.mountApplied) {
            const GameObjDbStructEx* magic = MagicRecord(buff.buffId);
            return magic ? std::max(magic->Magic.CarryCount, 0) : 0;
        }
    }
    return 0;
}

// ---- Attached effects ----------------------------------------------------------------------------------------------

void CRoleSprite::AttachEffect(std::string_view model, std::string_view point, std::int32_t option, float scale)
{
    if (model.empty())
        return;
    auto* effect = new CEffectSprite(true);
    if (!effect->LoadModel(std::string(model).c_str(), false, 1.0f)) {
        effect->SetDeleteTime(0.0f);
        return;
    }
    effect->SetSoundFlag(option != 0);
    effect->SetScale(scale, true);
    effect->PlayPhase(kPhaseStart);
    effect->AttachTo(this, AttachPointIdFromName(std::string(point).c_str()));
    m_attachedEffects.push_back(effect);
}

void CRoleSprite::ClearAttachedEffects()
{
    for (CEffectSprite* effect : m_attachedEffects) {
        if (IsValidSprite(effect))
            effect->SetDeleteTime(0.0f);
    }
    m_attachedEffects.clear();
}

void CRoleSprite::EndAttachedEffects()
{
    for (CEffectSprite* effect : m_attachedEffects) {
        if (!IsValidSprite(effect))
            continue;
        const std::int32_t phase = effect->GetPhase();
        if (phase == kPhaseStart)
            effect->PlayPhase(kPhase_Disappear);
        if (phase == kPhaseStart || phase == kPhaseLoop)
            effect->SetDeleteTime(1.0f);
    }
}

void CRoleSprite::RemoveFinishedEffects()
{
    std::erase_if(m_attachedEffects, [](CEffectSprite* effect) {
        if (!IsValidSprite(effect))
            return true;
        if (effect->GetPhase() != kPhaseFinished)
            return false;
        effect->SetDeleteTime(0.0f);
        return true;
    });
}

void CRoleSprite::BeginCastEffects(std::int32_t spellId, bool playMotion)
{
    const GameObjDbStructEx* spell = GameData().GetObj(spellId);
    if (spell && SpellCastsFromMount(*spell) && m_ownMount) {
        m_ownMount->BeginCastEffects(spellId, playMotion);
        m_currentSpell = spellId;
        return;
    }
    ClearAttachedEffects();
    if (!(spell && SpellIgnoresFilter(*spell)) && !EffectsAllowed(GetId(), 0))
        return;
    RemoveWeapon(kAmmunition);
    m_currentSpell = spellId;
    const GameObjDbStructEx* image = ImageOf(spell);
    if (!image)
        return;
    if (playMotion)
        PlayMotionByName(image->Image.ShootMotion.View());
    const float scale = ImageEffectScale(*image, 0);
    for (const GatherEffect& entry : image->Image.GatherEffects) {
        AttachEffect(entry.GatherParticalName.View(), entry.GatherParticalPoint.View(),
                     entry.GatherParticalSound ? 1 : 0, scale);
    }
}

void CRoleSprite::ShowPickupEffect()
{
    HidePickupEffect();
    auto* effect = new CEffectSprite(true);
    if (!effect->LoadModel(kPickupModel, false, 1.0f)) {
        effect->SetDeleteTime(0.0f);
        return;
    }
    effect->SetSoundFlag(false);
    effect->AttachTo(this, kAttachDown);
    effect->PlayPhase(kPhaseLoop);
    m_pickupEffect = effect;
}

void CRoleSprite::HidePickupEffect()
{
    if (m_pickupEffect && IsValidSprite(m_pickupEffect))
        m_pickupEffect->SetDeleteTime(0.0f);
    m_pickupEffect = nullptr;
}

void CRoleSprite::ShowActiveItemEffect(const CSkVector3& target)
{
    CSkEntity* entity = GetEntity();
    if (!entity)
        return;
    ReleaseActiveItemEffect();
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    SkRef<CSkEntity> model = resources ? resources->InstantiateEntity(kActiveItemModel) : nullptr;
    if (!model)
        return;
    auto collector = SkNew<CSkEntity_CollectorFX>();
    collector->SetModel(model.Get());
    collector->SetAppearMotion("appear");
    collector->SetIdleMotion("idle");
    collector->SetDisappearMotion("disappear");
    collector->SetFlyerCount(5);
    collector->SetTargetPosition(target);
    collector->SetDeceleration(25.0f);
    collector->SetLaunchSpeed(5.0f);
    collector->SetReturnRate(2.0f);
    SkEntity_AttachToLinkFrame(*entity, *collector, "p_top");
    m_activeItemModel = std::move(model);
    m_activeItemEffect = std::move(collector);
}

void CRoleSprite::ReleaseActiveItemEffect()
{
    if (m_activeItemEffect)
        m_activeItemEffect->DetachFromParent();
    m_activeItemEffect = nullptr;
    m_activeItemModel = nullptr;
}
