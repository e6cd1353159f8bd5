#include "game/windows/quests/QuestDetail.h"

#include "engine/core/Numeric.h"
#include "game/packets/quests/Script.h"
#include "game/shell/GameMain.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/quests/QuestGiverIndex.h"
#include "game/windows/quests/QuestList.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/RuleTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Scripts.h"
#include "ui/widgets/EditBox.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <limits>

using namespace questwin;

namespace {

CUI_QuestDetail* g_instance = nullptr;

constexpr std::int32_t kKillTargets = 5;
constexpr std::int32_t kRequestItems = 10;
constexpr std::int32_t kListedRequestItems = 5;
constexpr std::int32_t kRewardEntries = 5;
/// The short detail keeps the characters that begin at or before this byte.
constexpr std::size_t kShortDetailLastStart = 39;
constexpr std::int32_t kCompleteLevelMargin = 10;

CUI_QuestDetail* Detail()
{
    return g_instance;
}

std::int32_t Clamp32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::string KeyText(const char* form, std::int32_t number)
{
    return number == 0 ? std::string() : Text(FormatText(form, number));
}

std::string CountName(const GameObjDbStructEx* record, std::int32_t count)
{
    return count < 2 ? GetDisplayName(record) : std::string(record->Name_Plural.View());
}

/// Whether an item line stands for this request field: one whose record exists and is not a key item of Type 0.
bool IsListedRequestItem(std::int32_t itemId)
{
    const GameObjDbStructEx* item = GameData().GetObj(itemId);
    return item && !(IsKeyItem(item) && item->KeyItem.Type == 0);
}

std::int32_t CountKillLines(const QuestDetailBody& quest)
{
    std::int32_t count = 0;
    while (count < kKillTargets && quest.iRequest_KillID[count] != 0)
        ++count;
    return count;
}

/// The request field of item line n (0-based among item lines); -1 when there is none.
std::int32_t ItemLineField(const QuestDetailBody& quest, std::int32_t n)
{
    for (std::int32_t field = 0; field < kRequestItems && quest.iRequest_ItemID[field] != 0; ++field) {
        if (IsListedRequestItem(quest.iRequest_ItemID[field]) && n-- == 0)
            return field;
    }
    return -1;
}

/// The body bag alone, key items by their bit.
bool HasBodyItemCount(std::int32_t itemId, std::int32_t count)
{
    const GameObjDbStructEx* item = GameData().GetObj(itemId);
    if (IsKeyItem(item))
        return Role().HasKeyItem(itemId);
    return Role().CountBodyItem(itemId) >= count;
}

bool HasPlayTime()
{
    if (Role().Store().PlayTimeQuota >= CUI_QuestDetail::kPlayTimeNeeded)
        return true;
    ShowSystemText(Text("BTI_MSG_NOTHEALTH"));
    return false;
}

std::int32_t SpeakNpc()
{
    CUI_QuestList* list = CUI_QuestList::GetInstance();
    return list ? list->GetSpeakNpcId() : 0;
}

int LuaGetQuestName(lua_State* lua)
{
    return Detail() ? PushText(lua, Detail()->GetName()) : 0;
}

int LuaGetQuestDesc(lua_State* lua)
{
    return Detail() ? PushText(lua, Detail()->ExpandKeywords(Detail()->GetDescription(), IntArgument(lua, 1, 0) == 1))
                    : 0;
}

int LuaGetQuestDetail(lua_State* lua)
{
    return Detail() ? PushText(lua, Detail()->ExpandKeywords(Detail()->GetDetail(), IntArgument(lua, 1, 0) == 1)) : 0;
}

/// Whole characters that begin at or before byte 39 of the text, the last one never reaching past its end.
std::string ShortText(std::string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && end <= kShortDetailLastStart) {
        const auto lead = static_cast<unsigned char>(text[end]);
        std::size_t length = 1;
        if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        end = std::min(end + length, text.size());
    }
    return std::string(text.substr(0, end));
}

