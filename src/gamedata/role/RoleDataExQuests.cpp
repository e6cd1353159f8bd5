#include "gamedata/role/RoleDataEx.h"

#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleGlobals.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>

namespace {

constexpr int kPass = 0;
constexpr int kFail = 5;
constexpr std::int32_t kDailyQuest = 1;
constexpr std::int32_t kGuildQuestGroup = 1;
constexpr std::int32_t kUncountedQuestGroup = 3;
constexpr std::int32_t kDailyGroupLimit = 10;

std::int64_t QuestBit(std::int32_t questId)
{
    return std::int64_t{questId} - kQuestIdBase;
}

} // namespace

int RoleDataEx::AddQuest(std::int32_t questId)
{
    for (std::size_t i = 0; i < PlayerStore::kQuestLogCount; ++i) {
        QuestLogEntry& entry = m_store->QuestLog[i];
        if (entry.QuestID != 0)
            continue;
        entry.QuestID = questId;
        entry.State = 0;
        std::fill(std::begin(entry.KillCount), std::end(entry.KillCount), 0);
        return static_cast<int>(i);
    }
    return -1;
}

void RoleDataEx::DeleteQuest(std::int32_t questId)
{
    for (QuestLogEntry& entry : m_store->QuestLog)
        if (entry.QuestID == questId)
            entry = {};
}

void RoleDataEx::CompleteQuest(std::int32_t questId)
{
    if (FindQuestSlot(questId) < 0)
        return;
    DeleteQuest(questId);
    m_store->QuestDone.SetFlag(QuestBit(questId));
}

int RoleDataEx::FindQuestSlot(std::int32_t questId) const
{
    const auto& log = m_store->QuestLog;
    const auto found = std::find_if(std::begin(log), std::end(log),
                                    [questId](const QuestLogEntry& e) { return e.QuestID == questId; });
    return found != std::end(log) ? static_cast<int>(found - std::begin(log)) : -1;
}

bool RoleDataEx::IsQuestDone(std::int32_t questId) const
{
    return m_store->QuestDone.GetFlag(QuestBit(questId));
}

int RoleDataEx::CheckQuestCondition(std::int32_t questId, const GameObjDbStructEx* quest)
{
    if (!quest)
        return kFail;
    const QuestDetailBody& q = quest->QuestDetail;
    const PlayerStore& store = *m_store;

    if (q.iCheck_Sex != 0 && m_base.Sex != (q.iCheck_Sex == 1 ? 0 : 1))
        return kFail;
    if (q.iCheck_RepGroup != 0 &&
        (q.iCheck_RepGroup < 1 || q.iCheck_RepGroup > 10 || store.Reputation[q.iCheck_RepGroup - 1] < q.iCheck_Rep))
        return kFail;
    if (q.iControlType == kDailyQuest && !BitFlags8192::Valid(QuestBit(questId)))
        return kFail;
    if (q.iControlType == kDailyQuest && store.QuestDoneToday.GetFlag(QuestBit(questId)))
        return kFail;

    if (const std::int32_t group = q.iQuestGroup; group != 0) {
        std::int32_t limit = kDailyGroupLimit;
        if (group == kGuildQuestGroup) {
            const std::int32_t level = GetRoleGlobals().hooks.guildLevel();
            const auto& levels = GameData().GetTables().guildLevels;
            if (m_base.GuildID <= 0 || level < 1 || level >= static_cast<std::int32_t>(levels.size()) ||
                (q.iQuestGroupLV != 0 && level < q.iQuestGroupLV))
                return kFail;
            limit = levels[static_cast<std::size_t>(level)].DailyQuestLimit;
        }
        if (group != kUncountedQuestGroup && group >= 1 && group <= 20 && store.DailyQuestGroup[group - 1] >= limit)
            return kFail;
    }

    for (std::size_t i = 0; i < std::size(q.iCheck_ObjID) && q.iCheck_ObjID[i] != 0; ++i) {
        const std::int32_t id = q.iCheck_ObjID[i];
        const GameObjDbStructEx* record = GetObj(id);
        bool holds = true;
        if (IsItem(record) || IsKeyItem(record))
            holds = HasItemCount(id, q.iCheck_ObjVal[i]);
        else if (IsQuestDetail(record))
            holds = IsQuestDone(id);
        else if (IsTitle(record))
            holds = store.Titles.GetFlag(std::int64_t{id} - kTitleIdBase);
        if (!holds)
            return kFail;
    }
    return kPass;
}

