#include "WorldFixture.h"

#include "game/packets/quests/Script.h"
#include "game/packets/world/Other.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>

#include <memory>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char* kEvents =
    "SHOW_MESSAGE_DIALOG SHOW_REQUEST_DIALOG SHOW_REQUESTLIST_DIALOG SHOW_SERVERINPUT_DIALOG "
    "SHOW_PET_EVENT_DIALOG HIDE_REQUEST_DIALOG HIDE_SERVERINPUTDIALOG HIDE_PET_EVENT_DIALOG "
    "CLOSE_SPEAKFRAME RESET_SPEAKFRAME_TEXT TIMEKEEPER_CLOSE TIMEKEEPER_START "
    "TIMEKEEPER_PAUSE";

constexpr const char* kLayout = R"(<Ui><Frame name="SpeakFrame" hidden="true">
  <Size><AbsDimension x="100" y="100"/></Size></Frame></Ui>)";

/// A packet of the id with a zero-terminated text after `head`.
ByteBuffer TextPacket(std::int32_t id, std::string_view text, const ByteBuffer& head = {})
{
    ByteBuffer bytes(4);
    std::memcpy(bytes.data(), &id, sizeof(id));
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

ByteBuffer Open(std::int32_t kind, std::string_view text)
{
    ByteBuffer head(4);
    std::memcpy(head.data(), &kind, sizeof(kind));
    return TextPacket(853, text, head);
}

/// The miscellaneous module's server dialogs, reaching a world interface that has a speak frame.
class ServerDialogTest : public WorldFixture {
protected:
    ServerDialogTest() : WorldFixture({}, kEvents)
    {
        static const bool started = [] {
            CNetGlobal::GetMainManager().Init();
            NetCli_OtherChild::Init();
            CNetCli_Script_Child::Init();
            return true;
        }();
        (void)started;
        AddInterfaceFile("worldxml.toc", "Listener.xml\nSpeak.xml\n");
        AddInterfaceFile("Speak.xml", kLayout);
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        Heard();
        speakFrame = static_cast<CUiFrame*>(manager->GetWorldUi()->FindObject("SpeakFrame"));
        link = std::make_unique<ZoneLink>();
    }
    ~ServerDialogTest() override
    {
        if (NetCli_Other::GetDialogKind() != NetCli_Other::kNoDialog)
            Child().R_CloseDialog();
        CNetGlobal::SetUIReady(false);
        link.reset();
    }

    static void Deliver(ByteView packet) { CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, packet); }
    static NetCli_OtherChild& Child() { return *NetCli_OtherChild::GetInstance(); }

    /// A dialog of the server: its text, its options, then the packet that shows it.
    static void ServerDialog(std::int32_t kind, std::string_view text, std::vector<std::string_view> options)
    {
        Deliver(Open(kind, text));
        for (std::string_view option : options)
            Deliver(TextPacket(854, option));
        Deliver(Hex("58030000"));
    }

    std::vector<ByteBuffer> Choices() { return link->Received(857); }

    CUiFrame* speakFrame = nullptr;
    std::unique_ptr<ZoneLink> link;
};

} // namespace

TEST_F(ServerDialogTest, ARequestShowsTwoOptionsAMessageOneAndNoOptionNothing)
{
    ServerDialog(0, "A", {"Yes", "No", "Maybe"});
    EXPECT_EQ(Heard(), "SHOW_REQUEST_DIALOG|A;");
    EXPECT_EQ(Call("arg2, arg3"), "Yes No");
    NetCli_Other::ClickRequestDialogButton(1);
    EXPECT_THAT(Choices(), ElementsAre(Hex("59030000 01000000")));

    // A new dialog cancels the open one for the server first.
    ServerDialog(0, "B", {"OK"});
    EXPECT_EQ(Heard(), "HIDE_REQUEST_DIALOG|A;SHOW_MESSAGE_DIALOG|B;");
    EXPECT_EQ(Call("arg2"), "OK");
    EXPECT_THAT(Choices(), ElementsAre(Hex("59030000 01000000"), Hex("59030000 FFFFFFFF")));

    ServerDialog(0, "C", {});
    EXPECT_EQ(Heard(), "HIDE_REQUEST_DIALOG|B;") << "a dialog without options shows nothing";
    Deliver(Hex("57030000"));
    EXPECT_EQ(Heard(), "HIDE_REQUEST_DIALOG|B;");
    EXPECT_EQ(NetCli_Other::GetDialogKind(), NetCli_Other::kNoDialog);
    NetCli_Other::ClickRequestDialogButton(0);
    EXPECT_THAT(Choices(), testing::SizeIs(3)) << "a click after the close answers nothing";
}

TEST_F(ServerDialogTest, AClosedDialogsCallbackIsNeverCalledAgain)
{
    std::vector<std::pair<int, int>> calls;
    auto record = [&calls](std::int32_t choice, std::int32_t context) { calls.emplace_back(choice, context); };
    Child().ShowServerDialog(0, nullptr, "Buy?", {"Yes", "No"}, record, 41);
    EXPECT_EQ(Heard(), "SHOW_REQUEST_DIALOG|Buy?;");
    NetCli_Other::ClickRequestDialogButton(0);
    EXPECT_THAT(calls, ElementsAre(std::pair(0, 41)));
    Child().R_CloseDialog();
    NetCli_Other::ClickRequestDialogButton(0);
    NetCli_Other::ChoiceListDialogOption(1);
    EXPECT_THAT(calls, testing::SizeIs(1)) << "the closed dialog's owner hears nothing more";
    EXPECT_THAT(Choices(), IsEmpty()) << "nor does the server";

    // A server dialog that replaces one with an owner cancels it through the owner.
    Child().ShowServerDialog(0, nullptr, "Buy?", {"Yes", "No"}, record, 42);
    Deliver(Open(0, "Server"));
    EXPECT_THAT(calls, ElementsAre(std::pair(0, 41), std::pair(-1, 42)));
    EXPECT_THAT(Choices(), IsEmpty());
}

