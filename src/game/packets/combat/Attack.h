#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/combat/AttackPackets.h"

#include <cstdint>
#include <string_view>

/// The melee combat module: the server's verdicts on weapon swings, deaths and resurrections, the health and power
/// of units and party members, the targets and attack modes of others and the player's PK type; and the combat
/// message formatter that the spell module and the game main object use too. Main thread only.
class NetCli_Attack : public CNetGlobal {
public:
    static void _Init();

    // Senders; each goes to the local server and answers whether it could be sent.
    static bool SL_StartAttack(std::int32_t targetGItemID);
    static bool SL_EndAttack();
    static bool SL_Resurrect(std::int32_t kind);

    virtual void R_AttackNotify(std::int32_t kind);
    virtual void R_AttackResult(const PG_Attack_LtoC_AttackResult& packet);
    virtual void R_Dead(const PG_Attack_LtoC_Dead& packet);
    virtual void R_Resurrection(std::int32_t GItemID);
    virtual void R_SetHPMPSP(std::int32_t GItemID, std::int32_t hp, std::int32_t mp, std::int32_t sp,
                             std::int32_t spSub);
    virtual void R_SetMaxHPMPSP(std::int32_t GItemID, std::int32_t maxHP, std::int32_t maxMP, std::int32_t maxSP,
                                std::int32_t maxSPSub);
    virtual void R_PartyMemberHPMPSP(std::int32_t DBID, std::int32_t hp, std::int32_t mp, std::int32_t sp,
                                     std::int32_t spSub);
    virtual void R_PartyMemberMaxHPMPSP(std::int32_t DBID, std::int32_t maxHP, std::int32_t maxMP, std::int32_t maxSP,
                                        std::int32_t maxSPSub);
    virtual void R_SetTarget(std::int32_t GItemID, std::int32_t targetGItemID);
    virtual void R_AttackMode(std::int32_t GItemID, bool on);
    virtual void R_SetPKType(std::int32_t type);

    virtual ~NetCli_Attack() = default;
};

/// The melee combat module's receiver; it holds nothing of its own. One instance, made by Init and never deleted.
class NetCli_AttackChild : public NetCli_Attack, public PacketModuleChild<NetCli_AttackChild> {
public:
    using PacketModuleChild<NetCli_AttackChild>::Init;
};

/// Replaces every occurrence of `token` in `text` by `value`. The search goes on after what was put in, so a value
/// that holds the token is left as it is.
void ReplaceToken(std::string& text, std::string_view token, std::string_view value);

/// A combat line on "CHAT_MSG_COMBAT": the template's tokens "[$SN]", "[$TN]", "[$MN]", "[$VA]", "[$AT]" and "[$AB]"
/// become the source, target and skill names, the value, the resource kind's text and the second value. Nothing for
/// an empty template. Answers the line, which is empty then.
std::string SendCombatMessage(std::string_view templateText, std::string_view sourceName, std::string_view targetName,
                              std::string_view skillName, std::int32_t resourceKind, std::int32_t value,
                              std::int32_t secondValue);
