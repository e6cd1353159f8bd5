// The script module's quest results: accepting, completing and abandoning quests, kill counts, quest states, the
// completed-quest bits and the daily reset.

#include "game/packets/quests/Script.h"

#include "game/packets/quests/ScriptSupport.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/quests/TutorialFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/Format.h"

#include <algorithm>
#include <iterator>

using namespace script_support;
using world_packets::DebugLine;
using world_packets::FindSprite;

namespace {

enum AcceptResult : std::int32_t { kAcceptLogFull = 3, kAcceptAlreadyDone = 8 };
enum CompleteResult : std::int32_t { kCompleteDailyOverdone = 9, kCompleteGroupOverdone = 11 };
constexpr std::int32_t kDailyQuest = 1;
constexpr std::int32_t kFailedState = -1;
constexpr int kFollowUpNpcQuests = 20;

constexpr const char* kFinishSound = "sound\\interface\\QuestFinishReportBack.mp3";
constexpr const char* kDoneSound = "sound\\interface\\mission_done.mp3";
constexpr const char* kGiveUpSound = "sound\\interface\\mission_giveup.mp3";

bool IsQuestBit(std::int64_t bit)
{
    return bit >= 0 && bit < kQuestBitCount;
}

bool IsDailyGroup(std::int32_t group)
{
    return group >= 1 && group <= kDailyGroupCount;
}

std::string GroupName(std::int32_t group)
{
    return world_packets::Text(FormatText("Q_GROUPNAME_%02d", group));
}

/// The day's limit of a daily group; the guild group's comes from the guild level.
std::int32_t DailyGroupLimit(std::int32_t group)
{
    if (group != kGuildGroup)
        return kDailyGroupLimit;
    const std::int32_t level = RoleDataEx::Hooks().guildLevel();
    const auto& levels = GameData().GetTables().guildLevels;
    if (level < 1 || level >= static_cast<std::int32_t>(levels.size()))
        return 0;
    return levels[static_cast<std::size_t>(level)].DailyQuestLimit;
}

void ReplaceAll(std::string& text, std::string_view token, std::string_view by)
{
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
        text.replace(at, token.size(), by);
}

/// The daily bookkeeping of a repeatable quest that was handed in.
void CountRepeatable(std::int32_t questId, const GameObjDbStructEx& quest)
{
    const QuestDetailBody& body = quest.QuestDetail;
    PlayerStore& store = Role().Store();
    const std::string name = QuestName(&quest);
    if (body.iControlType == kDailyQuest && IsQuestBit(std::int64_t{questId} - kFirstQuestId)) {
        store.QuestDoneToday.SetFlag(std::int64_t{questId} - kFirstQuestId);
        ChatOnly(FormatText(world_packets::Text("QUEST_MSG_DAILY_COMPLETE"), name));
    }
    const std::int32_t group = body.iQuestGroup;
    if (!IsDailyGroup(group) || group == kUncountedGroup)
        return;
    std::int32_t& counter = store.DailyQuestGroup[group - 1];
    ++counter;
    // The count shown is out of ten for every group, the guild group's too, whatever its limit.
    if (counter < DailyGroupLimit(group))
        ChatOnly(FormatText(world_packets::Text("QUEST_MSG_DAILYGROUP_COMPLETE"), name, kDailyGroupLimit - counter,
                            GroupName(group)));
    else
        ChatOnly(FormatText(world_packets::Text("QUEST_MSG_DAILYGROUP_DONE"), name, GroupName(group)));
}

/// The quest that follows a completed one, when the NPC in view offers it and the player may take it.
void OfferFollowUp(std::int32_t npcGItemID, const GameObjDbStructEx& quest)
{
    const std::int32_t next = quest.QuestDetail.iComplete_ShowQuest;
    const GameObjDbStructEx* nextRecord = next != 0 ? Record(next) : nullptr;
    if (nextRecord == nullptr || Role().CheckQuestAccept(next, nextRecord, true) != 0)
        return;
    const CRoleSprite* npc = FindSprite(npcGItemID);
    const GameObjDbStructEx* npcRecord = npc != nullptr ? Record(npc->GetObject()) : nullptr;
    if (npcRecord == nullptr)
        return;
    const auto& offers = npcRecord->NPC.iQuestID;
    if (std::find(std::begin(offers), std::begin(offers) + kFollowUpNpcQuests, next) ==
        std::begin(offers) + kFollowUpNpcQuests)
        return;
    SetArg(1, std::int64_t{1});
    if (CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance())
        detail->ShowQuestDetail(false, -1, next);
}

} // namespace

