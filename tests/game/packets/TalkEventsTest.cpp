#include "game/packets/social/Talk.h"

#include "StartManagers.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/social/Channel.h"

#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/SpeakFrame.h"
#include "net/session/CliNetTavik.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/interface/ScriptProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::int32_t kSource = 0x30001;

sample::GameDataSet TalkData()
{
    sample::GameDataSet data;
    data.SetString("SYS_GAMEMSGEVENT_050", "Too far");
    data.SetString("SYS_GAMEMSGEVENT_700", "Event seven hundred");
    data.SetString("SYS_JOIN_CHANNEL", "joins");
    data.SetString("SYS_LEAVE_CHANNEL", "leaves");
    data.SetString("SYS_CHANNEL_LEADER", "Leader: %s");
    data.SetString("SYS_PARALLEL_ID", "Channel %d");
    return data;
}

class TalkGameMain : public CGameMain {
public:
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
    void Register(CRoleSprite& sprite)
    {
        sprite.SetRegisteredByDevice(true);
        m_sprites.byObjectId[sprite.GetId()] = &sprite;
    }
    void ForgetSprites() { m_sprites.byObjectId.clear(); }
    void SetClock(double seconds) { m_frame.clock = seconds; }
};

/// The talk module, for a player named Ann, with a world interface whose listener writes down the chat and message
/// events it hears.
class TalkEventsTest : public testing::Test {
protected:
    PacketRegistryScope registry; ///< first made and last gone, around the modules of each test

    TalkEventsTest()
    {
        g_pGameMain = &game;
        NetCli_TalkChild::Init();
        game.OnRoleSelected(1, "Ann");
        game.InstallInterface(std::make_unique<InterfaceManager>(folder.Path(), nullptr, InterfaceWindowTable{}));
        folder.Write("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        folder.Write("Interface/WorldXml/Listener.xml", R"(<Ui><Frame name="Listener">
  <Scripts>
    <OnLoad>
      for _, name in ipairs({"CHAT_MSG_SYSTEM", "WARNING_MESSAGE", "SYSTEM_MESSAGE"}) do this:RegisterEvent(name) end
    </OnLoad>
    <OnEvent>heard = (heard or "") .. event .. "=" .. tostring(arg1) .. ";" arg1 = nil</OnEvent>
  </Scripts></Frame></Ui>)");
        LoadWorldInterface(*game.GetInterfaceManager());
        chat = std::make_unique<CChatFrame>(game.GetInterfaceManager());
    }
    ~TalkEventsTest() override
    {
        chat.reset();
        game.ForgetSprites();
        SpriteSystem_DeleteAll();
        game.InstallInterface(nullptr);
        NetCli_Talk::_Release();
        g_pGameMain = nullptr;
    }

    static void Deliver(const ByteBuffer& packet) { CNetGlobal::GetMainManager().OnServerPacket(3, packet); }

    static ByteBuffer SystemMessage(std::int32_t outputKind, std::uint32_t colour, std::string_view text,
                                    std::int32_t source = 0)
    {
        auto packet = NewPacket<PG_Talk_LtoC_SystemMessage>();
        packet.sourceGItemID = source;
        packet.outputKind = outputKind;
        packet.colour = colour;
        packet.textLength = static_cast<std::int32_t>(text.size() + 1);
        const ByteView head = PacketBytes(packet);
        ByteBuffer bytes(head.begin(), head.end());
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return bytes;
    }

    static ByteBuffer TextPacket(std::int32_t id, std::string_view text)
    {
        ByteBuffer bytes(8, 0);
        std::memcpy(bytes.data(), &id, sizeof(id));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return bytes;
    }

    std::string Heard() { return TakeGlobalText(game.GetInterfaceManager()->GetLuaState()); }

    // The interface saves its variables by their bare name when it goes: into a folder of the test's own.
    InTempFolder here;
    RunningEngine engine;
    GameDataFolder folder{TalkData()};
    TalkGameMain game;
    std::unique_ptr<CChatFrame> chat;
};

TEST_F(TalkEventsTest, SystemMessagesKeepTheMuteMarkInFrontOfTheirColourAndGoWhereTheirKindSays)
{
    // The chat frame shows a muted line without its mark; the mark stands in front of the colour.
    Deliver(SystemMessage(0, 0xff00ff00, "[$MUTE]quiet [$MUTE]now"));
    Deliver(SystemMessage(0, 0, "plain"));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM=|cff00ff00quiet now|r;CHAT_MSG_SYSTEM=plain;");
    Deliver(SystemMessage(1, 0, "careful"));
    Deliver(SystemMessage(2, 0xabc, "note"));
    Deliver(SystemMessage(4, 0, "nowhere"));
    EXPECT_EQ(Heard(), "WARNING_MESSAGE=careful;SYSTEM_MESSAGE=|cabcnote|r;");
}

TEST_F(TalkEventsTest, AHiddenSourceSaysNothingButAnInvisibleOneDoes)
{
    auto* source = new CRoleSprite(true);
    source->SetId(kSource);
    game.Register(*source);
    source->SetHidden(true);
    Deliver(SystemMessage(0, 0, "from hiding", kSource));
    EXPECT_EQ(Heard(), "");
    source->SetHidden(false);
    source->SetInvisible(true);
    Deliver(SystemMessage(0, 0, "from the shadows", kSource));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM=from the shadows;");
}

TEST_F(TalkEventsTest, WhatIsSaidNearByShowsInABubbleOverTheSpeaker)
{
    CSpeakFrame bubbles(game.GetInterfaceManager());
    auto* speaker = new CRoleSprite(true);
    speaker->SetId(kSource);
    game.Register(*speaker);
    const auto say = [](std::uint8_t kind, std::int32_t gItemId, const char* text) {
        auto packet = NewPacket<PG_Talk_RangeTalk>();
        packet.speakerGItemID = gItemId;
        packet.speakerKind = kind;
        std::strcpy(packet.speakerName, "Maren");
        std::strcpy(packet.text, text);
        const ByteView bytes = PacketBytes(packet);
        Deliver(ByteBuffer(bytes.begin(), bytes.end()));
    };
    // An NPC's line keeps its bubble, without the token, also where the token keeps it out of the chat.
    say(2, kSource, "[$HIDECHAT]Welcome");
    const CSpeakFrame::Bubble* bubble = bubbles.FindBubble(kSource);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->text, "Welcome");
    EXPECT_EQ(bubble->red, 1.0f) << "in white";
    EXPECT_EQ(bubble->green, 1.0f);
    EXPECT_EQ(bubble->blue, 1.0f);
    // A player's line replaces it.
    say(0, kSource, "[$MUTE]hi there");
    ASSERT_NE(bubbles.FindBubble(kSource), nullptr);
    EXPECT_EQ(bubbles.FindBubble(kSource)->text, "hi there");
    // A player's words are covered in the bubble as in the chat; an NPC's are not.
    game.AddSpecialWord("wolf");
    say(0, kSource, "a Wolf here");
    EXPECT_EQ(bubbles.FindBubble(kSource)->text, "a *@(# here");
    say(2, kSource, "a Wolf here");
    EXPECT_EQ(bubbles.FindBubble(kSource)->text, "a Wolf here");
    // A speaker the client does not know has no bubble.
    say(2, kSource + 1, "from afar");
    EXPECT_EQ(bubbles.FindBubble(kSource + 1), nullptr);
    EXPECT_EQ(bubbles.GetBubbleCount(), 1u);
}

