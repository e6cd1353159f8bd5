#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/quests/ScriptPackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/Format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

enum AcceptResult : std::int32_t {
    kAccepted = 0,
    kAcceptRefused = 1,
    kAcceptLogFull = 3,
    kAcceptAlreadyDone = 8,
};
enum CompleteResult : std::int32_t {
    kCompleted = 0,
    kCompleteRefused = 1,
    kCompleteBagFull = 2,
};
enum ClickResult : std::int32_t {
    kClickGotItem = 1,
    kClickRefused = 0,
    kClickBusy = -5,
};
constexpr std::int32_t kDailyControl = 1;
/// The money of a quest's reward is this much a level of the quest, by the reward's percentage, as the sample's
/// level table has it.
constexpr std::int64_t kQuestMoneyPerLevel = 10;
/// And its experience, as the level table has it too.
constexpr std::int64_t kQuestExperiencePerLevel = 50;
/// The role value of the player's experience in its class.
constexpr std::int32_t kExperienceValue = 5;
/// How near the player must stand to an NPC or an object to deal with it.
constexpr float kReach = 60.0f;

const QuestDetailBody* QuestRecord(std::int32_t questId)
{
    const GameObjDbStructEx* record = ObjectRecord(questId);
    return record && record->Kind == ObjectKind::QuestDetail ? &record->QuestDetail : nullptr;
}

/// The player's experience, or what it gains.
template <class Record>
ByteBuffer RoleValue(double value)
{
    auto record = NewRecord<Record>();
    record.valueId = kExperienceValue;
    record.value = value;
    return RecordBytes(record);
}

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id)
{
    return std::ranges::find(ids, id) != ids.end();
}