int LuaGetQuestDetailShort(lua_State* lua)
{
    if (!Detail())
        return 0;
    const std::string expanded = Detail()->ExpandKeywords(Detail()->GetDetail(), false);
    return PushText(lua, ShortText(UiText_StripMarkup(expanded.c_str(), static_cast<int>(expanded.size()))));
}

int LuaGetQuestItemNumByType(lua_State* lua)
{
    const std::vector<QuestItemEntry>* list =
        Detail() ? Detail()->GetItemList(static_cast<std::int32_t>(IntArgument(lua, 1, 0))) : nullptr;
    return list ? PushNumbers(lua, {static_cast<double>(list->size())}) : 0;
}

int LuaGetQuestItemInfo(lua_State* lua)
{
    if (!Detail())
        return 0;
    const std::int64_t n = IntArgument(lua, 2, 0);
    if (n < 1 || n > INT32_MAX)
        return 0;
    const QuestItemEntry* entry =
        Detail()->GetItem(static_cast<std::int32_t>(IntArgument(lua, 1, 0)), static_cast<std::int32_t>(n - 1));
    if (!entry)
        return 0;
    PushText(lua, entry->name);
    PushText(lua, entry->icon);
    return 2 + PushNumbers(lua, {static_cast<double>(entry->count)});
}

int LuaGetQuestLV(lua_State* lua)
{
    return Detail() ? PushNumbers(lua, {static_cast<double>(Detail()->GetReward().level)}) : 0;
}

int LuaGetQuestExp(lua_State* lua)
{
    return Detail() ? PushNumbers(lua, {static_cast<double>(Detail()->GetReward().experience)}) : 0;
}

int LuaGetQuestTP(lua_State* lua)
{
    return Detail() ? PushNumbers(lua, {static_cast<double>(Detail()->GetReward().tp)}) : 0;
}

int LuaGetQuestMoney(lua_State* lua)
{
    return Detail() ? PushNumbers(lua, {static_cast<double>(Detail()->GetReward().money)}) : 0;
}

int LuaProcessQuest(lua_State* lua)
{
    return Detail() ? PushNumbers(lua, {Detail()->ProcessQuest() ? 1.0 : -1.0}) : 0;
}

int LuaDeleteQuest(lua_State*)
{
    if (Detail())
        Detail()->DeleteQuest();
    return 0;
}

int LuaAcceptQuest(lua_State* lua)
{
    return Detail() && Detail()->AcceptQuest() ? PushNumbers(lua, {1}) : 0;
}

int LuaCompleteQuest(lua_State* lua)
{
    return Detail() && Detail()->CompleteQuest() ? PushNumbers(lua, {1}) : 0;
}

int LuaIsQuestComplete(lua_State*)
{
    return 0;
}

int LuaGetQuestStatus(lua_State* lua)
{
    return Detail() ? PushNumbers(lua, {static_cast<double>(Detail()->GetStatus())}) : 0;
}

int LuaSetChoiceItem(lua_State* lua)
{
    if (Detail())
        Detail()->SetChoiceItem(static_cast<std::int32_t>(IntArgument(lua, 1, 0)));
    return 0;
}

int LuaGetChoiceItem(lua_State* lua)
{
    return Detail() ? PushNumbers(lua, {static_cast<double>(Detail()->GetChosenReward())}) : 0;
}

int LuaGetQuestRequest(lua_State* lua)
{
    CUI_QuestBook* book = CUI_QuestBook::GetInstance();
    if (!Detail() || !book)
        return 0;
    const std::int64_t index = IntArgument(lua, 1, 0);
    if (index < 1 || index > INT32_MAX)
        return 0;
    const std::int32_t questId = book->GetQuestIdByIndex(static_cast<std::int32_t>(index - 1));
    const GameObjDbStructEx* record = QuestRecord(questId);
    if (!record)
        return 0;
    const std::int64_t n = IntArgument(lua, 2, 0);
    if (n == -1)
        return PushNumbers(lua, {static_cast<double>(Detail()->CountRequestLines(questId))});
    if (n == -2)
        return PushText(lua, GetDisplayName(record));
    if (n == -3)
        return PushNumbers(lua, {static_cast<double>(record->QuestDetail.iCheck_LV)});
    QuestRequestLine line;
    if (n < 1 || n > INT32_MAX || !Detail()->GetRequestLine(questId, static_cast<std::int32_t>(n), line))
        return 0;
    PushText(lua, line.text);
    return 1 + PushNumbers(lua, {line.complete ? 1.0 : 0.0});
}

