#include "TradeFixture.h"

#include "game/packets/commerce/DepartmentStore.h"
#include "game/packets/login/Login.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/windows/commerce/ItemMallData.h"
#include "game/windows/commerce/MerchantFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/role/SocialBlock.h"
#include "platform/files/FileSystem.h"
#include "platform/services/TicketPlatform.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "util/BlockPacking.h"
#include "util/Format.h"
#include "util/Schedular.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kPotion = sample::id::kHealingPotion;
constexpr std::int32_t kSword = sample::id::kShortSword;
constexpr std::int32_t kPelt = sample::id::kWolfPelt;
/// Server time of the tests: the start of day 19676 since 1970, which is day kToday since 1900.
constexpr std::int32_t kNow = 19676 * 86400;
constexpr float kToday = 25567.0f + 19676.0f;

sample::GameDataSet MallData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"SYS_ACCOUNT_BUY_SUCCEEDED", "bought"},
             {"SYS_ACCOUNT_ERR_1", "err1"},
             {"SYS_ACCOUNT_ERR_2", "err2"},
             {"SYS_ACCOUNT_ERR_3", "err3"},
             {"SYS_ACCOUNT_ERR_6", "err6"},
             {"SYS_LOGIN_PASSWORLD_FAIL", "wrong password"},
             {"SYS_ACCOUNT_ERR_5", "sold out"},
             {"SYS_ACCOUNT_ERR_7", "no such player"},
             {"SYS_ACCOUNT_ERR1_1", "short of account money"},
             {"SYS_ACCOUNT_ERR1_2", "short of bonus money"},
             {"SYS_ACCOUNT_ERR1_3", "short of tokens"},
             {"SYS_ITEMMALL_BAGFULL", "bag full"},
             {"IMF_BAGFULL_ITEMFAIL", "%d not bought"},
             {"ITEMMALL_MAILNAME_ERROR", "not to yourself"},
             {"SYS_GIVE_ITEM", "got <ITEM>"},
             {"SYS_GIVE_ITEMS", "got <ITEMCOUNT> <ITEM>"},
             {"SYS_ITEM_NOT_FIND", "not found"},
             {"SYS_RUNE_IN_OK", "%d deposited"},
             {"ITEMEXCHANGE_OK", "exchanged"},
             {"IMF_STR_AMOUNT", "Amount"},
             {"IMF_STR_BONUS", "+%d bonus"},
             {"ITEMMALL_TEXT_7", "%d in stock, %d left"},
             {"ITEMMALL_TEXT_2", "%d left, %d sold of %d"},
         })
        data.SetString(key, text);
    return data;
}

