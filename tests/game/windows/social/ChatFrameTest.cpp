#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/Tokens.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/social/Talk.h"
#include "game/shell/GameMain.h"
#include "net/session/CliNetTavik.h"
#include "platform/files/Paths.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"
#include "support/interface/ScriptProbe.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>

namespace {

/// A world interface with the chat window and input line, and a listener that writes down the chat events with
/// their arguments. The saved variables go to a folder of its own.
class ChatTest : public ::testing::Test {
protected:
    ChatTest()
    {
        const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CChatEdit>}};
        manager = std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr, windows);
        engine.AddFile("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        engine.AddFile(
            "Interface/WorldXml/Listener.xml",
            ListenerLayout(
                "CHAT_MSG_SYSTEM CHAT_MSG_SAY CHAT_MSG_CHANNEL CHAT_MSG_WHISPER_OFFLINE CHAT_MSG_CHANNEL_CREATE "
                "CHAT_MSG_CHANNEL_JOIN INVITE_TO_CHANNEL VOICE_CHANNEL_UPDATE VOICE_CHANNEL_MEMBER_UPDATE "
                "TALK_WINDOW_UPDATE",
                R"(heard = (heard or "") .. event
      for i = 1, 5 do heard = heard .. "|" .. tostring(_G["arg" .. i]) end
      heard = heard .. ";")"));
        LoadWorldInterface(*manager);
        Heard();
        chat = CChatFrame::GetInstance();
        edit = CChatEdit::GetInstance();
    }

    std::string Heard() { return TakeGlobalText(manager->GetLuaState()); }

    std::string Global(const char* name)
    {
        lua_State* lua = manager->GetLuaState();
        lua_getglobal(lua, name);
        const char* value = lua_tostring(lua, -1);
        std::string text = value != nullptr ? value : "nil";
        lua_pop(lua, 1);
        return text;
    }

    void Run(const char* code)
    {
        lua_State* lua = manager->GetLuaState();
        ASSERT_EQ(luaL_dostring(lua, code), 0) << lua_tostring(lua, -1);
    }

    ~ChatTest() override { manager.reset(); }

    InTempFolder here;
    RunningEngine engine;
    std::unique_ptr<InterfaceManager> manager;
    CChatFrame* chat = nullptr;
    CChatEdit* edit = nullptr;
};

TEST_F(ChatTest, AChatLineCarriesTextSenderLinkAndClass)
{
    ASSERT_NE(chat, nullptr);
    chat->SendChatEvent("CHAT_MSG_SAY", "Ann", "[$MUTE]hello", 1);
    EXPECT_EQ(Heard(), "CHAT_MSG_SAY|hello||Hplayer:Ann|h[Ann]|h|nil|Ann|WARRIOR;");
    chat->SendChatEvent("CHAT_MSG_SAY",
                        "\x01"
                        "Elder",
                        "welcome", -1);
    EXPECT_EQ(Heard(), "CHAT_MSG_SAY|welcome|[Elder]|nil|Elder|nil;");
    Run("arg3 = 'stale' arg5 = 'stale'");
    chat->SendSystemMessage("saved");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|saved||nil||nil;");
    EXPECT_EQ(Global("arg1"), "nil") << "the arguments are cleared afterwards";
    EXPECT_EQ(Global("arg0"), "nil");
}

TEST_F(ChatTest, FormatsFromDataGoThroughTheCheckedFormatter)
{
    chat->SendChatFormat("CHAT_MSG_SYSTEM", "", "%s reached %d %s%s", "Ann", 5);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Ann reached 5 %s%s||nil||nil;");
}

TEST_F(ChatTest, ChannelsAreNumberedFromOneAndTheirLinesCarryTheNumber)
{
    chat->OnChannelCreated("Traders", 40);
    chat->OnChannelJoined("Hunters");
    EXPECT_EQ(Heard(), "CHAT_MSG_CHANNEL_CREATE|1|nil|nil|nil|nil;CHAT_MSG_CHANNEL_JOIN|2|Hunters|nil|nil|nil;");
    chat->SendChatEvent("CHAT_MSG_CHANNELHunters", "Bob", "wolves!", -1);
    EXPECT_EQ(Heard(), "CHAT_MSG_CHANNEL|wolves!||Hplayer:Bob|h[Bob]|h|2|Bob|nil;");
    chat->SendChatEvent("CHAT_MSG_CHANNELNobody", "Bob", "x", -1);
    EXPECT_EQ(Heard(), "CHAT_MSG_CHANNEL|x||Hplayer:Bob|h[Bob]|h|0|Bob|nil;");

    chat->RemoveChannel("Traders", false);
    EXPECT_EQ(chat->GetChannelNumber("Traders"), 0);
    chat->OnChannelJoined("Crafters");
    EXPECT_EQ(chat->GetChannelNumber("Crafters"), 1) << "the smallest free number";
    chat->RebuildChannelTables();
    EXPECT_EQ(chat->GetChannelNumber("Hunters"), 1);
    EXPECT_EQ(chat->GetChannelNumber("Crafters"), 2);
}

