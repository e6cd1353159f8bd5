#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <memory>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The chat line with its commands, and what they send read back from a scripted server.
class ChatCommandsTest : public WorldFixture {
protected:
    ChatCommandsTest()
        : WorldFixture({&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CChatEdit>}, "CHAT_MSG_SYSTEM")
    {
        StartManagersOnce();
        link = std::make_unique<ZoneLink>();
        game.OnRoleSelected(1, "Ann");
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        Heard();
    }
    ~ChatCommandsTest() override { link.reset(); }

    std::unique_ptr<ZoneLink> link;
};

TEST_F(ChatCommandsTest, LogoutSaysSoInTheChatAndThenAsksTheZoneToLetThePlayerGo)
{
    CChatEdit* edit = CChatEdit::GetInstance();
    ASSERT_NE(edit, nullptr);
    EXPECT_THAT(link->Received(15), IsEmpty());
    edit->ExecuteLine("/LogOut");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Logging out.;");
    EXPECT_THAT(link->Received(15), ElementsAre(Hex("0F000000"))) << "the id alone, to the zone";
    EXPECT_THAT(link->Received(466), IsEmpty()) << "no camp";
}

} // namespace
