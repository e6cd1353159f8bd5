#include "sample/server/WebShopService.h"
#include "sample/server/ZoneTestFixture.h"

#include "game/packets/commerce/DepartmentStorePackets.h"
#include "platform/sockets/Socket.h"
#include "sample/gamedata/SampleGameData.h"

#include <array>
#include <string>

using namespace zone_test;
using sample::WebShopService;
namespace id = sample::id;

namespace {

constexpr int kKeyValue = 4202;
constexpr int kMoney = 370;
constexpr int kSetItem = 367;
constexpr int kWebBagItem = PG_DepartmentStore_LtoC_WebBagItem::kPGId;

class WebShopServiceTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        Start({}, {kKeyValue, kWebBagItem});
        LogIn();
        ListCharacters();
        EnterWorld();
        received.clear();
    }

    /// The session of a type, as the client asks for it before a page opens: the answer's key, value and serial.
    std::array<std::int32_t, 3> AskSession(std::int32_t type, std::int32_t serial)
    {
        const std::size_t before = received[kKeyValue].size();
        Ask(Request(4200, 12, {{4, type}, {8, serial}}), {{kKeyValue, before + 1}});
        const ByteBuffer& answer = received[kKeyValue].back();
        EXPECT_EQ(answer.size(), 16u);
        return {WordAt(answer, 4), WordAt(answer, 8), WordAt(answer, 12)};
    }

    std::string Fields(std::int32_t type, std::int32_t session) const
    {
        return FormatText("role=%d&type=%d&session=%d", zone->State().currentKey, type, session);
    }

    WebShopService::Reply Get(const std::string& target) { return WebShopService::Answer(*zone, "GET", target, ""); }
    WebShopService::Reply Post(const std::string& path, const std::string& form)
    {
        return WebShopService::Answer(*zone, "POST", path, form);
    }

    std::int32_t Runestones() const { return zone->State().items.accountMoney; }
};

// A session is asked for by its type and stays the same once given; the shop and the top-up page each take only
// the player's role with the session of their own types, and refuse any other.
TEST_F(WebShopServiceTest, EachPageTakesOnlyThePlayersOwnSession)
{
    const auto shop = AskSession(2, 7);
    EXPECT_EQ(shop[0], 2);
    EXPECT_GE(shop[1], 100000);
    EXPECT_EQ(shop[2], 7) << "the serial comes back";
    EXPECT_EQ(AskSession(2, 8)[1], shop[1]) << "the same session again";
    const std::int32_t topup = AskSession(1, 9)[1];
    EXPECT_NE(topup, shop[1]);

    const WebShopService::Reply page = Get("/shop?" + Fields(2, shop[1]) + "&world=1&lang=ENUS");
    EXPECT_EQ(page.status, 200);
    for (const char* part :
         {"<title>Web Shop</title>", "Healing Potion x 5", "20 runestones", "Short Sword", ">Buy</button>",
          "id=\"search\"", "<select id=\"kind\"", "game.previewItem", "Runestones: 1000"})
        EXPECT_NE(page.body.find(part), std::string::npos) << part;
    EXPECT_EQ(Get("/topup?" + Fields(1, topup)).status, 200);
    EXPECT_EQ(Get("/loading").status, 200) << "the loading page needs no session";

    const struct {
        const char* what;
        std::string target;
    } refused[] = {
        {"another session", "/shop?" + Fields(2, shop[1] + 1)},
        {"another role", FormatText("/shop?role=%d&type=2&session=%d", zone->State().currentKey + 1, shop[1])},
        {"a type not given", "/shop?" + Fields(3, shop[1])},
        {"the top-up session", "/shop?" + Fields(1, topup)},
        {"the shop's session on the top-up page", "/topup?" + Fields(2, shop[1])},
        {"no session", "/shop?role=1&type=2"},
        {"a session that is no number", "/shop?" + Fields(2, shop[1]) + "x"},
    };
    for (const auto& [what, target] : refused) {
        const WebShopService::Reply reply = Get(target);
        EXPECT_EQ(reply.status, 403) << what;
        EXPECT_EQ(reply.body.find("Buy"), std::string::npos) << what;
    }
    EXPECT_EQ(Get("/other").status, 404);
    EXPECT_EQ(AskSession(2, 10)[1], shop[1]);
    received.clear();
    Send(Request(4200, 12, {{4, 9}, {8, 11}}));
    Step(20);
    EXPECT_TRUE(received[kKeyValue].empty()) << "no session of another type";
}