std::int32_t Int(const ByteBuffer& bytes, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

/// The blob of client data kind `type` that the uploads (packet 936) carried, unpacked.
std::optional<ByteBuffer> Uploaded(const std::vector<ByteBuffer>& packets, std::int32_t type)
{
    ByteBuffer blob;
    for (const ByteBuffer& packet : packets) {
        if (packet.size() < 16 || Int(packet, 4) != type)
            continue;
        const auto length = static_cast<std::size_t>(Int(packet, 12));
        blob.insert(blob.end(), packet.begin() + 16, packet.begin() + 16 + static_cast<std::ptrdiff_t>(length));
    }
    return UnpackClientDataBlob(blob);
}

ItemMallItem Entry(std::int32_t saleId, std::int32_t objectId, std::int32_t main, std::int32_t sub, std::int32_t subsub)
{
    ItemMallItem entry;
    std::memset(&entry, 0, sizeof entry);
    entry.saleId = saleId;
    entry.mainType = main;
    entry.subType = sub;
    entry.subSubType = subsub;
    entry.item.ObjID = objectId;
    entry.item.Count = 1;
    entry.accountPrice = 10;
    return entry;
}

ByteBuffer WithHead(std::int32_t id, std::int32_t count, ByteView body)
{
    ByteBuffer bytes(8);
    std::memcpy(bytes.data(), &id, 4);
    std::memcpy(bytes.data() + 4, &count, 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

ByteBuffer Packed(std::int32_t id, std::int32_t count, ByteView unpacked)
{
    const ByteBuffer packed = PackBuffer(unpacked);
    ByteBuffer bytes = WithHead(id, count, {});
    const std::int32_t size = static_cast<std::int32_t>(packed.size());
    bytes.resize(12);
    std::memcpy(bytes.data() + 8, &size, 4);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

/// The store platform with an overlay, as a test sees it.
class OverlayPlatform final : public platform::TicketPlatform {
public:
    bool Init() override { return true; }
    void Shutdown() override {}
    bool IsRunning() const override { return true; }
    bool IsOverlayEnabled() const override { return overlay; }
    bool OpenOverlayWebPage(std::string_view address) override
    {
        opened.emplace_back(address);
        return true;
    }
    std::vector<std::string> opened;
    bool overlay = true;
};

/// Lets a test name the realms that the login window connects to, as the server list would.
struct RealmList : CNetCli_Login {
    static std::vector<RealmEntry>& Realms() { return s_realms; }
};

/// The desktop's handler of web addresses for the time of a test: a script first on the search path that writes
/// down each address it is given.
class DesktopBrowser {
public:
    explicit DesktopBrowser(const TempFolder& folder)
        : m_folder(folder), m_opened(folder.Path("opened.txt")),
          m_handler(folder.Write("handlers/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_opened + "'\n"))
    {
        std::filesystem::permissions(m_handler, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        m_path = path ? path : "/usr/bin:/bin";
        setenv("PATH", (folder.Path("handlers") + ":" + m_path).c_str(), 1);
    }
    ~DesktopBrowser() { setenv("PATH", m_path.c_str(), 1); }

    /// The addresses handed over so far, once `count` of them have come or a few seconds have gone.
    std::vector<std::string> Opened(std::size_t count) const
    {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 300; ++attempt) {
            lines.clear();
            std::string text = m_folder.ReadText("opened.txt");
            for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1))
                lines.push_back(text.substr(0, end));
            if (lines.size() >= count)
                break;
            platform::SleepMs(10);
        }
        return lines;
    }

private:
    const TempFolder& m_folder;
    std::string m_opened;
    std::string m_handler;
    std::string m_path;
};

class ItemMallTest : public TradeFixture {
protected:
    ItemMallTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CMerchantFrame>,
                        &MakeInterfaceWindow<CGuildFrame>},
                       "ITEMMALL_ITEM_OK ITEMMALL_LOADING ITEMMALL_PLAYER_NOTFAND ITEMMALL_MAILNAME_ERROR "
                       "ITEMMALL_MESSAGELIST_UPDATE ITEMMALL_INFO_UPDATE IMF_FILTER_UPDATE IMF_ITEM_UPDATE "
                       "IM_UPDATE_LIST GAMEBAR_ITEM_CHANGED GAMEBAR_RESULT_OK GAMEBAR_RESULT_FAILED WEBFRAM_URL "
                       "WEBFRAME_SET_LOADINGURL WEBFRAM_SHOW WARNING_MESSAGE CHAT_MSG_SYSTEM CHAT_MSG_SYSTEM_GET",
                       MallData())
    {
        NetCli_DepartmentStoreChild::Init();
        mall = CMerchantFrame::GetInstance();
        data = &mall->Data();
        game.SetServerTime(kNow, 0);
        game.SetPassword("hunter2");
        CNetGlobal::GetPlayerRole().Store().AccountMoney = 100;
    }
    ~ItemMallTest() override
    {
        NetCli_DepartmentStore::SetWebBagPolling(false);
        NetCli_DepartmentStore::_Release();
    }

    static void Types(std::vector<std::int32_t> values)
    {
        const ByteView body(reinterpret_cast<const std::uint8_t*>(values.data()), values.size() * 4);
        Deliver(WithHead(2204, static_cast<std::int32_t>(values.size()), body));
    }
    static void Items(const std::vector<ItemMallItem>& items)
    {
        const ByteView body(reinterpret_cast<const std::uint8_t*>(items.data()), items.size() * sizeof(ItemMallItem));
        Deliver(WithHead(2207, static_cast<std::int32_t>(items.size()), body));
    }
    /// One type, 3, whose entries are the given ones; the full reload of the second mall files them.
    void Catalogue(const std::vector<ItemMallItem>& items)
    {
        Call("CIMF_OpenMall2()");
        Types({3});
        Items(items);
        Heard();
    }
    static void Result(std::int32_t id, std::int32_t value)
    {
        ByteBuffer bytes(8);
        std::memcpy(bytes.data(), &id, 4);
        std::memcpy(bytes.data() + 4, &value, 4);
        Deliver(bytes);
    }

    /// The list of features that the country turns off, which also says how many there are.
    void DisabledTags(std::string_view tags)
    {
        platform::CreateFolders(folder.Path() + "/data");
        platform::ReplaceFile(folder.Path() + "/data/DisableTag_ENUS.Ini", tags);
        ASSERT_TRUE(folder.Load());
    }
    /// The server's answer to the last web-session request, with the session `value`; then the page's delay.
    void AnswerSession(std::int32_t value)
    {
        const std::vector<ByteBuffer> asked = Received(4200);
        ASSERT_FALSE(asked.empty());
        // 4202 = 0x106A: the key asked for, its value and the request's serial.
        ByteBuffer answer = Hex("6A100000");
        answer.insert(answer.end(), asked.back().begin() + 4, asked.back().begin() + 8);
        answer.resize(12);
        std::memcpy(answer.data() + 8, &value, 4);
        answer.insert(answer.end(), asked.back().begin() + 8, asked.back().begin() + 12);
        Deliver(answer);
        link->clock.AdvanceMs(CMerchantFrame::kOpenDelayMs);
        mall->Update(0.0f);
    }

    CMerchantFrame* mall = nullptr;
    ItemMallData* data = nullptr;
};

TEST_F(ItemMallTest, APurchaseAndAGiftGoOutInTheirRecordsWithThePasswordAsTyped)
{
    const LogCapture log;
    // With the debug switch on, as a tester would run: still no line may hold the password.
    ASSERT_TRUE(platform::ReplaceFile("SkalDev.ini", "[Server]\nDebugMsg=1\n"));
    game.LoadClientIni("SkalDev.ini");
    ASSERT_TRUE(game.IsDebugMsgEnabled());
    Link();
    ItemMallItem sword = Entry(77, kSword, 3, 0, 0);
    sword.item.Inherent[0] = 5; // a word among the eight: a gift of it is one item
    ItemMallItem potions = Entry(78, kPotion, 3, 0, 0);
    potions.item.Count = 5;
    Catalogue({sword, potions});
    BagItem(0) = MakeItem(kPelt, 1, 1);

    Call("CIMF_ShoppingBuy(78, 1)");
    const std::vector<ByteBuffer> buys = Received(2208);
    ASSERT_THAT(buys, SizeIs(1));
    // id 2208, sale id 78, count 5, bag position 1, then "hunter2" in 32 bytes.
    ByteBuffer expected{0xA0, 0x08, 0, 0, 78, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0};
    for (const char c : std::string_view("hunter2"))
        expected.push_back(static_cast<std::uint8_t>(c));
    expected.resize(48, 0);
    EXPECT_EQ(buys[0], expected);
    EXPECT_EQ(BagItem(1).PendingMark, CItemClipboard::kLockHeld) << "the place is kept for the item";

    Result(2212, 0);
    EXPECT_EQ(BagItem(1).PendingMark, 0);
    EXPECT_EQ(data->FindItem(78)->soldToPlayer, 1);
    EXPECT_THAT(Heard(), testing::HasSubstr("ITEMMALL_ITEM_OK|true;"));
    EXPECT_EQ(data->GetPasswordCopy(), "") << "wiped when the series ended";
    EXPECT_FLOAT_EQ(mall->GetClientDataSaveDelay(), CMerchantFrame::kPurchaseSaveSeconds);

    Call("CIMF_MailGift(77, 'Elder Maren', 'For you', 'Enjoy')");
    const std::vector<ByteBuffer> gifts = Received(2226);
    ASSERT_THAT(gifts, SizeIs(1));
    const ByteBuffer& gift = gifts[0];
    // id 2226, sale id 77, count 1 (the sword carries an ability); the password in 32 bytes at 12, the value 0 at
    // 44, the recipient at 48, the title at 80 and the text at 112 in 2048 bytes; every other byte zero.
    ByteBuffer expectedGift{0xB2, 0x08, 0, 0, 77, 0, 0, 0, 1, 0, 0, 0};
    expectedGift.resize(2160, 0);
    for (const auto& [offset, text] : {std::pair<std::size_t, std::string_view>{12, "hunter2"},
                                       {48, "Elder Maren"},
                                       {80, "For you"},
                                       {112, "Enjoy"}})
        std::copy(text.begin(), text.end(), expectedGift.begin() + static_cast<std::ptrdiff_t>(offset));
    EXPECT_EQ(gift, expectedGift);
    Deliver(ByteBuffer(gift.begin(), gift.begin() + 20)); // a damaged copy is dropped with its id and size only
    EXPECT_FALSE(log.Contains("hunter2")) << "no line holds the password";
}

TEST_F(ItemMallTest, AnExchangeTextFillsItsFieldWithoutAZeroAndTheSecondTextGoesFirst)
{
    Link();
    const std::string sixty(60, 'x');
    Call("ItemExchangeRequest('" + sixty + "', 'SAMPLE')");
    const std::vector<ByteBuffer> sent = Received(2218);
    ASSERT_THAT(sent, SizeIs(1));
    ASSERT_EQ(sent[0].size(), 104u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0][4])), "SAMPLE");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0][54]), 50), std::string(50, 'x'));
}

TEST_F(ItemMallTest, SaleTypesTakeTheLowByteAndTheFirstIsAskedFor)
{
    Link();
    Call("ItemMallFrame_Open()");
    Types({0x100, 0x205});
    ASSERT_THAT(data->GetShopTypes(), SizeIs(1));
    EXPECT_EQ(data->GetShopTypes()[0].code, 5 << 16);
    const std::vector<ByteBuffer> asked = Received(2205);
    ASSERT_THAT(asked, SizeIs(1));
    EXPECT_EQ(Int(asked[0], 4), 5);
    EXPECT_THAT(Received(2202), SizeIs(1));
}

