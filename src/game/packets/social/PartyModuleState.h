#pragma once

// The party module's state, shared by the files that implement the module. Nothing outside the module includes it.

#include "game/packets/social/Party.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct PartyModuleState {
    std::int32_t PartyState =
        NetCli_Party::kStateNone; ///< 0 none, 1 invited, 2 leader, 3 member, 4 answering a join request
    PartyBaseInfo info{};
    std::string PartyLeaderName; ///< the inviter while invited, the leader after a leader change

    std::vector<std::unique_ptr<RaidMemberEntry>> raid; ///< in arrival order, the player included
    std::vector<RaidMemberEntry*> party;                ///< the player's group, without the player
    std::int32_t playerPosition = -1;
    std::map<std::int32_t, std::array<std::int32_t, 8>> PendingMemberValues; ///< values of members not listed yet

    std::deque<LootRollEntry> rolls;
    std::deque<LootAssignEntry> assigns;

    std::int32_t BGPartyState = NetCli_Party::kStateNone;
    std::vector<std::unique_ptr<BGRaidMemberEntry>> bgRaid;
    std::vector<BGRaidMemberEntry*> bgParty;
    std::int32_t bgPosition = -1;
    std::int32_t bgLeaderId = -1;
    std::string bgLeaderName;
    std::int32_t bgInfoValueA = 0;
    std::int32_t bgInfoLeaderId = 0;

    std::vector<PartyBoardRaidEntry> boardRaidList;

    /// The players asked to take the player in, with the tick of the request.
    std::map<std::string, std::uint32_t> joinRequests;
    std::uint32_t lastJoinRequestTick = 0;
    bool joinRequestSent = false;
};

PartyBaseInfo DefaultPartyBaseInfo();
PartyModuleState& PartyModule();

// Shared helpers of the module's files.
namespace party {

std::string PlayerName();
std::int32_t PlayerDBID();
std::int32_t PlayerMemberId();
/// A system line with the localised key, formatted with the values.
void Line(const char* key);
void LineWithName(const char* key, std::string_view name);
void Warning(const char* key);
/// A relay text to the other player: "[KEY][$SETVAR1=player]", or "[KEY]" when plain.
void Refuse(const char* targetName, const char* key);
void RefusePlain(const char* targetName, const char* key);
bool InBattleGroundZone();
bool InNoPartyZone();
std::int32_t PlayTimeQuota();
std::int32_t HonorValue();
void SendMemberChanged();
void SendLeaderChanged();
void ClearRaidTargets();
/// Tells the sprites and the game main object that the member sprite goes away.
void BroadcastRemoval(CRoleSprite* sprite);

} // namespace party