TEST_F(TalkEventsTest, TheServersDebugLinesShowOnlyWhileTheDebugSwitchIsOn)
{
    Deliver(TextPacket(PG_Talk_LtoC_DebugMessage::kPGId, "tick 1"));
    EXPECT_EQ(Heard(), "");
    game.LoadClientIni(folder.Write("SkalDev.ini", "[Server]\nDebugMsg=1\n"));
    ASSERT_TRUE(game.IsDebugMsgEnabled());
    Deliver(TextPacket(PG_Talk_LtoC_DebugMessage::kPGId, "tick 2"));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM=tick 2;");
}

TEST_F(TalkEventsTest, GameMessageEventsGoToTheChatOrWarnAtMostOnceInFiveSeconds)
{
    auto event = [](std::int32_t id) {
        auto packet = NewPacket<PG_Talk_LtoC_GameMessageEvent>();
        packet.eventId = id;
        const ByteView bytes = PacketBytes(packet);
        Deliver(ByteBuffer(bytes.begin(), bytes.end()));
    };
    event(700);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM=Event seven hundred;");
    // The time of the last warning is the program's: the clock starts far beyond any that an earlier test left.
    game.SetClock(1.0e6);
    event(50);
    game.SetClock(1.0e6 + 3.0);
    event(50);
    event(51);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE=Too far;") << "within five seconds of a warning, 50 and 51 show nothing";
    game.SetClock(1.0e6 + 5.5);
    event(50);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE=Too far;");
}

/// The chat channel module beside the talk module.
class ChannelEventsTest : public TalkEventsTest {
protected:
    ChannelEventsTest()
    {
        NetCli_ChannelChild::Init();
        EXPECT_EQ(CallLua(game.GetInterfaceManager()->GetLuaState(), "Listener:RegisterEvent('CHAT_MSG_CHANNEL')"), "");
    }
    ~ChannelEventsTest() override { NetCli_Channel::_Release(); }

