#pragma once

#include "TradeFixture.h"

#include "game/packets/quests/Script.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/quests/QuestList.h"
#include "game/windows/quests/ScriptBorder.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <string>

/// A quest that anyone may take, named and otherwise empty.
inline QuestDetailBody& AddQuest(sample::GameDataSet& data, std::int32_t id, std::string_view name,
                                 std::int32_t catalog = 0, std::int32_t level = 1)
{
    QuestDetailBody& quest = data.Add(ObjectKind::QuestDetail, id, name).QuestDetail;
    quest.iQuest_Catalog = catalog;
    quest.iCheck_LV = level;
    return quest;
}

/// The quest windows over a world interface, the script module started, and a role whose log the test fills.
class QuestFixture : public TradeFixture {
protected:
    static constexpr const char* kEvents =
        "SHOW_QUESTDETAIL_FROM_NPC SHOW_QUESTDETAIL_FROM_BOOK SELECT_REWARD_ITEM RESET_QUESTTRACK "
        "CHECKGETITEMBEQUEUEITEM QUEST_REQUEST_COMPLETE CLOSE_SPEAKFRAME SHOW_SCRIPTBORDER CHAT_MSG_SYSTEM "
        "SHOW_QUESTLIST BULLETINBOARD_UPDATE TUTORIAL_TRIGGER UPDATE_WEEK_INSTANCE_FRAME WARNING_MESSAGE "
        "NPCTRACK_CLEAR_TARGET";

    explicit QuestFixture(const sample::GameDataSet& data, std::vector<InterfaceWindowMaker> more = {})
        : TradeFixture(Windows(std::move(more)), kEvents, data)
    {
        // Started once: its packets stay registered for the program.
        if (!CNetCli_Script_Child::GetInstance())
            CNetCli_Script_Child::Init();
        CNetCli_Script::SpeakOptions().Clear();
        CNetCli_Script_Child::GetInstance()->SetSpeakText({});
        book = CUI_QuestBook::GetInstance();
        detail = CUI_QuestDetail::GetInstance();
        list = CUI_QuestList::GetInstance();
        border = CUI_ScriptBorder::GetInstance();
        Role().Store().PlayTimeQuota = 18000;
    }
    ~QuestFixture() override { CNetCli_Script::SpeakOptions().Clear(); }

    /// Runs a chunk that returns nothing, such as function definitions.
    void Run(const std::string& text)
    {
        if (luaL_dostring(lua, text.c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(lua, -1);
            lua_pop(lua, 1);
        }
    }

    static RoleDataEx& Role() { return CNetGlobal::GetPlayerRole(); }
    static void Log(int slot, std::int32_t questId) { Role().Store().QuestLog[slot].QuestID = questId; }

    CUI_QuestBook* book = nullptr;
    CUI_QuestDetail* detail = nullptr;
    CUI_QuestList* list = nullptr;
    CUI_ScriptBorder* border = nullptr;

private:
    static std::vector<InterfaceWindowMaker> Windows(std::vector<InterfaceWindowMaker> more)
    {
        std::vector<InterfaceWindowMaker> windows{&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CUI_QuestBook>,
                                                  &MakeInterfaceWindow<CUI_QuestDetail>,
                                                  &MakeInterfaceWindow<CUI_QuestList>,
                                                  &MakeInterfaceWindow<CUI_ScriptBorder>};
        windows.insert(windows.end(), more.begin(), more.end());
        return windows;
    }
};