/// The quest log of the player, its kills, its quest objects and the rewards: the answers to the quest requests of
/// the quest detail and the quest objects, in the zone's own log of 30 entries, which it gives the client on entry.
class QuestsFeature final : public ZoneFeature {
public:
    explicit QuestsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Script_CtoL_AcceptQuest::kPGId, [this](const GamePacket& request) {
            const auto accept = RecordOf<PG_Script_CtoL_AcceptQuest>(request.bytes);
            return Accept(accept.npcGItemID, accept.questId);
        });
        m_zone.On(PG_Script_CtoL_CompleteQuest::kPGId, [this](const GamePacket& request) {
            const auto complete = RecordOf<PG_Script_CtoL_CompleteQuest>(request.bytes);
            return Complete(complete.npcGItemID, complete.questId, complete.rewardChoice);
        });
        m_zone.On(PG_Script_CtoL_DeleteQuest::kPGId, [this](const GamePacket& request) {
            const auto abandon = RecordOf<PG_Script_CtoL_DeleteQuest>(request.bytes);
            return std::vector<ByteBuffer>{Abandon(abandon.questSlot, abandon.questId)};
        });
        m_zone.On(PG_Script_CtoL_ClickQuestObj::kPGId, [this](const GamePacket& request) {
            return ClickObject(RecordOf<PG_Script_CtoL_ClickQuestObj>(request.bytes));
        });
        // Heard and not answered: the NPC's attention while the player talks, and the plots, which no object of
        // the sample has.
        for (const std::int32_t quiet : {PG_Script_CtoL_NpcAttention::kPGId, PG_Script_CtoL_TouchPlot::kPGId,
                                         PG_Script_CtoL_RangePlot::kPGId, PG_Script_CtoL_ContactPlot::kPGId})
            m_zone.On(quiet, [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
        // The scribe's book comes with the quest of its border.
        m_zone.On(PG_Script_CtoL_AcceptBorderQuest::kPGId, [this](const GamePacket&) { return AcceptTales(); });
        m_zone.On(PG_Script_CtoL_CloseBorder::kPGId, [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
        // The client saves the guide's tips whole; the next entry hands them back in the role.
        m_zone.On(PG_RoleValue_CtoL_SaveClientRecord::kPGId, [this](const GamePacket& request) {
            const auto record = RecordOf<PG_RoleValue_CtoL_SaveClientRecord>(request.bytes);
            std::ranges::copy(record.record, m_zone.State().quests.tutorialFlags.begin());
            return std::vector<ByteBuffer>{};
        });
    }

    void FillRole(RoleBaseBlock& /*base*/, PlayerStore& store) override
    {
        const ZoneQuests& quests = m_zone.State().quests;
        for (std::size_t slot = 0; slot < ZoneQuests::kLogCount; ++slot) {
            QuestLogEntry& entry = store.QuestLog[slot];
            entry.QuestID = quests.log[slot].questId;
            for (std::size_t kill = 0; kill < ZoneQuests::kKillCount; ++kill)
                entry.KillCount[kill] = static_cast<std::uint8_t>(std::min(quests.log[slot].kills[kill], 255));
        }
        for (const std::int32_t questId : quests.done)
            store.QuestDone.SetFlag(questId - kQuestIdBase);
        for (const std::int32_t questId : quests.doneToday)
            store.QuestDoneToday.SetFlag(questId - kQuestIdBase);
        static_assert(sizeof store.Flags256.bytes == sizeof quests.tutorialFlags);
        std::memcpy(store.Flags256.bytes, quests.tutorialFlags.data(), sizeof store.Flags256.bytes);
        // The welcome's own tip, which starts the guide, counts as seen.
        constexpr std::int32_t kWelcomeTip = 199;
        if (m_zone.State().options.guideSeen)
            store.Flags256.SetFlag(kWelcomeTip);
    }

    void OnLeft() override { m_zone.State().quests.usingObject = 0; }

    /// Each kill counts for every logged quest that asks for kills of its kind, up to what the quest needs.
    void OnKilled(const ZoneUnit& unit) override
    {
        ZoneQuests& quests = m_zone.State().quests;
        for (std::size_t slot = 0; slot < ZoneQuests::kLogCount; ++slot) {
            ZoneQuests::Entry& entry = quests.log[slot];
            const QuestDetailBody* quest = entry.questId != 0 ? QuestRecord(entry.questId) : nullptr;
            if (!quest)
                continue;
            for (std::size_t kill = 0; kill < ZoneQuests::kKillCount; ++kill) {
                if (quest->iRequest_KillID[kill] != unit.objectId || entry.kills[kill] >= quest->iRequest_KillVal[kill])
                    continue;
                ++entry.kills[kill];
                auto notice = NewRecord<PG_Script_LtoC_KillObjNotify>();
                notice.questSlot = static_cast<std::int32_t>(slot);
                notice.questId = entry.questId;
                notice.objectId = unit.objectId;
                m_zone.SendZone(RecordBytes(notice));
            }
        }
    }

private:
    ZoneQuests& Quests() { return m_zone.State().quests; }

    /// The lowest free entry of the log, as the client fills its own, or -1.
    int FreeSlot()
    {
        const auto& log = Quests().log;
        const auto found = std::ranges::find(log, 0, &ZoneQuests::Entry::questId);
        return found != log.end() ? static_cast<int>(found - log.begin()) : -1;
    }

    int SlotOf(std::int32_t questId)
    {
        const auto& log = Quests().log;
        const auto found = std::ranges::find(log, questId, &ZoneQuests::Entry::questId);
        return found != log.end() ? static_cast<int>(found - log.begin()) : -1;
    }

    /// Whether the player stands by the unit of that GItemID.
    /// A refusal for a unit out of reach, with the chat's line that says so when the unit stands in the zone.
    std::vector<ByteBuffer> WithReason(ByteBuffer refusal, std::int32_t gItemId)
    {
        std::vector<ByteBuffer> replies{std::move(refusal)};
        if (const ZoneUnit* unit = m_zone.FindUnit(gItemId); unit && !unit->dead)
            replies.push_back(TooFarLine(unit->name));
        return replies;
    }

    bool Near(std::int32_t gItemId)
    {
        const ZoneUnit* unit = m_zone.FindUnit(gItemId);
        const ZoneUnit& player = m_zone.State().player;
        return unit && !unit->dead && std::hypot(unit->x - player.x, unit->z - player.z) <= kReach;
    }

    /// Whether the NPC of that GItemID offers the quest.
    bool Offers(std::int32_t npcGItemId, std::int32_t questId)
    {
        const ZoneUnit* npc = m_zone.FindUnit(npcGItemId);
        const GameObjDbStructEx* record = npc ? ObjectRecord(npc->objectId) : nullptr;
        return record && std::ranges::find(record->NPC.iQuestID, questId) != std::end(record->NPC.iQuestID);
    }

    ByteBuffer AcceptResult(std::int32_t questId, std::int32_t slot, std::int32_t result)
    {
        auto answer = NewRecord<PG_Script_LtoC_AcceptQuestResult>();
        answer.questId = questId;
        answer.questSlot = slot;
        answer.result = result;
        return RecordBytes(answer);
    }

    std::vector<ByteBuffer> Accept(std::int32_t npcGItemId, std::int32_t questId)
    {
        const QuestDetailBody* quest = QuestRecord(questId);
        if (!quest || !Offers(npcGItemId, questId) || SlotOf(questId) >= 0)
            return {AcceptResult(questId, -1, kAcceptRefused)};
        if (!Near(npcGItemId))
            return WithReason(AcceptResult(questId, -1, kAcceptRefused), npcGItemId);
        return {Take(questId, *quest)};
    }

    /// Puts the quest into the log's lowest free entry, when the player has not done it for good or for today.
    ByteBuffer Take(std::int32_t questId, const QuestDetailBody& quest)
    {
        ZoneQuests& quests = Quests();
        const bool daily = quest.iControlType == kDailyControl;
        if ((quest.iCheck_Loop == 0 && Contains(quests.done, questId)) ||
            (daily && Contains(quests.doneToday, questId)))
            return AcceptResult(questId, -1, kAcceptAlreadyDone);
        const int slot = FreeSlot();
        if (slot < 0)
            return AcceptResult(questId, -1, kAcceptLogFull);
        quests.log[static_cast<std::size_t>(slot)] = {questId, {}};
        return AcceptResult(questId, slot, kAccepted);
    }

    ByteBuffer CompleteResult(std::int32_t npcGItemId, std::int32_t questId, std::int32_t slot, std::int32_t result)
    {
        auto answer = NewRecord<PG_Script_LtoC_CompleteQuestResult>();
        answer.questId = questId;
        answer.questSlot = slot;
        answer.result = result;
        answer.npcGItemID = npcGItemId;
        return RecordBytes(answer);
    }

    /// Whether the logged quest has all that it asks for: its kills and the items in the bag.
    bool Finished(const ZoneQuests::Entry& entry, const QuestDetailBody& quest)
    {
        for (std::size_t kill = 0; kill < ZoneQuests::kKillCount; ++kill)
            if (quest.iRequest_KillID[kill] != 0 && entry.kills[kill] < quest.iRequest_KillVal[kill])
                return false;
        for (std::size_t item = 0; item < std::size(quest.iRequest_ItemID); ++item)
            if (quest.iRequest_ItemID[item] != 0 && Carried(quest.iRequest_ItemID[item]) < quest.iRequest_ItemVal[item])
                return false;
        return true;
    }

    /// What the player holds of the item in the bag and the bank together, as the client counts it for a quest.
    std::int32_t Carried(std::int32_t objectId)
    {
        std::int32_t count = 0;
        const ZoneItems& items = m_zone.State().items;
        const auto add = [&](const ItemFieldStruct& item) {
            if (item.ObjID == objectId)
                count += std::max(item.Count, 1);
        };
        std::ranges::for_each(items.body, add);
        std::ranges::for_each(items.bank, add);
        return count;
    }

    /// Hands the quest in: the items that it asked for leave the bag, and its money, its items and the chosen one of
    /// its choice rewards come into it. The choice counts from 0.
    std::vector<ByteBuffer> Complete(std::int32_t npcGItemId, std::int32_t questId, std::int32_t choice)
    {
        const QuestDetailBody* quest = QuestRecord(questId);
        const int slot = SlotOf(questId);
        if (!quest || slot < 0 || quest->iRequest_QuestID != ObjectIdOf(npcGItemId))
            return {CompleteResult(npcGItemId, questId, slot, kCompleteRefused)};
        // The client's answer to a refusal is no more than a log line: the chat says why.
        if (!Near(npcGItemId))
            return WithReason(CompleteResult(npcGItemId, questId, slot, kCompleteRefused), npcGItemId);
        if (!Finished(Quests().log[static_cast<std::size_t>(slot)], *quest))
            return {CompleteResult(npcGItemId, questId, slot, kCompleteRefused),
                    ChatLine(FormatText("%s is not done yet.", ObjectName(questId)))};
        const auto choices = std::ranges::count_if(quest->iReward_ChoiceID, [](std::int32_t id) { return id != 0; });
        if (choices > 0 && (choice < 0 || choice >= choices))
            return {CompleteResult(npcGItemId, questId, slot, kCompleteRefused)};

        std::vector<std::pair<std::int32_t, std::int32_t>> rewards;
        for (std::size_t item = 0; item < std::size(quest->iReward_ItemID); ++item)
            if (quest->iReward_ItemID[item] != 0)
                rewards.emplace_back(quest->iReward_ItemID[item], std::max(quest->iReward_ItemVal[item], 1));
        if (choices > 0)
            rewards.emplace_back(quest->iReward_ChoiceID[choice], std::max(quest->iReward_ChoiceVal[choice], 1));
        ZoneItems& items = m_zone.State().items;
        ZoneItems kept = items;
        std::vector<ByteBuffer> replies;
        for (std::size_t item = 0; item < std::size(quest->iRequest_ItemID); ++item)
            if (quest->iRequest_ItemID[item] != 0)
                TakeFromBag(quest->iRequest_ItemID[item], quest->iRequest_ItemVal[item], replies);
        for (const auto& [objectId, count] : rewards) {
            if (!GiveToBag(objectId, count, replies)) {
                items = kept;
                return {CompleteResult(npcGItemId, questId, slot, kCompleteBagFull)};
            }
        }
        // The chat names each item that the quest gives, the chosen one among them.
        for (const auto& [objectId, count] : rewards)
            replies.push_back(ChatLine(count > 1 ? FormatText("You receive %s x%d.", ObjectName(objectId), count)
                                                 : FormatText("You receive %s.", ObjectName(objectId))));
        const std::int64_t money = kQuestMoneyPerLevel * quest->iCheck_LV * quest->iReward_Money / 100;
        if (money > 0) {
            items.money = static_cast<std::int32_t>(std::min<std::int64_t>(items.money + money, INT32_MAX));
            replies.push_back(MoneyInfo(items));
        }
        const std::int64_t experience = kQuestExperiencePerLevel * quest->iCheck_LV * quest->iReward_Exp / 100;
        if (experience > 0) {
            ZoneUnit& player = m_zone.State().player;
            player.experience =
                static_cast<std::int32_t>(std::min<std::int64_t>(player.experience + experience, INT32_MAX));
            replies.push_back(RoleValue<PG_RoleValue_LtoC_SetRoleValue>(static_cast<double>(player.experience)));
            replies.push_back(RoleValue<PG_RoleValue_LtoC_ValueGain>(static_cast<double>(experience)));
        }

        ZoneQuests& quests = Quests();
        quests.log[static_cast<std::size_t>(slot)] = {};
        if (quest->iControlType == kDailyControl)
            quests.doneToday.push_back(questId);
        else if (!Contains(quests.done, questId))
            quests.done.push_back(questId);
        replies.insert(replies.begin(), CompleteResult(npcGItemId, questId, slot, kCompleted));
        return replies;
    }

    ByteBuffer Abandon(std::int32_t slot, std::int32_t questId)
    {
        auto answer = NewRecord<PG_Script_LtoC_DeleteQuestResult>();
        answer.questId = questId;
        answer.questSlot = slot;
        answer.result = kCompleteRefused;
        if (slot >= 0 && slot < static_cast<std::int32_t>(ZoneQuests::kLogCount) &&
            Quests().log[static_cast<std::size_t>(slot)].questId == questId && questId != 0) {
            Quests().log[static_cast<std::size_t>(slot)] = {};
            answer.result = 0;
        }
        return RecordBytes(answer);
    }

    /// Using a quest object of a logged quest gives what the quest names for it, while the player has less than
    /// the quest asks for.
    std::vector<ByteBuffer> ClickObject(const PG_Script_CtoL_ClickQuestObj& click)
    {
        auto answer = NewRecord<PG_Script_LtoC_ClickQuestObjResult>();
        answer.result = kClickRefused;
        const QuestDetailBody* quest = QuestRecord(click.questId);
        const ZoneUnit* object = m_zone.FindUnit(click.GItemID);
        if (!quest || !object || object->objectId != click.objectId || !Near(click.GItemID) || click.questSlot < 0 ||
            click.questSlot >= static_cast<std::int32_t>(ZoneQuests::kLogCount) ||
            Quests().log[static_cast<std::size_t>(click.questSlot)].questId != click.questId)
            return {RecordBytes(answer)};
        std::vector<ByteBuffer> replies;
        for (std::size_t n = 0; n < std::size(quest->iProcess_ClickToGetItem_ObjID); ++n) {
            if (quest->iProcess_ClickToGetItem_ObjID[n] != click.objectId)
                continue;
            const std::int32_t itemId = quest->iProcess_ClickToGetItem_GetItem[n];
            if (GiveToBag(itemId, std::max(quest->iProcess_ClickToGetItem_GetItemVal[n], 1), replies))
                answer.result = kClickGotItem;
            break;
        }
        replies.insert(replies.begin(), RecordBytes(answer));
        return replies;
    }

    /// The border of the scribe's tales offers its quest: taking it puts the book into the bag.
    std::vector<ByteBuffer> AcceptTales()
    {
        const QuestDetailBody* quest = QuestRecord(id::kOldTales);
        if (!quest || !Near(ZoneScript::kScribeGItemId) || SlotOf(id::kOldTales) >= 0)
            return {AcceptResult(id::kOldTales, -1, kAcceptRefused)};
        std::vector<ByteBuffer> replies{Take(id::kOldTales, *quest)};
        if (SlotOf(id::kOldTales) >= 0 && Carried(id::kTaleBook) == 0 && !GiveToBag(id::kTaleBook, 1, replies)) {
            Quests().log[static_cast<std::size_t>(SlotOf(id::kOldTales))] = {};
            return {AcceptResult(id::kOldTales, -1, kAcceptRefused)};
        }
        return replies;
    }

    std::int32_t ObjectIdOf(std::int32_t gItemId)
    {
        const ZoneUnit* unit = m_zone.FindUnit(gItemId);
        return unit ? unit->objectId : 0;
    }

    bool GiveToBag(std::int32_t objectId, std::int32_t count, std::vector<ByteBuffer>& replies)
    {
        ZoneItems& items = m_zone.State().items;
        const auto changed = AddToBag(items, objectId, count);
        if (!changed)
            return false;
        for (const std::int32_t slot : *changed)
            replies.push_back(SetItem(items.body[static_cast<std::size_t>(slot)], ItemContainer::Body, slot));
        return true;
    }

    /// Takes the items from the bag, and what the bag lacks from the bank.
    void TakeFromBag(std::int32_t objectId, std::int32_t count, std::vector<ByteBuffer>& replies)
    {
        ZoneItems& items = m_zone.State().items;
        const auto take = [&](ItemFieldStruct& item, ItemContainer container, std::size_t slot) {
            if (item.ObjID != objectId || count <= 0)
                return;
            const std::int32_t taken = std::min(std::max(item.Count, 1), count);
            count -= taken;
            item.Count -= taken;
            if (item.Count <= 0)
                item = {};
            replies.push_back(SetItem(item, container, static_cast<std::int32_t>(slot)));
        };
        for (std::size_t slot = ZoneItems::kBagFirst; slot < ZoneItems::kBodyCount; ++slot)
            take(items.body[slot], ItemContainer::Body, slot);
        for (std::size_t slot = 0; slot < ZoneItems::kBankCount; ++slot)
            take(items.bank[slot], ItemContainer::Bank, slot);
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeQuestsFeature(ZoneScript& zone)
{
    return std::make_unique<QuestsFeature>(zone);
}

} // namespace sample
