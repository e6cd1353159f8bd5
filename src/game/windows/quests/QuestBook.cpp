#include "game/windows/quests/QuestBook.h"

#include "game/packets/quests/Script.h"
#include "game/shell/GameMain.h"
#include "game/windows/quests/NpcTrackFrame.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Unicode.h"
#include "ui/lua/Scripts.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace questwin;

namespace {

CUI_QuestBook* g_instance = nullptr;

constexpr std::int32_t kFirstKeyItem = 540000;
constexpr std::size_t kTitleSize = 256;
constexpr std::int32_t kProviderCount = 5;
constexpr const char16_t* kTrackFileName = u"QuestTrack.bsd";
/// Far more than the ids of every quest: a larger file is not read.
constexpr std::uint64_t kMaxTrackFileSize = 1u << 20;

CUI_QuestBook* Book()
{
    return g_instance;
}

/// The quest of a 1-based display line and its record; null when either is missing.
const GameObjDbStructEx* QuestAtLine(lua_State* lua, int argument, std::int32_t& questId)
{
    questId = -1;
    if (!Book())
        return nullptr;
    const std::int64_t line = IntArgument(lua, argument, 0);
    if (line < 1 || line > INT32_MAX)
        return nullptr;
    questId = Book()->GetQuestIdByIndex(static_cast<std::int32_t>(line - 1));
    return QuestRecord(questId);
}

bool IsDaily(const QuestDetailBody& quest)
{
    return quest.iControlType != 0 || quest.iQuestGroup != 0;
}

/// A string's leading integer as atoi reads it, in a copy so that the Lua string need not end.
bool LeadingIntegerIsNonZero(std::string_view text)
{
    return std::atoi(std::string(text).c_str()) != 0;
}

std::string QuestTitle(const GameObjDbStructEx* record)
{
    std::string title = GetDisplayName(record);
    if (const std::int32_t type = record->QuestDetail.iQuest_Type; type != 0)
        title = FormatText("%s (%s)", title, Text(FormatText("QUEST_TYPE_%d", std::int64_t{type} + 2)));
    if (title.size() > kTitleSize - 1)
        title.resize(kTitleSize - 1);
    return title;
}

int LuaGetNumQuestBookButton(lua_State* lua)
{
    return PushNumbers(lua, {static_cast<double>(Book() ? Book()->RebuildDisplayList() : 0)});
}

int LuaGetQuestInfo(lua_State* lua)
{
    std::int32_t questId = -1;
    const GameObjDbStructEx* record = QuestAtLine(lua, 1, questId);
    if (!record)
        return 0;
    const QuestDetailBody& quest = record->QuestDetail;
    int track = 0;
    if (CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance(); detail && detail->CountRequestLines(questId) > 0)
        track = Book()->IsTracked(questId) ? 1 : 2;
    const int slot = QuestSlot(questId);
    const bool complete = slot >= 0 && Role().CheckQuestItems(slot, questId, record) == 0;
    lua_pushnumber(lua, static_cast<double>(IntArgument(lua, 1)));
    lua_pushnumber(lua, quest.iQuest_Catalog);
    PushText(lua, QuestTitle(record));
    lua_pushnumber(lua, track);
    lua_pushnumber(lua, quest.iCheck_LV);
    lua_pushboolean(lua, IsDaily(quest));
    lua_pushnumber(lua, IsDaily(quest) ? 1 : 0);
    lua_pushnumber(lua, quest.iQuest_Type);
    lua_pushnumber(lua, questId);
    lua_pushboolean(lua, complete);
    lua_pushnumber(lua, quest.iQuestGroup);
    return 11;
}

int LuaViewQuest(lua_State* lua)
{
    std::int32_t questId = -1;
    if (!QuestAtLine(lua, 1, questId))
        return 0;
    if (CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance())
        detail->ShowQuestDetail(true, static_cast<std::int32_t>(IntArgument(lua, 1) - 1), questId);
    return 0;
}

int LuaGetQuestCatalogInfo(lua_State* lua)
{
    const std::int64_t n = IntArgument(lua, 1, 0);
    for (const char* form : {"QUEST_DIR_%03d", "QUEST_DIR_%02d"}) {
        const std::string key = FormatText(form, n);
        const std::string text = Text(key);
        if (!text.empty() && text != key)
            return PushText(lua, text);
    }
    return PushText(lua, Text(FormatText("QUEST_DIR_%d", n)));
}

int LuaGetVocLV(lua_State* lua)
{
    const std::int64_t job = IntArgument(lua, 1);
    if (job < 0 || job >= static_cast<std::int64_t>(PlayerStore::kClassCount))
        return 0;
    return PushNumbers(lua, {static_cast<double>(Role().Store().Classes[job].Header.Level)});
}

int LuaGetCurrentVocLV(lua_State* lua)
{
    return PushNumbers(lua, {static_cast<double>(Role().GetLevel())});
}

int LuaCheckQuest(lua_State* lua)
{
    const auto questId = static_cast<std::int32_t>(IntArgument(lua, 1, 0));
    int state = 0;
    if (Role().IsQuestDone(questId))
        state = 2;
    else if (QuestSlot(questId) >= 0)
        state = 1;
    return PushNumbers(lua, {static_cast<double>(state)});
}

int LuaCheckFlag(lua_State* lua)
{
    const std::int64_t id = IntArgument(lua, 1, 0);
    return PushNumbers(lua, {Role().Base().KeyItems.GetFlag(id - kFirstKeyItem) ? 1.0 : 0.0});
}

int LuaGetQuestTrack(lua_State* lua)
{
    CUI_QuestBook* book = Book();
    if (!book)
        return 0;
    const std::int64_t n = IntArgument(lua, 1, 0);
    const auto& tracked = book->GetTrackedQuests();
    if (n == -1)
        return PushNumbers(lua, {static_cast<double>(tracked.size())});
    if (n < 1 || n > static_cast<std::int64_t>(tracked.size()))
        return 0;
    auto quest = tracked.begin();
    std::advance(quest, n - 1);
    const std::int32_t index = book->FindDisplayIndex(*quest);
    return index < 0 ? 0 : PushNumbers(lua, {static_cast<double>(index + 1)});
}

int LuaSetQuestTrack(lua_State* lua)
{
    CUI_QuestBook* book = Book();
    if (!book)
        return 0;
    const std::int64_t x = IntArgument(lua, 1, 0);
    std::int32_t questId = -1;
    if (x >= kFirstQuestId && x <= kLastQuestId)
        questId = static_cast<std::int32_t>(x);
    else if (x >= 1 && x <= INT32_MAX)
        questId = book->GetQuestIdByIndex(static_cast<std::int32_t>(x - 1));
    if (questId == -1)
        return 0;
    return PushNumbers(lua, {book->ToggleTrack(questId) ? 1.0 : 0.0});
}

int LuaDeleteQuestByID(lua_State* lua)
{
    const auto questId = static_cast<std::int32_t>(IntArgument(lua, 1, 0));
    if (const int slot = QuestSlot(questId); slot >= 0)
        CNetCli_Script::SL_DeleteQuest(slot, questId);
    return 0;
}

int LuaGetQuestHyperLink(lua_State* lua)
{
    std::int32_t questId = -1;
    if (!QuestAtLine(lua, 1, questId))
        return 0;
    std::string link;
    return BuildQuestLink(questId, link) ? PushText(lua, link) : 0;
}

void DebugLine(std::string_view text)
{
    g_pGameMain->SendChatSystemMessage(std::string(text).c_str());
}

int LuaQuestDebug(lua_State* lua)
{
    if (!g_pGameMain || !g_pGameMain->IsDebugMsgEnabled())
        return 0;
    const auto questId = static_cast<std::int32_t>(IntArgument(lua, 1, 0));
    g_pGameMain->SendChatSystemMessageF("Quest(%d) Debug:", questId);
    const GameObjDbStructEx* record = QuestRecord(questId);
    if (!record)
        return 0;
    const QuestDetailBody& quest = record->QuestDetail;
    DebugLine(Role().IsQuestDone(questId) ? "IsComplete(Yes)" : "IsComplete(NO)");
    DebugLine(Role().CheckQuestAccept(questId, record, true) == 0 ? "CheckQuest_IsAvailable(Yes)"
                                                                  : "CheckQuest_IsAvailable(NO)");
    const bool begins =
        quest.szScript_OnBegin.IsEmpty() || (Book() && Book()->CheckScriptCondition(quest.szScript_OnBegin));
    DebugLine(begins ? "CheckQuestBeginLua(Yes)" : "CheckQuestBeginLua(NO)");
    for (std::int32_t i = 0; i < kProviderCount; ++i) {
        const std::int32_t provider = quest.iQuestLinkNPC[i];
        const GameObjDbStructEx* npc = GameData().GetObj(provider);
        if (provider == 0 && !npc)
            continue;
        if (!npc)
            g_pGameMain->SendChatSystemMessageF("iQuestProvider %d = %d, Not Exist!!", i + 1, provider);
        else if (IsNpcShownOnMap(npc, true))
            g_pGameMain->SendChatSystemMessageF("Quest Provider %d = %d", i + 1, provider);
        else
            g_pGameMain->SendChatSystemMessageF("Quest Provider %d = %d, invisible!!", i + 1, provider);
    }
    return 0;
}

int LuaQuestNpcDebug(lua_State* lua)
{
    if (!g_pGameMain || !g_pGameMain->IsDebugMsgEnabled())
        return 0;
    const auto npcId = static_cast<std::int32_t>(IntArgument(lua, 1, 0));
    g_pGameMain->SendChatSystemMessageF("QuestNpc(%d) Debug:", npcId);
    const GameObjDbStructEx* npc = GameData().GetObj(npcId);
    if (!npc) {
        DebugLine("Not Exist!!");
        return 0;
    }
    if (!IsNpcShownOnMap(npc, true))
        DebugLine("invisible!!");
    g_pGameMain->SendChatSystemMessageF("IsShowNpcPos(%d)", npc->NPC.NpcMode & 4);
    g_pGameMain->SendChatSystemMessageF("ZoneID(%d)", npc->NPC.ZoneID);
    for (std::int32_t i = 0; i < kNpcQuestCount && npc->NPC.iQuestID[i] != 0; ++i) {
        const std::int32_t questId = npc->NPC.iQuestID[i];
        if (Role().IsQuestDone(questId))
            g_pGameMain->SendChatSystemMessageF("   %d Quest(%d) , completed", i + 1, questId);
        else
            g_pGameMain->SendChatSystemMessageF("   %d Quest(%d)", i + 1, questId);
    }
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetNumQuestBookButton_QuestBook", LuaGetNumQuestBookButton},
    {"GetQuestInfo", LuaGetQuestInfo},
    {"ViewQuest_QuestBook", LuaViewQuest},
    {"GetQuestCatalogInfo", LuaGetQuestCatalogInfo},
    {"GetVocLV", LuaGetVocLV},
    {"GetCurrentVocLV", LuaGetCurrentVocLV},
    {"CheckQuest", LuaCheckQuest},
    {"CheckFlag", LuaCheckFlag},
    {"GetQuestTrack", LuaGetQuestTrack},
    {"SetQuestTrack", LuaSetQuestTrack},
    {"DeleteQuestByID", LuaDeleteQuestByID},
    {"QuestBook_GetQuestHyperLink", LuaGetQuestHyperLink},
    {"QuestDebug", LuaQuestDebug},
    {"QuestNpcDebug", LuaQuestNpcDebug},
};

} // namespace

