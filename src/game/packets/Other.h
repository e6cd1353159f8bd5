#pragma once

#include "game/packets/OtherPackets.h"
#include "game/packets/PacketModule.h"

/// The miscellaneous traffic with the zone server: the client data that the server keeps for the character, the
/// second password's check, the player's target and its hate list, the client's modes, rolls and the upload of a
/// saved role. Main thread only.
class NetCli_Other : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_ClientDataRequest(std::int32_t type);
    /// At most 31 bytes of the text; "null" for none.
    static bool SL_PasswordCheck(const char* text);
    /// Tells the players near the player whom it now targets.
    static bool SL_RelayTarget(std::int32_t GItemID, std::int32_t targetGItemID);
    static bool SL_TargetChanged(std::int32_t targetGItemID);
    static bool SL_HateListRequest(std::int32_t targetGItemID);
    static bool SL_ClientMode(std::int32_t a, std::int32_t b);
    static bool SL_ClientFlags(std::int32_t modeBits);
    static bool SL_Roll(std::int32_t value);
    static bool SL_SetLanguage(std::int32_t languageId);
    /// Only blocks of exactly the role file's two sizes; anything else is refused and nothing is sent.
    static bool SL_UploadRoleSnapshot(ByteView base, ByteView data);

    // What the child does with each packet.
    virtual void R_ClientData(std::int32_t type, ByteView data) = 0;
    virtual void R_PasswordResult(const char* password, bool accepted) = 0;
    virtual void R_TargetHateList(std::int32_t targetGItemID, const HateListData& list) = 0;
};

class NetCli_OtherChild final : public NetCli_Other, public PacketModuleChild<NetCli_OtherChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_ClientData(std::int32_t type, ByteView data) override;
    void R_PasswordResult(const char* password, bool accepted) override;
    void R_TargetHateList(std::int32_t targetGItemID, const HateListData& list) override;

    /// The target whose hate list is kept; -1 for none, which the target window sets when there is no living target.
    std::int32_t GetHateListTarget() const { return m_hateListTarget; }
    void SetHateListTarget(std::int32_t targetGItemID) { m_hateListTarget = targetGItemID; }
    const HateListData& GetHateList() const { return m_hateList; }

private:
    std::int32_t m_hateListTarget = -1;
    HateListData m_hateList{};
};