TEST_F(ChatTest, MembersOfTheVoiceChannelFollowItsChatChannel)
{
    chat->OnChannelCreated("Band", 7);
    chat->SetChannelMembers(7, {"Ann", "Bob"});
    chat->JoinVoiceChannel(1, "Band");
    Heard();
    chat->OnChannelMemberJoined("Band", 7, "Cid");
    EXPECT_EQ(Heard(), "VOICE_CHANNEL_MEMBER_UPDATE|user|Band|nil|nil|nil;");
    EXPECT_EQ(chat->GetVoiceMembers(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    chat->OnChannelMemberLeft("Band", 7, "Ann");
    EXPECT_EQ(chat->GetVoiceMembers(), (std::vector<std::string>{"Bob", "Cid"}));
    chat->OnChannelOwnerChanged("Band", 7, "Bob");
    EXPECT_EQ(chat->FindChannel("Band")->owner, "Bob");
    Heard();
    chat->RemoveChannel("Band", true);
    EXPECT_EQ(Heard().substr(0, 21), "VOICE_CHANNEL_UPDATE|") << "leaving the channel leaves its voice";
    EXPECT_EQ(chat->GetVoiceChannelId(), 0);
    EXPECT_EQ(chat->GetVoiceChannelName(), "");
}

TEST_F(ChatTest, OfflineWhispersAreRaisedOnceInOrder)
{
    chat->AddOfflineWhisper("Ann", "one");
    chat->AddOfflineWhisper("Bob", "two");
    chat->ReplayOfflineWhispers();
    EXPECT_EQ(Heard(), "CHAT_MSG_WHISPER_OFFLINE|one||Hplayer:Ann|h[Ann]|h|nil|Ann|nil;"
                       "CHAT_MSG_WHISPER_OFFLINE|two||Hplayer:Bob|h[Bob]|h|nil|Bob|nil;");
    chat->ReplayOfflineWhispers();
    EXPECT_EQ(Heard(), "");
}

TEST_F(ChatTest, InvitationsAndTalkWindowKinds)
{
    chat->OnChannelInvite("Ann", "Band", "pw");
    EXPECT_EQ(Heard(), "INVITE_TO_CHANNEL|Band|pw|Ann|nil|nil;");
    const std::int32_t kinds[] = {CChatFrame::TalkWindowKind(-1), CChatFrame::TalkWindowKind(0),
                                  CChatFrame::TalkWindowKind(1),  CChatFrame::TalkWindowKind(2),
                                  CChatFrame::TalkWindowKind(3),  CChatFrame::TalkWindowKind(4),
                                  CChatFrame::TalkWindowKind(5)};
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(kinds), std::end(kinds)),
              (std::vector<std::int32_t>{0, 1, 2, 5, 3, 4, 0}));
}

