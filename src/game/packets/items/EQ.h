#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/items/EQPackets.h"

#include <cstdint>
#include <span>

/// The equipment module: the requests that equip an item from the bag, the bank or another equipment position,
/// switch between stored equipment sets and work the suit-skill window, and the answers to them. It keeps no state.
/// Main thread only.
class NetCli_EQ : public CNetGlobal {
public:
    static void _Init();
    static bool _Release();

    // Senders; each goes to the local server and answers whether it could be sent. A lock word of -1 is sent as 0.

    static bool SL_SetEQFromBag(const ItemFieldStruct& item, std::int32_t bagPosition, std::int32_t target,
                                std::uint8_t flag);
    static bool SL_SetEQ(const ItemFieldStruct& item, std::int32_t bankPosition, std::int32_t target,
                         std::uint8_t flag);
    static bool SL_MoveEQ(const ItemFieldStruct& item, std::int32_t position, std::int32_t target);
    /// Equips a bag item, first putting away what the other hand holds when either is a two-handed weapon. False,
    /// with "SYS_WEAR_EQ_ERR1", when the bag has no room for it, and when a send fails.
    static bool EquipFromBag(const ItemFieldStruct& item, std::int32_t bagPosition, std::int32_t target);
    static bool SL_SwapEquipmentSet(std::int32_t setIndex);
    static bool SL_SuitSkillClose();
    /// Sends nothing for an empty list or one of more than ten values.
    static bool SL_SuitSkillLearn(std::span<const std::int32_t> values, std::int32_t value);
    static bool SL_SuitSkillSet(std::int32_t value1, std::int32_t value2);
    static bool SL_CastAtPosition(std::int32_t value1, std::int32_t value2, float x, float y, float z);

    /// Forgets the requests that wait for their answers, as a new session's role data arrives.
    static void ClearPendingEquips();

    virtual void R_SetEQOK() = 0;
    virtual void R_SetEQFailed() = 0;
    virtual void R_EqItemBroken(std::int32_t position) = 0;
    virtual void R_Ignored405(std::int32_t value1, std::int32_t value2) = 0;
    virtual void R_SwapEquipmentResult(std::int32_t setIndex, bool success) = 0;
    virtual void R_SuitSkillOpen(std::int32_t value) = 0;
    virtual void R_SuitSkillLearnResult(std::int32_t value1, std::int32_t value2) = 0;
    virtual void R_SuitSkillResult(std::int32_t value) = 0;
    virtual void R_SuitSkillCastResult(std::int32_t value) = 0;

    virtual ~NetCli_EQ() = default;
};

/// The equipment module's receiver. One instance, made by Init.
class NetCli_EQChild final : public NetCli_EQ, public PacketModuleChild<NetCli_EQChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_SetEQOK() override;
    void R_SetEQFailed() override;
    void R_EqItemBroken(std::int32_t position) override;
    void R_Ignored405(std::int32_t value1, std::int32_t value2) override;
    void R_SwapEquipmentResult(std::int32_t setIndex, bool success) override;
    void R_SuitSkillOpen(std::int32_t value) override;
    void R_SuitSkillLearnResult(std::int32_t value1, std::int32_t value2) override;
    void R_SuitSkillResult(std::int32_t value) override;
    void R_SuitSkillCastResult(std::int32_t value) override;
};
