#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/social/PartyPackets.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// An item waiting for the master looter, and who may receive it.
struct LootAssignEntry {
    std::int32_t lootId = 0;
    ItemFieldStruct item{};
    std::vector<std::int32_t> candidates; ///< DBIDs, in the packet's order
};

/// What the player does together with a party or raid, through the chat server. So far the module holds the party's
/// base information and state and its loot distribution: the items the player may roll for, the items waiting for
/// the master looter, the members' rolls and who got what. Main thread only.
class NetCli_Party : public CNetGlobal {
public:
    /// Party states.
    static constexpr std::int32_t kStateNone = 0;
    static constexpr std::int32_t kStateInvited = 1;
    static constexpr std::int32_t kStateLeader = 2;
    static constexpr std::int32_t kStateMember = 3;
    /// No more entries are kept than the chat server could announce for one fight.
    static constexpr std::size_t kMaxLootEntries = 100;

    static bool _Init();
    static bool _Release();

    // Senders, each to the chat server; the result is the send's.
    static bool SL_RollItem(std::int32_t lootId);
    static bool SL_PassItem(std::int32_t lootId);
    static bool SL_AssignItem(std::int32_t lootId, std::int32_t DBID);
    static bool SL_GreedItem(std::int32_t lootId);

    /// -1, sending nothing, when no assign entry has the id or the DBID is not among its candidates; 0 when sent.
    static int AssignLootRequest(std::int32_t lootId, std::int32_t DBID);

    /// The party's base information with one change, for the server to store and send back.
    static bool SL_SetPartyInfo(const PartyBaseInfo& info);
    /// The leader changes the loot method; a null name is the leader's own for the master looter. -1 when refused or
    /// unchanged, 0 when sent or when the same master looter is asked again.
    static int SetLootMethodRequest(LootMethod method, const char* name);
    /// The leader changes the quality from which the method applies; kept at once under the master looter and
    /// alternate. -1 when refused.
    static int SetLootThresholdRequest(std::int32_t threshold);

    // The party's state and base information.
    static std::int32_t GetPartyState();
    static void SetPartyState(std::int32_t state);
    static const PartyBaseInfo& GetPartyBaseInfo();
    static void SetPartyBaseInfo(const PartyBaseInfo& info);

    // What the child does with each packet.
    virtual void R_PartyLootItem(std::int32_t lootId, const ItemFieldStruct& item,
                                 std::span<const std::int32_t> candidates, std::int32_t kind) = 0;
    virtual void R_PartyLootRoll(std::int32_t lootId, std::int32_t DBID, std::int32_t value) = 0;
    virtual void R_PartyGetItem(std::int32_t DBID, const ItemFieldStruct& item, std::int32_t lootId) = 0;
};

class NetCli_PartyChild final : public NetCli_Party, public PacketModuleChild<NetCli_PartyChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Release;

    /// Also puts the module's state back as at start-up.
    static bool Init();
    /// The party's state, its base information and the loot lists as at start-up.
    static void ResetPartyState();

    void R_PartyLootItem(std::int32_t lootId, const ItemFieldStruct& item, std::span<const std::int32_t> candidates,
                         std::int32_t kind) override;
    void R_PartyLootRoll(std::int32_t lootId, std::int32_t DBID, std::int32_t value) override;
    void R_PartyGetItem(std::int32_t DBID, const ItemFieldStruct& item, std::int32_t lootId) override;

    // Loot queries.
    static LootRollEntry* FindLootRoll(std::int32_t lootId);
    static LootAssignEntry* FindLootAssign(std::int32_t lootId);
    static const std::deque<LootRollEntry>& GetLootRolls();
    static const std::deque<LootAssignEntry>& GetLootAssigns();
    /// The name of the candidate at `index` (from 0) of the entry; null for no entry, an index outside or a candidate
    /// who is not a listed member.
    static const char* GetLootAssignCandidateName(std::int32_t lootId, int index);
    /// In a party, master looter, and the player is the assigner.
    static bool IsSelfLootAssigner();
    /// Once a frame: offers new rolls to the loot window, and lets one given item's entry go when its time is up.
    static void UpdateLootRolls(float seconds);
    static void ClearLootRolls();
    static void RemoveLootAssign(std::int32_t lootId);

    /// The name of the listed raid member with that DBID, or null.
    static const char* GetRaidMemberNameByDBID(std::int32_t DBID);

    /// The chat line of a member's roll, as it is shown: "[name] : need<link> 1" and the like.
    static std::string FormatLootRollLine(std::string_view name, std::string_view link, std::int32_t value);
};
