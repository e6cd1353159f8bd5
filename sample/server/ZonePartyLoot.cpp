#include "game/packets/social/PartyPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

namespace sample {
namespace {

using namespace wire;

constexpr const char* kAldaName = "Alda";
/// The party of the player and Alda, as the social feature forms it.
constexpr std::int32_t kAldaPartyId = 1;
/// The highest threshold that a party may set: the free-for-all rule sets it, so that nothing reaches the rule.
constexpr std::int32_t kMostThreshold = 99;
/// The hardest level of a party's instances: 0 easy, 1 normal, 2 hard.
constexpr std::int32_t kHardest = 2;
/// What each member rolls: a need is 100 and more, a greed 0 to 99, a pass -1. Alda always asks out of greed.
constexpr std::int32_t kPass = -1;
constexpr std::int32_t kNeedBase = 100;
constexpr std::int32_t kLastDie = 99;
/// The key of nobody, who gets what every member passed on.
constexpr std::int32_t kNobody = 0;

/// The party's loot, begun again with the rule that a party is formed with when the party is another.
ZonePartyLoot& LootOf(ZoneState& state)
{
    if (state.partyLoot.partyId != state.social.partyId) {
        const std::int32_t nextLootId = state.partyLoot.nextLootId;
        state.partyLoot = {};
        state.partyLoot.partyId = state.social.partyId;
        state.partyLoot.nextLootId = nextLootId;
    }
    return state.partyLoot;
}

/// The loot of the party that the player is in, with Alda or with the other real player: a fallen wolf leaves a fang
/// and a charm to the party, which the chat server hands out to both members. What reaches the party's rule (the
/// threshold's quality and above) waits for the master looter under the master rule; everything else is rolled for,
/// and the higher roll takes it. The leader sets the rule and the threshold, which the party of two real players
/// shares.
class PartyLootFeature final : public ZoneFeature {
public:
    explicit PartyLootFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Party_CtoL_SetPartyInfo::kPGId, [this](const GamePacket& request) {
            return OnSetRule(RecordOf<PG_Party_CtoL_SetPartyInfo>(request.bytes).info);
        });
        m_zone.On(PG_Party_CtoL_LootChoice::kPGId, [this](const GamePacket& request) {
            return OnChoice(RecordOf<PG_Party_CtoL_LootChoice>(request.bytes));
        });
    }

    void OnKilled(const ZoneUnit& unit) override
    {
        if (unit.gItemId != ZoneScript::kFighterGItemId || !InParty())
            return;
        ZoneState& state = m_zone.State();
        ZonePartyLoot& loot = LootOf(state);
        ZoneScript* peer = PartyPeer();
        for (const std::int32_t objectId : {+id::kWolfFang, +id::kMoonCharm}) {
            ZonePartyLoot::Share share;
            share.lootId = loot.nextLootId++;
            share.item = NewItem(state.items, objectId, 1);
            const GameObjDbStructEx* record = ObjectRecord(objectId);
            const std::int32_t quality = record ? record->Rare : 0;
            share.assign = loot.method == static_cast<std::int32_t>(LootMethod::Master) && quality >= loot.threshold;
            loot.shares.push_back(share);

            auto announce = NewRecord<PG_Party_LtoC_LootItem>();
            announce.lootId = share.lootId;
            announce.item = share.item;
            announce.candidates[0] = state.currentKey;
            announce.candidates[1] = PartnerKey();
            announce.candidateCount = 2;
            announce.kind = static_cast<std::int32_t>(share.assign ? LootKind::Assign : LootKind::Roll);
            m_zone.SendChat(RecordBytes(announce));
            if (peer) {
                ZonePartyLoot& theirs = LootOf(peer->State());
                theirs.shares.push_back(share);
                theirs.nextLootId = std::max(theirs.nextLootId, loot.nextLootId);
                peer->SendChat(RecordBytes(announce));
            }
        }
    }

    void OnLeft() override { m_zone.State().partyLoot = {}; }

private:
    bool InAldaParty()
    {
        const ZoneState& state = m_zone.State();
        return state.options.social && state.inWorld && state.social.partyId == kAldaPartyId &&
               state.social.partner.empty();
    }

    /// The other real player while the two are in one party and both in the world.
    ZoneScript* PartyPeer()
    {
        const ZoneState& state = m_zone.State();
        ZoneScript* peer = m_zone.PeerInWorld();
        if (!peer || !state.options.social || !state.inWorld || state.social.partyId == 0)
            return nullptr;
        const ZoneSocial& theirs = peer->State().social;
        return state.social.partner == peer->State().player.name && theirs.partner == state.player.name &&
                       theirs.partyId == state.social.partyId
                   ? peer
                   : nullptr;
    }

    bool InParty() { return InAldaParty() || PartyPeer(); }

    /// The other member's character key and name.
    std::int32_t PartnerKey()
    {
        ZoneScript* peer = PartyPeer();
        return peer ? peer->State().currentKey : ZoneScript::kAldaDbid;
    }

    std::string PartnerName()
    {
        ZoneScript* peer = PartyPeer();
        return peer ? peer->State().player.name : std::string(kAldaName);
    }