TEST_F(ServerDialogTest, ASpeakListKeepsTenOptionsAndTakesTheTitleOfItsOwnPacket)
{
    Deliver(TextPacket(875, "Title"));
    std::vector<std::string_view> options;
    const std::vector<std::string> texts{"o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9", "o10", "o11"};
    for (const std::string& text : texts)
        options.push_back(text);
    ServerDialog(1, "Talk", options);
    EXPECT_EQ(Heard(), "SHOW_REQUESTLIST_DIALOG|Title;");
    const SpeakOptionList& list = CNetCli_Script::SpeakOptions();
    ASSERT_EQ(list.count, 10);
    EXPECT_STREQ(list.options[9].text, "o9");
    EXPECT_EQ(list.options[0].icon, 56);
    EXPECT_EQ(CNetCli_Script_Child::GetInstance()->GetSpeakText(), "Talk");

    speakFrame->SetVisible(true);
    NetCli_Other::ChoiceListDialogOption(2);
    EXPECT_FALSE(speakFrame->IsEnable());
    EXPECT_THAT(Choices(), ElementsAre(Hex("59030000 02000000")));
    Deliver(Hex("57030000"));
    EXPECT_EQ(Heard(), "CLOSE_SPEAKFRAME|Title;");
    EXPECT_TRUE(speakFrame->IsEnable());
    speakFrame->SetVisible(false);
    Deliver(Hex("57030000"));
    EXPECT_EQ(Heard(), "") << "a hidden speak frame is only enabled";

    Deliver(TextPacket(858, "[110000]"));
    EXPECT_EQ(Heard(), "RESET_SPEAKFRAME_TEXT|Title;");
    EXPECT_EQ(CNetCli_Script_Child::GetInstance()->GetSpeakText(), "[110000]") << "the speak text is not expanded";
}

TEST_F(ServerDialogTest, InputAndPetEventDialogsShowTheirOptionsAndAnswerTheirWay)
{
    ServerDialog(2, "Name?", {"OK"});
    EXPECT_EQ(Heard(), "SHOW_SERVERINPUT_DIALOG|Name?;");
    EXPECT_EQ(Call("arg2, arg3"), "OK ") << "the missing button's text is empty";
    NetCli_Other::ClickServerInputDialogButton(1, "Bob");
    const std::vector<ByteBuffer> answers = link->Received(891);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 268u);
    EXPECT_EQ(ByteBuffer(answers[0].begin(), answers[0].begin() + 12), Hex("7B030000 01000000 'Bob' 00"));
    EXPECT_EQ(ByteBuffer(answers[0].end() - 4, answers[0].end()), Hex("01000000")) << "a clean text";

    NetCli_Other::SendPetEventSelection(1);
    ServerDialog(4, "Pet", {"a", "b", "c"});
    EXPECT_EQ(Heard(), "HIDE_SERVERINPUTDIALOG|Name?;SHOW_PET_EVENT_DIALOG|Pet;");
    EXPECT_EQ(Call("arg2, arg3, arg4"), "a b c");
    NetCli_Other::SendPetEventSelection(2);
    EXPECT_THAT(Choices(), ElementsAre(Hex("59030000 FFFFFFFF"), Hex("59030000 02000000")))
        << "the input dialog is cancelled; the pet choice goes only while a pet dialog is open";
}

TEST_F(ServerDialogTest, PanelsRunTheirChunksAndTheTimekeeperOrdersItsArguments)
{
    ASSERT_EQ(luaL_dostring(lua,
                            "shown = '' function ShowUIPanel(f) shown = shown .. tostring(f) .. ';' end "
                            "SSB_Frame = {} function SSB_GetScoreItemBoard(n) shown = shown .. n .. ';' end "
                            "function SSB_ST_Open(f, n) shown = shown .. n .. ';' end function SSB_ST_OnUpdate() end"),
              0);
    Deliver(Hex("6A030000 13270000")); // 10003
    EXPECT_EQ(Call("shown, SSB_Frame.sortType"), "nil;3;3; 3");
    ASSERT_EQ(luaL_dostring(lua, "shown = ''"), 0);
    Deliver(Hex("6A030000 0A000000"));
    Deliver(Hex("6A030000 0D000000"));
    EXPECT_EQ(Call("shown"), "") << "10 opens nothing";

    CNetGlobal::SetUIReady(true);
    Deliver(Hex("86030000 05000000 06000000 07000000 01000000"));
    EXPECT_EQ(Heard(), "TIMEKEEPER_START|5;");
    EXPECT_EQ(Call("arg2, arg3"), "7 6");
    Deliver(Hex("86030000 05000000 06000000 07000000 02000000"));
    EXPECT_EQ(Heard(), "TIMEKEEPER_PAUSE|6;");

    // A text without its zero ends with the packet.
    Deliver(Hex("55030000 00000000 'Hi'"));
    Deliver(TextPacket(854, "Go"));
    Deliver(Hex("58030000"));
    EXPECT_EQ(Heard(), "SHOW_MESSAGE_DIALOG|Hi;");
}
