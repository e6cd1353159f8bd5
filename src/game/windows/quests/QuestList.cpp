#include "game/windows/quests/QuestList.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/quests/Script.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

using namespace questwin;

namespace {

CUI_QuestList* g_instance = nullptr;

constexpr std::size_t kTitleSize = 256;
constexpr const char* kSpeakFrameName = "SpeakFrame";

CUI_QuestList* List()
{
    return g_instance;
}

CNetCli_Script_Child* Module()
{
    return CNetCli_Script_Child::GetInstance();
}

/// The speak target is the NPC of the speak option list, which the dialogue and the server's speak data share.
std::int32_t& SpeakTarget()
{
    return CNetCli_Script::SpeakOptions().npcGItemID;
}

CRoleSprite* SpeakSprite()
{
    const std::int32_t target = SpeakTarget();
    return target != 0 && g_pGameMain ? g_pGameMain->FindSpriteByGItemID(target) : nullptr;
}

void EnableSpeakFrame(bool enabled)
{
    CUiFrame* frame = nullptr;
    if (InterfaceManager* manager = List() ? List()->GetManager() : nullptr; manager && manager->GetWorldUi()) {
        CUiLayout* widget = manager->GetWorldUi()->FindObject(kSpeakFrameName);
        frame = widget && widget->IsFrame() ? static_cast<CUiFrame*>(widget) : nullptr;
    }
    if (frame)
        frame->SetEnable(enabled);
}

/// The quest of a 1-based entry of a list; 0 when there is none.
std::int32_t QuestOfEntry(lua_State* lua)
{
    const std::vector<std::int32_t>* list =
        List() ? List()->GetList(static_cast<std::int32_t>(IntArgument(lua, 1, 0))) : nullptr;
    const std::int64_t n = IntArgument(lua, 2, 0);
    if (!list || n < 1 || n > static_cast<std::int64_t>(list->size()))
        return 0;
    return (*list)[static_cast<std::size_t>(n - 1)];
}

std::string_view OptionText(const SpeakOptionRecord& option)
{
    return {option.text, strnlen(option.text, sizeof option.text)};
}

std::int32_t OptionCount()
{
    return std::clamp<std::int32_t>(CNetCli_Script::SpeakOptions().count, 0,
                                    static_cast<std::int32_t>(SpeakOptionList::kCapacity));
}

int LuaOnLoad(lua_State*)
{
    return 0;
}

int LuaOnClickQuestListButton(lua_State* lua)
{
    const std::int32_t questId = QuestOfEntry(lua);
    if (questId == 0)
        return 0;
    if (CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance())
        detail->ShowQuestDetail(false, -1, questId);
    return 0;
}

int LuaGetSpeakDetail(lua_State* lua)
{
    CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance();
    if (!List() || !detail || !Module())
        return 0;
    return PushText(lua, detail->ExpandKeywords(detail->ExpandKeywords(Module()->GetSpeakText(), false), false));
}

int LuaGetSpeakObjName(lua_State* lua)
{
    CRoleSprite* sprite = List() ? SpeakSprite() : nullptr;
    return sprite ? PushText(lua, sprite->GetName()) : 0;
}

int LuaGetSpeakTitle(lua_State* lua)
{
    CRoleSprite* sprite = List() ? SpeakSprite() : nullptr;
    if (!sprite)
        return 0;
    std::string name = sprite->GetName();
    if (name.size() > kTitleSize - 1)
        name.resize(kTitleSize - 1);
    return PushText(lua, name);
}

int LuaGetNumQuest(lua_State* lua)
{
    const std::vector<std::int32_t>* list =
        List() ? List()->GetList(static_cast<std::int32_t>(IntArgument(lua, 1, 0))) : nullptr;
    return list ? PushNumbers(lua, {static_cast<double>(list->size())}) : 0;
}

int LuaGetQuestNameByIndex(lua_State* lua)
{
    const GameObjDbStructEx* record = QuestRecord(QuestOfEntry(lua));
    if (!record)
        return 0;
    const QuestDetailBody& quest = record->QuestDetail;
    PushText(lua, CNetCli_Script_Child::ReplaceSystemKeyword(GetDisplayName(record)));
    lua_pushboolean(lua, quest.iControlType != 0 || quest.iQuestGroup != 0);
    return 2 + PushNumbers(lua, {static_cast<double>(quest.iQuestGroup)});
}

int LuaGetNumSpeakOption(lua_State* lua)
{
    return List() ? PushNumbers(lua, {static_cast<double>(OptionCount())}) : 0;
}

int LuaGetSpeakOption(lua_State* lua)
{
    const std::int64_t i = IntArgument(lua, 1, 0);
    if (!List() || i < 1 || i > OptionCount())
        return 0;
    const SpeakOptionRecord& option = CNetCli_Script::SpeakOptions().options[i - 1];
    PushText(lua, OptionText(option));
    return 1 + PushNumbers(lua, {static_cast<double>(option.icon)});
}

int LuaChoiceOption(lua_State* lua)
{
    EnableSpeakFrame(false);
    CNetCli_Script::SL_ChoiceOption(static_cast<std::int32_t>(IntArgument(lua, 1, 0)));
    return 0;
}

int LuaChoiceListDialogOption(lua_State* lua)
{
    NetCli_Other::ChoiceListDialogOption(static_cast<std::int32_t>(IntArgument(lua, 1, 0)));
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"OnLoad_QuestList", LuaOnLoad},
    {"OnClick_QuestListButton", LuaOnClickQuestListButton},
    {"GetSpeakDetail", LuaGetSpeakDetail},
    {"GetSpeakObjName", LuaGetSpeakObjName},
    {"GetSpeakTitle", LuaGetSpeakTitle},
    {"GetNumQuest", LuaGetNumQuest},
    {"GetQuestNameByIndex", LuaGetQuestNameByIndex},
    {"GetNumSpeakOption", LuaGetNumSpeakOption},
    {"GetSpeakOption", LuaGetSpeakOption},
    {"ChoiceOption", LuaChoiceOption},
    {"ChoiceListDialogOption", LuaChoiceListDialogOption},
};

} // namespace

