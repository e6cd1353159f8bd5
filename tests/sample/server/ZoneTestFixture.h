#pragma once

#include "sample/server/ZoneScript.h"

#include "net/session/CliNetTavik.h"
#include "support/session/LoopbackTest.h"
#include "util/Format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// The zone's servers with a client that logs in and enters the world, for the tests of the zone's features.
namespace zone_test {

using sample::ZoneScript;
using testing::ElementsAre;

/// Every id that the zone's servers send in the tests, and that the client is made to listen for.
inline constexpr int kHeard[] = {10,  11,  12,  14,  20,  21,  23,  44,  151, 200, 205, 206,  208,  212,  218, 220,
                                 222, 355, 357, 360, 362, 367, 369, 370, 372, 376, 380, 401,  403,  411,  421, 422,
                                 425, 428, 431, 432, 471, 472, 556, 557, 558, 562, 563, 566,  568,  569,  573, 574,
                                 575, 700, 704, 706, 708, 709, 710, 712, 882, 932, 935, 2350, 2352, 2353, 2355};

inline ByteBuffer Request(std::int32_t id, std::size_t size,
                          std::initializer_list<std::pair<std::size_t, std::int32_t>> words = {})
{
    ByteBuffer packet(size);
    std::memcpy(packet.data(), &id, 4);
    for (const auto& [offset, value] : words)
        std::memcpy(packet.data() + offset, &value, 4);
    return packet;
}

inline std::int32_t WordAt(const ByteBuffer& bytes, std::size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

/// A record that the zone sent, whole.
template <class Record>
Record Read(const ByteBuffer& bytes)
{
    Record record{};
    EXPECT_EQ(bytes.size(), sizeof record);
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof record));
    return record;
}

template <class Record>
ByteBuffer Bytes(const Record& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return {bytes, bytes + sizeof record};
}

/// A request with every byte zero but its id.
template <class Record>
Record New()
{
    Record record{};
    record.PGId = Record::kPGId;
    return record;
}

