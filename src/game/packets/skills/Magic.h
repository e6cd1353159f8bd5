#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/skills/MagicPackets.h"

#include <cstdint>
#include <vector>

/// The spell module: casts from their start to their results (casting, interruptions, the targets of each phase and
/// what the spell did to each), buffs on units and on the player, cooldowns, skill points and the player's two pet
/// slots. It sends the player's casts, cast cancels, buff cancels, skill points and pet commands. Main thread only.
class NetCli_Magic : public CNetGlobal {
public:
    static void _Init();
    static bool _Release();

    // Senders; each goes to the local server and answers whether it could be sent.
    static bool SL_BeginSpell(std::int32_t casterGItemID, std::int32_t targetGItemID, std::int32_t magicId,
                              std::int32_t skillIndex);
    static bool SL_BeginSpellAtPos(std::int32_t casterGItemID, float x, float y, float z, std::int32_t magicId,
                                   std::int32_t skillIndex);
    static bool SL_CancelSpell();
    static bool SL_ImplementAction(std::int32_t firstValue, std::int32_t magicId, std::int32_t targetGItemID, float x,
                                   float y, float z);
    static bool SL_CancelBuff(std::int32_t magicId);
    static bool SL_SetTP(std::int32_t magicId, std::int32_t skillIndex);
    static bool SL_PetCommand(std::int32_t petGItemID, std::int32_t command, std::int32_t targetGItemID,
                              std::int32_t magicId);
    static bool SL_SetPetSkillAuto(std::int32_t petGItemID, std::int32_t magicId, bool on);

    virtual void R_BeginSpell(const PG_Magic_LtoC_BeginSpell& packet);
    virtual void R_EndSpell(std::int32_t serial);
    virtual void R_SetCooldown(std::int32_t magicId, std::int32_t cooldown, std::int32_t globalCooldown);
    virtual void R_BeginSpellAccepted();
    virtual void R_BeginSpellFailed();
    virtual void R_MagicAttack(std::int32_t magicBaseId, std::int32_t resourceKind, std::int32_t serial,
                               const std::vector<MagicAttackRecord>& records);
    virtual void R_MagicAssist(std::int32_t magicBaseId, std::int32_t serial,
                               const std::vector<MagicAssistRecord>& records);
    virtual void R_ResetCooldown(std::int32_t kind);
    virtual void R_SetBuffTime(std::int32_t magicId, std::int32_t seconds, std::int32_t ownerGItemID);
    virtual void R_SpellInterrupted(std::int32_t casterGItemID, std::int32_t serial);
    virtual void R_SkillListChanged();
    virtual void R_AddBuff(std::int32_t targetGItemID, std::int32_t ownerGItemID, std::int32_t magicId,
                           std::int32_t power, std::int32_t seconds);
    virtual void R_UpdateBuff(std::int32_t targetGItemID, std::int32_t ownerGItemID, std::int32_t magicId,
                              std::int32_t power, std::int32_t seconds);
    virtual void R_RemoveBuff(std::int32_t targetGItemID, std::int32_t magicId, std::int32_t ownerGItemID);
    virtual void R_SpellTargets(std::int32_t serial, const std::vector<std::int32_t>& targets);
    virtual void R_ReleaseSpellUse(std::int32_t serial);
    virtual void R_InstantSpell(const PG_Magic_LtoC_InstantSpell& packet);
    virtual void R_CountSpellHit(std::int32_t serial);
    virtual void R_MagicShieldInfo(std::int32_t attackerGItemID, std::int32_t targetGItemID, std::int32_t absorbed);
    virtual void R_PetCreated(std::int32_t petGItemID, std::int32_t petValue, std::int32_t petObjectId,
                              std::int32_t slot);
    virtual void R_PetDeleted(std::int32_t petGItemID, std::int32_t slot);
    virtual void R_PetSkillEnabled(std::int32_t slot, std::int32_t magicId, bool on);
    virtual void R_PlaySpecialAction(std::int32_t GItemID);
    virtual void R_ResurrectRequest(std::int32_t GItemID);
    virtual void R_IgnoredNotice();
    virtual void R_PartyMemberBuffs(std::int32_t memberDBID, const std::vector<PartyBuffRecord>& buffs);

    virtual ~NetCli_Magic() = default;
};

/// The spell module's receiver; it holds nothing of its own. One instance, made by Init and deleted by Release.
class NetCli_MagicChild : public NetCli_Magic, public PacketModuleChild<NetCli_MagicChild> {
public:
    using PacketModuleChild<NetCli_MagicChild>::Init;
    using PacketModuleChild<NetCli_MagicChild>::Release;
};

/// A float from the server as an int: 0 for NaN and the infinities, and the int's range for what lies beyond it.
std::int32_t MagicValueToInt(float value);

/// A cooldown in seconds from the server in the tenths that the role data keeps, within the int's range.
std::int32_t CooldownTenths(std::int32_t seconds);