TEST_F(ItemMallTest, CountsAndPackedSizesBeyondThePacketAreDropped)
{
    Call("CIMF_OpenMall2()");
    Types({3});
    const ItemMallItem entry = Entry(5, kPotion, 3, 0, 0);
    ByteBuffer claimsFive = WithHead(2207, 5, {reinterpret_cast<const std::uint8_t*>(&entry), 4});
    Deliver(claimsFive);
    Deliver(WithHead(2204, 0x7fffffff, {}));
    // 2230 that claims a million packed bytes in 20.
    ByteBuffer million = WithHead(2230, 40, {});
    million.resize(20);
    const std::int32_t size = 1000000;
    std::memcpy(million.data() + 8, &size, 4);
    Deliver(million);
    const std::int32_t negative = -1;
    std::memcpy(million.data() + 8, &negative, 4);
    Deliver(million);
    EXPECT_EQ(data->FindItem(5), nullptr);
    EXPECT_THAT(data->GetShopTypes(), SizeIs(1)) << "the damaged list left the types as they were";

    // A sound packed list: two entries and the unused rest; the count is held to the buffer.
    std::vector<ItemMallItem> entries{Entry(5, kPotion, 3, 0, 0), Entry(6, kSword, 3, 1, 0)};
    Deliver(Packed(2230, 5000,
                   {reinterpret_cast<const std::uint8_t*>(entries.data()), entries.size() * sizeof(ItemMallItem)}));
    ASSERT_NE(data->FindItem(6), nullptr);
    EXPECT_THAT(*data->GetTypeItems(3 << 16), SizeIs(2));

    const char texts[] = "first\0second\0third";
    Deliver(Packed(2225, 2, {reinterpret_cast<const std::uint8_t*>(texts), sizeof texts}));
    EXPECT_THAT(data->GetMessages(), ElementsAre("first", "second"));
    EXPECT_EQ(Call("CIMF_GetMessage(1), CIMF_GetMessage(2), CIMF_GetMessage(-1)"), "second nil nil");
    Deliver(Packed(2225, 9, {reinterpret_cast<const std::uint8_t*>(texts), sizeof texts - 1}));
    EXPECT_THAT(data->GetMessages(), ElementsAre("first", "second", "third")) << "the last ends with the bytes";
}

TEST_F(ItemMallTest, EntriesAreFiledUnderTheirCodeAndTheCodesAboveIt)
{
    Catalogue({Entry(1, kPotion, 3, 2, 1), Entry(2, kSword, 3, -1, -1), Entry(3, kPelt, 3, 0, 1)});
    const auto ids = [this](std::int32_t code) {
        std::vector<std::int32_t> result;
        if (const std::vector<ItemMallItem*>* list = data->GetTypeItems(code))
            for (const ItemMallItem* item : *list)
                result.push_back(item->saleId);
        return result;
    };
    EXPECT_THAT(ids(mall_code::Make(3, 2, 1)), ElementsAre(1));
    EXPECT_THAT(ids(mall_code::Make(3, 2, 0)), ElementsAre(1));
    EXPECT_THAT(ids(mall_code::Make(3, 0, 0)), testing::UnorderedElementsAre(1, 2, 3));
    MallItemList& account = *data->GetFilterList(ItemMallData::kAccountList);
    EXPECT_THAT(account.Node(mall_code::Make(3, 0, 0)).children,
                testing::UnorderedElementsAre(mall_code::Make(3, 2, 0), mall_code::Make(3, 0, 1)))
        << "a code with sub 0 makes its main node no child of itself";
    EXPECT_THAT(account.Node(mall_code::Make(3, 2, 0)).children, ElementsAre(mall_code::Make(3, 2, 1)));
    EXPECT_THAT(account.Node(mall_code::Make(3, 2, 1)).items, ElementsAre(1));

    Call("CIMF_SelectType(3)");
    EXPECT_EQ(Call("CIMF_GetFilterNums()"), "1");
    EXPECT_EQ(Call("CIMF_GetFilterInfo(1)"), "196608 Specials 3 3 0 0 true");
    EXPECT_EQ(Call("CIMF_GetFilterInfo(2)"), "-1  0 255 255 255 false");
    Heard();
    Call("CIMF_SelectFilterIndex(196608, 1)");
    EXPECT_EQ(Call("CIMF_GetFilterNums()"), "3") << "expanded, its children show";
    EXPECT_EQ(Heard(), "IMF_FILTER_UPDATE|nil;IMF_ITEM_UPDATE|nil;");
    Call("CIMF_SelectFilterIndex(196608, 1)");
    EXPECT_EQ(Heard(), "IMF_FILTER_UPDATE|nil;") << "the same filter twice changes no items";
    Call("CIMF_SelectFilterIndex(12345, 1)");
    EXPECT_EQ(account.Find(12345), nullptr) << "a script's code makes no node";
    Call("CIMF_SelectType(1)");
    Call("CIMF_SelectFilterIndex(-1, 0)");
    EXPECT_EQ(data->GetCurrentFilter(), mall_code::kNewItems);
    EXPECT_THAT(data->GetVisibleFilters(), testing::Not(testing::Contains(mall_code::kNewItems)));
}

TEST_F(ItemMallTest, MarksFollowTheSalePeriodAndTheStock)
{
    struct Case {
        const char* what;
        float start;
        float end;
        std::int32_t limit;
        std::int32_t tokenPrice;
        ItemMallMark mark;
    };
    const Case cases[] = {
        {"started 14 days ago", kToday - 14, kToday + 1000, 0, 0, ItemMallMark::None},
        {"started 13 days ago", kToday - 13, kToday + 1000, 0, 0, ItemMallMark::New},
        {"starts in two days", kToday + 2, kToday + 1000, 0, 0, ItemMallMark::None},
        {"starts in five hours", kToday + 5.0f / 24, kToday + 1000, 0, 0, ItemMallMark::New},
        {"token-priced", kToday, kToday + 1000, 0, 5, ItemMallMark::None},
        {"ends in 400 days", kToday - 100, kToday + 400, 0, 0, ItemMallMark::None},
        {"limited, ends in 10 days", kToday - 100, kToday + 10, 20, 0, ItemMallMark::TimeLimited},
        {"limited", 0, 0, 20, 0, ItemMallMark::LimitedStock},
        {"a start without an end", kToday - 100, 0, 0, 0, ItemMallMark::TimeLimited},
    };
    // Ten better sellers take the top sellers' marks.
    std::vector<ItemMallItem> entries;
    for (std::int32_t i = 0; i < 10; ++i) {
        entries.push_back(Entry(100 + i, kPotion, 3, 0, 0));
        entries.back().soldToPlayer = 50;
    }
    for (const Case& c : cases) {
        ItemMallItem entry = Entry(static_cast<std::int32_t>(entries.size()) - 9, kPotion, 3, 0, 0);
        entry.saleStart = c.start;
        entry.saleEnd = c.end;
        entry.limit = c.limit;
        entry.tokenPrice = c.tokenPrice;
        entries.push_back(entry);
    }
    Catalogue(entries);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const ItemMallItem* item = data->FindItem(static_cast<std::int32_t>(i) + 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->mark, static_cast<std::int32_t>(cases[i].mark)) << cases[i].what;
    }

    // Without filter lists (the world was left) an answer is filed into the classic lists only, and marked alike.
    mall->OnLeaveWorld();
    Types({3});
    Call("SetMerchantFilterType(196608)");
    ItemMallItem fresh = Entry(50, kPotion, 3, 0, 0);
    fresh.saleStart = kToday - 1;
    fresh.saleEnd = kToday + 1000;
    Items({fresh});
    ASSERT_NE(data->FindItem(50), nullptr);
    EXPECT_EQ(data->FindItem(50)->mark, static_cast<std::int32_t>(ItemMallMark::New));
    EXPECT_EQ(data->GetFilterList(ItemMallData::kNewList), nullptr);
}