    /// The party's information as the chat server sends it, with its loot rule.
    ByteBuffer BaseInfo(const PartyBaseInfo& asked)
    {
        const ZoneState& state = m_zone.State();
        const ZonePartyLoot& loot = state.partyLoot;
        auto base = NewRecord<PG_Party_LtoC_PartyBaseInfo>();
        base.info.PartyID = state.social.partyId;
        base.info.PartyType = state.social.partyType;
        CopyName(base.info.LeaderName, state.social.playerLeads ? state.player.name : PartnerName());
        std::memcpy(base.info.AttackName, asked.AttackName, sizeof base.info.AttackName);
        CopyName(base.info.AssignerName, loot.assigner);
        base.info.LootMethod = loot.method;
        base.info.LootThreshold = loot.threshold;
        base.info.InstanceLevel = state.social.instanceLevel;
        return RecordBytes(base);
    }

    /// The leader changes how the party shares its loot, hands the lead to the other member, makes the party a raid
    /// or sets its instances' level, for both members. A rule that cannot be, a master looter or a leader who is not
    /// in the party, a raid made a party again, a level beyond hard or a request of a member who does not lead is
    /// answered with the party as it stands, which puts the client's own view of it right again.
    std::vector<ByteBuffer> OnSetRule(const PartyBaseInfo& asked)
    {
        if (!InParty())
            return {};
        ZoneState& state = m_zone.State();
        ZoneSocial& social = state.social;
        ZonePartyLoot& loot = LootOf(state);
        const std::string assigner(asked.AssignerName, strnlen(asked.AssignerName, sizeof asked.AssignerName));
        const std::string leader(asked.LeaderName, strnlen(asked.LeaderName, sizeof asked.LeaderName));
        const bool master = asked.LootMethod == static_cast<std::int32_t>(LootMethod::Master);
        const bool valid = social.playerLeads && asked.PartyID == social.partyId &&
                           asked.LootMethod >= static_cast<std::int32_t>(LootMethod::FreeForAll) &&
                           asked.LootMethod <= static_cast<std::int32_t>(LootMethod::Alternate) &&
                           asked.LootThreshold >= 0 && asked.LootThreshold <= kMostThreshold &&
                           (!master || assigner == state.player.name || assigner == PartnerName()) &&
                           (leader == state.player.name || leader == PartnerName()) &&
                           (asked.PartyType == social.partyType || (asked.PartyType == 1 && social.partyType == 0)) &&
                           asked.InstanceLevel >= 0 && asked.InstanceLevel <= kHardest;
        if (!valid)
            return {BaseInfo(asked)};
        loot.method = asked.LootMethod;
        loot.threshold = asked.LootThreshold;
        loot.assigner = master ? assigner : std::string();
        social.playerLeads = leader == state.player.name;
        social.partyType = asked.PartyType;
        social.instanceLevel = asked.InstanceLevel;
        if (ZoneScript* peer = PartyPeer()) {
            ZonePartyLoot& theirs = LootOf(peer->State());
            theirs.method = loot.method;
            theirs.threshold = loot.threshold;
            theirs.assigner = loot.assigner;
            ZoneSocial& their = peer->State().social;
            their.playerLeads = !social.playerLeads;
            their.partyType = social.partyType;
            their.instanceLevel = social.instanceLevel;
            peer->SendChat(BaseInfo(asked));
        }
        return {BaseInfo(asked)};
    }

    std::vector<ByteBuffer> OnChoice(const PG_Party_CtoL_LootChoice& choice)
    {
        if (!InParty())
            return {};
        ZonePartyLoot& loot = LootOf(m_zone.State());
        const auto share = std::ranges::find(loot.shares, choice.lootId, &ZonePartyLoot::Share::lootId);
        if (share == loot.shares.end())
            return {};
        if (share->assign)
            return Assign(*share, choice);
        if (ZoneScript* peer = PartyPeer())
            return RollWithPeer(*peer, *share, static_cast<LootChoice>(choice.choice));
        return RollWithAlda(*share, static_cast<LootChoice>(choice.choice));
    }

    /// Only the master looter hands out, and only to a member of the party.
    std::vector<ByteBuffer> Assign(const ZonePartyLoot::Share& share, const PG_Party_CtoL_LootChoice& choice)
    {
        const ZoneState& state = m_zone.State();
        const ZonePartyLoot& loot = state.partyLoot;
        const bool master =
            loot.method == static_cast<std::int32_t>(LootMethod::Master) && loot.assigner == state.player.name;
        if (static_cast<LootChoice>(choice.choice) != LootChoice::Assign || !master ||
            (choice.value != state.currentKey && choice.value != PartnerKey()))
            return {};
        return Give(share.lootId, choice.value);
    }

