#pragma once

#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/PacketModule.h"
#include "game/packets/quests/Script.h"
#include "game/packets/quests/ScriptState.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/session/ZoneLink.h"

#include <cstring>
#include <memory>
#include <vector>

namespace quest_ids {
constexpr std::int32_t kThinThePack = 420002;
constexpr std::int32_t kDailyHunt = 420003;
constexpr std::int32_t kHerbQuest = 420004;
constexpr std::int32_t kPinkHunt = 420005;
constexpr std::int32_t kHerbPatch = 120001;
constexpr std::int32_t kHerb = 200901;
} // namespace quest_ids

/// Little-endian bytes of 32-bit values, as a server writes them.
inline std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> values)
{
    std::vector<std::uint8_t> bytes;
    for (const std::int32_t value : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    return bytes;
}

inline void Append(std::vector<std::uint8_t>& bytes, std::string_view text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

/// The sample's data with the quests, texts and objects that the quest tests use.
inline sample::GameDataSet QuestData()
{
    using namespace quest_ids;
    sample::GameDataSet data = sample::MakeSampleGameData();
    const std::pair<const char*, const char*> texts[] = {
        {"QUEST_MSG_GET", "You accept %s."},
        {"QUEST_MSG_FULL", "Your quest log is full."},
        {"QUEST_MSG_FINISHED", "%s is finished."},
        {"QUEST_MSG_ALREADY_GIVEUP", "You give up %s."},
        {"QUEST_MSG_ALREADY_GET", "You are already on %s."},
        {"QUEST_MSG_KILL_MONSTER_FORMAT", "<quest>: <type><monster> <count>/<max><complete>"},
        {"QUEST_S_REQUEST_COMPLETE", "done"},
        {"Q_REQUEST_KILLSTR_02", "slay "},
        {"QUEST_MSG_DAILY_COMPLETE", "Daily %s done."},
        {"QUEST_MSG_DAILYGROUP_COMPLETE", "%s: %d left of %s."},
        {"QUEST_MSG_DAILYGROUP_DONE", "%s: no more %s today."},
        {"QUEST_MSG_DAILYRESET", "A new day."},
        {"QUEST_MSG_DAILY_OVERDONE", "%s is done for today."},
        {"QUEST_MSG_DAILYGROUP_OVERDONE", "No more %s today."},
        {"Q_GROUPNAME_02", "Hunts"},
        {"GATHER_MSG_OBJBUSY", "Busy."},
        {"QUEST_MSG_GATHERFAILED", "Failed."},
    };
    for (const auto& [key, text] : texts)
        data.SetString(key, text);

    QuestDetailBody& thin = data.Add(ObjectKind::QuestDetail, kThinThePack, "Thin the Pack").QuestDetail;
    thin.iCheck_LV = thin.iCheck_LowerLV = 1;
    thin.iCheck_HigherLV = 60;
    thin.iRequest_KillID[0] = sample::id::kWolf;
    thin.iRequest_KillVal[0] = 3;
    thin.iRequest_KillStr[0] = 2;
    thin.iRequest_QuestID = sample::id::kElder;
    // The tests' Elder offers the wolf quest and the pack hunt only.
    auto& offers = data.Object(sample::id::kElder).NPC.iQuestID;
    std::ranges::fill(offers, 0);
    offers[0] = sample::id::kWolfQuest;
    offers[1] = kThinThePack;
    // The Elder offers the pack hunt again once the wolf quest is handed in.
    data.Object(sample::id::kWolfQuest).QuestDetail.iComplete_ShowQuest = kThinThePack;
    // Hidden while the interface's function says so; without the quest book it never does.
    data.Object(sample::id::kElder).NPC.szLuaDisplayScript.Assign("ElderAway");

    QuestDetailBody& daily = data.Add(ObjectKind::QuestDetail, kDailyHunt, "Daily Hunt").QuestDetail;
    daily.iCheck_LV = daily.iCheck_LowerLV = 1;
    daily.iCheck_HigherLV = 60;
    daily.iCheck_Loop = 1;
    daily.iControlType = 1;
    daily.iQuestGroup = 2;

    QuestDetailBody& pink = data.Add(ObjectKind::QuestDetail, kPinkHunt, "Pink Hunt").QuestDetail;
    pink.iCheck_LV = pink.iCheck_LowerLV = 1;
    pink.iCheck_HigherLV = 60;
    pink.iCheck_Loop = 1;
    pink.iQuestGroup = 3;
    pink.iRequest_QuestID = sample::id::kVillager;

    data.AddItem(ItemCategory::Item, kHerb, "Herb");
    GameObjDbStructEx& patch = data.Add(ObjectKind::NPC, kHerbPatch, "Herb Patch");
    patch.ImageID = data.Object(sample::id::kVillager).ImageID;
    patch.NPC.iQuestObjType = 1;
    QuestDetailBody& herbs = data.Add(ObjectKind::QuestDetail, kHerbQuest, "Herbs").QuestDetail;
    herbs.iCheck_LV = herbs.iCheck_LowerLV = 1;
    herbs.iCheck_HigherLV = 60;
    herbs.iProcess_ClickToGetItem_ObjID[0] = kHerbPatch;
    herbs.iProcess_ClickToGetItem_GetItem[0] = kHerb;
    herbs.iRequest_ItemID[0] = kHerb;
    herbs.iRequest_ItemVal[0] = 1;
    return data;
}

/// The script module with the chat, the casting bar and a listener over the world interface, its packets delivered
/// as the connection manager delivers them, and what it sends read back from a scripted server.
class QuestFixture : public WorldFixture {
protected:
    static constexpr const char* kEvents =
        "RESET_QUESTBOOK ADDNEW_QUESTBOOK QUEST_COMPLETE RESET_QUESTTRACK EVENT_QUEST_FAILED CHECKGETITEMBEQUEUEITEM "
        "QUEST_REQUEST_COMPLETE SHOW_QUESTLIST SHOW_QUESTDETAIL_FROM_NPC CLOSE_SPEAKFRAME COUNTDOWN_START "
        "CHAT_MSG_SYSTEM SYSTEM_MESSAGE CASTING_START CASTING_STOP CASTING_FAILED SHOW_SCRIPTBORDER "
        "BULLETINBOARD_UPDATE";

    explicit QuestFixture(std::vector<InterfaceWindowMaker> windows = {}, const sample::GameDataSet& data = QuestData())
        : WorldFixture(WithChat(std::move(windows)), kEvents, data)
    {
        StartManagersOnce();
        static const bool made = CNetCli_Script_Child::Init();
        (void)made;
        script = CNetCli_Script_Child::GetInstance();
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        CNetGlobal::GetPlayerRole().Reset();
        role.Base().Job = 1;
        role.ActiveClass().Level = 10;
        role.Attr().Values.Level = 10;
        elder.SetId(0x20001);
        EXPECT_TRUE(elder.SetObject(sample::id::kElder, true));
        elder.SetInteractionKind(CNetCli_Script_Child::kInteractNpc);
        elder.SetPosition({30.0f, 0.0f, 0.0f});
        game.Register(elder);
        // The module lives as long as the program: each test starts from a module that has seen nothing.
        script_state::State() = {};
        script->R_ClickQuestObjResult(1);
        Heard();
    }
    ~QuestFixture() override
    {
        game.Unregister(elder);
        CNetCli_Script::SpeakOptions().Clear();
    }

    static std::vector<InterfaceWindowMaker> WithChat(std::vector<InterfaceWindowMaker> windows)
    {
        windows.push_back(&MakeInterfaceWindow<CChatFrame>);
        windows.push_back(&MakeInterfaceWindow<CCastingBarFrame>);
        return windows;
    }

    void Link()
    {
        if (!link)
            link = std::make_unique<ZoneLink>();
    }

    static void Deliver(std::span<const std::uint8_t> bytes)
    {
        CNetGlobal::GetMainManager().OnServerPacket(3, ByteView(bytes.data(), bytes.size()));
    }
    template <class Record>
    static void DeliverRecord(const Record& record)
    {
        CNetGlobal::GetMainManager().OnServerPacket(3, PacketBytes(record));
    }

    /// What reached the server of that id, each as its bytes.
    std::vector<std::vector<std::uint8_t>> Sent(int packetId)
    {
        std::vector<std::vector<std::uint8_t>> sent;
        for (const ByteBuffer& bytes : link->Received(packetId))
            sent.emplace_back(bytes.begin(), bytes.end());
        return sent;
    }

    QuestLogEntry& Entry(int slot) { return CNetGlobal::GetPlayerRole().Store().QuestLog[slot]; }
    RoleDataEx& Role() { return CNetGlobal::GetPlayerRole(); }

    CNetCli_Script_Child* script = nullptr;
    TestSprite elder;
    std::unique_ptr<ZoneLink> link;
};
