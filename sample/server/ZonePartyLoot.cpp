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

namespace sample {
namespace {

using namespace wire;

constexpr const char* kAldaName = "Alda";
/// The party of the player and Alda, as the social feature forms it.
constexpr std::int32_t kAldaPartyId = 1;
/// The highest threshold that a party may set: the free-for-all rule sets it, so that nothing reaches the rule.
constexpr std::int32_t kMostThreshold = 99;
/// What each member rolls: a need is 100 and more, a greed below it, a pass -1. Alda always asks out of greed.
constexpr std::int32_t kPlayerNeed = 157;
constexpr std::int32_t kPlayerGreed = 40;
constexpr std::int32_t kPass = -1;
constexpr std::int32_t kAldaGreed = 24;

/// The loot of a party with Alda: a fallen wolf leaves a fang and a charm to the party, which the chat server hands
/// out. What reaches the party's rule (the threshold's quality and above) waits for the master looter under the
/// master rule; everything else is rolled for, and the higher roll takes it. The leader sets the rule and the
/// threshold.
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
        if (unit.gItemId != ZoneScript::kFighterGItemId || !InAldaParty())
            return;
        ZoneState& state = m_zone.State();
        ZonePartyLoot& loot = Loot();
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
            announce.candidates[1] = ZoneScript::kAldaDbid;
            announce.candidateCount = 2;
            announce.kind = static_cast<std::int32_t>(share.assign ? LootKind::Assign : LootKind::Roll);
            m_zone.SendChat(RecordBytes(announce));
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

    /// The party's loot, begun again with the rule that a party is formed with when the party is another.
    ZonePartyLoot& Loot()
    {
        ZoneState& state = m_zone.State();
        if (state.partyLoot.partyId != state.social.partyId) {
            const std::int32_t nextLootId = state.partyLoot.nextLootId;
            state.partyLoot = {};
            state.partyLoot.partyId = state.social.partyId;
            state.partyLoot.nextLootId = nextLootId;
        }
        return state.partyLoot;
    }

    /// The party's information as the chat server sends it, with its loot rule.
    ByteBuffer BaseInfo(const PartyBaseInfo& asked)
    {
        const ZoneState& state = m_zone.State();
        const ZonePartyLoot& loot = state.partyLoot;
        auto base = NewRecord<PG_Party_LtoC_PartyBaseInfo>();
        base.info.PartyID = state.social.partyId;
        base.info.PartyType = 0;
        CopyName(base.info.LeaderName, state.social.playerLeads ? state.player.name : std::string(kAldaName));
        std::memcpy(base.info.AttackName, asked.AttackName, sizeof base.info.AttackName);
        CopyName(base.info.AssignerName, loot.assigner);
        base.info.LootMethod = loot.method;
        base.info.LootThreshold = loot.threshold;
        base.info.InstanceLevel = asked.InstanceLevel;
        return RecordBytes(base);
    }

    /// The leader changes how the party shares its loot. A rule that cannot be, a master looter who is not in the
    /// party or a request of a member who does not lead is answered with the rule as it stands, which puts the
    /// client's own view of it right again.
    std::vector<ByteBuffer> OnSetRule(const PartyBaseInfo& asked)
    {
        if (!InAldaParty())
            return {};
        ZoneState& state = m_zone.State();
        ZonePartyLoot& loot = Loot();
        const std::string assigner(asked.AssignerName, strnlen(asked.AssignerName, sizeof asked.AssignerName));
        const bool master = asked.LootMethod == static_cast<std::int32_t>(LootMethod::Master);
        const bool valid = state.social.playerLeads && asked.PartyID == state.social.partyId &&
                           asked.LootMethod >= static_cast<std::int32_t>(LootMethod::FreeForAll) &&
                           asked.LootMethod <= static_cast<std::int32_t>(LootMethod::Alternate) &&
                           asked.LootThreshold >= 0 && asked.LootThreshold <= kMostThreshold &&
                           (!master || assigner == state.player.name || assigner == kAldaName);
        if (valid) {
            loot.method = asked.LootMethod;
            loot.threshold = asked.LootThreshold;
            loot.assigner = master ? assigner : std::string();
        }
        return {BaseInfo(asked)};
    }

    std::vector<ByteBuffer> OnChoice(const PG_Party_CtoL_LootChoice& choice)
    {
        if (!InAldaParty())
            return {};
        ZoneState& state = m_zone.State();
        ZonePartyLoot& loot = Loot();
        const auto share = std::ranges::find(loot.shares, choice.lootId, &ZonePartyLoot::Share::lootId);
        if (share == loot.shares.end())
            return {};
        const auto kind = static_cast<LootChoice>(choice.choice);
        std::vector<ByteBuffer> replies;
        std::int32_t winner = 0;
        if (share->assign) {
            // Only the master looter hands out, and only to a member of the party.
            const bool master =
                loot.method == static_cast<std::int32_t>(LootMethod::Master) && loot.assigner == state.player.name;
            if (kind != LootChoice::Assign || !master ||
                (choice.value != state.currentKey && choice.value != ZoneScript::kAldaDbid))
                return {};
            winner = choice.value;
        } else {
            std::int32_t value = 0;
            switch (kind) {
            case LootChoice::Roll: value = kPlayerNeed; break;
            case LootChoice::Greed: value = kPlayerGreed; break;
            case LootChoice::Pass: value = kPass; break;
            default: return {};
            }
            replies.push_back(Roll(share->lootId, state.currentKey, value));
            replies.push_back(Roll(share->lootId, ZoneScript::kAldaDbid, kAldaGreed));
            winner = value > kAldaGreed ? state.currentKey : ZoneScript::kAldaDbid;
        }
        // What the player wins goes into the first free place of the bag; with none, Alda takes it.
        if (winner == state.currentKey) {
            const std::int32_t place = FreeBagSlot(state.items);
            if (place < 0) {
                winner = ZoneScript::kAldaDbid;
            } else {
                state.items.body[static_cast<std::size_t>(place)] = share->item;
                m_zone.SendZone(SetItem(share->item, ItemContainer::Body, place));
            }
        }
        auto given = NewRecord<PG_Party_LtoC_GetItem>();
        given.DBID = winner;
        given.item = share->item;
        given.lootId = share->lootId;
        replies.push_back(RecordBytes(given));
        loot.shares.erase(share);
        return replies;
    }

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
};

} // namespace

std::unique_ptr<ZoneFeature> MakePartyLootFeature(ZoneScript& zone)
{
    return std::make_unique<PartyLootFeature>(zone);
}

} // namespace sample