TEST_F(ChatTest, TalkWindowsTakeTheLinesOfTheirKind)
{
    chat->OnChannelCreated("Traders", 40);
    chat->OnChannelCreated("Hunters", 41);
    Heard();
    Run("yell = OpenTalkWindow(1) hunters = OpenTalkWindow(5, 2) party = OpenTalkWindow(3) "
        "again = OpenTalkWindow(1) bad = OpenTalkWindow(6) nonumber = OpenTalkWindow(5)");
    EXPECT_EQ(Global("yell") + Global("hunters") + Global("party") + Global("again"), "1231")
        << "one window for each kind, opened once";
    EXPECT_EQ(Global("bad") + Global("nonumber"), "nilnil");

    // Talk kinds 0 to 4 are yell, zone, channel, party and guild: windows 1, 2, 5, 3 and 4. A channel's line reaches
    // its window only once the player has joined the channel (the channel events' test has that).
    chat->AddTalkWindowLine(0, 0, "Ann", "wolves!", false);
    chat->AddTalkWindowLine(1, 0, "Ann", "zone line", false);
    chat->AddTalkWindowLine(2, 41, "Bob", "not joined", false);
    chat->AddTalkWindowLine(3, 0, "Hero", "mine", true);
    chat->AddTalkWindowLine(4, 0, "Cid", "guild line", false);
    chat->AddTalkWindowLine(5, 0, "Cid", "no kind", false);
    EXPECT_EQ(Heard(), "TALK_WINDOW_UPDATE|1|nil|nil|nil|nil;TALK_WINDOW_UPDATE|3|nil|nil|nil|nil;");
    Run("n1 = GetTalkWindowLineCount(yell) n2 = GetTalkWindowLineCount(hunters) "
        "ps, pt, pown = GetTalkWindowLine(party, 1) pown = tostring(pown) "
        "none = GetTalkWindowLine(party, 2)");
    EXPECT_EQ(Global("n1") + Global("n2"), "10");
    EXPECT_EQ(Global("ps") + ":" + Global("pt") + ":" + Global("pown"), "Hero:mine:true");
    const CTalkFrame::Window* channel = chat->GetTalkWindows().Find(2);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(std::to_string(channel->kind) + " " + std::to_string(channel->number) + " [" + channel->name + "]",
              "5 2 []");
    EXPECT_EQ(Global("none"), "nil");

    Run("CloseTalkWindow(yell) gone = GetTalkWindowLineCount(yell) reopened = OpenTalkWindow(1)");
    EXPECT_EQ(Global("gone"), "0");
    EXPECT_EQ(Global("reopened"), "4") << "a closed window's id is not given again";
    EXPECT_EQ(chat->GetTalkWindows().Find(4)->lines.size(), 0u) << "nor are its lines";
    manager->LeaveWorld();
    EXPECT_TRUE(chat->GetTalkWindows().GetWindows().empty());
}

TEST_F(ChatTest, AWhisperWindowFollowsItsPartnerAndKeepsTheNewestLines)
{
    chat->AddWhisperTalkLine("Ann", "before the window", false);
    Run("ann = OpenTalkWindow(0, 'Ann') nameless = OpenTalkWindow(0)");
    EXPECT_EQ(Global("nameless"), "nil");
    EXPECT_EQ(Heard(), "") << "no window took the first whisper";
    chat->AddWhisperTalkLine("ann", "hello", false);
    chat->AddWhisperTalkLine("Ann", "hi Ann", true);
    chat->AddWhisperTalkLine("Bob", "not hers", false);
    EXPECT_EQ(Heard(), "TALK_WINDOW_UPDATE|1|nil|nil|nil|nil;TALK_WINDOW_UPDATE|1|nil|nil|nil|nil;");
    const CTalkFrame::Window* window = chat->GetTalkWindows().Find(1);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->lines.size(), 2u);
    EXPECT_EQ(window->lines[0].text, "hello");
    EXPECT_FALSE(window->lines[0].own);
    EXPECT_EQ(window->lines[1].text, "hi Ann");
    EXPECT_TRUE(window->lines[1].own) << "the player's own whisper";

    for (std::size_t i = 0; i < CTalkFrame::kMaxLines + 5; ++i)
        chat->AddWhisperTalkLine("Ann", std::to_string(i).c_str(), false);
    EXPECT_EQ(window->lines.size(), CTalkFrame::kMaxLines);
    EXPECT_EQ(window->lines.front().text, "5") << "the oldest went";
    EXPECT_EQ(window->lines.back().text, std::to_string(CTalkFrame::kMaxLines + 4));

    CTalkFrame windows;
    for (std::size_t i = 0; i < CTalkFrame::kMaxWindows; ++i)
        EXPECT_NE(windows.Open(CTalkFrame::kWhisper, 0, "P" + std::to_string(i)), 0);
    EXPECT_EQ(windows.Open(CTalkFrame::kWhisper, 0, "OneTooMany"), 0);
    EXPECT_EQ(windows.Open(CTalkFrame::kWhisper, 0, "p3"), 4) << "an open partner's window is found";
}

TEST_F(ChatTest, ParseHyperlinkIsOfferedToScripts)
{
    Run("a, b, c = ParseHyperlink('|Hitem:1a2b|h|cffffffff[Sword]|r|h')");
    EXPECT_EQ(Global("a") + " " + Global("b") + " " + Global("c"), "item 1a2b Sword");
    Run("n = select('#', ParseHyperlink('plain'))");
    EXPECT_EQ(Global("n"), "0");
}