CUI_QuestBook::CUI_QuestBook(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CUI_QuestBook::~CUI_QuestBook()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_QuestBook* CUI_QuestBook::GetInstance()
{
    return g_instance;
}

void CUI_QuestBook::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

// Conditions

bool CUI_QuestBook::CheckScriptCondition(std::string_view name)
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return false;
    const int top = lua_gettop(lua);
    bool answer = false;
    if (CallGlobal(lua, name, {})) {
        switch (lua_type(lua, -1)) {
        case LUA_TBOOLEAN: answer = lua_toboolean(lua, -1) != 0; break;
        case LUA_TNUMBER: answer = lua_tonumber(lua, -1) != 0; break;
        case LUA_TSTRING: {
            std::size_t size = 0;
            const char* text = lua_tolstring(lua, -1, &size);
            answer = LeadingIntegerIsNonZero({text, size});
            break;
        }
        default: break;
        }
    }
    lua_settop(lua, top);
    return answer;
}

std::string CUI_QuestBook::GetScriptFlagText(std::string_view name)
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return {};
    const int top = lua_gettop(lua);
    std::string text;
    if (CallGlobal(lua, name, {}) && lua_type(lua, -1) == LUA_TSTRING) {
        std::size_t size = 0;
        const char* result = lua_tolstring(lua, -1, &size);
        text.assign(1, LeadingIntegerIsNonZero({result, size}) ? '\x01' : '\0');
    }
    lua_settop(lua, top);
    return text;
}

