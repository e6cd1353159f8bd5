#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/battleground/BattleGroundPackets.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>

/// A battleground the player queues for, is invited to or enters, by zone key. The windows read and change it.
struct BattleGroundQueueEntry {
    static constexpr std::int32_t kQueued = 1;
    static constexpr std::int32_t kInvited = 2;
    static constexpr std::int32_t kSetAside = 3;
    static constexpr std::int32_t kEntering = 4;

    std::int32_t state = 0;
    std::int32_t zoneKey = 0;
    std::uint32_t changedMs = 0; ///< When the entry was made or last invited.
    std::int32_t estimatedWait = 0;
    std::uint32_t offerEndMs = 0; ///< 0 while no invitation stands.
    std::int32_t timeValue = 0;   ///< As the server last reported it with the position.
    std::int32_t position = 0;
    std::int32_t room1 = 0;
    std::int32_t room2 = 0; ///< Sent back unchanged on entering.
};
static_assert(sizeof(BattleGroundQueueEntry) == 36);

/// Battlegrounds and event zones: the queue (join, invitation, entering, leaving) and, inside a battleground, its
/// values, map points, players, teams and end. Requests go to the local server, which is the battleground's while the
/// player is in one. Main thread only.
class CNetCli_BattleGround : public CNetGlobal {
public:
    /// A zone key's record is this plus the key mod 1000.
    static constexpr std::int32_t kZoneRecordBase = 750000;
    static constexpr std::int32_t kEventZone = 190;

    using QueueMap = std::map<std::int32_t, BattleGroundQueueEntry>;
    using CloseCallback = std::function<void(std::int32_t value, std::int32_t zoneKey)>;
    using ValueCallback = std::function<void(std::int32_t zoneKey, const StructBattleGroundValue* value)>;

    static bool _Init();
    static bool _Release();

    // Senders, to the local server; each answers whether it went out.
    /// A null team block sends zeros.
    static bool SL_JoinBattleGround(std::int32_t targetGItemID, std::int32_t roomId, std::int32_t teamValue,
                                    std::int32_t zoneKey, const BattleGroundTeamBlock* team);
    /// Also forgets the battle points.
    static bool SL_EnterBattleGround(std::int32_t zoneKey, std::int32_t room1, std::int32_t room2);
    static bool SL_LeaveBattleGround();
    static bool SL_LeaveQueue(std::int32_t DBID, std::int32_t zoneKey);
    static bool SL_CancelEnter(std::int32_t DBID, std::int32_t zoneKey);
    /// The player's score list, with the player's DBID.
    static bool SL_BattleStatusRequest();
    static bool SL_ResultTypeRequest();
    static bool SL_QueueStatusAck(std::int32_t serverId, std::int32_t DBID);

    // The requests that Lua and the chat commands make, with the checks of the queue.
    /// Enters a queued battleground: refused with a line from an independent zone, when dead or in combat; nothing
    /// when no entry or already entering. "Entering" is marked only once the request went out.
    static bool EnterBattleGroundRequest(std::int32_t zoneKey);
    /// Leaves the battleground the player is in.
    static bool LeaveBattleGroundRequest();
    /// Leaves a wait queue; the request goes out whether or not an entry was kept.
    static bool LeaveQueueRequest(std::int32_t zoneKey);

    static QueueMap& GetQueueEntries();
    static BattleGroundQueueEntry* FindQueueEntry(std::int32_t zoneKey);
    /// The localised zone name: "ZONE_<record name>" when the zone record has a name with a text, else "Zone_BG_<key>".
    static std::string GetZoneName(std::int32_t zoneKey);
    /// Empties the queue, as at logout.
    static void ClearList();

    static const StructBattleGroundValue& GetBattleValue();
    static const std::map<std::int32_t, BattlePointRecord>& GetBattlePoints();
    static const std::map<std::string, BattlePlayerRecord>& GetBattlePlayers();
    static const std::map<std::string, BattleTeamMemberRecord>& GetTeamMembers();

