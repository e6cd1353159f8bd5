#pragma once

// Where a role sprite finds what a buff does in the magic record: one place for every bit, so that the rest of the
// sprite asks by meaning. docs/porting.md lists the bits that are our choice.

#include "game/sprites/RoleSprite.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

/// A state counter and the bit of the magic record's effect mask that raises it. The mask is `Effect` (groups one to
/// four, a byte each) followed by `Effect1` (groups five and six); an NPC record's `Effect` and `Effect1` allow the
/// same bits, unless the counter is always allowed.
struct BuffCounterFlag {
    CRoleSprite::Counter counter;
    std::int32_t word;  ///< 0 `Effect`, 1 `Effect1`.
    std::uint32_t mask; ///< Within that word.
    bool alwaysAllowed;
};

inline constexpr BuffCounterFlag kBuffCounterFlags[] = {
    {CRoleSprite::kStealth, 0, 0x80, false},        {CRoleSprite::kMarkA, 0, 0x100, false},
    {CRoleSprite::kWalkOverride, 0, 0x200, false},  {CRoleSprite::kMarkB, 0, 0x400, false},
    {CRoleSprite::kRooted, 0, 0x40, false},         {CRoleSprite::kMarkC, 0, 0x800, false},
    {CRoleSprite::kStance183, 0, 0x1000, false},    {CRoleSprite::kBlocking, 0, 0x10000, false},
    {CRoleSprite::kStunned, 0, 0x20000, false},     {CRoleSprite::kStance141, 0, 0x2000000, false},
    {CRoleSprite::kStance138, 0, 0x1000000, false}, {CRoleSprite::kLabelMarkA, 0, 0x4000000, true},
    {CRoleSprite::kProtected, 0, 0x20000000, true}, {CRoleSprite::kTimeFrozen, 1, 0x04, true},
    {CRoleSprite::kLabelMarkB, 1, 0x20, true},      {CRoleSprite::kMarkE, 1, 0x200, true},
    {CRoleSprite::kMarkF, 1, 0x02, false},
};

inline const BuffCounterFlag& CounterFlagOf(CRoleSprite::Counter counter)
{
    for (const BuffCounterFlag& flag : kBuffCounterFlags) {
        if (flag.counter == counter)
            return flag;
    }
    return kBuffCounterFlags[0];
}

inline std::uint32_t EffectWord(std::int32_t effect, std::int32_t effect1, std::int32_t word)
{
    return static_cast<std::uint32_t>(word == 0 ? effect : effect1);
}

inline bool HasEffectFlag(const GameObjDbStructEx& magic, const BuffCounterFlag& flag)
{
    return (EffectWord(magic.Magic.Effect, magic.Magic.Effect1, flag.word) & flag.mask) != 0;
}

inline bool NpcAllowsState(const GameObjDbStructEx& npc, const BuffCounterFlag& flag)
{
    return flag.alwaysAllowed || (EffectWord(npc.NPC.Effect, npc.NPC.Effect1, flag.word) & flag.mask) != 0;
}

// Bits of `SettingFlag`
inline constexpr std::uint32_t kMagicBeneficial = 1u << 0;
inline constexpr std::uint32_t kMagicListed = 1u << 1;
inline constexpr std::uint32_t kMagicPersistsThroughDeath = 1u << 3;
inline constexpr std::uint32_t kMagicPerCaster = 1u << 13;
inline constexpr std::uint32_t kMagicNoCombatText = 1u << 19;
// Bits of `SettingFlagEx`
inline constexpr std::uint32_t kMagicPlayerOnlyVisual = 1u << 0;
inline constexpr std::uint32_t kMagicAlwaysVisual = 1u << 1;
inline constexpr std::uint32_t kMagicGravityOff = 1u << 2;
inline constexpr std::uint32_t kMagicPassThrough = 1u << 3;
inline constexpr std::uint32_t kMagicStateMark20 = 1u << 4;
inline constexpr std::uint32_t kMagicStateMark40 = 1u << 5;
inline constexpr std::uint32_t kMagicBlocking = 1u << 6;
inline constexpr std::uint32_t kMagicShield = 1u << 7;
inline constexpr std::uint32_t kMagicTransformationFlag = 1u << 8;
inline constexpr std::uint32_t kMagicPeriodic = 1u << 9;
// Bits of a spell's `Flag`
inline constexpr std::uint32_t kSpellCastFromMount = 1u << 20;
inline constexpr std::uint32_t kSpellNoEffectFilter = 1u << 21;

inline bool SettingBit(const GameObjDbStructEx& magic, std::uint32_t bit)
{
    return (static_cast<std::uint32_t>(magic.Magic.SettingFlag) & bit) != 0;
}

