#pragma once

#include "game/packets/OtherPackets.h"
#include "game/packets/PacketModule.h"

/// The miscellaneous traffic with the zone server. So far the client data that the server keeps for the character:
/// asked for type by type on entering the world, and handed to the game main object as it comes. Main thread only.
class NetCli_Other : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders.
    static bool SL_ClientDataRequest(std::int32_t type);

    // What the child does with each packet.
    virtual void R_ClientData(std::int32_t type, ByteView data) = 0;
};

class NetCli_OtherChild final : public NetCli_Other, public PacketModuleChild<NetCli_OtherChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_ClientData(std::int32_t type, ByteView data) override;
};