TEST_F(ItemMallTest, AnEntryTellsItsNameStockBonusAndWhetherItIsHot)
{
    ItemMallItem special = Entry(7, kPotion, 3, 0, 0);
    special.item.Count = 2;
    special.limit = 20;
    special.sold = 15;
    special.soldToPlayer = 1;
    special.bonus = 5;
    special.bonusPrice = 4;
    special.saleStart = kToday - 1;
    special.saleEnd = kToday + 2; // two days: not hot by the time, but a fifth of the stock is left
    const std::u16string name = u"Spring Special";
    std::copy(name.begin(), name.end(), special.name);
    ItemMallItem plain = Entry(8, kSword, 3, 0, 0);
    plain.saleEnd = 0; // no end counts as ended in 1970: hot, as written
    Catalogue({special, plain});

    const auto field = [this](int n, int saleId) {
        return Call(FormatText("(select(%d, CIMF_GetItemInfo(0, %d)))", n, saleId));
    };
    EXPECT_EQ(field(2, 7), "Spring Special") << "the name override";
    EXPECT_EQ(field(5, 7), "4") << "time-limited";
    EXPECT_EQ(field(9, 7), "+5 bonus");
    EXPECT_EQ(field(10, 7), "0") << "two days and a fifth of the stock left";
    EXPECT_EQ(field(11, 7), "2");
    EXPECT_EQ(field(12, 7), "10 in stock, 2 left");
    EXPECT_EQ(Call("select(15, CIMF_GetItemInfo(0, 7))"), "2 5");
    EXPECT_EQ(field(10, 8), "1") << "hot";
    EXPECT_EQ(Call("select(15, CIMF_GetItemInfo(0, 999))"), "0 0") << "an id never received";
    EXPECT_EQ(data->FindItem(999), nullptr) << "and it made no record";

    Call("SetMerchantFilterType(196608)");
    EXPECT_EQ(Call("GetMerchantItemNums()"), "2");
    EXPECT_EQ(Call("select(2, GetMerchantItemInfo(1))"), "10 2 Healing Potion false 4 4 15");
    EXPECT_EQ(Call("GetMerchantItemDetail(1, 2)"), "true 4 left, 16 sold of 20");
    EXPECT_EQ(Call("GetMerchantItemDetail(2, 2)"), "false ");
    EXPECT_EQ(Call("GetMerchantItemInfo(3)"), "");
}

TEST_F(ItemMallTest, TopSellersRankBySalesAndKeepTheirArrivalOrderOnTies)
{
    std::vector<ItemMallItem> entries;
    for (const std::int32_t sold : {3, 9, 3, 12, 0}) {
        entries.push_back(Entry(static_cast<std::int32_t>(entries.size()) + 1, kPotion, 3, 0, 0));
        entries.back().soldToPlayer = sold;
    }
    Catalogue(entries);
    EXPECT_EQ(Call("CIMF_GetTopItem(1), CIMF_GetTopItem(2), CIMF_GetTopItem(3), CIMF_GetTopItem(4), "
                   "CIMF_GetTopItem(5), CIMF_GetTopItem(6), CIMF_GetTopItem(0)"),
              "4 2 1 3 5 0 0");
}

TEST_F(ItemMallTest, SearchIgnoresLetterCaseAndTellsWhenNothingMatches)
{
    Catalogue({Entry(1, kPotion, 3, 0, 0), Entry(2, kSword, 3, 0, 0), Entry(3, 999999, 3, 0, 0)});
    Call("CIMF_SelectType(6)");
    Call("CIMF_SearchItem('POTION')");
    EXPECT_THAT(data->GetFilterList(ItemMallData::kSearchList)->Node(3 << 16).items, ElementsAre(1));
    Call("CIMF_SearchItem('')");
    EXPECT_THAT(data->GetFilterList(ItemMallData::kSearchList)->Node(3 << 16).items, ElementsAre(1, 2))
        << "every entry whose object is known";
    Heard();
    Call("CIMF_SearchItem('dragon')");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|dragon not found;WARNING_MESSAGE|dragon not found;");
}

TEST_F(ItemMallTest, ASeriesStopsWhenTheMoneyRunsOut)
{
    Link();
    Catalogue({Entry(9, kPotion, 3, 0, 0)});
    CNetGlobal::GetPlayerRole().Store().AccountMoney = 25; // two at 10
    Call("CIMF_SelectType(3)");
    Call("CIMF_ShoppingBuy(9, 4)");
    EXPECT_EQ(data->GetSeriesTotal(), 4);
    EXPECT_EQ(data->GetPasswordCopy(), "hunter2");
    for (int answer = 0; answer < 2; ++answer) {
        CNetGlobal::GetPlayerRole().Store().AccountMoney -= 10;
        Result(2212, 0);
    }
    const std::string heard = Heard();
    EXPECT_THAT(heard, testing::HasSubstr("CHAT_MSG_SYSTEM|1: bought (Healing Potion);"));
    EXPECT_THAT(heard, testing::HasSubstr("CHAT_MSG_SYSTEM|2: bought (Healing Potion);"));
    EXPECT_THAT(heard, testing::HasSubstr("WARNING_MESSAGE|short of account money;"));
    EXPECT_THAT(Received(2208), SizeIs(2)) << "no third request";
    EXPECT_EQ(data->GetPasswordCopy(), "");
    EXPECT_EQ(data->GetSeriesTotal(), 0);

    Result(2212, 0);
    EXPECT_EQ(Heard(), "") << "an answer to no request is ignored";

    CNetGlobal::GetPlayerRole().Store().AccountMoney = 1000;
    Call("CIMF_ShoppingBuy(9, 50)");
    EXPECT_EQ(data->GetSeriesTotal(), ItemMallData::kMaxSeries);
    EXPECT_TRUE(data->IsPurchasePending());
    mall->OnLeaveWorld();
    EXPECT_FALSE(data->IsPurchasePending()) << "leaving the world ends the series";
    EXPECT_EQ(data->GetPasswordCopy(), "");
}

TEST_F(ItemMallTest, APurchaseStacksOntoAFreeStackAndAFailedSendLocksNothing)
{
    ItemMallItem potion = Entry(9, kPotion, 3, 0, 0);
    potion.item.Count = 3;
    Catalogue({potion});
    BagItem(0) = MakeItem(kPotion, 98, 1); // full for three more
    BagItem(1) = MakeItem(kPotion, 2, 2);
    BagItem(1).PendingMark = CItemClipboard::kLockHeld;
    BagItem(2) = MakeItem(kPotion, 5, 3);
    EXPECT_EQ(ItemMallData::FindMallBagSlot(potion), 2);
    potion.item.ItemFlags = 0x80;
    EXPECT_EQ(ItemMallData::FindMallBagSlot(potion), 3) << "an item that never stacks takes an empty place";

    Call("MF_ShoppingBuy(1)"); // no zone link
    EXPECT_EQ(Heard(), "ITEMMALL_ITEM_OK|false;");
    EXPECT_EQ(BagItem(2).PendingMark, 0);
    EXPECT_FALSE(data->IsPurchasePending());
}

TEST_F(ItemMallTest, AClassicPurchaseIsRefusedOnlyWhenBothCurrenciesAreShort)
{
    Link();
    ItemMallItem both = Entry(9, kPotion, 3, 0, 0);
    both.accountPrice = 500;
    both.bonusPrice = 50;
    Catalogue({both});
    CNetGlobal::GetPlayerRole().SetValue(44, 0);
    Call("MF_ShoppingBuy(1)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|err1;");
    CNetGlobal::GetPlayerRole().SetValue(44, 60);
    Call("MF_ShoppingBuy(1)");
    EXPECT_THAT(Received(2208), SizeIs(1));
    Result(2212, 1);
    EXPECT_EQ(data->FindItem(9)->sold, 0) << "no limit to be sold out at";
    EXPECT_THAT(Heard(), testing::HasSubstr("WARNING_MESSAGE|sold out;ITEMMALL_ITEM_OK|false;"));
}

