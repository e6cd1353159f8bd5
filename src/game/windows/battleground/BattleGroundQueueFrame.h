#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/battleground/BattleGroundPackets.h"

#include <cstdint>

/// Whether the party module counts the player in a group (leader or member).
bool IsInGroup();
/// Whether the first listed member who bears the party leader's name is the player; false when none does.
bool IsPlayerGroupLeader();
/// The player leaves the group made in an event zone when leaving that zone.
void LeaveGroupOnEventZone(std::int32_t zoneId);

/// The queue panel of the battlegrounds: one line per queue entry, and joining a queue alone or with the group that
/// the player leads. Main thread only.
class CBattleGroundQueueFrame : public CInterfaceBase {
public:
    /// From a zone whose number is above this no battleground can be entered.
    static constexpr std::int32_t kIndependentZoneAbove = 100;
    static constexpr float kUpdateSeconds = 0.5f;

    /// The entry of the last "UPDATE_QUEUE_FRAME_INFO".
    struct CurrentEntry {
        std::int32_t zoneKey = 0;
        std::int32_t state = 0;
        std::int32_t estimatedWait = 0;
        std::int32_t secondsLeft = 0;
    };

    explicit CBattleGroundQueueFrame(InterfaceManager* manager);
    ~CBattleGroundQueueFrame() override;

    /// Null while there is none.
    static CBattleGroundQueueFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// A queue result for the battleground: takes its zone record's team-join switch, rebuilds the group list and
    /// raises "GOT_BATTLE_GROUND_QUEUE_RESULT". Nothing more without a zone record.
    virtual void OnQueueResult(std::int32_t zoneKey);

    /// The group list from the party's members: the leader first, then the others in raid order, -1 for none.
    void RebuildGroupList();
    /// Joins the queue with the group; only its leader does. False when nothing went out.
    bool JoinWithTeam(std::int32_t zoneKey);
    /// Asks for the result type and marks it asked.
    bool RequestResultType();

    const BattleGroundTeamBlock& GetGroupList() const { return m_group; }
    std::int32_t GetGroupCount() const { return m_groupCount; }
    bool IsLeader() const { return m_isLeader; }
    std::int32_t GetResultZone() const { return m_resultZone; }
    bool IsTeamJoinAllowed() const { return m_teamJoinAllowed != 0; }
    bool IsResultTypeRequested() const { return m_resultTypeRequested; }
    const CurrentEntry& GetCurrent() const { return m_current; }
    std::int32_t GetEntryCount() const { return m_entryCount; }

private:
    bool m_resultTypeRequested = false;
    std::int32_t m_teamJoinAllowed = 0;
    BattleGroundTeamBlock m_group{};
    std::int32_t m_leaderDBID = -1;
    bool m_isLeader = false;
    std::int32_t m_groupCount = 0;
    std::int32_t m_entryCount = 0;
    CurrentEntry m_current;
    std::int32_t m_resultZone = 0;
};