CUI_QuestList::CUI_QuestList(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CUI_QuestList::~CUI_QuestList()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_QuestList* CUI_QuestList::GetInstance()
{
    return g_instance;
}

void CUI_QuestList::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CUI_QuestList::Clear()
{
    for (std::vector<std::int32_t>& list : m_lists)
        list.clear();
    m_npcObjectId = 0;
    m_text.clear();
}

const std::vector<std::int32_t>* CUI_QuestList::GetList(std::int32_t list) const
{
    if (list < kOffered || list > kCompletable)
        return nullptr;
    return &m_lists[static_cast<std::size_t>(list - 1)];
}

std::size_t CUI_QuestList::CountQuests() const
{
    std::size_t count = 0;
    for (const std::vector<std::int32_t>& list : m_lists)
        count += list.size();
    return count;
}

void CUI_QuestList::AddQuest(std::int32_t list, std::int32_t questId)
{
    // A quest that the NPC both gives and takes back is found twice; it stands once.
    std::vector<std::int32_t>& quests = m_lists[static_cast<std::size_t>(list - 1)];
    if (std::find(quests.begin(), quests.end(), questId) == quests.end())
        quests.push_back(questId);
}

void CUI_QuestList::ShowSpeakList(std::int32_t npcObjectId)
{
    CRoleSprite* sprite = g_pGameMain ? g_pGameMain->FindSpriteByGItemID(npcObjectId) : nullptr;
    const GameObjDbStructEx* npc = sprite ? NpcRecord(sprite->GetObject()) : nullptr;
    if (!npc)
        return;
    const std::int32_t npcId = npc->GUID;
    Clear();
    m_npcObjectId = npcObjectId;
    SpeakTarget() = npcObjectId;
    CUI_QuestBook* book = CUI_QuestBook::GetInstance();
    RoleDataEx& role = Role();

    bool canTurnIn = false;
    for (const std::int32_t questId : npc->NPC.iQuestID) {
        const GameObjDbStructEx* record = questId != 0 ? QuestRecord(questId) : nullptr;
        if (!record || (role.IsQuestDone(questId) && record->QuestDetail.iCheck_Loop == 0))
            continue;
        const QuestDetailBody& quest = record->QuestDetail;
        if (const int slot = QuestSlot(questId); slot >= 0) {
            if (quest.iRequest_QuestID != 0 && quest.iRequest_QuestID != npcId)
                continue;
            const bool complete = role.CheckQuestItems(slot, questId, record) == 0;
            AddQuest(complete ? kCompletable : kInProgress, questId);
            canTurnIn = canTurnIn || complete;
        } else if (role.CheckQuestAccept(questId, record, true) == 0 &&
                   (quest.szScript_OnBegin.IsEmpty() || (book && book->CheckScriptCondition(quest.szScript_OnBegin)))) {
            AddQuest(kOffered, questId);
        }
    }

    const std::string_view doing = npc->NPC.szQuestDoingText.View();
    const std::string_view greeting = canTurnIn && !doing.empty() ? doing : npc->NPC.szQuestNpcText.View();
    if (CNetCli_Script_Child* module = Module())
        module->SetSpeakText(greeting);

    for (int slot = 0; slot < kQuestLogSize; ++slot) {
        const std::int32_t questId = role.Store().QuestLog[slot].QuestID;
        const GameObjDbStructEx* record = QuestRecord(questId);
        if (record && record->QuestDetail.iRequest_QuestID == npcId)
            AddQuest(role.CheckQuestItems(slot, questId, record) != 0 ? kInProgress : kCompletable, questId);
    }
}

void CUI_QuestList::Update(float)
{
    if (SpeakTarget() <= 0)
        return;
    CRoleSprite* sprite = SpeakSprite();
    if (sprite && g_pGameMain->GetDistanceToPlayer(sprite) <= sprite->GetInteractDistance() + kExtraDistance)
        return;
    SpeakTarget() = 0;
    SendWorldEvent("CLOSE_SPEAKFRAME");
}