TEST_F(ChatTest, CommandsRunByNameAndUnknownOnesFail)
{
    ASSERT_NE(edit, nullptr);
    std::string seen;
    edit->AddCommand("Wave", "waves", [&seen](CChatEdit&, std::string_view arguments) { seen = arguments; });
    edit->ParseCommand("/WAVE   at  Bob ");
    EXPECT_EQ(seen, "at  Bob ");
    edit->ExecuteLine("/wave");
    EXPECT_EQ(seen, "");
    Heard();
    edit->ParseCommand("/dance now");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|dance command failed||nil||nil;");
    edit->ParseCommand("wdbjournal_begin x");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|wdbjournal_begin command failed||nil||nil;")
        << "a command above the role's management level";
    edit->ExecuteLine("");
    EXPECT_EQ(Heard(), "");
}

TEST_F(ChatTest, CommandsOpenTheGameMastersWindowsAndSetTheAimLine)
{
    Run("shown = ''; GM_ObjEdit_Frame = {Show = function() shown = shown .. 'objedit ' end}"
        "GM_Config_Frame = {Show = function() shown = shown .. 'config ' end}");
    for (const char* line : {"/objedit", "/GM_OBJEDIT", "/gm_config"})
        edit->ExecuteLine(line);
    EXPECT_EQ(Global("shown"), "objedit objedit config ");

    CGameMain game;
    g_pGameMain = &game;
    edit->ExecuteLine("/SetTargetEffectType 2  80");
    EXPECT_EQ(game.GetAimMode(), 2);
    EXPECT_EQ(game.GetArcHeight(), 80.0f);
    edit->ExecuteLine("/SetTargetEffectType 1");
    EXPECT_EQ(game.GetAimMode(), 1);
    EXPECT_EQ(game.GetArcHeight(), 0.0f) << "a missing number is 0";
    edit->ExecuteLine("/CreateTargetEffect");
    EXPECT_EQ(game.GetAimMode(), 1) << "no aim line without a player";
    g_pGameMain = nullptr;
}

TEST_F(ChatTest, FloodLimitAndUndesirableNames)
{
    edit->SetFloodLimit(49);
    EXPECT_EQ(edit->GetFloodPenalty(2), 0.0f);
    edit->SetFloodLimit(50);
    EXPECT_EQ(edit->GetFloodPenalty(2), 3600.0f);
    edit->Update(600.0f);
    EXPECT_EQ(edit->GetFloodPenalty(2), 3000.0f);
    EXPECT_FALSE(edit->SendChannelText(CChatEdit::TalkKind::Channel, "hi", "1", ""));

    Run("InsertUndesirable('Spammer')");
    EXPECT_TRUE(edit->IsUndesirable("Spammer"));
    EXPECT_FALSE(edit->IsUndesirable("spammer"));
    Run("a = tostring(IsUndesirable('Spammer')); RemoveUndesirable('Spammer'); b = tostring(IsUndesirable('Spammer'))");
    EXPECT_EQ(Global("a") + Global("b"), "truefalse");
}

TEST_F(ChatTest, TalkFromTheServerReachesTheChatLogUnlessItsSpeakerIsUndesirable)
{
    NetCli_TalkChild::Init();
    auto say = NewPacket<PG_Talk_RangeTalk>();
    say.classIndex = 0x104; // only the low byte counts: class 4
    std::strcpy(say.speakerName, "Dee");
    std::strcpy(say.text, "hello");
    const ByteView bytes = PacketBytes(say);
    const ByteBuffer packet(bytes.begin(), bytes.end());
    CNetGlobal::GetMainManager().OnServerPacket(3, packet);
    EXPECT_EQ(Heard(), "CHAT_MSG_SAY|hello||Hplayer:Dee|h[Dee]|h|nil|Dee|MAGE;");

    edit->InsertUndesirable("Dee");
    CNetGlobal::GetMainManager().OnServerPacket(3, packet);
    EXPECT_EQ(Heard(), "");
    NetCli_Talk::_Release();
}

TEST(ChatTokens, SplitAtBlanksAndGiveRunsBack)
{
    const Tokens tokens("  grid  1 2   3 ");
    ASSERT_EQ(tokens.Count(), 4u);
    EXPECT_EQ(tokens[0], "grid");
    EXPECT_EQ(tokens[3], "3");
    EXPECT_EQ(tokens[4], "");
    EXPECT_EQ(tokens.Text(1, 3), "1 2   3");
    EXPECT_EQ(tokens.Text(-5, 1), "grid  1");
    EXPECT_EQ(tokens.Text(2, 99), "2   3");
    EXPECT_EQ(tokens.Text(3, 1), "");
    EXPECT_EQ(Tokens("   ").Text(0, 0), "");
}

} // namespace