    // What the child does with each packet; the sender's server id comes first.
    virtual void R_QueueResult(int serverId, std::int32_t zoneKey) = 0;
    virtual void R_EnterInvite(int serverId, std::int32_t zoneKey, std::int32_t room1, std::int32_t room2,
                               std::int32_t offerMs) = 0;
    virtual void R_QueueRoomState(int serverId, std::int32_t zoneKey, std::int32_t room1) = 0;
    virtual void R_LostEnterRight(int serverId, std::int32_t zoneKey) = 0;
    virtual void R_QueueRemove(int serverId, std::int32_t zoneKey) = 0;
    virtual void R_JoinResult(int serverId, std::int32_t zoneKey, std::int32_t room1, std::int32_t room2,
                              std::int32_t offerMs, std::int32_t result) = 0;
    virtual void R_BattleClose(int serverId, std::int32_t value) = 0;
    virtual void R_BattleValues(int serverId, const StructBattleGroundValue& value) = 0;
    virtual void R_BattlePoint(int serverId, std::int32_t index, const BattlePointRecord& point) = 0;
    virtual void R_CarryFlag(int serverId, std::int32_t flagObjectId) = 0;
    virtual void R_TeamMembers(int serverId, std::span<const BattleTeamMemberRecord> members) = 0;
    virtual void R_QueueStatus(int serverId, std::int32_t zoneKey, std::int32_t position, std::int32_t timeValue) = 0;
    virtual void R_BattlePoints(int serverId, const PG_BattleGround_LtoC_Points& points) = 0;
    virtual void R_BattlePlayers(int serverId, std::span<const BattlePlayerRecord> players) = 0;
    virtual void R_TeamScore(int serverId, std::int32_t team, std::int32_t value, const std::uint8_t* record) = 0;
    virtual void R_Reserved2447(int serverId) = 0;

    virtual ~CNetCli_BattleGround() = default;

protected:
    static StructBattleGroundValue& BattleValue();
    static std::map<std::int32_t, BattlePointRecord>& BattlePoints();
};

class CNetCli_BattleGround_Child final : public CNetCli_BattleGround,
                                         public PacketModuleChild<CNetCli_BattleGround_Child> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Release;

    /// Makes the child and registers the packets, then fills the zone names and the callback tables.
    static bool Init();

    void R_QueueResult(int serverId, std::int32_t zoneKey) override;
    void R_EnterInvite(int serverId, std::int32_t zoneKey, std::int32_t room1, std::int32_t room2,
                       std::int32_t offerMs) override;
    void R_QueueRoomState(int serverId, std::int32_t zoneKey, std::int32_t room1) override;
    void R_LostEnterRight(int serverId, std::int32_t zoneKey) override;
    void R_QueueRemove(int serverId, std::int32_t zoneKey) override;
    void R_JoinResult(int serverId, std::int32_t zoneKey, std::int32_t room1, std::int32_t room2, std::int32_t offerMs,
                      std::int32_t result) override;
    void R_BattleClose(int serverId, std::int32_t value) override;
    void R_BattleValues(int serverId, const StructBattleGroundValue& value) override;
    void R_BattlePoint(int serverId, std::int32_t index, const BattlePointRecord& point) override;
    void R_CarryFlag(int serverId, std::int32_t flagObjectId) override;
    void R_TeamMembers(int serverId, std::span<const BattleTeamMemberRecord> members) override;
    void R_QueueStatus(int serverId, std::int32_t zoneKey, std::int32_t position, std::int32_t timeValue) override;
    void R_BattlePoints(int serverId, const PG_BattleGround_LtoC_Points& points) override;
    void R_BattlePlayers(int serverId, std::span<const BattlePlayerRecord> players) override;
    void R_TeamScore(int serverId, std::int32_t team, std::int32_t value, const std::uint8_t* record) override;
    void R_Reserved2447(int) override {}

    /// The text of a zone key from the table filled at start-up; empty for keys it lacks.
    static std::string GetTableZoneName(std::int32_t zoneKey);

private:
    /// The battle map's icons of the current battleground, from the points and the players.
    void RedrawBattleMap();

    std::map<std::int32_t, std::string> m_zoneNames;
    std::map<std::int32_t, CloseCallback> m_closeCallbacks;
    std::map<std::int32_t, ValueCallback> m_valueCallbacks;
};
