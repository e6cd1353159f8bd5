#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/sprites/SpriteSystem.h"
#include "util/RecycleBin.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class CEffectSprite;
class CSkACT_ActionEvents;
struct CombatTextEntry;

/// One target of a shot: a unit, or a place when the id is 0, and the visual flying to it.
struct CombatFxTarget {
    std::int32_t objectId = 0;
    CSkVector3 point;
    SpriteHandle effect;
};

/// An attack result and an assist result for one target, waiting for the visual to arrive.
struct CombatFxHit {
    std::int32_t targetId = 0;
    std::int32_t attackResult = 0;
    std::int32_t attackSpell = 0; ///< 0: no attack part.
    std::int32_t valueKind = 0;
    std::int32_t value = 0;
    std::int32_t displayedValue = 0;
    std::int32_t assistResult = 0;
    std::int32_t assistSpell = 0; ///< 0: no assist part.
    std::int32_t assistValue = 0;
    std::int32_t assistSecondValue = 0;
};

/// The targets one shot or wave strikes.
struct CombatFxGroup {
    std::int32_t arrived = 0;
    std::vector<CombatFxTarget> targets;
    std::vector<CombatFxHit> hits;
};

/// The bookkeeping of one spell cast, keyed by the serial the server gives it.
struct CombatFxEntry {
    static constexpr float kNoExpiry = 1000000.0f;

    std::int32_t activeCount = 0;
    std::int32_t serial = 0;
    std::int32_t castTime = 0; ///< Milliseconds.
    std::int32_t spellId = 0;
    std::int32_t casterId = 0;
    std::int32_t targetId = 0;
    std::int32_t currentGroup = 0;
    std::int32_t shot = 0;
    CSkVector3 point; ///< For spells aimed at the ground.
    float expiry = kNoExpiry;
    SpriteHandle persistentExplosion;
    std::vector<CombatFxGroup> groups;

    /// The index of the new group. At most 100 targets are kept.
    std::int32_t AddHitGroup(std::int32_t count, const std::int32_t* targetIds, const CSkVector3& point);
    /// -1 is the last group.
    void MarkGroupArrived(std::int32_t index);
    void EndCast();
    void RecordAttackResult(std::int32_t targetId, std::int32_t result, std::int32_t effectSpell,
                            std::int32_t valueKind, std::int32_t value);
    void RecordAssistResult(std::int32_t targetId, std::int32_t result, std::int32_t effectSpell, std::int32_t first,
                            std::int32_t second);
    bool HasGroup(std::int32_t index) const { return index >= 0 && index < static_cast<std::int32_t>(groups.size()); }
};

/// A motion-event binding that fires at the hit moment of an attacker's motion.
struct CombatFxBinding {
    enum Kind : std::int32_t { kNone = 0, kMelee = 1, kSpellGroup = 2 };

    std::int32_t kind = kNone;
    SkRef<CSkACT_ActionEvents> sink; ///< Made the first time the pooled record is used, and kept with it.
    float age = 0.0f;
    std::int32_t attackerId = 0;
    std::int32_t targetId = 0;
    std::int32_t resultType = 0;
    std::int32_t damage = 0;
    std::uint8_t hand = 0;
    std::int32_t serial = 0;
    std::int32_t group = 0;

    /// Fired: freed 35 seconds later.
    void Hold() { age = 25.0f; }
};

/// Shows attacks and spells when their visuals get there: the attacker's motion, the hit moment, the flash at the
/// hand, the projectile or beam, the explosion, and only then the numbers, flashes, sounds and reactions of the
/// targets. One instance, made by the game main object. Main thread only.
class CombatFxManager {
public:
    enum MeleeResult : std::int32_t {
        kMiss = 0,
        kDodge = 1,
        kHalf = 2,
        kNormal = 3,
        kDouble = 4,
        kTriple = 5,
        kImmune = 7,
        kAbsorb = 8,
        kShieldBlock = 9,
    };

    CombatFxManager();
    CombatFxManager(const CombatFxManager&) = delete;
    CombatFxManager& operator=(const CombatFxManager&) = delete;
    ~CombatFxManager();

    static CombatFxManager* GetInstance();

    void Update(float seconds);
    void Clear();

    /// A fresh entry; an older one of that serial is released first. Null when the pool is exhausted.
    CombatFxEntry* CreateEntry(std::int32_t serial);
    CombatFxEntry* FindEntry(std::int32_t serial);
    void ReleaseEntry(std::int32_t serial);

    void PlayShootEffect(std::int32_t serial);
    bool PlaySpellEffects(std::int32_t serial, std::int32_t group);
    bool PlayExplodeEffect(std::int32_t serial, std::int32_t group);
    void ApplyGroupHits(std::int32_t serial, std::int32_t group);
    void ApplyTargetHit(std::int32_t serial, std::int32_t group, std::int32_t targetId);
    void ApplyHit(CombatFxEntry& entry, const CombatFxHit& hit);

    /// A reset binding from the pool, active; the caller fills it and plays the motion with its sink.
    CombatFxBinding* CreateBinding();
    /// Bound to the hit trigger of a binding's motion.
    void OnMotionHitEvent(CombatFxBinding* binding);
    /// Has the binding's sink call OnMotionHitEvent at the motion's trigger of that id.
    void BindHitEvent(CombatFxBinding* binding, std::int32_t triggerId);
    bool IsActiveBinding(const CombatFxBinding* binding) const { return m_bindings.count(binding) != 0; }

    std::size_t GetEntryCount() const { return m_entries.size(); }
    std::size_t GetBindingCount() const { return m_bindings.size(); }

    /// Where combat text goes; the combat text window installs it.
    using CombatTextSink = void (*)(const CombatTextEntry& entry);
    void SetCombatTextSink(CombatTextSink sink) { m_textSink = sink; }

private:
    static void OnEffectDestroyed(CEffectSprite* effect, std::intptr_t serial);
    static void OnProjectileArrived(CEffectSprite* effect, std::intptr_t serial);
    static std::int32_t OnBeamStart(CEffectSprite* effect, std::intptr_t serial);

    void SendCombatText(const CombatTextEntry& entry);
    void PresentMelee(CombatFxBinding& binding);
    void ReleaseBinding(CombatFxBinding* binding);
    void ApplyAttackPart(const CombatFxEntry& entry, const CombatFxHit& hit, bool visible);
    void ApplyAssistPart(const CombatFxEntry& entry, const CombatFxHit& hit, bool visible);
    /// Launches what flies to one target of a group; null when nothing flies.
    CEffectSprite* LaunchProjectile(CombatFxEntry& entry, std::int32_t group, const CombatFxTarget& target,
                                    std::size_t groupSize);

    RecycleBin<CombatFxBinding> m_bindingPool; ///< Grows by 100 records.
    std::set<CombatFxBinding*, std::less<>> m_bindings;
    RecycleBin<CombatFxEntry> m_entryPool; ///< Grows by 100 records.
    std::map<std::int32_t, CombatFxEntry*> m_entries;
    CombatTextSink m_textSink = nullptr;
};