TEST_F(ItemMallTest, GiftResultsAndTheirRefusals)
{
    Link();
    Catalogue({Entry(9, kPotion, 3, 0, 0)});
    Call("CIMF_SelectType(3)");
    Heard();
    const CRoleSprite* player = game.GetPlayerSprite();
    std::string own = player ? player->GetName() : "None";
    for (char& c : own)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Call("CIMF_MailGift(9, '" + own + "', 't', 'x')");
    EXPECT_THAT(Received(2226), IsEmpty());
    EXPECT_THAT(Heard(), testing::StartsWith("ITEMMALL_MAILNAME_ERROR|nil;WARNING_MESSAGE|not to yourself;"));

    Call("CIMF_MailGift(9, 'Tam', 't', 'x')");
    ASSERT_THAT(Received(2226), SizeIs(1));
    Result(2229, 1);
    EXPECT_THAT(Heard(), testing::StartsWith("ITEMMALL_PLAYER_NOTFAND|nil;WARNING_MESSAGE|no such "
                                             "player;CHAT_MSG_SYSTEM|no such player;ITEMMALL_ITEM_OK|false;"
                                             "IM_UPDATE_LIST|false;ITEMMALL_LOADING|"));
    Result(2229, 12);
    EXPECT_THAT(Heard(), testing::StartsWith("WARNING_MESSAGE|err1;CHAT_MSG_SYSTEM|err1;ITEMMALL_ITEM_OK|false;"));
    EXPECT_THAT(Received(2223), SizeIs(3)) << "opening and each failure reload the store";
}

TEST_F(ItemMallTest, WebBagItemsExchangesAndDeposits)
{
    Deliver(WithHead(2241, kPotion, {std::array<std::uint8_t, 4>{1, 0, 0, 0}}));
    Deliver(WithHead(2241, kPotion, {std::array<std::uint8_t, 4>{2, 0, 0, 0}}));
    Deliver(WithHead(2241, 424242, {std::array<std::uint8_t, 4>{2, 0, 0, 0}}));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM_GET|got |cFFFFFFFFHealing Potion|r;CHAT_MSG_SYSTEM_GET|got 2 "
                       "|cFFFFFFFFHealing Potion|r;");
    PG_DepartmentStore_LtoC_ItemExchangeResult exchange = NewPacket<PG_DepartmentStore_LtoC_ItemExchangeResult>();
    exchange.result = -4;
    DeliverRecord(exchange);
    EXPECT_EQ(Heard(), "");
    exchange.result = 0;
    DeliverRecord(exchange);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|exchanged;");
    PG_DepartmentStore_LtoC_DepositResult deposit = NewPacket<PG_DepartmentStore_LtoC_DepositResult>();
    deposit.amount = 30;
    DeliverRecord(deposit);
    EXPECT_EQ(Heard(), "") << "no deposit was pending";
    data->SetRuneReloadPending(true);
    DeliverRecord(deposit);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|30 deposited;WARNING_MESSAGE|30 deposited;");
}

TEST_F(ItemMallTest, TheSlotMachineKeepsAHundredWinsAndHoldsNewReelsUntilItStops)
{
    auto reels = NewPacket<PG_DepartmentStore_LtoC_GameBarInfo>();
    for (int i = 0; i < kGameBarPrizes; ++i) {
        reels.itemId[i] = kPotion + i;
        reels.value[i] = i + 1;
    }
    reels.itemId[9] = 999999;
    DeliverRecord(reels);
    EXPECT_EQ(Call("select(2, GetGameBarItemInfo(2))"), "200005 2");
    EXPECT_EQ(Call("GetGameBarItemInfo(10)"), "nil 999999 10") << "an unknown object has no icon";
    EXPECT_EQ(Call("select(2, GetGameBarItemInfo(0))"), "-1 0");

    CNetGlobal::GetPlayerRole().SetValue(CMerchantFrame::kFreeSpinValue, 1);
    Call("GetGameBarStart()");
    Heard();
    auto win = NewPacket<PG_DepartmentStore_LtoC_GameBarResult>();
    win.itemId = kPotion + 3;
    win.value = 4;
    DeliverRecord(win);
    EXPECT_EQ(Heard(), "GAMEBAR_RESULT_OK|3;");
    EXPECT_EQ(data->GetHistory().front().cost, 0) << "a free play";
    reels.itemId[0] = kSword;
    DeliverRecord(reels);
    EXPECT_EQ(data->GetReelIds()[0], kPotion) << "the shown result keeps its reels";
    Call("GameBar_Stoped()");
    EXPECT_EQ(data->GetReelIds()[0], kSword);

    win.itemId = 1;
    for (int i = 0; i < 100; ++i)
        DeliverRecord(win);
    EXPECT_THAT(Heard(), testing::EndsWith("GAMEBAR_RESULT_OK|0;")) << "a prize that is not on the reels";
    EXPECT_EQ(Call("GameBar_GetHistorys()"), "100");
    EXPECT_EQ(data->GetHistory().back().itemId, 1) << "the oldest dropped";
    EXPECT_EQ(Call("GameBar_GetHistory(100)"), "");
    win.failed = 1;
    DeliverRecord(win);
    EXPECT_THAT(Heard(), testing::StartsWith("GAMEBAR_RESULT_FAILED|"));
}

TEST_F(ItemMallTest, TheHistoryBlobReadsWholeEntriesOnly)
{
    const std::int32_t record[4] = {kPotion, 2, kNow, 15};
    ByteBuffer blob(reinterpret_cast<const std::uint8_t*>(record), reinterpret_cast<const std::uint8_t*>(record) + 16);
    blob.push_back(7);
    mall->LoadClientData(CMerchantFrame::kSlotMachineData, static_cast<std::uint32_t>(blob.size()), blob.data());
    ASSERT_THAT(data->GetHistory(), SizeIs(1));
    EXPECT_EQ(data->GetHistory()[0].itemId, kPotion);
    EXPECT_EQ(data->GetHistory()[0].cost, 15);
    ByteBuffer big(1700, 0);
    mall->LoadClientData(CMerchantFrame::kSlotMachineData, static_cast<std::uint32_t>(big.size()), big.data());
    EXPECT_THAT(data->GetHistory(), SizeIs(100));

    const std::int32_t counts[4] = {501, 3, 502, 7};
    mall->LoadClientData(CMerchantFrame::kPurchaseCountsData, 15, reinterpret_cast<const std::uint8_t*>(counts));
    EXPECT_EQ(Call("g_IM2_History[''][501].count, g_IM2_History[''][502]"), "3 nil");
}

TEST_F(ItemMallTest, TheWebBagIsAskedForEveryThreeSecondsWhilePollingIsOn)
{
    Link();
    const auto polls = [this](int seconds) {
        for (int i = 0; i < seconds * 10; ++i) {
            link->clock.AdvanceMs(100);
            CNetGlobal::GetSchedular().RunDue();
        }
        return Received(2231).size();
    };
    EXPECT_EQ(polls(7), 0u);
    platform::NotifyOverlayShown(true);
    EXPECT_EQ(polls(9), 3u);
    platform::NotifyOverlayShown(false);
    EXPECT_EQ(polls(9), 3u) << "closing the overlay stops them";
    Call("SetOnTimeWebBagRequest(1)");
    EXPECT_EQ(polls(6), 5u);
    Call("SetOnTimeWebBagRequest(0)");
    EXPECT_EQ(polls(6), 5u);
    // 2231 = 0x8B7, and nothing after it.
    EXPECT_THAT(Received(2231), Each(Hex("B7080000")));

    // The period itself: the clock moves a millisecond at a time and the server is looked at every 50; ten periods
    // take 30 seconds to within two looks.
    const auto arrived = [this] {
        return std::ranges::count_if(link->server.GamePackets(), [](const sample::GamePacket& packet) {
            return packet.Id() == 2231 && packet.serverId == ZoneLink::kZone;
        });
    };
    Call("SetOnTimeWebBagRequest(1)");
    std::vector<int> arrivals;
    for (int ms = 1, seen = static_cast<int>(arrived()); ms <= 40000 && arrivals.size() < 11; ++ms) {
        if (ms % 50 != 0) {
            link->clock.AdvanceMs(1);
            CNetGlobal::GetSchedular().RunDue();
            continue;
        }
        link->TakeTurn(1);
        CNetGlobal::GetSchedular().RunDue();
        if (const int now = static_cast<int>(arrived()); now > seen) {
            arrivals.push_back(ms);
            seen = now;
        }
    }
    Call("SetOnTimeWebBagRequest(0)");
    ASSERT_EQ(arrivals.size(), 11u);
    EXPECT_NEAR(arrivals[10] - arrivals[0], 30000, 100);
}