int LuaRegColorKeyWord(lua_State* lua)
{
    if (!Detail() || !lua_isstring(lua, 1) || !lua_isstring(lua, 2))
        return 0;
    std::size_t keySize = 0;
    std::size_t textSize = 0;
    const char* key = lua_tolstring(lua, 1, &keySize);
    const char* text = lua_tolstring(lua, 2, &textSize);
    Detail()->RegisterColorKeyWord(std::string(key, keySize), std::string(text, textSize));
    return 0;
}

int LuaGetNewbieQuestGuide(lua_State* lua)
{
    return PushNumbers(lua, {0});
}

int LuaGetQuestNpc(lua_State* lua)
{
    return Detail() && Detail()->GetGiverNpc() > 0 ? PushNumbers(lua, {static_cast<double>(Detail()->GetGiverNpc())})
                                                   : 0;
}

int LuaGetRequestQuestNpc(lua_State* lua)
{
    return Detail() && Detail()->GetTurnInNpc() > 0 ? PushNumbers(lua, {static_cast<double>(Detail()->GetTurnInNpc())})
                                                    : 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetQuestName_QuestDetail", LuaGetQuestName},
    {"GetQuestDesc_QuestDetail", LuaGetQuestDesc},
    {"GetQuestDetail_QuestDetail", LuaGetQuestDetail},
    {"GetQuestDetail_QuestDetailShort", LuaGetQuestDetailShort},
    {"GetQuestItemNumByType_QuestDetail", LuaGetQuestItemNumByType},
    {"GetQuestItemInfo_QuestDetail", LuaGetQuestItemInfo},
    {"GetQuestLV_QuestDetail", LuaGetQuestLV},
    {"GetQuestExp_QuestDetail", LuaGetQuestExp},
    {"GetQuestTP_QuestDetail", LuaGetQuestTP},
    {"GetQuestMoney_QuestDetail", LuaGetQuestMoney},
    {"ProcessQuest", LuaProcessQuest},
    {"DeleteQuest", LuaDeleteQuest},
    {"AcceptQuest", LuaAcceptQuest},
    {"CompleteQuest", LuaCompleteQuest},
    {"IsQuestComplete_QuestDetail", LuaIsQuestComplete},
    {"GetQuestStatus_QuestDetail", LuaGetQuestStatus},
    {"SetChoiceItem_QuestDetail", LuaSetChoiceItem},
    {"GetChoiceItem_QuestDetail", LuaGetChoiceItem},
    {"GetQuestRequest", LuaGetQuestRequest},
    {"RegColorKeyWord", LuaRegColorKeyWord},
    {"GetNewbieQuestGuide", LuaGetNewbieQuestGuide},
    {"QuestDetail_GetQuestNPC", LuaGetQuestNpc},
    {"QuestDetail_GetRequestQuestNPC", LuaGetRequestQuestNpc},
};

} // namespace

