#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct ExchangeMoneyRow;
struct PlayerStore;
struct RoleBaseBlock;

namespace sample {

class ZoneScript;
struct ZoneMove;
struct ZoneUnit;

/// One feature of the scripted zone: the answers to the packets of one part of the game. A feature keeps no state
/// of its own: what the zone knows lives in its `ZoneState`, so that every feature sees the same player, units and
/// role. It registers its answers with the zone's server when it is made.
class ZoneFeature {
public:
    explicit ZoneFeature(ZoneScript& zone) : m_zone(zone) {}
    virtual ~ZoneFeature() = default;
    ZoneFeature(const ZoneFeature&) = delete;
    ZoneFeature& operator=(const ZoneFeature&) = delete;

    /// What the feature does by itself at `nowMs`, while the player is in the world and has arrived.
    virtual void Step(std::uint32_t /*nowMs*/) {}
    /// What the feature does by itself at `nowMs` while the player is not in the world: at the login.
    virtual void StepAtLogin(std::uint32_t /*nowMs*/) {}
    /// The player enters the zone: its server is connected, and the client is about to ask for its stored data.
    virtual void OnEntering() {}
    /// The player's role data is being written for its entry into the zone.
    virtual void FillRole(RoleBaseBlock& /*base*/, PlayerStore& /*store*/) {}
    /// The rows of the server's price table that the feature's windows read. The zone sends them all in one table as
    /// the client arrives, as the client keeps only the last table it was sent.
    virtual void AddExchangeRows(std::vector<ExchangeMoneyRow>& /*rows*/) {}
    /// The client has arrived in the zone, and its units are in view.
    virtual void OnArrived() {}
    /// The player has left the zone.
    virtual void OnLeft() {}
    /// The player has killed a unit of the zone.
    virtual void OnKilled(const ZoneUnit& /*unit*/) {}
    /// A unit of the zone has killed the player.
    virtual void OnPlayerDied(const ZoneUnit& /*killer*/) {}
    /// The player has taken a step that its client reported.
    virtual void OnMoved(const ZoneMove& /*move*/) {}

protected:
    ZoneScript& m_zone;
};

/// The zone's features, in the order in which they are made and stepped. A new feature is one source file with its
/// maker, and one line here and in the table of ZoneScript.cpp.
std::unique_ptr<ZoneFeature> MakeAccountFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeCampFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeChannelsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeWorldFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeCombatFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeTalkFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeChatRoomsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeItemsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeLootFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeSkillsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeSuitSkillsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeDuelFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeShopFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeBankFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeAccountBagFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeItemQueueFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeGiveItemFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeCraftFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeAuctionFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeLotteryFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeItemMallFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeMapsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeQuestsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeMailFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakePlayerTradeFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeNpcTalkFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeBoardFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeCompanionsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeSocialFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakePartyLootFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeFriendsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeGuildFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeBattleGroundFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeHouseFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeGuildHouseFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeGuildFurnishingFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeGuildHouseWarFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeCharacterFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeGmFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeLoginBonusFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeDeathFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeDialogsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeAppearanceFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeTogetherFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeRankingFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakePartyBoardFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeGambleFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeRentalsFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeMagicBoxFeature(ZoneScript& zone);
std::unique_ptr<ZoneFeature> MakeImplementsFeature(ZoneScript& zone);

} // namespace sample
