#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/battleground/BGGuildWarPackets.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

/// The guild house war: registration in a zone group, the war's state, entering and leaving its battleground, the
/// sides' scores and participants, and the ladder with its history. What arrives goes to the guild house windows and
/// the guild war score window; the module keeps nothing. Main thread only.
class NetCli_BG_GuildWar : public CNetGlobal {
public:
    static constexpr std::int32_t kRegister = 0;
    static constexpr std::int32_t kCancel = 1;
    static constexpr std::int32_t kLadder = 0;
    static constexpr std::int32_t kLadderHistory = 1;
    /// From a zone whose number is above this no war can be entered.
    static constexpr std::int32_t kIndependentZoneAbove = 100;

    static bool _Init();
    static bool _Release();

    // Senders, to the local server but for the ladder's, which goes to the zone; each answers whether it went out.
    static bool SL_WarInfoRequest();
    /// The zone group comes first here and second in the packet.
    static bool SL_RegisterRequest(std::int32_t zoneGroup, std::int32_t mode, std::int32_t count,
                                   std::uint8_t acceptAssignment, std::int32_t targetId);
    static bool SL_EnterWar(std::int32_t zoneGroup);
    static bool SL_LeaveWar();
    static bool SL_LadderRequest(std::int32_t kind, std::int32_t guildKey);

    /// Enters the war of the zone group the guild is registered in, refused with a dialog from an independent zone.
    static bool EnterWarRequest(std::int32_t zoneGroup);

    // Readers of the packets whose length the fixed record does not give; nothing for a damaged one.
    static std::optional<std::vector<GuildWarRegistration>> ReadWarInfo(ByteView packet);
    /// The participants of 2936: at most 500, and none when the block does not unpack or claims more than it holds.
    static std::optional<std::vector<GuildWarPlayer>> ReadPlayerList(ByteView packet);
    /// The entries of 2941 up to the first whose key is 0 or less, at most 50, and only those the packet holds.
    static std::vector<GuildWarLadderHistoryEntry> ReadLadderHistory(ByteView packet);

    virtual void R_WarNotice(std::int32_t value, ByteView rest) = 0;
    virtual void R_WarInfo(std::int32_t unread, std::int32_t zoneGroupKey, std::int32_t warStatus, std::int32_t time,
                           std::span<const GuildWarRegistration> entries) = 0;
    virtual void R_RegisterResult(std::int32_t result, const GuildWarRegistration& entry) = 0;
    virtual void R_WarState(std::int32_t warState, std::int32_t time) = 0;
    virtual void R_EnterWarResult(std::uint8_t result) = 0;
    virtual void R_LeaveWarResult(std::uint8_t value) = 0;
    virtual void R_WarScore(const GuildWarScore& score, std::int32_t value) = 0;
    virtual void R_WarBegin() = 0;
    virtual void R_WarEnd() = 0;
    virtual void R_WarPlayerInfo(std::int32_t count, std::int32_t index, const GuildWarPlayer& player) = 0;
    virtual void R_WarPlayerScore(std::int32_t memberId, const std::int32_t (&values)[7]) = 0;
    virtual void R_LadderHistory(std::span<const GuildWarLadderHistoryEntry> entries) = 0;
    virtual void R_LadderInfo(const GuildWarLadderEntry& entry) = 0;

    virtual ~NetCli_BG_GuildWar() = default;
};

class NetCli_BG_GuildWarChild final : public NetCli_BG_GuildWar, public PacketModuleChild<NetCli_BG_GuildWarChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_WarNotice(std::int32_t value, ByteView rest) override;
    void R_WarInfo(std::int32_t unread, std::int32_t zoneGroupKey, std::int32_t warStatus, std::int32_t time,
                   std::span<const GuildWarRegistration> entries) override;
    void R_RegisterResult(std::int32_t result, const GuildWarRegistration& entry) override;
    void R_WarState(std::int32_t warState, std::int32_t time) override;
    void R_EnterWarResult(std::uint8_t result) override;
    void R_LeaveWarResult(std::uint8_t value) override;
    void R_WarScore(const GuildWarScore& score, std::int32_t value) override;
    void R_WarBegin() override;
    void R_WarEnd() override;
    void R_WarPlayerInfo(std::int32_t count, std::int32_t index, const GuildWarPlayer& player) override;
    void R_WarPlayerScore(std::int32_t memberId, const std::int32_t (&values)[7]) override;
    void R_LadderHistory(std::span<const GuildWarLadderHistoryEntry> entries) override;
    void R_LadderInfo(const GuildWarLadderEntry& entry) override;
};