// A purchase pays from the account and tells the client its balance; the goods wait in the web bag until the client
// asks for it, and then come into the bag with the line that says so. Too few runestones buy nothing, and a top-up
// adds only the amounts that the page offers.
TEST_F(WebShopServiceTest, WhatIsBoughtOnTheWebComesWithTheWebBagAndATopUpAddsRunestones)
{
    const std::int32_t session = AskSession(2, 1)[1];
    const WebShopService::Reply bought = Post("/buy", Fields(2, session) + "&sale=404");
    EXPECT_EQ(bought.status, 303);
    EXPECT_EQ(bought.location, "/shop?" + Fields(2, session) + "&bought=404");
    EXPECT_EQ(Runestones(), 1000 - 120);
    AwaitPackets(kMoney);
    EXPECT_EQ(WordAt(received[kMoney].back(), 12), 880) << "the balance the mall shows";
    EXPECT_NE(Get(bought.location).body.find("Bought Short Sword"), std::string::npos);

    // The first look at the web bag brings its delivery of potions too; then the sword.
    Ask(Request(PG_DepartmentStore_CtoL_WebBagRequest::kPGId, 4), {{kWebBagItem, 2}});
    EXPECT_EQ(WordAt(received[kWebBagItem][0], 4), id::kHealingPotion);
    EXPECT_EQ(WordAt(received[kWebBagItem][1], 4), id::kShortSword);
    EXPECT_EQ(WordAt(received[kWebBagItem][1], 8), 1);
    EXPECT_TRUE(std::ranges::any_of(zone->State().items.body,
                                    [](const ItemFieldStruct& item) { return item.ObjID == id::kShortSword; }));
    received.clear();
    Send(Request(PG_DepartmentStore_CtoL_WebBagRequest::kPGId, 4));
    Step(20);
    EXPECT_TRUE(received[kWebBagItem].empty()) << "the web bag is empty now";

    zone->State().items.accountMoney = 100;
    const WebShopService::Reply shortOf = Post("/buy", Fields(2, session) + "&sale=405");
    EXPECT_EQ(shortOf.location, "/shop?" + Fields(2, session) + "&short=1");
    EXPECT_EQ(Runestones(), 100);
    EXPECT_TRUE(zone->State().trade.webBag.empty());
    EXPECT_EQ(Post("/buy", Fields(2, session + 1) + "&sale=401").status, 403) << "a purchase with another session";
    EXPECT_EQ(Post("/buy", Fields(2, session) + "&sale=101").status, 404) << "the mall's own sale ids are not sold";
    EXPECT_EQ(Get("/buy?" + Fields(2, session) + "&sale=401").status, 404) << "a purchase is a post";
    EXPECT_EQ(Runestones(), 100);

    const std::int32_t topup = AskSession(1, 2)[1];
    const WebShopService::Reply added = Post("/topup", Fields(1, topup) + "&amount=500");
    EXPECT_EQ(added.status, 303);
    EXPECT_EQ(added.location, "/topup?" + Fields(1, topup) + "&added=500");
    EXPECT_EQ(Runestones(), 600);
    EXPECT_EQ(Post("/topup", Fields(1, topup) + "&amount=7").status, 404);
    EXPECT_EQ(Post("/topup", Fields(2, session) + "&amount=100").status, 403);
    EXPECT_EQ(Runestones(), 600);
}