int RoleDataEx::CheckQuestAccept(std::int32_t questId, const GameObjDbStructEx* quest, bool ignoreLevel)
{
    if (CheckQuestCondition(questId, quest) != kPass)
        return kFail;
    const QuestDetailBody& q = quest->QuestDetail;
    const std::int32_t level = ActiveClass().Level;
    return level >= q.iCheck_LowerLV && (level <= q.iCheck_HigherLV || ignoreLevel) ? kPass : kFail;
}

int RoleDataEx::CheckQuestAcceptRange(std::int32_t questId, const GameObjDbStructEx* quest)
{
    if (CheckQuestCondition(questId, quest) != kPass)
        return kFail;
    const QuestDetailBody& q = quest->QuestDetail;
    std::int64_t lower = q.iCheck_LowerLV;
    std::int64_t upper = q.iCheck_HigherLV;
    if (lower == 0 && upper == 0) {
        const std::int64_t level = q.iCheck_LV;
        const auto spread = static_cast<std::int64_t>(static_cast<double>(level) * 0.9);
        lower = std::max<std::int64_t>(level - spread, 1);
        upper = level + spread;
    }
    const std::int64_t level = GetLevel();
    return level + 1 >= lower && level <= upper ? kPass : kFail;
}

int RoleDataEx::CheckQuestItems(int logIndex, std::int32_t questId, const GameObjDbStructEx* quest)
{
    (void)questId; // the log entry names the quest; the id is the caller's
    if (!quest)
        return kFail;
    const QuestDetailBody& q = quest->QuestDetail;

    for (std::size_t i = 0; i < std::size(q.iRequest_ItemID) && q.iRequest_ItemID[i] != 0; ++i) {
        const std::int32_t id = q.iRequest_ItemID[i];
        const GameObjDbStructEx* record = GetObj(id);
        if (!record)
            return kFail;
        if (IsKeyItem(record) ? !HasKeyItem(id) : GetItemCount(id) < q.iRequest_ItemVal[i])
            return kFail;
    }

    for (std::size_t i = 0; i < std::size(q.iRequest_KillID); ++i) {
        if (q.iRequest_KillID[i] == 0)
            continue;
        if (logIndex < 0 || logIndex >= static_cast<int>(PlayerStore::kQuestLogCount) ||
            m_store->QuestLog[logIndex].KillCount[i] != q.iRequest_KillVal[i])
            return kFail;
    }

    if (q.iRequest_Money != 0 && GetMoney() < q.iRequest_Money)
        return kFail;

    if (q.iRequest_SpecialCoin != 0) {
        const PlayerStore& store = *m_store;
        double held = 0;
        switch (q.iRequest_CoinType) {
        case 0: held = store.Money; break;
        case 1: held = store.AccountMoney; break;
        case 2: held = store.Points; break;
        case 4: held = store.Value53; break;
        case 6: return kFail;
        case 8: held = store.Currency77; break;
        case 9: held = store.Currency78; break;
        case 10: held = store.Currency79; break;
        case 11: held = store.Currency80; break;
        case 12: held = store.Currency81; break;
        case 13: held = store.Currency82; break;
        case 14: held = store.Currency76; break;
        case 15: held = store.Currency86; break;
        case 16: held = store.Currency87; break;
        default: return kPass;
        }
        if (held < q.iRequest_SpecialCoin)
            return kFail;
    }
    return kPass;
}