    std::vector<ByteBuffer> RollWithAlda(const ZonePartyLoot::Share& share, LootChoice kind)
    {
        const ZoneState& state = m_zone.State();
        std::int32_t value = 0;
        switch (kind) {
        case LootChoice::Roll: value = kNeedBase + Die(); break;
        case LootChoice::Greed: value = Die(); break;
        case LootChoice::Pass: value = kPass; break;
        default: return {};
        }
        const std::int32_t alda = Die();
        std::vector<ByteBuffer> replies{Roll(share.lootId, state.currentKey, value),
                                        Roll(share.lootId, ZoneScript::kAldaDbid, alda)};
        // The first of two equal rolls, the player's, takes it.
        for (ByteBuffer& given : Give(share.lootId, value >= alda ? state.currentKey : ZoneScript::kAldaDbid))
            replies.push_back(std::move(given));
        return replies;
    }

    /// Each member's roll goes to both as it is made; once both have rolled, the higher roll takes the item, the
    /// first of two equal ones, and nobody when both passed.
    std::vector<ByteBuffer> RollWithPeer(ZoneScript& peer, ZonePartyLoot::Share& share, LootChoice kind)
    {
        const ZoneState& state = m_zone.State();
        if (std::ranges::any_of(share.rolls, [&](const auto& roll) { return roll.first == state.currentKey; }))
            return {};
        const std::int32_t dice = Die();
        std::int32_t value = 0;
        switch (kind) {
        case LootChoice::Roll: value = kNeedBase + dice; break;
        case LootChoice::Greed: value = dice; break;
        case LootChoice::Pass: value = kPass; break;
        default: return {};
        }
        ZonePartyLoot& theirs = LootOf(peer.State());
        const auto mirrored = std::ranges::find(theirs.shares, share.lootId, &ZonePartyLoot::Share::lootId);
        share.rolls.emplace_back(state.currentKey, value);
        if (mirrored != theirs.shares.end())
            mirrored->rolls = share.rolls;
        const ByteBuffer rolled = Roll(share.lootId, state.currentKey, value);
        peer.SendChat(rolled);
        std::vector<ByteBuffer> replies{rolled};
        if (share.rolls.size() < 2)
            return replies;
        std::int32_t winner = kNobody;
        std::int32_t best = kPass;
        for (const auto& [key, rolledValue] : share.rolls)
            if (rolledValue > best) {
                best = rolledValue;
                winner = key;
            }
        for (ByteBuffer& given : Give(share.lootId, winner))
            replies.push_back(std::move(given));
        return replies;
    }

    /// The item goes into the first free place of the winner's bag, and every member hears who got it. With no free
    /// place Alda takes it in a party with her, and in a party of the two nobody does.
    std::vector<ByteBuffer> Give(std::int32_t lootId, std::int32_t winner)
    {
        ZoneState& state = m_zone.State();
        ZonePartyLoot& loot = state.partyLoot;
        const auto share = std::ranges::find(loot.shares, lootId, &ZonePartyLoot::Share::lootId);
        ZoneScript* peer = PartyPeer();
        ZoneScript* receiver = winner == state.currentKey                   ? &m_zone
                               : peer && winner == peer->State().currentKey ? peer
                                                                            : nullptr;
        ItemFieldStruct item = share->item;
        if (receiver) {
            ZoneItems& items = receiver->State().items;
            const std::int32_t place = FreeBagSlot(items);
            if (place < 0) {
                winner = peer ? kNobody : ZoneScript::kAldaDbid;
            } else {
                // Stamped anew by the bag that takes it, so that its serial is one of that bag's own.
                if (receiver != &m_zone)
                    item = NewItem(items, item.ObjID, item.Count);
                items.body[static_cast<std::size_t>(place)] = item;
                receiver->SendZone(SetItem(item, ItemContainer::Body, place));
                // The others are told who got it by the party's own line; the winner is told here.
                receiver->SendZone(zone_packets::SystemText("You get " + ObjectName(item.ObjID) + "."));
            }
        }
        auto given = NewRecord<PG_Party_LtoC_GetItem>();
        given.DBID = winner;
        given.item = item;
        given.lootId = lootId;
        loot.shares.erase(share);
        if (peer) {
            std::erase_if(LootOf(peer->State()).shares,
                          [lootId](const ZonePartyLoot::Share& kept) { return kept.lootId == lootId; });
            peer->SendChat(RecordBytes(given));
        }
        return {RecordBytes(given)};
    }

    /// A die of a hundred faces, 0 to 99, as a roll is shown from 1 to 100.
    std::int32_t Die() { return std::uniform_int_distribution<std::int32_t>(0, kLastDie)(m_dice); }

    static ByteBuffer Roll(std::int32_t lootId, std::int32_t dbid, std::int32_t value)
    {
        auto roll = NewRecord<PG_Party_LtoC_LootRoll>();
        roll.lootId = lootId;
        roll.DBID = dbid;
        roll.value = value;
        return RecordBytes(roll);
    }

    template <std::size_t N>
    static void CopyName(char (&field)[N], std::string_view name)
    {
        std::memset(field, 0, N);
        std::memcpy(field, name.data(), std::min(name.size(), N - 1));
    }

    std::mt19937 m_dice{std::random_device{}()};
};

} // namespace

std::unique_ptr<ZoneFeature> MakePartyLootFeature(ZoneScript& zone)
{
    return std::make_unique<PartyLootFeature>(zone);
}

} // namespace sample