TEST_F(ItemMallTest, WebAddressesGetEveryPlaceholderAndOpenInTheOverlay)
{
    EXPECT_EQ(CMerchantFrame::FillWebAddress("https://shop/[$LANGUAGE]/[$SESSIONTYPE]?l=[$LANGUAGE]", 1),
              "https://shop/" + game.GetLanguage() + "/1?l=" + game.GetLanguage());

    platform::ManualClock clock;
    game.GetBootConfig()->zShopUrl = "https://top/shop?[$SESSIONID]";
    Call("OpenTopupPage('https://catcher.example/?[$SESSIONID]')");
    EXPECT_EQ(mall->GetTopupState(), CMerchantFrame::PageState::Idle) << "a host that the boot settings do not name";
    Call("OpenTopupPage('https://top/up')");
    Call("OpenTopupPage('https://other')");
    EXPECT_EQ(mall->GetTopupState(), CMerchantFrame::PageState::Waiting);
    clock.AdvanceMs(CMerchantFrame::kSessionWaitMs);
    mall->Update(0.0f);
    EXPECT_EQ(mall->GetTopupState(), CMerchantFrame::PageState::Idle) << "no session answer came";

    OverlayPlatform overlay;
    platform::SetTicketPlatform(platform::TicketPlatformKind::Store, &overlay);
    game.SetLoginMode(1);
    Call("OpenTopupPage('https://top/up?[$SESSIONTYPE]')");
    mall->OnWebSessionAnswered(CMerchantFrame::kTopupSession);
    clock.AdvanceMs(CMerchantFrame::kOpenDelayMs - 1);
    mall->Update(0.0f);
    EXPECT_THAT(overlay.opened, IsEmpty());
    clock.AdvanceMs(1);
    mall->Update(0.0f);
    EXPECT_THAT(overlay.opened, ElementsAre("https://top/up?1"));
    EXPECT_FALSE(NetCli_DepartmentStore::IsWebBagPolling()) << "the overlay tells of itself";
    game.SetLoginMode(0);
    platform::SetTicketPlatform(platform::TicketPlatformKind::Store, nullptr);
}

TEST_F(ItemMallTest, EachPageAsksOnceForItsSessionAndFillsEveryPlaceholderFromTheAnswer)
{
    Link();
    NetCli_OtherChild::Init();
    DisabledTags("1000\n");
    const std::string role = std::to_string(game.GetPlayerDBID());
    const std::string language = game.GetLanguage();
    game.GetBootConfig()->zShopUrl =
        "http://127.0.0.1:9/shop?r=[$ROLEDBID]&w=[$WORLDID]&t=[$SESSIONTYPE]&s=[$SESSIONID]"
        "&l=[$LANGUAGE]&again=[$SESSIONID]";
    game.GetBootConfig()->zShopLoadingUrl = "http://127.0.0.1:9/loading";
    {
        CAccountLogin login(manager);
        RealmEntry realm;
        realm.name = "Ember";
        realm.worldId = 4;
        RealmList::Realms() = {realm};
        login.SelectServer("Ember", false);
        login.ConnectSelectedServer(0.0f);
        ASSERT_EQ(login.GetCurrentWorldId(), 4);
        Heard();

        Call("OpenZShop()");
        Call("OpenZShop()");
        const std::vector<ByteBuffer> asked = Received(4200);
        ASSERT_EQ(asked.size(), 1u) << "a page that waits for its session is not asked for again";
        // 4200 = 0x1068: the web shop's session type, then a serial.
        EXPECT_EQ(asked[0].size(), 12u);
        EXPECT_EQ(ByteBuffer(asked[0].begin(), asked[0].begin() + 8), Hex("68100000 02000000"));
        AnswerSession(123456);
        EXPECT_EQ(Heard(), "WEBFRAM_URL|http://127.0.0.1:9/shop?r=" + role + "&w=4&t=2&s=123456&l=" + language +
                               "&again=123456;WEBFRAME_SET_LOADINGURL|http://127.0.0.1:9/loading;"
                               "WEBFRAM_SHOW|http://127.0.0.1:9/loading;");

        Call("OpenTopupPage('http://127.0.0.1:9/topup?t=[$SESSIONTYPE]&s=[$SESSIONID]&w=[$WORLDID]')");
        Call("OpenTopupPage('http://127.0.0.1:9/topup?again')");
        const std::vector<ByteBuffer> both = Received(4200);
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(ByteBuffer(both[1].begin(), both[1].begin() + 8), Hex("68100000 01000000"));
        AnswerSession(777);
        EXPECT_EQ(Heard(), "WEBFRAM_URL|http://127.0.0.1:9/topup?t=1&s=777&w=4;WEBFRAM_SHOW|http://127.0.0.1:9/topup?t="
                           "1&s=777&w=4;")
            << "no loading page for the top-up";
    }
    EXPECT_EQ(CMerchantFrame::FillWebAddress("http://a/?w=[$WORLDID]&s=[$SESSIONID]", 2),
              "http://a/?w=[$WORLDID]&s=123456")
        << "without the login window its placeholder stays; the session of a type stays known";
    NetCli_Other::_Release();
}

// The boot settings say whether the realm has a web shop; its session type follows the login; a store login whose
// overlay is off keeps its type and opens the page as any other login would.
TEST_F(ItemMallTest,
       TheWebShopIsTurnedOnByTheBootSettingsItsSessionTypeFollowsTheLoginAndWithoutTheOverlayItOpensInTheFrame)
{
    Link();
    NetCli_OtherChild::Init();
    DisabledTags("1000\n");
    OverlayPlatform store;
    store.overlay = false;
    OverlayPlatform publisher;
    platform::SetTicketPlatform(platform::TicketPlatformKind::Store, &store);
    platform::SetTicketPlatform(platform::TicketPlatformKind::Publisher, &publisher);
    game.GetBootConfig()->zShopUrl = "http://127.0.0.1:9/shop?t=[$SESSIONTYPE]&s=[$SESSIONID]";
    game.GetBootConfig()->enableZShop = 0;
    EXPECT_EQ(Call("IsEnableZShop()"), "false");
    game.GetBootConfig()->enableZShop = 1;
    EXPECT_EQ(Call("IsEnableZShop()"), "true");
    const struct {
        std::int32_t loginMode;
        const char* type; ///< the request's word, as hexadecimal bytes
        const char* address;
    } cases[] = {
        {1, "03000000", "http://127.0.0.1:9/shop?t=3&s=31"},
        {2, "04000000", "http://127.0.0.1:9/shop?t=4&s=32"},
        {0, "02000000", "http://127.0.0.1:9/shop?t=2&s=33"},
    };
    std::int32_t session = 30;
    for (const auto& test : cases) {
        game.SetLoginMode(test.loginMode);
        Heard();
        Call("OpenZShop()");
        const std::vector<ByteBuffer> asked = Received(4200);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(ByteBuffer(asked.back().begin() + 4, asked.back().begin() + 8), Hex(test.type)) << test.loginMode;
        AnswerSession(++session);
        EXPECT_THAT(Heard(), testing::StartsWith(std::string("WEBFRAM_URL|") + test.address + ";")) << test.loginMode;
    }
    EXPECT_THAT(store.opened, IsEmpty()) << "the overlay is off";

    // With the overlay the shop opens there, and the overlay's own notices drive the polling.
    store.overlay = true;
    game.SetLoginMode(1);
    NetCli_DepartmentStore::SetWebBagPolling(false);
    Call("OpenZShop()");
    AnswerSession(34);
    EXPECT_THAT(store.opened, ElementsAre("http://127.0.0.1:9/shop?t=3&s=34"));
    EXPECT_EQ(Heard(), "");
    EXPECT_FALSE(NetCli_DepartmentStore::IsWebBagPolling());
    game.SetLoginMode(0);
    platform::SetTicketPlatform(platform::TicketPlatformKind::Store, nullptr);
    platform::SetTicketPlatform(platform::TicketPlatformKind::Publisher, nullptr);
    NetCli_Other::_Release();
}

