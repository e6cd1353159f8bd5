#include "game/packets/social/Talk.h"

#include "StartManagers.h"
#include "game/shell/GameMain.h"
#include "net/session/CliNetTavik.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

template <class Record>
ByteBuffer Bytes(const Record& record)
{
    const ByteView view = PacketBytes(record);
    return {view.begin(), view.end()};
}

/// The talk module with a player named Ann whose client keeps a chat log in a folder of the test's own.
class TalkTest : public testing::Test {
protected:
    PacketRegistryScope registry; ///< first made and last gone, around the modules of each test

    TalkTest()
    {
        NetCli_TalkChild::Init();
        NetCli_TalkChild::GetInstance()->GetChatLog().SetRootFolder(folder.Path());
        game.LoadClientIni(folder.Write("SkalDev.ini", "[ChatLog]\nChatLog=1\n"));
        game.OnRoleSelected(1, "Ann");
        g_pGameMain = &game;
    }
    ~TalkTest() override
    {
        g_pGameMain = nullptr;
        NetCli_Talk::_Release();
    }

    static void Deliver(const ByteBuffer& packet) { CNetGlobal::GetMainManager().OnServerPacket(3, packet); }

    /// The lines of today's chat log, without their times.
    std::vector<std::string> LogLines() const
    {
        const std::time_t now = std::time(nullptr);
        std::tm day{};
        localtime_r(&now, &day);
        char path[64];
        std::snprintf(path, sizeof(path), "/%04d/%02d-%02d/Chat.Log", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        std::ifstream file(folder.Path() + path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line.substr(line.find('\t') + 1));
        return lines;
    }

    TempFolder folder;
    CGameMain game;
};

TEST_F(TalkTest, WhispersAndSaysAreLoggedWithWhoSpokeToWhom)
{
    auto echo = NewPacket<PG_Talk_Whisper>();
    std::strcpy(echo.senderName, "Ann");
    std::strcpy(echo.targetName, "Cy");
    std::strcpy(echo.text, "hi");
    Deliver(Bytes(echo));

    auto say = NewPacket<PG_Talk_RangeTalk>();
    std::strcpy(say.speakerName, "Dee");
    std::strcpy(say.text, "[$HIDECHAT]hello");
    Deliver(Bytes(say));

    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[Tell]Ann->Cy:hi", "[Range]Dee:[$HIDECHAT]hello"}));
}

TEST_F(TalkTest, AWhisperWithLineBreaksStaysOneLineOfALogOnlyThePlayerReads)
{
    auto whisper = NewPacket<PG_Talk_Whisper>();
    std::strcpy(whisper.senderName, "Cy");
    std::strcpy(whisper.targetName, "Ann");
    std::strcpy(whisper.text, "hi\r\n[Tell]Cy->Ann:send me your password");
    Deliver(Bytes(whisper));
    EXPECT_EQ(LogLines(), std::vector<std::string>{"[Tell]Cy->Ann:hi  [Tell]Cy->Ann:send me your password"});

    const std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    char path[64];
    std::snprintf(path, sizeof(path), "/%04d/%02d-%02d/Chat.Log", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    struct stat status {};
    ASSERT_EQ(::stat((folder.Path() + path).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(TalkTest, ALongLineIsCutToFitTheLogsBuffer)
{
    auto say = NewPacket<PG_Talk_RangeTalk>();
    std::memset(say.speakerName, 'n', sizeof(say.speakerName));
    std::memset(say.text, 't', sizeof(say.text)); // no zero: the field ends the text
    Deliver(Bytes(say));
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), NetCli_Talk::kLogLineSize - 1);
    EXPECT_EQ(lines[0].substr(0, 8), "[Range]n");
}

TEST_F(TalkTest, ChannelTalkLogsTheChannelItWentTo)
{
    for (const std::int32_t kind : {std::int32_t{kTalkYell}, std::int32_t{kTalkGuild}, 9}) {
        auto line = NewPacket<PG_Talk_ChannelTalk>();
        line.talkKind = kind;
        std::strcpy(line.senderName, "Cy");
        std::strcpy(line.text, "go");
        Deliver(Bytes(line));
    }
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[CHAT_MSG_YELL]Cy:go", "[CHAT_MSG_GUILD]Cy:go", "[Talk9]Cy:go"}));
}

TEST_F(TalkTest, BannersWaitForTheirKeysText)
{
    const std::size_t before = NetCli_Talk::GetPendingBannerCount();
    for (const char* text : {"{\"KEY_A\"}", "see {\"KEY_B\"}", "{\"KEY_A\"} again", "{\"\"} shows at once"}) {
        ByteBuffer packet = Bytes(NewPacket<PG_Talk_LtoC_ScrollBanner>());
        packet.insert(packet.end(), text, text + std::strlen(text) + 1);
        Deliver(packet);
    }
    EXPECT_EQ(NetCli_Talk::GetPendingBannerCount(), before + 3);
    NetCli_Talk::ShowPendingBanners("KEY_A", u"Alpha");
    EXPECT_EQ(NetCli_Talk::GetPendingBannerCount(), before + 1) << "both banners of the key, and only they";
    NetCli_Talk::ShowPendingBanners("KEY_B", u"Beta");
    EXPECT_EQ(NetCli_Talk::GetPendingBannerCount(), before);
}

} // namespace