// Goods that find no room in the bag stay in the web bag, and come once there is room.
TEST_F(WebShopServiceTest, GoodsThatFindNoRoomStayInTheWebBag)
{
    Ask(Request(PG_DepartmentStore_CtoL_WebBagRequest::kPGId, 4), {{kWebBagItem, 1}});
    const std::int32_t session = AskSession(2, 1)[1];
    ASSERT_EQ(Post("/buy", Fields(2, session) + "&sale=404").status, 303);
    auto& body = zone->State().items.body;
    const auto saved = body;
    for (std::size_t slot = sample::ZoneItems::kBagFirst; slot < sample::ZoneItems::kBodyCount; ++slot)
        if (body[slot].ObjID == 0)
            body[slot].ObjID = id::kOakStaff;
    received.clear();
    Send(Request(PG_DepartmentStore_CtoL_WebBagRequest::kPGId, 4));
    Step(20);
    EXPECT_TRUE(received[kWebBagItem].empty());
    EXPECT_EQ(zone->State().trade.webBag.size(), 1u);
    body = saved;
    Ask(Request(PG_DepartmentStore_CtoL_WebBagRequest::kPGId, 4), {{kWebBagItem, 1}});
    EXPECT_EQ(WordAt(received[kWebBagItem][0], 4), id::kShortSword);
    EXPECT_TRUE(zone->State().trade.webBag.empty());
}

// Over its socket the service answers a browser's request whole, a form's post after its body has come, and a
// request that announces too long a body with a refusal.
TEST_F(WebShopServiceTest, ItAnswersOverHttp)
{
    WebShopService service;
    EXPECT_NE(service.BootSettings().find(FormatText("ZShopURL=http://127.0.0.1:%d/shop?role=[$ROLEDBID]&world="
                                                     "[$WORLDID]&type=[$SESSIONTYPE]&session=[$SESSIONID]",
                                                     service.Port())),
              std::string::npos);
    EXPECT_NE(service.BootSettings().find("EnableZShop=1\n"), std::string::npos);
    const std::int32_t session = AskSession(2, 1)[1];
    const auto exchange = [&](const std::string& request) {
        platform::Socket socket = platform::Socket::OpenTcp();
        EXPECT_TRUE(socket.Connect({platform::kLoopbackAddress, static_cast<std::uint16_t>(service.Port())}));
        EXPECT_TRUE(socket.SetNonBlocking(true));
        // The post's head and body come apart, as a browser may send them.
        const std::size_t split = request.find("\r\n\r\n") + 4;
        socket.Send({reinterpret_cast<const std::uint8_t*>(request.data()), split});
        for (int turn = 0; turn < 20; ++turn) {
            service.Poll(*zone);
            platform::SleepMs(1);
        }
        socket.Send({reinterpret_cast<const std::uint8_t*>(request.data()) + split, request.size() - split});
        std::string response;
        std::array<std::uint8_t, 4096> piece{};
        for (int turn = 0; turn < 2000; ++turn) {
            service.Poll(*zone);
            const auto got = socket.Receive(piece);
            if (got && *got == 0)
                break;
            if (got)
                response.append(reinterpret_cast<const char*>(piece.data()), *got);
            platform::SleepMs(1);
        }
        return response;
    };
    const std::string loading = exchange("GET /loading HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const std::string body = WebShopService::Answer(*zone, "GET", "/loading", "").body;
    EXPECT_EQ(loading, FormatText("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: %d\r\n"
                                  "Cache-Control: no-store\r\nConnection: close\r\n\r\n%s",
                                  static_cast<int>(body.size()), body));
    const std::string form = Fields(2, session) + "&sale=401";
    const std::string bought =
        exchange(FormatText("POST /buy HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded"
                            "\r\ncontent-length: %d\r\n\r\n%s",
                            static_cast<int>(form.size()), form));
    EXPECT_EQ(bought.substr(0, bought.find("\r\n")), "HTTP/1.1 303 See Other");
    EXPECT_NE(bought.find("\r\nLocation: /shop?" + Fields(2, session) + "&bought=401\r\n"), std::string::npos);
    EXPECT_EQ(zone->State().trade.webBag.size(), 1u);
    const std::string tooLong =
        exchange("POST /buy HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 99999\r\n\r\nrole=1");
    EXPECT_EQ(tooLong.substr(0, tooLong.find("\r\n")), "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(zone->State().trade.webBag.size(), 1u);
    EXPECT_EQ(service.Requests().size(), 2u) << "the refused request is not counted as one that was answered";
}

} // namespace
