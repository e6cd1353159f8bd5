#include "WorldFixture.h"

#include "game/windows/social/ChatFrame.h"
#include "game/windows/system/MouseLight.h"
#include "platform/os/Clock.h"
#include "platform/services/MouseLighting.h"
#include "platform/window/Message.h"

#include <gmock/gmock.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// The window messages of a system where one program answers as the light tool, written down.
class RecordingLighting final : public platform::MouseLighting {
public:
    using Sent = std::tuple<std::uintptr_t, std::uint32_t, std::uintptr_t, std::intptr_t>;
    static constexpr std::uintptr_t kClient = 0x501;
    static constexpr std::uintptr_t kTool = 0x777;

    std::uint32_t RegisterMessage(std::string_view name) override
    {
        return messages.try_emplace(std::string(name), 0xC000 + static_cast<std::uint32_t>(messages.size()))
            .first->second;
    }
    std::uintptr_t HandleOf(const platform::Window*) override { return kClient; }
    void Broadcast(std::uint32_t message, std::uintptr_t first, std::intptr_t second) override
    {
        broadcasts.emplace_back(0xFFFF, message, first, second);
    }
    bool IsAnsweringWindow(std::uintptr_t window) override { return window == kTool; }
    bool Post(std::uintptr_t window, std::uint32_t message, std::uintptr_t first, std::intptr_t second) override
    {
        posts.emplace_back(window, message, first, second);
        return true;
    }

    std::map<std::string, std::uint32_t> messages;
    std::vector<Sent> broadcasts;
    std::vector<Sent> posts;
};

class MouseLightTest : public WorldFixture {
protected:
    MouseLightTest() : WorldFixture(Windows(), "UPDATE_MOUSE_LIGHT CHAT_MSG_SYSTEM")
    {
        light = CMouseLight::GetInstance();
    }
    ~MouseLightTest() override { platform::SetMouseLighting(nullptr); }

    static RecordingLighting& Fake()
    {
        static RecordingLighting fake;
        return fake;
    }
    /// A fresh fake goes in before the window registers its messages.
    static std::vector<InterfaceWindowMaker> Windows()
    {
        Fake() = RecordingLighting{};
        platform::SetMouseLighting(&Fake());
        return {&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CMouseLight>};
    }

    std::uint32_t Id(const char* name) { return lighting.messages.at(name); }
    void Message(std::uint32_t id, std::uintptr_t first, std::intptr_t second)
    {
        light->HandleMessage(platform::Message{nullptr, static_cast<platform::MessageId>(id), first, second});
    }

    RecordingLighting& lighting = Fake();
    platform::ManualClock clock;
    CMouseLight* light = nullptr;
};

} // namespace

TEST_F(MouseLightTest, TheFirstMessageAnnouncesAndOnlyTheAskedProgramAttaches)
{
    const std::uint32_t discover = Id(CMouseLight::kDiscoverMessage);
    const std::uint32_t attach = Id(CMouseLight::kAttachMessage);
    const std::uint32_t lightId = Id(CMouseLight::kLightMessage);
    light->Update(1.0f);
    EXPECT_EQ(Heard(), "") << "nothing before the announcement";
    Message(0x0200, 0, 0);
    EXPECT_THAT(lighting.broadcasts,
                ElementsAre(RecordingLighting::Sent{0xFFFF, discover, RecordingLighting::kClient, 0}));

    Call("UpdateMouseLight(1, 1, 255, 0, 0)");
    Message(attach, 0x666, CMouseLight::kAttach);
    EXPECT_FALSE(light->IsAttached()) << "a window of another program that knows the message's name";
    EXPECT_THAT(lighting.posts, IsEmpty()) << "lights before a tool attached reach nobody";

    Message(attach, RecordingLighting::kTool, CMouseLight::kAttach);
    ASSERT_TRUE(light->IsAttached());
    Call("UpdateMouseLight(5, 4, 300, -20, 128)");
    Call("UpdateMouseLight(2, 3, 1e300, 0/0, 1)");
    EXPECT_THAT(lighting.posts,
                ElementsAre(RecordingLighting::Sent{RecordingLighting::kTool, lightId, 0x10000, 0},
                            RecordingLighting::Sent{RecordingLighting::kTool, lightId, 0x10000, 0xFF0080},
                            RecordingLighting::Sent{RecordingLighting::kTool, lightId, 0x10203, 0xFF0001}))
        << "lights off on attaching; a mode and variant out of range count as 0, colours are held to 0..255";

    light->Update(0.3f);
    EXPECT_EQ(Heard(), "");
    light->Update(0.3f);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|ROCCAT Talk Connected;UPDATE_MOUSE_LIGHT|nil;");
    light->Update(0.5f);
    EXPECT_EQ(Heard(), "UPDATE_MOUSE_LIGHT|nil;") << "the line is printed once";
}

TEST_F(MouseLightTest, AToolThatAsksAgainIsAnnouncedToAtMostOnceASecond)
{
    const std::uint32_t attach = Id(CMouseLight::kAttachMessage);
    Message(0x0200, 0, 0);
    for (int n = 0; n < 5; ++n)
        Message(attach, 0, CMouseLight::kAnnounceAgain);
    EXPECT_EQ(lighting.broadcasts.size(), 1u);
    clock.AdvanceMs(1000);
    Message(attach, 0, CMouseLight::kAnnounceAgain);
    Message(attach, 0, CMouseLight::kAnnounceAgain);
    ASSERT_EQ(lighting.broadcasts.size(), 2u);
    EXPECT_EQ(std::get<2>(lighting.broadcasts[1]), RecordingLighting::kClient) << "with the remembered window";

    Message(attach, RecordingLighting::kTool, CMouseLight::kAttach);
    light->ResetLighting();
    EXPECT_EQ(lighting.posts.size(), 2u);
}