inline bool SettingExBit(const GameObjDbStructEx& magic, std::uint32_t bit)
{
    return (static_cast<std::uint32_t>(magic.Magic.SettingFlagEx) & bit) != 0;
}

inline bool MagicIsBeneficial(const GameObjDbStructEx& m)
{
    return SettingBit(m, kMagicBeneficial);
}
inline bool MagicIsListed(const GameObjDbStructEx& m)
{
    return SettingBit(m, kMagicListed);
}
inline bool MagicIsPerCaster(const GameObjDbStructEx& m)
{
    return SettingBit(m, kMagicPerCaster);
}
inline bool MagicHasNoCombatText(const GameObjDbStructEx& m)
{
    return SettingBit(m, kMagicNoCombatText);
}
inline bool MagicIsPlayerOnlyVisual(const GameObjDbStructEx& m)
{
    return SettingExBit(m, kMagicPlayerOnlyVisual);
}
inline bool MagicIsAlwaysVisual(const GameObjDbStructEx& m)
{
    return SettingExBit(m, kMagicAlwaysVisual);
}
inline bool MagicTurnsGravityOff(const GameObjDbStructEx& m)
{
    return SettingExBit(m, kMagicGravityOff);
}
inline bool MagicPassesThrough(const GameObjDbStructEx& m)
{
    return SettingExBit(m, kMagicPassThrough);
}
inline bool MagicStateMark20(const GameObjDbStructEx& m)
{
    return SettingExBit(m, kMagicStateMark20);
}
inline bool MagicStateMark40(const GameObjDbStructEx& m)
{
    return SettingExBit(m, kMagicStateMark40);
}
inline bool MagicIsBlocking(const GameObjDbStructEx& m)
{
    return SettingExBit(m, kMagicBlocking);
}
inline bool MagicIsShield(const GameObjDbStructEx& m)
{
    return SettingExBit(m, kMagicShield);
}
inline bool MagicIsPeriodic(const GameObjDbStructEx& m)
{
    return SettingExBit(m, kMagicPeriodic);
}

/// False for null, so that a buff whose record has gone does not outlive a death.
inline bool BuffPersistsThroughDeath(const GameObjDbStructEx* m)
{
    return m && SettingBit(*m, kMagicPersistsThroughDeath);
}

inline std::int32_t MagicTransformationObject(const GameObjDbStructEx& m)
{
    return m.Magic.ChangeID;
}
inline bool MagicTransformationFlag(const GameObjDbStructEx& m)
{
    return SettingExBit(m, kMagicTransformationFlag);
}
inline std::int32_t MagicMountObject(const GameObjDbStructEx& m)
{
    return m.Magic.RideID;
}
inline float MagicTickInterval(const GameObjDbStructEx& m)
{
    return static_cast<float>(m.Magic.DotTime);
}
inline std::int32_t MagicTickKind(const GameObjDbStructEx& m)
{
    return m.Magic.DotType;
}
inline double MagicTickBase(const GameObjDbStructEx& m)
{
    return m.Magic.DotBase;
}
inline double MagicTickPowerPercent(const GameObjDbStructEx& m)
{
    return m.Magic.DotSkillLVArg;
}
inline std::int32_t MagicDamageType(const GameObjDbStructEx& m)
{
    return m.Magic.Atk_AtkType;
}
inline std::int32_t MagicShieldKind(const GameObjDbStructEx& m)
{
    return m.Magic.MagicShield_Type;
}
inline std::int32_t MagicShieldElement(const GameObjDbStructEx& m)
{
    return m.Magic.MagicShield_Effect;
}

/// 1.0 for a record without one.
inline float MagicSizeFactor(const GameObjDbStructEx& m)
{
    return m.Magic.ModelSize > 0.0f ? m.Magic.ModelSize : 1.0f;
}

/// The (kind, motion) pairs whose kind is set.
inline std::vector<std::pair<std::int32_t, std::int32_t>> MagicMotionOverrides(const GameObjDbStructEx& m)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::size_t i = 0; i < 4; ++i) {
        if (m.Magic.MotionChangeType[i] != 0)
            pairs.emplace_back(m.Magic.MotionChangeType[i], m.Magic.MotionChangeID[i]);
    }
    return pairs;
}

inline bool SpellCastsFromMount(const GameObjDbStructEx& spell)
{
    return IsMagicCollect(&spell) && (static_cast<std::uint32_t>(spell.MagicCollect.Flag) & kSpellCastFromMount);
}

inline bool SpellIgnoresFilter(const GameObjDbStructEx& spell)
{
    return IsMagicCollect(&spell) && (static_cast<std::uint32_t>(spell.MagicCollect.Flag) & kSpellNoEffectFilter);
}
