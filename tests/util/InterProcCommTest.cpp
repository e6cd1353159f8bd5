#include "platform/os/Clock.h"
#include "support/pipe/PipeServer.h"
#include "util/InterProcCommClient.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using State = CInterProcCommBase::State;

class InterProcCommTest : public testing::Test {
protected:
    InterProcCommTest()
    {
        client.SetDataCallback([this](ByteView message) { received.emplace_back(AsText(message)); });
        client.SetStateCallback([this](State state) { states.push_back(state); });
        client.SetLogCallback([this](CInterProcCommBase::LogLevel, std::string_view text) {
            if (std::this_thread::get_id() == mainThread)
                lastLine = text;
        });
        client.SetPipeName(name);
    }

    void Connect()
    {
        server.emplace(name);
        client.Tick();
        ASSERT_TRUE(server->Accept());
    }

    bool TickUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 20'000 && !done(); ++i) {
            client.Tick();
            platform::SleepMs(1);
        }
        return done();
    }

    platform::ManualClock clock;
    const std::thread::id mainThread = std::this_thread::get_id();
    const std::string name = PipeServer::UniqueName();
    std::vector<std::string> received;
    std::vector<State> states;
    std::string lastLine;
    std::optional<PipeServer> server;
    CInterProcCommClient client;
};

TEST_F(InterProcCommTest, MessagesStayWholeAndInOrder)
{
    client.Tick();
    EXPECT_EQ(lastLine, "Pipe: " + name + " not available\n");
    Connect();
    EXPECT_THAT(states, ElementsAre(State::Connected));

    client.QueueWrite(AsBytes("one"));
    client.QueueWrite(AsBytes("two"));
    EXPECT_FALSE(server->HasMessage());
    client.Tick();
    EXPECT_EQ(server->Receive(), "one");
    EXPECT_EQ(server->Receive(), "two");

    const std::string large(100'000, 'x');
    server->Send("");
    server->Send(large);
    server->Send("last words");
    server.reset();
    ASSERT_TRUE(TickUntil([&] { return received.size() == 2; }));
    EXPECT_THAT(received, ElementsAre(large, "last words"));
}

TEST_F(InterProcCommTest, ReconnectsInRoundsOfThirtySeconds)
{
    Connect();
    server.reset();
    ASSERT_TRUE(TickUntil([&] { return client.GetState() == State::Reconnecting; }));
    client.QueueWrite(AsBytes("kept"));
    clock.AdvanceMs(29'999);
    client.Tick();
    EXPECT_EQ(lastLine, "Try connect the server failed\n");
    clock.AdvanceMs(1);
    client.Tick();
    EXPECT_EQ(lastLine, "Connect the server time out\n");

    client.Tick();
    Connect();
    EXPECT_THAT(states, ElementsAre(State::Connected, State::Lost, State::Connected));
    client.Tick();
    EXPECT_EQ(server->Receive(), "kept");
}

TEST_F(InterProcCommTest, ANewNameStartsANewWorker)
{
    Connect();
    const std::string otherName = PipeServer::UniqueName();
    PipeServer other(otherName);
    client.SetPipeName(otherName);
    client.QueueWrite(AsBytes("hello"));
    client.Tick();
    client.Tick();
    ASSERT_TRUE(other.Accept());
    EXPECT_EQ(other.Receive(), "hello");
    EXPECT_EQ(server->Receive(), "");
}