CUI_QuestDetail::CUI_QuestDetail(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CUI_QuestDetail::~CUI_QuestDetail()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_QuestDetail* CUI_QuestDetail::GetInstance()
{
    return g_instance;
}

void CUI_QuestDetail::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

// Showing a quest

void CUI_QuestDetail::ShowQuestDetail(bool fromBook, std::int32_t index, std::int32_t questId)
{
    const GameObjDbStructEx* record = QuestRecord(questId);
    if (!record)
        return;
    const QuestDetailBody& quest = record->QuestDetail;
    for (std::vector<QuestItemEntry>& list : m_items)
        list.clear();
    m_chosen = kNoChoice;
    m_fromBook = fromBook;
    m_questId = questId;
    m_name = GetDisplayName(record);

    const LevelTable& levels = GetRuleTables().levels;
    m_reward.level = quest.iCheck_LV;
    const std::size_t row = quest.iCheck_LV < 1 ? 0 : static_cast<std::size_t>(quest.iCheck_LV) - 1;
    // Worked out in 64 bits: a large base and percentage would overflow the record's 32 bits.
    const std::int64_t experienceBase = row < levels.questExp.size() ? levels.questExp[row] : 0;
    const std::int64_t moneyBase = row < levels.questMoney.size() ? levels.questMoney[row] : 0;
    m_reward.experience = Clamp32(experienceBase * quest.iReward_Exp / 100);
    m_reward.money = Clamp32(moneyBase * quest.iReward_Money / 100);
    m_reward.tp = FloatToInt(quest.iReward_TP / 100.0 * m_reward.experience);

    const auto add = [](std::vector<QuestItemEntry>& list, std::int32_t id, std::int32_t count,
                        const GameObjDbStructEx* item) {
        list.push_back({id, count, GetDisplayName(item), ObjectIcon(item)});
    };
    for (std::int32_t n = 0; n < kListedRequestItems; ++n) {
        const std::int32_t id = quest.iRequest_ItemID[n];
        if (const GameObjDbStructEx* item = id != 0 ? GameData().GetObj(id) : nullptr; IsItem(item))
            add(m_items[kRequestedItems - 1], id, quest.iRequest_ItemVal[n], item);
    }
    for (std::int32_t n = 0; n < kRewardEntries; ++n) {
        const std::int32_t id = quest.iReward_ItemID[n];
        if (const GameObjDbStructEx* item = id != 0 ? GameData().GetObj(id) : nullptr)
            add(m_items[kRewardItems - 1], id, quest.iReward_ItemVal[n], item);
    }
    for (std::int32_t n = 0; n < kRewardEntries; ++n) {
        const std::int32_t id = quest.iReward_ChoiceID[n];
        if (const GameObjDbStructEx* item = id != 0 ? GameData().GetObj(id) : nullptr) {
            add(m_items[kChoiceItems - 1], id, quest.iReward_ChoiceVal[n], item);
            m_chosen = 0;
        }
    }

    // The status and the texts are worked out afresh for every quest shown, from the book too, so that nothing of
    // the quest shown before stays.
    m_description = quest.szQuest_Desc.View();
    m_detail = quest.szQuest_Accept_Detail.View();
    m_status = kNotTaken;
    if (const int slot = QuestSlot(questId); slot >= 0) {
        m_status = Role().CheckQuestItems(slot, questId, record) != 0 ? kInProgress : kCompletable;
        if (!fromBook && m_status == kInProgress)
            m_detail = quest.szQuest_UnComplete_Detail.IsEmpty() ? Text("QUEST_MSG_UNCOMPLETE")
                                                                 : std::string(quest.szQuest_UnComplete_Detail.View());
        else if (!fromBook)
            m_detail = quest.szQuest_Complete_Detail.View();
    }

    if (!fromBook) {
        m_giverNpc = -1;
        m_turnInNpc = -1;
        SendWorldEvent("SHOW_QUESTDETAIL_FROM_NPC");
        return;
    }
    const auto placed = [](std::int32_t npcId) {
        const GameObjDbStructEx* npc = npcId > 0 ? NpcRecord(npcId) : nullptr;
        return npc && npc->NPC.ZoneID >= 1 ? npcId : -1;
    };
    const std::int32_t giver = FindQuestGiver(questId);
    m_giverNpc = placed(giver);
    m_turnInNpc = placed(quest.iRequest_QuestID != 0 ? quest.iRequest_QuestID : giver);
    SetArg(GetLuaState(), 1, static_cast<double>(std::int64_t{index} + 1));
    SendWorldEvent("SHOW_QUESTDETAIL_FROM_BOOK");
}

const std::vector<QuestItemEntry>* CUI_QuestDetail::GetItemList(std::int32_t list) const
{
    if (list < kRequestedItems || list > kRewardItems)
        return nullptr;
    return &m_items[static_cast<std::size_t>(list - 1)];
}

const QuestItemEntry* CUI_QuestDetail::GetItem(std::int32_t list, std::int32_t n) const
{
    const std::vector<QuestItemEntry>* items = GetItemList(list);
    if (!items || n < 0 || static_cast<std::size_t>(n) >= items->size())
        return nullptr;
    return &(*items)[static_cast<std::size_t>(n)];
}

// Request lines

std::int32_t CUI_QuestDetail::CountRequestLines(std::int32_t questId)
{
    const GameObjDbStructEx* record = QuestRecord(questId);
    if (!record)
        return 0;
    const QuestDetailBody& quest = record->QuestDetail;
    std::int32_t items = 0;
    for (std::int32_t field = 0; field < kRequestItems && quest.iRequest_ItemID[field] != 0; ++field)
        items += IsListedRequestItem(quest.iRequest_ItemID[field]) ? 1 : 0;
    return CountKillLines(quest) + items;
}

bool CUI_QuestDetail::GetRequestLine(std::int32_t questId, std::int32_t n, QuestRequestLine& line)
{
    const GameObjDbStructEx* record = QuestRecord(questId);
    if (!record || n < 1)
        return false;
    const QuestDetailBody& quest = record->QuestDetail;
    const std::string completeText = Text("QUEST_MSG_REQUEST_COMPLETE");
    const std::int32_t killLines = CountKillLines(quest);

    if (n <= killLines) {
        const std::int32_t k = n - 1;
        for (std::int32_t target = 0; target <= k; ++target) {
            if (!GameData().GetObj(quest.iRequest_KillID[target]))
                return false;
        }
        const int slot = QuestSlot(questId);
        if (slot < 0)
            return false;
        const GameObjDbStructEx* monster = GameData().GetObj(quest.iRequest_KillID[k]);
        const std::int32_t have = Role().Store().QuestLog[slot].KillCount[k];
        const std::int32_t required = quest.iRequest_KillVal[k];
        line.complete = have >= required;
        line.text = Text("Q_REQUEST_KILL_FORMAT");
        ReplaceAll(line.text, "<type>", KeyText("Q_REQUEST_KILLSTR_%02d", quest.iRequest_KillStr[k]));
        ReplaceAll(line.text, "<monster>", CountName(monster, required));
        ReplaceAll(line.text, "<count>", std::to_string(have));
        ReplaceAll(line.text, "<max>", std::to_string(required));
        ReplaceAll(line.text, "<complete>", line.complete ? completeText : std::string());
        return true;
    }

    const std::int32_t field = ItemLineField(quest, n - 1 - killLines);
    if (field < 0)
        return false;
    const std::int32_t itemId = quest.iRequest_ItemID[field];
    const std::int32_t required = quest.iRequest_ItemVal[field];
    const GameObjDbStructEx* item = GameData().GetObj(itemId);
    const std::string type = KeyText("Q_REQUEST_ITEMSTR_%02d", quest.iRequest_ItemStr[field]);
    std::int32_t have = 0;
    std::int32_t scriptRequired = required;
    line = {};
    if (IsItem(item)) {
        have = Clamp32(std::int64_t{Role().CountBodyItem(itemId)} + Role().CountBankItem(itemId));
        line.complete = have >= required;
        line.text = Text("Q_REQUEST_ITEM_FORMAT");
        ReplaceAll(line.text, "<type>", type);
        ReplaceAll(line.text, "<item>", CountName(item, required));
        ReplaceAll(line.text, "<complete>", line.complete ? completeText : std::string());
        ReplaceAll(line.text, "<count>", std::to_string(std::min(have, required)));
        ReplaceAll(line.text, "<max>", std::to_string(required));
    } else if (IsKeyItem(item)) {
        line.complete = Role().HasKeyItem(itemId);
        have = line.complete ? 1 : 0;
        scriptRequired = 1;
        line.text = Text("Q_REQUEST_KEYITEM_FORMAT");
        ReplaceAll(line.text, "<type>", type);
        ReplaceAll(line.text, "<item>", GetDisplayName(item));
        ReplaceAll(line.text, "<complete>", line.complete ? completeText : std::string());
    }
    if (!quest.szScript_RequestString.IsEmpty())
        line.text =
            CallRequestScript(quest.szScript_RequestString, questId, itemId, have, scriptRequired, line.complete);
    return true;
}

// Buttons

bool CUI_QuestDetail::ProcessQuest()
{
    if (m_fromBook) {
        const int slot = QuestSlot(m_questId);
        return slot >= 0 && CNetCli_Script::SL_DeleteQuest(slot, m_questId);
    }
    // A quest in the log is turned in as the completion button does it; one that is not complete yet waits.
    if (m_status == kCompletable)
        return CompleteQuest();
    if (m_status == kInProgress)
        return false;
    return CNetCli_Script::SL_AcceptQuest(SpeakNpc(), m_questId);
}

bool CUI_QuestDetail::DeleteQuest()
{
    const int slot = QuestSlot(m_questId);
    const bool sent = slot >= 0 && CNetCli_Script::SL_DeleteQuest(slot, m_questId);
    if (CUI_QuestBook* book = CUI_QuestBook::GetInstance())
        book->RemoveTrackAndNotify(m_questId);
    return sent;
}

bool CUI_QuestDetail::AcceptQuest()
{
    if (m_fromBook || m_status != kNotTaken || !HasPlayTime())
        return false;
    return CNetCli_Script::SL_AcceptQuest(SpeakNpc(), m_questId);
}

bool CUI_QuestDetail::CompleteQuest()
{
    const GameObjDbStructEx* record = QuestRecord(m_questId);
    if (m_fromBook || m_status != kCompletable || !record || !HasPlayTime())
        return false;
    const QuestDetailBody& quest = record->QuestDetail;
    const std::int32_t minimumLevel = std::max(quest.iCheck_LV - kCompleteLevelMargin, 1);
    if (Role().GetLevel() < minimumLevel) {
        const std::string text = FormatText(Text("QUEST_MSG_COMPLETE_LVTOOLOW"), minimumLevel);
        ShowSystemText(text);
        return false;
    }
    for (std::int32_t field = 0; field < kRequestItems; ++field) {
        const std::int32_t itemId = quest.iRequest_ItemID[field];
        if (itemId != 0 && !HasBodyItemCount(itemId, quest.iRequest_ItemVal[field])) {
            ShowSystemText(Text("QUEST_MSG_REQITEM_INBANK"));
            return false;
        }
    }
    if (m_chosen == 0) {
        SendWorldEvent("SELECT_REWARD_ITEM");
        return false;
    }
    const std::int32_t choice = m_chosen == kNoChoice ? kNoChoiceSent : m_chosen - 1;
    if (!CNetCli_Script::SL_CompleteQuest(SpeakNpc(), m_questId, choice))
        return false;
    if (CUI_QuestBook* book = CUI_QuestBook::GetInstance())
        book->RemoveTrackAndNotify(m_questId);
    return true;
}

void CUI_QuestDetail::SetChoiceItem(std::int32_t n)
{
    const auto choices = static_cast<std::int32_t>(m_items[kChoiceItems - 1].size());
    if (n < 1 || n > choices)
        return;
    m_chosen = m_chosen == n ? 0 : n;
}

// Texts and scripts

void CUI_QuestDetail::RegisterColorKeyWord(std::string keyword, std::string replacement)
{
    m_colorKeyWords[std::move(keyword)] = std::move(replacement);
}

std::string CUI_QuestDetail::ExpandKeywords(std::string_view text, bool hyperlinks)
{
    return CNetCli_Script_Child::ReplaceSystemKeyword(text, 1, hyperlinks ? 1 : 0, 1);
}

void CUI_QuestDetail::RunColorInitScript()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    const int top = lua_gettop(lua);
    CallGlobal(lua, "LuaInit_RegColor", {});
    lua_settop(lua, top);
}