void CNetCli_Script_Child::OnQuestAcceptResult(std::int32_t questId, std::int32_t questSlot, std::int32_t result)
{
    if (result != 0) {
        if (result == kAcceptLogFull)
            ScreenAndChat(world_packets::Text("QUEST_MSG_FULL"));
        else if (result == kAcceptAlreadyDone)
            ScreenAndChat(world_packets::Text("QUEST_MSG_ALREADYDONE"));
        else
            DebugLine(0, "OnQuestAcceptResult() 接任務失敗( %d )", result);
        return;
    }
    const GameObjDbStructEx* quest = Record(questId);
    if (quest == nullptr)
        return;
    const int entry = Role().AddQuest(questId);
    Raise("RESET_QUESTBOOK");
    if (CTutorialFrame* tutorial = CTutorialFrame::GetInstance())
        tutorial->SetAcceptedQuest(questId);
    if (entry == questSlot) {
        ScreenAndChat(FormatText(world_packets::Text("QUEST_MSG_GET"), QuestName(quest)));
        SetArg(1, std::int64_t{questId});
        Raise("ADDNEW_QUESTBOOK");
    } else {
        DebugLine(0, "OnQuestAcceptResult() 接任務成功. 可是欄位與Srv不同( %d )", questId);
    }
    RefreshQuestTargets(questId);
}

void CNetCli_Script_Child::OnQuestCompleteResult(std::int32_t npcGItemID, std::int32_t questSlot, std::int32_t questId,
                                                 std::int32_t result)
{
    const GameObjDbStructEx* quest = Record(questId);
    if (result != 0) {
        if (quest != nullptr && result == kCompleteDailyOverdone && quest->QuestDetail.iControlType == kDailyQuest)
            ScreenAndChat(FormatText(world_packets::Text("QUEST_MSG_DAILY_OVERDONE"), QuestName(quest)));
        else if (quest != nullptr && result == kCompleteGroupOverdone && IsDailyGroup(quest->QuestDetail.iQuestGroup))
            ScreenAndChat(FormatText(world_packets::Text("QUEST_MSG_DAILYGROUP_OVERDONE"),
                                     GroupName(quest->QuestDetail.iQuestGroup)));
        DebugLine(0, "OnQuestCompleteResult() 任務完成失敗( %d )", result);
        return;
    }
    SetArg(2, std::int64_t{questId});
    Raise("QUEST_COMPLETE");
    if (quest == nullptr)
        return;
    (void)questSlot; // the quest's entries are found by its id
    Role().CompleteQuest(questId);
    Raise("RESET_QUESTBOOK");
    Raise("RESET_QUESTTRACK");
    ScreenAndChat(FormatText(world_packets::Text("QUEST_MSG_FINISHED"), QuestName(quest)));
    PlayInterfaceSound(kFinishSound);
    PlayInterfaceSound(kDoneSound);
    RefreshQuestTargets(questId);
    if (quest->QuestDetail.iCheck_Loop == 1)
        CountRepeatable(questId, *quest);
    OfferFollowUp(npcGItemID, *quest);
}

void CNetCli_Script_Child::OnQuestDeleteResult(std::int32_t questSlot, std::int32_t questId, std::int32_t result)
{
    if (result != 0) {
        DebugLine(0, "OnQuestDeleteResult() 任務刪除失敗( %d )", result);
        return;
    }
    const GameObjDbStructEx* quest = Record(questId);
    if (quest == nullptr)
        return;
    (void)questSlot; // every entry that holds the quest is cleared
    Role().DeleteQuest(questId);
    RefreshQuestTargets(questId);
    if (CUI_QuestBook* book = CUI_QuestBook::GetInstance())
        book->UntrackQuest(questId);
    Raise("RESET_QUESTBOOK");
    Raise("RESET_QUESTTRACK");
    if (g_pGameMain != nullptr)
        g_pGameMain->SendSystemMessage(
            FormatText(world_packets::Text("QUEST_MSG_ALREADY_GIVEUP"), QuestName(quest)).c_str());
    PlayInterfaceSound(kGiveUpSound);
}