inline float FloatAt(const ByteBuffer& bytes, std::size_t offset)
{
    float value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class ZoneScriptTest : public LoopbackTest {
protected:
    /// `quiet` are ids that the client hears too, kept only in `received` and `order`, so that the zone's entry
    /// reads as before.
    void Start(sample::ZoneOptions options = {}, std::initializer_list<int> quiet = {})
    {
        for (const int id : quiet)
            manager.RegOnSrvPacketFunction(id, [this, id](int, ByteView packet) {
                order.push_back(id);
                received[id].emplace_back(packet.begin(), packet.end());
            });
        if (options.characters.empty())
            options.characters = {"Aria"};
        zone.emplace(server, std::move(options));
        manager.RegOnLoginFunction([this](std::string_view) { events.push_back("login"); });
        manager.RegOnLogoutFunction([this] { events.push_back("logout"); });
        manager.RegOnLoginFailedFunction(
            [this](SYSLogFailedENUM reason) { events.push_back(FormatText("failed %d", reason)); });
        manager.RegOnServerConnectFunction(
            [this](int id, std::string_view name) { events.push_back(FormatText("up %d %s", id, name)); });
        manager.RegOnServerDisconnectFunction([this](int id) { events.push_back(FormatText("down %d", id)); });
        for (const int id : kHeard)
            manager.RegOnSrvPacketFunction(id, [this, id](int serverId, ByteView packet) {
                events.push_back(FormatText("%d from %d", id, serverId));
                received[id].emplace_back(packet.begin(), packet.end());
            });
        manager.Init();
    }

    void Step(std::uint32_t milliseconds = 1)
    {
        TakeTurn(milliseconds);
        zone->Step(platform::TickMs());
    }

    std::vector<std::string> Await(std::size_t count, std::uint32_t turnMs = 1)
    {
        TakeTurnsUntil([&] { Step(turnMs); }, [&] { return events.size() >= count; });
        return std::exchange(events, {});
    }

    /// Until that many packets of the id have come; the NPCs' walks may come between them.
    void AwaitPackets(int id, std::size_t count = 1)
    {
        TakeTurnsUntil([&] { Step(); }, [&] { return received[id].size() >= count; });
    }

    void Send(const ByteBuffer& request) { manager.SendToSrv(ZoneScript::kZoneServerId, request); }

    /// Sends a request and waits for the packets of the given ids to come, in any order with others.
    void Ask(const ByteBuffer& request, std::initializer_list<std::pair<int, std::size_t>> awaited)
    {
        Send(request);
        for (const auto& [packetId, count] : awaited)
            AwaitPackets(packetId, count);
    }

    /// A line said in the say channel, which the zone echoes before any answer.
    void Say(std::string_view line, std::initializer_list<std::pair<int, std::size_t>> awaited)
    {
        ByteBuffer say = Request(151, 604, {{88, static_cast<std::int32_t>(line.size() + 1)}});
        std::memcpy(say.data() + 92, line.data(), line.size());
        Ask(say, awaited);
    }

    /// The player's client reports it `apart` along x from the unit, by default a step off, within reach of talk and
    /// of a blow, and the zone has it there.
    void StandBy(std::int32_t gItemId, float apart = 10.0f)
    {
        const sample::ZoneUnit* unit = zone->FindUnit(gItemId);
        ASSERT_NE(unit, nullptr);
        const float x = unit->x + apart;
        ByteBuffer move = Request(24, 40);
        for (const auto& [offset, value] : {std::pair(8, x), std::pair(12, unit->y), std::pair(16, unit->z)})
            std::memcpy(move.data() + offset, &value, 4);
        Send(move);
        TakeTurnsUntil([&] { Step(); }, [&] { return std::abs(zone->Player().x - x) < 0.01f; });
    }

    /// Talks to an NPC: its speak frame has words of its own and exactly these options, and choosing the one at
    /// `option` opens the window whose packet is `opens`.
    void TalkOpens(std::int32_t npc, const std::vector<std::string>& options, std::int32_t option, int opens)
    {
        received.clear();
        Ask(Request(565, 8, {{4, npc}}), {{566, 1}, {568, 1}});
        // 566 {npc, no quest list, the options, the text's size}, its text, then each option: icon 0, size, text.
        const ByteBuffer& dialog = received[566][0];
        EXPECT_EQ(WordAt(dialog, 4), npc);
        ASSERT_EQ(WordAt(dialog, 12), static_cast<std::int32_t>(options.size())) << npc;
        const auto textSize = static_cast<std::size_t>(WordAt(dialog, 16));
        EXPECT_GT(std::string(reinterpret_cast<const char*>(dialog.data()) + 20).size(), 20u) << "words of their own";
        std::size_t at = 20 + textSize;
        for (const std::string& text : options) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(dialog.data()) + at + 8), text);
            at += 8 + static_cast<std::size_t>(WordAt(dialog, at + 4));
        }
        Ask(Request(567, 8, {{4, option}}), {{opens, 1}});
    }

    void LogIn(std::string_view password = "pw")
    {
        manager.Connect(server.kHost, server.Port(sample::Service::Switch), "sample", password, "MAC", false);
        ASSERT_THAT(Await(4), ElementsAre("login", "up 1 Master", "200 from 1", "222 from 1"));
    }

    void ListCharacters()
    {
        manager.SendToSrv(ZoneScript::kMasterServerId, Request(223, 72));
        ASSERT_THAT(Await(2), ElementsAre("205 from 1", "206 from 1"));
    }

    /// The units that stand in the zone once the client has arrived: two wolves and Greymaw, the villager, the elder,
    /// the merchant, the banker, the auctioneer, the lottery keeper, the ferryman, the salvager, the scribe, the herb
    /// patch and the hidden watcher.
    static constexpr std::size_t kZoneUnits = 14;

    /// Into the zone with the chat server, which comes up with it and names itself; Alda and Brann stand beside the
    /// zone's own units, and `units` come into view in all.
    void EnterWorldWithTheChatServer(std::size_t units = kZoneUnits + 2)
    {
        manager.SendToSrv(ZoneScript::kMasterServerId, Request(215, 76, {{4, 101}}));
        ASSERT_THAT(Await(4), testing::ElementsAre("218 from 1", "up 2 Zone", "10 from 2", "up 3 Chat"));
        for (std::int32_t type = 0; type < 14; ++type)
            Send(Request(933, 8, {{4, type}}));
        std::vector<std::string> expected(14, "935 from 2");
        for (const char* entry : {"12 from 2", "11 from 2", "14 from 2", "44 from 2", "20 from 2"})
            expected.emplace_back(entry);
        ASSERT_EQ(Await(expected.size()), expected);
        Send(Request(45, 4));
        ASSERT_EQ(Await(units), std::vector<std::string>(units, "20 from 2"));
    }

    /// Into the zone, where the player is shown before the client's arrival and `units` others after it.
    void EnterWorld(std::size_t units = kZoneUnits, std::int32_t key = 101)
    {
        manager.SendToSrv(ZoneScript::kMasterServerId, Request(215, 76, {{4, key}}));
        ASSERT_THAT(Await(3), ElementsAre("218 from 1", "up 2 Zone", "10 from 2"));
        for (std::int32_t type = 0; type < 14; ++type)
            manager.SendToSrv(ZoneScript::kZoneServerId, Request(933, 8, {{4, type}}));
        std::vector<std::string> expected(14, "935 from 2");
        for (const char* entry : {"12 from 2", "11 from 2", "14 from 2", "44 from 2", "20 from 2"})
            expected.emplace_back(entry);
        ASSERT_EQ(Await(expected.size()), expected);
        manager.SendToSrv(ZoneScript::kZoneServerId, Request(45, 4));
        ASSERT_EQ(Await(units), std::vector<std::string>(units, "20 from 2"));
    }

    CliNetTavik manager;
    std::optional<ZoneScript> zone;
    std::map<int, std::vector<ByteBuffer>> received;
    /// The quiet ids in the order in which they came.
    std::vector<int> order;
};

} // namespace zone_test