std::string CUI_QuestDetail::CallRequestScript(std::string_view functionName, std::int32_t questId, std::int32_t itemId,
                                               std::int32_t have, std::int32_t required, bool complete)
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return {};
    const int top = lua_gettop(lua);
    std::string text;
    if (CallGlobal(lua, functionName,
                   {static_cast<double>(questId), static_cast<double>(itemId), static_cast<double>(have),
                    static_cast<double>(required), complete ? 1.0 : 0.0}) &&
        lua_type(lua, -1) == LUA_TSTRING) {
        std::size_t size = 0;
        const char* result = lua_tolstring(lua, -1, &size);
        text.assign(result, size);
    }
    lua_settop(lua, top);
    return text;
}

// Items that come into the bag

void CUI_QuestDetail::OnQuestItem(std::int32_t itemId, std::int32_t gainedCount)
{
    if (itemId == 0)
        return;
    const GameObjDbStructEx* item = GameData().GetObj(itemId);
    const bool keyItem = IsKeyItem(item);
    const std::string itemName = GetDisplayName(item);
    const std::string completeMark = FormatText("(%s)", Text("QUEST_S_REQUEST_COMPLETE"));
    for (int slot = 0; slot < kQuestLogSize; ++slot) {
        const std::int32_t questId = Role().Store().QuestLog[slot].QuestID;
        const GameObjDbStructEx* record = QuestRecord(questId);
        if (!record)
            continue;
        const QuestDetailBody& quest = record->QuestDetail;
        const std::string questName = GetDisplayName(record);
        for (std::int32_t field = 0; field < kRequestItems; ++field) {
            if (quest.iRequest_ItemID[field] != itemId)
                continue;
            const std::int32_t required = quest.iRequest_ItemVal[field];
            const std::int32_t have = keyItem ? 0 : Role().GetItemCount(itemId);
            if (!keyItem && std::int64_t{have} - gainedCount >= required)
                break;
            SetArg(GetLuaState(), 1, static_cast<double>(questId));
            SendWorldEvent("CHECKGETITEMBEQUEUEITEM");

            std::string message = Text(keyItem ? "QUEST_MSG_GET_KEYITEM_FORMAT" : "QUEST_MSG_GET_ITEM_FORMAT");
            ReplaceAll(message, "<quest>", questName);
            ReplaceAll(message, "<type>", KeyText("Q_REQUEST_ITEMSTR_%02d", quest.iRequest_ItemStr[field]));
            ReplaceAll(message, "<item>", itemName);
            if (keyItem) {
                ReplaceAll(message, "<complete>", completeMark);
            } else {
                ReplaceAll(message, "<count>", std::to_string(std::min(have, required)));
                ReplaceAll(message, "<max>", std::to_string(required));
                const bool completes = have == required;
                ReplaceAll(message, "<complete>", completes ? completeMark : std::string());
                if (completes) {
                    if (CChatFrame* chat = CChatFrame::GetInstance())
                        chat->SendWorldEvent("QUEST_REQUEST_COMPLETE");
                }
            }
            if (g_pGameMain) {
                g_pGameMain->SendSystemMessage(message.c_str());
                g_pGameMain->SendChatSystemMessage(message.c_str());
            }
            if (Role().CheckQuestItems(slot, questId, record) == 0) {
                ShowSystemText(FormatText(Text("QUEST_MSG_CONDITION_FINISHED"), questName));
                break;
            }
        }
    }
}