void CNetCli_Script_Child::R_SetQuestDoneFlag(std::int32_t index, std::int32_t on)
{
    BitFlags8192& done = Role().Store().QuestDone;
    if (index == -1) {
        done = {};
        return;
    }
    if (IsQuestBit(index))
        done.SetFlag(index, on == 1);
}

void CNetCli_Script_Child::R_SetQuestState(std::int32_t questId, std::int32_t state)
{
    const int slot = Role().FindQuestSlot(questId);
    if (slot >= 0)
        Role().Store().QuestLog[slot].State = static_cast<std::uint8_t>(state & 0xff);
    const GameObjDbStructEx* quest = Record(questId);
    if (slot >= 0 && state == kFailedState && quest != nullptr) {
        SetArg(1, std::int64_t{questId});
        SetArg(2, GetRawName(quest));
        Raise("EVENT_QUEST_FAILED");
    }
}

void CNetCli_Script_Child::R_DailyQuestReset(std::int32_t kind)
{
    if (kind != 1)
        return;
    PlayerStore& store = Role().Store();
    store.QuestDoneToday = {};
    std::fill(std::begin(store.DailyQuestGroup), std::end(store.DailyQuestGroup), 0);
    ChatOnly(world_packets::Text("QUEST_MSG_DAILYRESET"));
    Raise("RESET_QUESTBOOK");
}

void CNetCli_Script_Child::OnQuestKillObjNotify(std::int32_t questSlot, std::int32_t questId, std::int32_t objectId)
{
    PlayerStore& store = Role().Store();
    // A slot from the server beyond the log holds no quest.
    if (questSlot < 0 || questSlot >= static_cast<std::int32_t>(PlayerStore::kQuestLogCount) ||
        store.QuestLog[questSlot].QuestID != questId) {
        ChatOnly("SYS: OnQuestKillObjNotify() 欄位不符合");
        return;
    }
    const GameObjDbStructEx* quest = Record(questId);
    if (quest == nullptr) {
        ChatOnly("SYS: OnQuestKillObjNotify() 取不到資料結構");
        return;
    }
    const QuestDetailBody& body = quest->QuestDetail;
    const auto* found = std::find(std::begin(body.iRequest_KillID), std::end(body.iRequest_KillID), objectId);
    if (found == std::end(body.iRequest_KillID))
        return;
    const auto requirement = static_cast<std::size_t>(found - std::begin(body.iRequest_KillID));
    std::uint8_t& counter = store.QuestLog[questSlot].KillCount[requirement];
    ++counter;
    SetArg(1, std::int64_t{questId});
    Raise("CHECKGETITEMBEQUEUEITEM");

    std::string message = world_packets::Text("QUEST_MSG_KILL_MONSTER_FORMAT");
    const std::int32_t wording = body.iRequest_KillStr[requirement];
    const std::int32_t needed = body.iRequest_KillVal[requirement];
    const bool complete = counter == needed;
    // A killed object without a record is named by its id.
    const GameObjDbStructEx* killed = Record(objectId);
    const std::string monster = killed != nullptr ? GetDisplayName(killed) : FormatText("%d", objectId);
    ReplaceAll(message, "<quest>", QuestName(quest));
    ReplaceAll(message, "<type>",
               wording != 0 ? world_packets::Text(FormatText("Q_REQUEST_KILLSTR_%02d", wording)) : "");
    ReplaceAll(message, "<monster>", monster);
    ReplaceAll(message, "<count>", FormatText("%d", static_cast<int>(counter)));
    ReplaceAll(message, "<max>", FormatText("%d", needed));
    ReplaceAll(message, "<complete>",
               complete ? FormatText("(%s)", world_packets::Text("QUEST_S_REQUEST_COMPLETE")) : std::string());
    if (complete)
        Raise("QUEST_REQUEST_COMPLETE");
    if (g_pGameMain != nullptr) {
        g_pGameMain->SendSystemMessage(message.c_str());
        g_pGameMain->SendChatSystemMessage(message.c_str());
    }
    Raise("RESET_QUESTBOOK");
    Raise("RESET_QUESTTRACK");
}