// The display list

std::int32_t CUI_QuestBook::GetQuestIdByIndex(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_displayList.size())
        return -1;
    return m_displayList[static_cast<std::size_t>(index)];
}

std::int32_t CUI_QuestBook::RebuildDisplayList()
{
    m_displayList.clear();
    const PlayerStore& store = Role().Store();
    for (const QuestLogEntry& entry : store.QuestLog) {
        const GameObjDbStructEx* record = QuestRecord(entry.QuestID);
        if (!record)
            continue;
        const std::int32_t catalog = record->QuestDetail.iQuest_Catalog;
        const std::int32_t level = record->QuestDetail.iCheck_LV;
        auto place = m_displayList.begin();
        for (; place != m_displayList.end(); ++place) {
            const GameObjDbStructEx* placed = QuestRecord(*place);
            if (placed->QuestDetail.iQuest_Catalog >= catalog && placed->QuestDetail.iCheck_LV > level)
                break;
        }
        m_displayList.insert(place, entry.QuestID);
    }
    return static_cast<std::int32_t>(m_displayList.size());
}

std::int32_t CUI_QuestBook::FindDisplayIndex(std::int32_t questId) const
{
    for (std::size_t i = 0; i < m_displayList.size(); ++i) {
        if (m_displayList[i] == questId)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// The tracked set

void CUI_QuestBook::UntrackQuest(std::int32_t questId)
{
    if (m_tracked.erase(questId) != 0)
        ScheduleClientDataSave(kTrackSaveDelay);
}

bool CUI_QuestBook::ToggleTrack(std::int32_t questId)
{
    const bool tracked = m_tracked.erase(questId) == 0;
    if (tracked)
        m_tracked.insert(questId);
    ScheduleClientDataSave(kTrackSaveDelay);
    SendWorldEvent("RESET_QUESTTRACK");
    return tracked;
}

bool CUI_QuestBook::RemoveTrackAndNotify(std::int32_t questId)
{
    if (m_tracked.erase(questId) == 0)
        return false;
    ScheduleClientDataSave(kTrackSaveDelay);
    SendWorldEvent("RESET_QUESTTRACK");
    return true;
}

std::vector<std::uint8_t> CUI_QuestBook::PackTrackedQuests() const
{
    std::vector<std::uint8_t> bytes(sizeof(std::uint32_t) * (m_tracked.size() + 1));
    const auto count = static_cast<std::uint32_t>(m_tracked.size());
    std::memcpy(bytes.data(), &count, sizeof count);
    std::size_t at = sizeof count;
    for (const std::int32_t questId : m_tracked) {
        std::memcpy(bytes.data() + at, &questId, sizeof questId);
        at += sizeof questId;
    }
    return bytes;
}

void CUI_QuestBook::AddTrackedQuests(std::span<const std::uint8_t> bytes)
{
    ByteReader reader(bytes);
    const auto count = reader.Read<std::uint32_t>();
    if (!reader.Ok())
        return;
    // What the bytes do not hold is not read, whatever the count promises.
    const std::size_t listed = std::min<std::size_t>(count, reader.Remaining() / sizeof(std::int32_t));
    for (std::size_t i = 0; i < listed; ++i) {
        const auto questId = reader.Read<std::int32_t>();
        if (QuestSlot(questId) >= 0)
            m_tracked.insert(questId);
    }
}

void CUI_QuestBook::SaveLocalSettings()
{
    const std::u16string path = GetCharacterFilePathW(kTrackFileName);
    if (path.empty())
        return;
    const std::vector<std::uint8_t> bytes = PackTrackedQuests();
    platform::ReplaceFile(platform::Utf16ToUtf8(path), std::span<const std::uint8_t>(bytes));
}

void CUI_QuestBook::LoadLocalSettings()
{
    if (const std::u16string path = GetCharacterFilePathW(kTrackFileName); !path.empty()) {
        if (const auto bytes = platform::ReadWholeFile(platform::Utf16ToUtf8(path), kMaxTrackFileSize))
            AddTrackedQuests(*bytes);
    }
    SendWorldEvent("RESET_QUESTTRACK");
    ScheduleClientDataSave(kTrackSaveDelay);
}

void CUI_QuestBook::OnLeaveWorld()
{
    m_displayList.clear();
    m_tracked.clear();
}

void CUI_QuestBook::SaveClientData()
{
    const std::vector<std::uint8_t> bytes = PackTrackedQuests();
    SaveClientDataToServer(static_cast<std::int32_t>(kTrackClientDataType), ByteView(bytes));
    ScheduleClientDataSave(0.0f);
}

void CUI_QuestBook::LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data)
{
    if (type != kTrackClientDataType || !data)
        return;
    AddTrackedQuests({data, size});
}
