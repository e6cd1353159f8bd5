#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/combat/PKPackets.h"

#include <cstdint>

/// The duel between two players on the wire: the challenge, the answer, the area, the start, the result and a
/// cancellation. The duel itself lives in the game control, which each packet drives one step on. Main thread only.
class NetCli_PK : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_PKInvite(std::int32_t targetGItemID);
    static bool SL_PKAccept(std::int32_t inviterGItemID, bool accepted);
    static bool SL_PKCancel();

    virtual void R_DuelRequest(std::int32_t inviterGItemID) = 0;
    virtual void R_DuelAnswer(std::int32_t opponentGItemID, bool accepted) = 0;
    virtual void R_DuelReady(float x, float y, float z, float range) = 0;
    virtual void R_DuelStart() = 0;
    virtual void R_DuelResult(std::int32_t winnerGItemID, std::int32_t loserGItemID, bool draw) = 0;
    virtual void R_DuelCancel() = 0;

    virtual ~NetCli_PK() = default;
};

class NetCli_PKChild final : public NetCli_PK, public PacketModuleChild<NetCli_PKChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_DuelRequest(std::int32_t inviterGItemID) override;
    void R_DuelAnswer(std::int32_t opponentGItemID, bool accepted) override;
    void R_DuelReady(float x, float y, float z, float range) override;
    void R_DuelStart() override;
    void R_DuelResult(std::int32_t winnerGItemID, std::int32_t loserGItemID, bool draw) override;
    void R_DuelCancel() override;
};