    static ByteBuffer Joined(std::int32_t channelId, const char* name, std::string_view owner)
    {
        auto packet = NewPacket<PG_Channel_LtoC_JoinChannelResult>();
        packet.result = 1;
        packet.channelId = channelId;
        std::strcpy(packet.name, name);
        const ByteView head = PacketBytes(packet);
        ByteBuffer bytes(head.begin(), head.end());
        bytes.insert(bytes.end(), owner.begin(), owner.end());
        bytes.push_back(0);
        return bytes;
    }

    static ByteBuffer Left(std::int32_t channelId)
    {
        auto packet = NewPacket<PG_Channel_LtoC_LeaveChannelResult>();
        packet.result = 1;
        packet.channelId = channelId;
        const ByteView bytes = PacketBytes(packet);
        return {bytes.begin(), bytes.end()};
    }
};

TEST_F(ChannelEventsTest, JoiningAnnouncesThePlayerThenTheOwnerAndLeavingAnnouncesThePlayerGoing)
{
    ASSERT_EQ(game.GetPlayerName(), "Ann");
    Deliver(Joined(40, "traders", "Ann"));
    EXPECT_EQ(Heard(), "CHAT_MSG_CHANNEL=Ann joins;CHAT_MSG_CHANNEL=Leader: Ann;");
    EXPECT_EQ(NetCli_Channel::GetChannelID("traders"), 40);

    // The owner may hand the channel to anyone but the owner.
    EXPECT_EQ(NetCli_Channel::SetChannelManager("traders", "Ann"), -3);
    EXPECT_EQ(NetCli_Channel::SetChannelManager("traders", "Cy"), 0);
    EXPECT_EQ(NetCli_Channel::KickChannelPlayer("traders", "Cy"), 0);

    Deliver(Left(40));
    EXPECT_EQ(Heard(), "CHAT_MSG_CHANNEL=Ann leaves;");
    EXPECT_EQ(NetCli_Channel::GetChannelID("traders"), -1);
    EXPECT_EQ(NetCli_Channel::GetChannelOwner(40), nullptr);
    Deliver(Left(40));
    EXPECT_EQ(Heard(), "") << "a channel left already is only a debug line";
}

TEST_F(ChannelEventsTest, AChannelsLineReachesTheTalkWindowOfTheChannelOfItsIdByName)
{
    Deliver(Joined(40, "traders", "Ann"));
    chat->OnChannelCreated("hunters", 41); // known to the chat frame, not joined
    Heard();
    const std::int32_t traders = chat->GetChannelNumber("traders");
    const std::int32_t hunters = chat->GetChannelNumber("hunters");
    ASSERT_GT(traders, 0);
    ASSERT_GT(hunters, 0);
    CTalkFrame& windows = chat->GetTalkWindows();
    const std::int32_t tradersWindow = windows.Open(CTalkFrame::kChannel, traders, {});
    const std::int32_t huntersWindow = windows.Open(CTalkFrame::kChannel, hunters, {});

    chat->AddTalkWindowLine(2, 40, "Bob", "for traders", false);
    chat->AddTalkWindowLine(2, 41, "Bob", "for hunters", false);
    chat->AddTalkWindowLine(2, 99, "Bob", "no such channel", false);
    ASSERT_EQ(windows.Find(tradersWindow)->lines.size(), 1u);
    EXPECT_EQ(windows.Find(tradersWindow)->lines[0].text, "for traders");
    EXPECT_EQ(windows.Find(huntersWindow)->lines.size(), 0u) << "a channel the player has not joined";

    Deliver(Left(40));
    chat->AddTalkWindowLine(2, 40, "Bob", "after leaving", false);
    EXPECT_EQ(windows.Find(tradersWindow)->lines.size(), 1u);
}

TEST_F(TalkEventsTest, TheZoneChannelLineCountsChannelsFromOneUpToTheLastIndexThatTheServerCanSend)
{
    Net_GSrvConnectChild::Init();
    for (const std::int32_t index : {0, INT32_MAX}) {
        auto packet = NewPacket<PG_GSrvConnect_LtoC_ZoneChannelID>();
        packet.channelIndex = index;
        Deliver(ByteBuffer(PacketBytes(packet).begin(), PacketBytes(packet).end()));
    }
    Net_GSrvConnect::_Release();
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM=Channel 1;CHAT_MSG_SYSTEM=Channel 2147483648;");
}

} // namespace