// The in-game frame shows a page only while the country's feature list is long enough to name its tag and does not
// turn it off; otherwise the page goes to the desktop's browser, and only the web shop there starts the web bag's
// polling.
TEST_F(ItemMallTest, EachPageGoesToTheFrameWhileItsTagIsOnAndOnlyTheShopInTheBrowserStartsThePolling)
{
    Link();
    NetCli_OtherChild::Init();
    const DesktopBrowser browser(folder);
    game.GetBootConfig()->zShopUrl = "http://127.0.0.1:9/shop?a=1&s=[$SESSIONID]";
    game.GetBootConfig()->zShopLoadingUrl = "http://127.0.0.1:9/loading";
    const struct {
        const char* tags;
        bool shopInFrame;
        bool topupInFrame;
    } cases[] = {
        {"1000\n", true, true},       {"676\n1000\n", false, true},
        {"671\n1000\n", true, false}, {"675\n", false, true}, // 676 tags: too few for the web shop's
        {"670\n", false, false},
    };
    std::size_t opened = 0;
    std::int32_t session = 500;
    for (const auto& test : cases) {
        DisabledTags(test.tags);
        NetCli_DepartmentStore::SetWebBagPolling(false);
        Heard();
        Call("OpenZShop()");
        AnswerSession(++session);
        const std::string shop = "http://127.0.0.1:9/shop?a=1&s=" + std::to_string(session);
        if (test.shopInFrame) {
            EXPECT_EQ(Heard(), "WEBFRAM_URL|" + shop +
                                   ";WEBFRAME_SET_LOADINGURL|http://127.0.0.1:9/loading;WEBFRAM_SHOW|http://"
                                   "127.0.0.1:9/loading;")
                << test.tags;
            EXPECT_FALSE(NetCli_DepartmentStore::IsWebBagPolling()) << test.tags;
        } else {
            EXPECT_EQ(Heard(), "") << test.tags;
            const std::vector<std::string> addresses = browser.Opened(++opened);
            ASSERT_EQ(addresses.size(), opened) << test.tags;
            EXPECT_EQ(addresses.back(), shop) << test.tags;
            EXPECT_TRUE(NetCli_DepartmentStore::IsWebBagPolling()) << test.tags;
        }

        NetCli_DepartmentStore::SetWebBagPolling(false);
        Call("OpenTopupPage('http://127.0.0.1:9/topup?a=1&s=[$SESSIONID]')");
        AnswerSession(++session);
        const std::string topup = "http://127.0.0.1:9/topup?a=1&s=" + std::to_string(session);
        if (test.topupInFrame) {
            EXPECT_EQ(Heard(), "WEBFRAM_URL|" + topup + ";WEBFRAM_SHOW|" + topup + ";") << test.tags;
        } else {
            EXPECT_EQ(Heard(), "") << test.tags;
            const std::vector<std::string> addresses = browser.Opened(++opened);
            ASSERT_EQ(addresses.size(), opened) << test.tags;
            EXPECT_EQ(addresses.back(), topup) << test.tags;
        }
        EXPECT_FALSE(NetCli_DepartmentStore::IsWebBagPolling()) << test.tags << ": not for the top-up page";
    }

    // Only a web address leaves the game.
    game.GetBootConfig()->zShopUrl = "file:///etc/passwd?s=[$SESSIONID]";
    DisabledTags("676\n1000\n");
    Call("OpenZShop()");
    AnswerSession(++session);
    EXPECT_EQ(browser.Opened(opened + 1).size(), opened);
    NetCli_Other::_Release();
}

TEST_F(ItemMallTest, GiftRecipientsAreTheGuildThenTheFamilyThenTheFriendsEachOnce)
{
    const CRoleSprite* player = game.GetPlayerSprite();
    const std::string own = player ? player->GetName() : "None";
    CGuildFrame* guild = CGuildFrame::GetInstance();
    ASSERT_NE(guild, nullptr);
    std::int32_t id = 10;
    for (const std::string& name : {std::string("Tam"), own, std::string("Brann")}) {
        GuildMemberRecord member{};
        CopyNameField32(member.MemberName, name.c_str());
        member.MemberDBID = ++id;
        guild->AddMember(member);
    }
    SocialBlock& social = CNetGlobal::GetPlayerRole().Social();
    const auto entry = [](FriendEntry& place, std::int32_t dbid, const char* name) {
        place.DBID = dbid;
        CopyNameField32(place.Name, name);
    };
    entry(social.Friends[0], 31, "Ilse");
    entry(social.Friends[99], 32, "Brann");
    entry(social.Family[0], 21, "Maren");
    entry(social.Family[3], 0, "Gone"); // an unused place
    entry(social.Family[19], 22, "Tam");

    Call("CIMF_OpenMall2()");
    EXPECT_THAT(data->GetRecipients(), ElementsAre("Tam", "Brann", "Maren", "Ilse"))
        << "not the player, not an unused place, and no name twice";
    EXPECT_EQ(Call("CIMF_GetListCount(), CIMF_GetListName(1), CIMF_GetListName(4)"), "4 Tam Ilse");
    EXPECT_EQ(Call("CIMF_GetListName(0), CIMF_GetListName(5)"), "nil nil");
}

TEST_F(ItemMallTest, TheWinsAndThePurchaseCountsGoUpInTheirBlobsAndComeBackTheSame)
{
    Link();
    auto reels = NewPacket<PG_DepartmentStore_LtoC_GameBarInfo>();
    reels.itemId[0] = kPotion;
    DeliverRecord(reels);
    Call("GetGameBarStart()");
    auto win = NewPacket<PG_DepartmentStore_LtoC_GameBarResult>();
    win.itemId = kPotion;
    win.value = 3;
    DeliverRecord(win);
    win.itemId = kSword;
    win.value = 1;
    DeliverRecord(win);
    // Each win uploads the whole history: the second upload holds both, the newest first, 16 bytes each in the
    // order item, count, time, cost.
    std::vector<ByteBuffer> uploads = Received(936);
    ASSERT_THAT(uploads, SizeIs(2));
    const std::optional<ByteBuffer> history = Uploaded({uploads[1]}, CMerchantFrame::kSlotMachineData);
    ASSERT_TRUE(history.has_value());
    const std::int32_t cost = CMerchantFrame::GetSlotMachineCost();
    ASSERT_EQ(history->size(), 32u);
    const std::int32_t words[8] = {kSword, 1, kNow, cost, kPotion, 3, kNow, cost};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(Int(*history, 4 * i), words[i]) << i;

    data->ClearHistoryRecords();
    mall->LoadClientData(CMerchantFrame::kSlotMachineData, static_cast<std::uint32_t>(history->size()),
                         history->data());
    ASSERT_THAT(data->GetHistory(), SizeIs(2));
    EXPECT_EQ(data->GetHistory()[0].itemId, kSword);
    EXPECT_EQ(data->GetHistory()[1].count, 3);
    EXPECT_EQ(data->GetHistory()[1].time, kNow);

    Call("(function() g_IM2_History = {[''] = {[501] = {count = 3}, [502] = {}, [503] = {count = 9}, "
         "[504] = {count = 1e300}, [505] = {count = 0/0}, [2^40] = {count = 5}}} end)()");
    mall->SaveClientData();
    uploads = Received(936);
    const std::optional<ByteBuffer> counts =
        Uploaded({uploads.begin() + 2, uploads.end()}, CMerchantFrame::kPurchaseCountsData);
    ASSERT_TRUE(counts.has_value());
    std::map<std::int32_t, std::int32_t> pairs;
    for (std::size_t offset = 0; offset + 8 <= counts->size(); offset += 8)
        pairs[Int(*counts, offset)] = Int(*counts, offset + 4);
    EXPECT_EQ(counts->size(), 16u) << "an entry without a count, or with a key or count beyond 32 bits, is left out";
    EXPECT_THAT(pairs, ElementsAre(std::pair{501, 3}, std::pair{503, 9}));
    EXPECT_THAT(Uploaded({uploads.begin() + 2, uploads.end()}, CMerchantFrame::kSlotMachineData), std::nullopt)
        << "the history had not changed since it went up";
}

TEST_F(ItemMallTest, AFullReloadAsksForEveryTypeInTurnAndSortsEachClassicList)
{
    Link();
    Call("CIMF_OpenMall2()");
    Types({3, 4});
    Heard();
    const auto entry = [](std::int32_t saleId, std::int32_t sub, std::int32_t sort, std::int32_t price) {
        ItemMallItem item = Entry(saleId, kPotion, 3, sub, 0);
        item.sortOrder = sort;
        item.accountPrice = price;
        return item;
    };
    Items({entry(1, 0, 2, 10), entry(2, 0, 1, 30), entry(3, 0, 1, 20), entry(4, 1, 0, 50)});
    EXPECT_EQ(Heard(), "") << "the reload goes on with the next type";
    Items({Entry(5, kSword, 4, 0, 0)});
    EXPECT_EQ(Heard(), "IMF_FILTER_UPDATE|nil;ITEMMALL_INFO_UPDATE|nil;IMF_ITEM_UPDATE|nil;");
    std::vector<std::int32_t> asked;
    for (const ByteBuffer& request : Received(2205))
        asked.push_back(Int(request, 4));
    EXPECT_THAT(asked, ElementsAre(3, 4));

    std::vector<std::int32_t> listed;
    for (const ItemMallItem* item : *data->GetTypeItems(mall_code::Make(3, 0, 0)))
        listed.push_back(item->saleId);
    EXPECT_THAT(listed, ElementsAre(4, 3, 2, 1)) << "by sort order, then by price";
    MallShopType* three = data->FindShopType(mall_code::Make(3, 0, 0));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->itemCount, 4);
    ASSERT_THAT(three->children, SizeIs(1));
    EXPECT_EQ(three->children[0].code, mall_code::Make(3, 1, 0));
    EXPECT_TRUE(three->expanded) << "a type that gains a child opens";

    // Choosing the type again asks for the balance, folds it, and asks for nothing that is still fresh.
    Call("SetMerchantFilterType(196608)");
    EXPECT_FALSE(three->expanded);
    EXPECT_THAT(Received(2213), SizeIs(1));
    EXPECT_THAT(Received(2205), SizeIs(2));
    EXPECT_EQ(Call("GetMerchantItemNums(), GetMerchantFilterType()"), "4 196608");
}

TEST_F(ItemMallTest, EveryRefusedPurchaseSaysItsTextEndsTheSeriesAndReloads)
{
    Link();
    Catalogue({Entry(9, kPotion, 3, 0, 0)});
    Call("CIMF_SelectType(3)");
    const struct {
        std::int32_t code;
        const char* said;
    } cases[] = {
        {2, "WARNING_MESSAGE|err1;"}, {3, "WARNING_MESSAGE|err2;"},
        {4, "WARNING_MESSAGE|err3;"}, {5, "WARNING_MESSAGE|wrong password;CHAT_MSG_SYSTEM|wrong password;"},
        {6, "WARNING_MESSAGE|err6;"}, {9, ""},
    };
    for (const auto& [code, said] : cases) {
        Call("CIMF_ShoppingBuy(9, 3)");
        Heard();
        Result(2212, code);
        const std::string heard = Heard();
        EXPECT_THAT(heard, testing::StartsWith(std::string(said) + "ITEMMALL_ITEM_OK|false;")) << code;
        EXPECT_THAT(heard, testing::EndsWith("ITEMMALL_LOADING|false;")) << code;
        EXPECT_EQ(data->GetSeriesTotal(), 0) << code;
        EXPECT_EQ(data->GetPasswordCopy(), "") << code;
    }
    EXPECT_THAT(Received(2208), SizeIs(std::size(cases))) << "one request each, none after a refusal";
}

// A full reload, as a refused purchase starts it, empties the lists that it files again, and keeps the history and
// search list and the filters that the player opened.
TEST_F(ItemMallTest, AFullReloadKeepsTheHistoryAndTheOpenedFilters)
{
    Link();
    Catalogue({Entry(9, kPotion, 3, 2, 1), Entry(10, kSword, 3, 0, 0)});
    Call("CIMF_SetHistory(10)");
    MallItemList& account = *data->GetFilterList(ItemMallData::kAccountList);
    account.Node(mall_code::Make(3, 0, 0)).expanded = true;
    ASSERT_THAT(account.Node(mall_code::Make(3, 2, 1)).items, ElementsAre(9));

    Call("CIMF_SelectType(3)");
    Call("CIMF_ShoppingBuy(9, 3)");
    Result(2212, 2);
    MallItemList& kept = *data->GetFilterList(ItemMallData::kAccountList);
    EXPECT_THAT(kept.Node(mall_code::Make(3, 2, 1)).items, IsEmpty()) << "filed again by the reload";
    EXPECT_TRUE(kept.Node(mall_code::Make(3, 0, 0)).expanded);
    EXPECT_THAT(kept.Node(mall_code::Make(3, 0, 0)).children, testing::Contains(mall_code::Make(3, 2, 0)));
    EXPECT_THAT(data->GetFilterList(ItemMallData::kSearchList)->Node(3 << 16).items, ElementsAre(10));
}

TEST_F(ItemMallTest, CutOffASpinFailsAtOnceAndTheNextOneGoesOutOnceReconnected)
{
    Heard();
    Call("GetGameBarStart()"); // the zone is not linked
    EXPECT_EQ(Heard(), "GAMEBAR_RESULT_FAILED|nil;") << "no answer will come: the window is told now";
    Link();
    Call("GetGameBarStart()");
    EXPECT_EQ(Heard(), "");
    EXPECT_THAT(Received(2238), SizeIs(1));
}

} // namespace
