#include "game/packets/items/EQ.h"
#include "game/packets/items/Item.h"

#include "ItemModulesOnce.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/BankFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"
#include "net/session/RequestTags.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/interface/ScriptProbe.h"
#include "util/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr std::int32_t kPotion = 200001;
constexpr std::int32_t kRuneItem = 200002;
constexpr std::int32_t kLockStone = 200003;
constexpr std::int32_t kVest = 210001;
constexpr std::int32_t kArrows = 210002;
constexpr std::int32_t kStaff = 210003;
constexpr std::int32_t kShield = 210004;
constexpr std::int32_t kUnknown = 999999;
constexpr std::int32_t kCraftKey = 540100;
constexpr std::int32_t kTitle = 530007;
constexpr std::int32_t kTitleIcon = 160001;
constexpr std::int32_t kVestDurable = 100;
constexpr std::int32_t kRecipe = 550001;
constexpr std::int32_t kPowerCard = 520001;

sample::GameDataSet Data()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.AddItem(ItemCategory::Item, kPotion, "Potion").MaxHeap = 20;
    data.AddItem(ItemCategory::Rune, kRuneItem, "Rune");
    data.AddItem(ItemCategory::Item, kLockStone, "Lock Stone").Item.UseType = ItemUse::Lock;
    data.AddItem(ItemCategory::Armor, kVest, "Vest").Item.Durable = kVestDurable;
    data.AddItem(ItemCategory::Weapon, kArrows, "Arrows").Item.weaponPos = WeaponPosition::Ammunition;
    data.AddItem(ItemCategory::Weapon, kStaff, "Staff").Item.weaponPos = WeaponPosition::TwoHanded;
    data.AddItem(ItemCategory::Armor, kShield, "Shield").Item.ArmorPos = ArmorPosition::OffHand;
    GameObjDbStructEx& key = data.Add(ObjectKind::KeyItem, kCraftKey, "Craft Key");
    key.KeyItem.Type = 6;
    key.KeyItem.LifeSkillType = 17;
    GameObjDbStructEx& title = data.Add(ObjectKind::Title, kTitle, "Hunter");
    title.Rare = 3;
    title.ImageID = kTitleIcon;
    std::strcpy(data.Add(ObjectKind::Image, kTitleIcon).Image.ActField.bytes, "icon.dds");
    data.SetString("SYS_GIVE_ITEM", "Got <ITEM>");
    data.SetString("SYS_GIVE_ITEMS", "Got <ITEMCOUNT> of <ITEM>");
    data.SetString("SYS_DESTROY_ITEM", "Gone <ITEM>");
    data.SetString("SYS_GOLD", "gold");
    data.SetString("SYS_MONEY_RUNE", "runes");
    data.SetString("SYS_RUBY", "rubies");
    data.SetString("SYS_PAY_MONEY_1", "Paid <MONEY>");
    data.SetString("SYS_GIVE_MONEY_1", "Earned <MONEY>");
    data.SetString("SYS_ITEM_BROKEN_WARNING", "%s wears out");
    data.SetString("SYS_ITEM_BROKEN", "%s broke %s%n%s");
    data.SetString("SYS_USE_ITEM", "Used %s");
    data.SetString("SYS_ADDRUNES_SUCCESS", "Runed %s");
    data.SetString("SYS_LOCKITEM_SUCCESS", "Locked %s");
    data.SetString("SYS_LOCKITEM_FAILED", "Not locked %s");
    data.SetString("SYS_ACCOUNTBAG_GETITEM_POSITION_ERROR", "No place");
    data.SetString("SYS_REFINE_BROKEN", "%s broke, %s is gone");
    data.SetString("SYS_REFINE_PROTECT", "%s kept");
    data.SetString("SYS_WEAR_EQ_ERR1", "No room for the other hand");
    data.SetString("SYS_DISSOLUTION_SUCCESS", "Dissolved");
    data.SetString("SYS_DISSOLUTION_ITEM_EMPTY", "Nothing in it");
    data.SetString("SYS_DISSOLUTION_ITEM_FAILED", "Not dissolved");
    data.SetString("SYS_DIGHOLE_SUCCESS", "A hole");
    data.SetString("SYS_DIGHOLE_FAILED", "No hole");
    data.SetString("SYS_APARTITEM_SUCCESS", "Split");
    data.SetString("SYS_APARTITEM_FAILED", "Not split");
    data.SetString("SYS_ITEM_TIMEOUT", "%s ran out");
    data.SetString("RUNE_EXCHANGE_SUCCES_01", "Exchanged");
    data.SetString("RUNE_EXCHANGE_FAILED_04", "Fail 4");
    data.SetString("RUNE_EXCHANGE_FAILED_05", "Fail 5");
    data.SetString("RUNE_EXCHANGE_FAILED_09", "Fail 9");
    data.SetString("SYS_MAGICBOX_ERROR", "Box error");
    data.SetString("SYS_MONEY_TYPE_2", "coins");
    data.SetString("SYS_MONEY_TYPE_5", "stones");
    data.SetConstant("MagicStoneExchange_MoneyType1", 2);
    data.SetConstant("MagicStoneExchange_MoneyType2", 5);
    data.SetString("SYS_ITEM_MARGE_SUCCEED", "Merged");
    data.SetString("SYS_ITEM_MARGE_FAIL", "Not merged");
    data.SetString("SYS_ITEM_CARD_TAKEOUT", "Took out %s");
    data.SetString("SYS_ITEM_CARD_TAKEOUT_FAILED", "Kept %s");
    data.SetString("SYS_REFINE_FAILED", "%s failed");
    data.SetString("SYS_REFINE_SUCCEEDED", "%s raised");
    data.SetString("SYS_REFINE_DESCEND", "%s lowered");
    data.SetString("SYS_ITEM_CARD_ADD", "Card %s");
    data.Add(ObjectKind::Recipe, kRecipe, "Recipe");
    data.Add(ObjectKind::AddPower, kPowerCard, "Power Card");
    return data;
}

/// A game main object with an interface of its own.
class ItemGameMain : public CGameMain {
public:
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
};

constexpr const char* kEvents =
    "BAG_ITEM_UPDATE PLAYER_BAG_CHANGED PLAYER_INVENTORY_CHANGED PLAYER_MONEY ITEMQUEUE_INSERT ITEMQUEUE_UPDATE "
    "ITEMQUEUE_CLEAR CHAT_MSG_SYSTEM CHAT_MSG_SYSTEM_GET WARNING_MESSAGE ACCOUNTBAG_UPDATE CRAFT_UNLOCK "
    "MAGICBOX_CHANGED MAGICBOX_ENABLE PLAYER_GET_TITLE PLAYER_TITLE_FLAG_CHANGED BANKFRAME_CLOSEED COOLCLOTHBAG_UPDATE "
    "PLAYER_COOL_SUIT_CHANGED EQUIP_BIND_CONFIRM BANK_OPEN FUSION_STONE_TRADE_CLOSE FUSION_STONE_TRADE_NO_MONEY "
    "FUSION_STONE_TRADE_DATA_ERR ITEMMARGE_OPEN ITEMMARGE_CLOSE";

/// The item module's handlers reached through the main connection manager, as the server's packets reach them, with a
/// world interface whose listener writes down the events and their first three arguments.
class ItemHandlersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartItemModulesOnce(); }

    ItemHandlersTest() : folder(Data())
    {
        CNetGlobal::GetPlayerRole().Reset();
        NetCli_ItemChild::ClearAccountBagList();
        NetCli_EQ::ClearPendingEquips();
        g_pGameMain = &game;
        game.InstallInterface(std::make_unique<InterfaceManager>(folder.Path(), nullptr, InterfaceWindowTable{}));
        folder.Write("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        folder.Write("Interface/WorldXml/Listener.xml",
                     ListenerLayout(kEvents, R"(heard = (heard or "") .. event .. "=" .. tostring(arg1) .. "," ..
      tostring(arg2) .. "," .. tostring(arg3) .. ";" arg1 = nil arg2 = nil arg3 = nil)"));
        LoadWorldInterface(*game.GetInterfaceManager());
        chat = std::make_unique<CChatFrame>(game.GetInterfaceManager());
        Role().Store().BodyCount = 60;
        Role().Store().BankCount = 40;
    }
    ~ItemHandlersTest() override
    {
        chat.reset();
        g_pGameMain = nullptr;
        CNetGlobal::GetPlayerRole().Reset();
    }

    static RoleDataEx& Role() { return CNetGlobal::GetPlayerRole(); }
    std::string Heard() { return TakeGlobalText(game.GetInterfaceManager()->GetLuaState()); }

    template <GamePacket Record>
    static void Deliver(const Record& record)
    {
        const ByteView bytes = PacketBytes(record);
        CNetGlobal::GetMainManager().OnServerPacket(1, ByteBuffer(bytes.begin(), bytes.end()));
    }

    static ItemFieldStruct Item(std::int32_t objectId, std::int32_t count, std::int32_t serial = 1)
    {
        ItemFieldStruct item{};
        item.ObjID = objectId;
        item.Count = count;
        item.Serial1 = serial;
        item.Serial2 = serial;
        return item;
    }

    static PG_Item_LtoC_SetItem SetItem(std::int16_t container, std::int16_t position, const ItemFieldStruct& item)
    {
        auto packet = NewPacket<PG_Item_LtoC_SetItem>();
        packet.item = item;
        packet.container = container;
        packet.position = position;
        return packet;
    }

    static void Queue(const std::vector<ItemFieldStruct>& items)
    {
        PlayerStore& store = Role().Store();
        for (std::size_t i = 0; i < items.size(); ++i)
            store.Queue[i] = items[i];
        store.QueueCount = static_cast<std::int32_t>(items.size());
    }

    static void QueueResult(std::int32_t kind, std::int32_t count, std::int32_t itemId)
    {
        auto packet = NewPacket<PG_Item_LtoC_ItemQueue>();
        packet.kind = kind;
        packet.count = count;
        packet.itemId = itemId;
        Deliver(packet);
    }

    /// The bag, the bank and the worn set as bytes, to see that a refused packet changed none of them.
    static ByteBuffer Containers()
    {
        PlayerStore& store = Role().Store();
        ByteBuffer bytes(reinterpret_cast<const std::uint8_t*>(store.Body),
                         reinterpret_cast<const std::uint8_t*>(store.EQSets));
        for (int slot = 0; slot < 22; ++slot) {
            const auto* item = reinterpret_cast<const std::uint8_t*>(Role().GetEqItem(slot));
            bytes.insert(bytes.end(), item, item + sizeof(ItemFieldStruct));
        }
        return bytes;
    }

    RunningEngine engine;
    GameDataFolder folder;
    ItemGameMain game;
    std::unique_ptr<CChatFrame> chat;
};

/// Whether the text holds the part.
testing::AssertionResult Holds(const std::string& text, std::string_view part)
{
    if (text.find(part) != std::string::npos)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << '"' << text << "\" lacks \"" << part << '"';
}

} // namespace

TEST_F(ItemHandlersTest, TheQueueFrontMovesUpAsTheServerPlacesItAndAnEmptyQueueStaysEmpty)
{
    Queue({Item(kPotion, 5), Item(kVest, 1)});
    QueueResult(-1, 3, kPotion);
    std::string heard = Heard();
    EXPECT_TRUE(Holds(heard, "CHAT_MSG_SYSTEM_GET=Got 3 of ")) << "three of a stack of five";
    EXPECT_TRUE(Holds(heard, "Potion"));
    EXPECT_TRUE(Holds(heard, "ITEMQUEUE_UPDATE=200001,"));
    EXPECT_EQ(Role().Store().Queue[0].Count, 2);

    Role().Store().Queue[0].ItemFlags = 0x80; // a count that is no stack count
    QueueResult(-1, 2, kPotion);
    heard = Heard();
    EXPECT_TRUE(Holds(heard, "CHAT_MSG_SYSTEM_GET=Got ")) << heard;
    EXPECT_FALSE(Holds(heard, " of "));
    EXPECT_EQ(Role().Store().QueueCount, 1);
    EXPECT_EQ(Role().Store().Queue[0].ObjID, kVest) << "the queue moved up";

    QueueResult(-2, 1, kVest);
    EXPECT_EQ(Role().Store().QueueCount, 0);
    EXPECT_EQ(Heard(), "") << "a reduction says nothing";

    // Nothing is left to move up, and a negative count would grow the front.
    QueueResult(-1, 1, kVest);
    QueueResult(-2, 1, kVest);
    Queue({Item(kPotion, 5)});
    QueueResult(-1, -4, kPotion);
    QueueResult(-2, 0, kPotion);
    EXPECT_EQ(Role().Store().QueueCount, 1);
    EXPECT_EQ(Role().Store().Queue[0].Count, 5);
    EXPECT_EQ(Heard(), "");

    // An unknown object and a key item have no line, yet the queue moves up and the bag hears of it.
    Queue({Item(kUnknown, 2), Item(kCraftKey, 1), Item(kPotion, 1)});
    QueueResult(-1, 2, kUnknown);
    QueueResult(-1, 1, kCraftKey);
    heard = Heard();
    EXPECT_FALSE(Holds(heard, "CHAT_MSG_SYSTEM_GET"));
    EXPECT_TRUE(Holds(heard, "ITEMQUEUE_UPDATE=999999,"));
    EXPECT_TRUE(Holds(heard, "ITEMQUEUE_UPDATE=540100,"));
    EXPECT_EQ(Role().Store().QueueCount, 1);
    EXPECT_EQ(Role().Store().Queue[0].ObjID, kPotion);

    Deliver(NewPacket<PG_Item_LtoC_ItemQueueClear>());
    EXPECT_EQ(Role().Store().QueueCount, 0);
    EXPECT_EQ(Heard(), "ITEMQUEUE_CLEAR=nil,nil,nil;");
}

TEST_F(ItemHandlersTest, AQueuedItemIsAnnouncedOnlyWhenTheQueueTakesIt)
{
    auto insert = NewPacket<PG_Item_LtoC_ItemQueueInsert>();
    insert.item = Item(kPotion, 2);
    Deliver(insert);
    EXPECT_EQ(Role().Store().QueueCount, 1);
    EXPECT_EQ(Heard(), "ITEMQUEUE_INSERT=nil,nil,nil;");

    Queue(std::vector<ItemFieldStruct>(PlayerStore::kQueueCount, Item(kVest, 1)));
    Deliver(insert);
    EXPECT_EQ(Role().Store().QueueCount, static_cast<std::int32_t>(PlayerStore::kQueueCount));
    EXPECT_EQ(Heard(), "") << "a full queue keeps nothing";
}

TEST_F(ItemHandlersTest, AnItemOutsideItsContainerChangesNothingAndTellsNoBagWindow)
{
    const ByteBuffer before = Containers();
    const struct {
        std::int16_t container;
        std::int16_t position;
        const char* heard;
    } refused[] = {
        {0, 300, ""},
        {0, -2, ""},
        {0, 240, ""},
        {1, 300, ""},
        {1, -1, ""},
        {9, 0, ""},
        {2, 22, "PLAYER_INVENTORY_CHANGED=22,nil,nil;"},
        {2, 118, "PLAYER_INVENTORY_CHANGED=118,nil,nil;"},
        {2, -3, "PLAYER_INVENTORY_CHANGED=-3,nil,nil;"},
    };
    for (const auto& c : refused) {
        Deliver(SetItem(c.container, c.position, Item(kPotion, 3)));
        EXPECT_EQ(Heard(), c.heard) << c.container << " " << c.position;
    }
    EXPECT_EQ(Containers(), before);

    // Inside the bag but past what is open: refused by the role data, yet the bag hears of the position.
    Deliver(SetItem(0, 100, Item(kPotion, 3)));
    EXPECT_EQ(Heard(), "PLAYER_BAG_CHANGED=nil,nil,nil;");
    EXPECT_EQ(Containers(), before);

    Deliver(SetItem(0, 59, Item(kPotion, 3)));
    Deliver(SetItem(1, 39, Item(kPotion, 4)));
    EXPECT_EQ(Role().GetBodyItem(59)->Count, 3);
    EXPECT_EQ(Role().GetBankItem(39)->Count, 4);
    EXPECT_EQ(Heard(), "PLAYER_BAG_CHANGED=nil,nil,nil;");
}

TEST_F(ItemHandlersTest, AWornItemWarnsOnceWhenItsDurabilityFallsBelowThirtyPercent)
{
    // Durability counts hundredths against the record's Durable times the item's rate in percent.
    const auto vest = [](std::int32_t percent, std::uint8_t rate = 100, std::int32_t objectId = kVest) {
        ItemFieldStruct item = Item(objectId, 1);
        item.DurableRate = rate;
        item.Durability = percent * kVestDurable * rate / 100;
        return item;
    };
    Deliver(SetItem(2, 3, vest(31)));
    EXPECT_EQ(Heard(), "PLAYER_INVENTORY_CHANGED=3,nil,nil;");
    Deliver(SetItem(2, 3, vest(29)));
    EXPECT_TRUE(Holds(Heard(), "wears out,nil,nil;PLAYER_INVENTORY_CHANGED=3"));
    Deliver(SetItem(2, 3, vest(28)));
    EXPECT_EQ(Heard(), "PLAYER_INVENTORY_CHANGED=3,nil,nil;");
    Deliver(SetItem(2, 3, vest(90)));
    Deliver(SetItem(2, 3, vest(10, 100, kPotion)));
    Heard();
    Deliver(SetItem(2, 3, vest(10, 100, kPotion)));
    EXPECT_EQ(Heard(), "PLAYER_INVENTORY_CHANGED=3,nil,nil;") << "another object never warns";
    Deliver(SetItem(2, 4, vest(90)));
    Deliver(SetItem(2, 4, vest(0, 0)));
    EXPECT_EQ(Heard(), "PLAYER_INVENTORY_CHANGED=4,nil,nil;PLAYER_INVENTORY_CHANGED=4,nil,nil;")
        << "an item without a most has no ratio";
}

TEST_F(ItemHandlersTest, MoneyChangesAreToldWholeInEveryDirection)
{
    const auto money = [](std::int32_t copper, std::int32_t account, std::int32_t ruby) {
        auto packet = NewPacket<PG_Item_LtoC_MoneyInfo>();
        packet.money = copper;
        packet.accountMoney = account;
        packet.ruby = ruby;
        packet.bankValue = 6;
        Deliver(packet);
    };
    money(100, -1, 0);
    Heard();
    money(70, -1, 0);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM_GET=Paid 30 gold,,nil;PLAYER_MONEY=nil,nil,nil;");
    money(70, 5, 2);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM_GET=Earned 5 runes,,nil;CHAT_MSG_SYSTEM_GET=Earned 2 rubies,,nil;"
                       "PLAYER_MONEY=nil,nil,nil;");
    EXPECT_EQ(Role().GetAccountMoney(), 5);
    EXPECT_EQ(Role().Store().Points, 2);

    money(INT_MAX, -1, 2);
    Heard();
    money(INT_MIN, -1, 2);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM_GET=Paid 4294967295 gold,,nil;PLAYER_MONEY=nil,nil,nil;")
        << "the difference does not wrap";
    money(INT_MIN, -1, 2);
    EXPECT_EQ(Heard(), "PLAYER_MONEY=nil,nil,nil;") << "raised even when nothing changed";
    EXPECT_EQ(Role().GetAccountMoney(), 5) << "-1 leaves the account money";
    std::int32_t bankValue = 0;
    std::memcpy(&bankValue, Role().Store().reserved2, sizeof bankValue);
    EXPECT_EQ(bankValue, 6) << "kept where the whole item list's bank block keeps it";
}

TEST_F(ItemHandlersTest, TheWholeItemListKeepsTheCapacitiesWithinTheContainers)
{
    auto all = std::make_unique<PG_Item_LtoC_AllItemInfo>(NewPacket<PG_Item_LtoC_AllItemInfo>());
    all->body.items[239] = Item(kPotion, 7);
    all->body.capacity = 1000;
    all->body.money = 250;
    all->bank.items[299] = Item(kVest, 1);
    all->bank.capacity = -5;
    all->worn[21] = Item(kVest, 1, 9);
    Role().Attr().Changes.Flags = 0;
    Deliver(*all);
    constexpr std::uint32_t kContainers = RoleUpdateEvent::kBank | RoleUpdateEvent::kBag | RoleUpdateEvent::kEquipment;
    EXPECT_EQ(Role().Attr().Changes.Flags & kContainers, kContainers) << "the next tick reports all three";
    EXPECT_EQ(Role().Store().BodyCount, 240);
    EXPECT_EQ(Role().Store().BankCount, 0);
    EXPECT_EQ(Role().GetMoney(), 250);
    EXPECT_EQ(Role().Store().Body[239].Count, 7);
    EXPECT_EQ(Role().Store().Bank[299].ObjID, kVest);
    EXPECT_EQ(Role().GetEqItem(21)->Serial1, 9);
    EXPECT_EQ(Heard(), "") << "no event here";
}

TEST_F(ItemHandlersTest, UseResultsConcernOnlyTheirContainer)
{
    Role().Store().Body[5] = Item(kRuneItem, 1);
    ItemFieldStruct worn = Item(kVest, 1);
    worn.PendingMark = 4096;
    Role().SetEqItem(worn, 3);
    const ByteBuffer before = Containers();
    const auto result = [](std::uint8_t accepted, std::int16_t container, std::int16_t position) {
        auto packet = NewPacket<PG_Item_LtoC_UseItemResult>();
        packet.result = accepted;
        packet.container = container;
        packet.position = position;
        Deliver(packet);
    };
    for (const auto& [container, position] : {std::pair{9, 3}, std::pair{0, -1}, std::pair{0, 240}, std::pair{2, 22}})
        result(0, static_cast<std::int16_t>(container), static_cast<std::int16_t>(position));
    EXPECT_EQ(Containers(), before);
    EXPECT_EQ(Heard(), "");

    result(1, 0, 5);
    const std::string heard = Heard();
    EXPECT_TRUE(Holds(heard, "CHAT_MSG_SYSTEM_GET=Runed ")) << "a rune goes in";
    EXPECT_FALSE(Holds(heard, "Used"));

    Role().Attr().Changes.Flags = 0;
    result(0, 2, 3);
    EXPECT_EQ(Role().GetEqItem(3)->PendingMark, 0) << "a refused use of a worn item unlocks it";
    EXPECT_TRUE(Role().Attr().Changes.Has(RoleUpdateEvent::kEquipment));
    EXPECT_FALSE(Role().Attr().Changes.Has(RoleUpdateEvent::kBag)) << "the change is the equipment's";
}

TEST_F(ItemHandlersTest, AConfirmedUseIsToldByTheKindOfItsRecord)
{
    const struct {
        std::int32_t objectId;
        std::string_view heard;
    } cases[] = {
        {kPotion, "CHAT_MSG_SYSTEM_GET=Used "},
        {kVest, "CHAT_MSG_SYSTEM_GET=Used "},
        {kPowerCard, "CHAT_MSG_SYSTEM_GET=Card "},
        {kRecipe, ""},
        {999, ""},
    };
    for (const auto& c : cases) {
        Role().Store().Body[5] = Item(c.objectId, 1);
        auto packet = NewPacket<PG_Item_LtoC_UseItemResult>();
        packet.result = 1;
        packet.position = 5;
        Deliver(packet);
        const std::string heard = Heard();
        EXPECT_EQ(heard.substr(0, c.heard.size()), c.heard) << c.objectId;
        EXPECT_EQ(std::count(heard.begin(), heard.end(), ';'), c.heard.empty() ? 0 : 1) << heard;
    }
}

TEST_F(ItemHandlersTest, EachAnswerToAUseOnAnItemNamesTheTargetOfItsOwnRequest)
{
    // With a battleground server the sends are handed over; without one they fail.
    CNetGlobal::SetBattleServerId(3);
    ASSERT_TRUE(NetCli_Item::SL_UseItemToItem(Item(kLockStone, 1), 61, Item(kVest, 1), 62, nullptr));
    ASSERT_TRUE(NetCli_Item::SL_UseItemToItem(Item(kLockStone, 1), 61, Item(kPotion, 1), 63, nullptr));
    ASSERT_TRUE(NetCli_Item::SL_UseItemToItem(Item(kRuneItem, 1), 64, Item(kVest, 1), 62, nullptr));
    CNetGlobal::SetBattleServerId(CNetGlobal::kNotConnected);
    EXPECT_FALSE(NetCli_Item::SL_UseItemToItem(Item(kLockStone, 1), 61, Item(kVest, 1), 62, nullptr));

    auto answer = NewPacket<PG_Item_LtoC_UseItemToItemResult>();
    answer.result = 1;
    Deliver(answer);
    std::string heard = Heard();
    EXPECT_TRUE(Holds(heard, "CHAT_MSG_SYSTEM_GET=Locked ")) << heard;
    EXPECT_TRUE(Holds(heard, "Vest"));
    answer.result = 0;
    Deliver(answer);
    heard = Heard();
    EXPECT_TRUE(Holds(heard, "WARNING_MESSAGE=Not locked ")) << "the second answer is the second request's";
    EXPECT_TRUE(Holds(heard, "Potion"));
    Deliver(answer);
    EXPECT_EQ(Heard(), "") << "a rune says nothing";
    Deliver(answer);
    EXPECT_EQ(Heard(), "") << "the request that could not be sent waits for nothing";
}

TEST_F(ItemHandlersTest, ABrokenItemIsNamedOnlyForAWornSlotAndUsedUpAmmunitionWithoutAStackDoesNothing)
{
    Role().SetEqItem(Item(kVest, 1), 3);
    Role().SetEqItem(Item(kArrows, 1), 21);
    Role().Store().Body[10] = Item(kVest, 1);
    const ByteBuffer before = Containers();
    for (const std::int32_t position : {-1, 22, 103, -97, 9}) {
        auto broken = NewPacket<PG_EQ_LtoC_EqItemBroken>();
        broken.value = position;
        Deliver(broken);
    }
    EXPECT_EQ(Heard(), "") << "outside the worn slots, and no ammunition worn";
    EXPECT_EQ(Containers(), before);

    auto broken = NewPacket<PG_EQ_LtoC_EqItemBroken>();
    broken.value = 3;
    Deliver(broken);
    // The string table's text is a format of its own: what it asks beyond the name stays as it stands.
    EXPECT_EQ(Heard(), "WARNING_MESSAGE=Vest broke %s%n%s,nil,nil;CHAT_MSG_SYSTEM=Vest broke %s%n%s,,nil;");
}

TEST_F(ItemHandlersTest, UsedUpAmmunitionIsReplacedFromTheLowestBagStackOfTheSameObject)
{
    CCharacterFrame frame(game.GetInterfaceManager());
    Role().Store().BodyCount = 240;
    Role().SetEqItem(Item(kArrows, 1, 1), 9);
    // 61 holds another object and 63 an emptied stack of the same one; 65 and 70 both match. Only 65 binds when
    // worn, so the character window asks about it alone when it is the one chosen.
    Role().Store().Body[61] = Item(kVest, 1, 2);
    Role().Store().Body[63] = Item(kArrows, 0, 3);
    Role().Store().Body[65] = Item(kArrows, 4, 4);
    Role().Store().Body[65].ItemFlags = 0x03;
    Role().Store().Body[70] = Item(kArrows, 4, 5);
    auto broken = NewPacket<PG_EQ_LtoC_EqItemBroken>();
    broken.value = 9;
    Deliver(broken);
    EXPECT_EQ(Heard(), "EQUIP_BIND_CONFIRM=9,nil,nil;");

    // Past the bag's usable slots nothing is looked at.
    Role().Store().BodyCount = 65;
    Deliver(broken);
    EXPECT_EQ(Heard(), "");
}

TEST_F(ItemHandlersTest, WithoutRoomForTheOtherHandOrAServerNothingIsEquippedOrHeld)
{
    Role().Store().BodyCount = 240;
    for (ItemFieldStruct& slot : Role().Store().Body)
        slot = Item(kVest, 1);
    Role().SetEqItem(Item(kShield, 1), 16);
    EXPECT_FALSE(NetCli_EQ::EquipFromBag(Item(kStaff, 1), 61, 15));
    EXPECT_EQ(Heard(), "WARNING_MESSAGE=No room for the other hand,nil,nil;") << "a staff over a shield";
    Role().SetEqItem(Item(kStaff, 1), 15);
    EXPECT_FALSE(NetCli_EQ::EquipFromBag(Item(kShield, 1), 62, 16));
    EXPECT_EQ(Heard(), "WARNING_MESSAGE=No room for the other hand,nil,nil;") << "a shield beside a staff";
    EXPECT_EQ(Role().GetEqItem(15)->ObjID, kStaff);

    // With room but no server to tell, the place taken for the staff is free again. The bag shows body slots 60 and
    // on, as a character's client data has them.
    for (int position = 0; position < 180; ++position)
        Role().Store().ClientData[position] = static_cast<std::uint8_t>(60 + position);
    Role().Store().Body[100] = {};
    EXPECT_FALSE(NetCli_EQ::EquipFromBag(Item(kShield, 1), 62, 16));
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(Role().Store().Body[100].PendingMark, 0);
}

TEST_F(ItemHandlersTest, TheServerOpensTheBankWithItsValueAndTellsTheScriptsWhenItCloses)
{
    Deliver(NewPacket<PG_Item_LtoC_CloseBank>());
    EXPECT_EQ(Heard(), "BANKFRAME_CLOSEED=nil,nil,nil;") << "told even without a bank window";

    CBankFrame bank(game.GetInterfaceManager());
    auto open = NewPacket<PG_Item_LtoC_OpenBank>();
    open.value = 77;
    Deliver(open);
    EXPECT_EQ(Heard(), "BANK_OPEN=nil,nil,nil;");
    EXPECT_EQ(bank.GetNpc(), 77);
    Deliver(NewPacket<PG_Item_LtoC_CloseBank>());
    EXPECT_EQ(Heard(), "BANKFRAME_CLOSEED=nil,nil,nil;");
}

TEST_F(ItemHandlersTest, TheMergeOpensOnTheBagPositionTheServerNamesAndItsResultClosesItAndFreesTheItem)
{
    Role().Store().Body[10] = Item(kVest, 1);
    // Without a bag window nothing is told.
    auto open = NewPacket<PG_Item_LtoC_OpenItemMerge>();
    open.value1 = 10;
    open.value2 = 7;
    open.value3 = 3;
    Deliver(open);
    EXPECT_EQ(Heard(), "");

    CBagFrame bag(game.GetInterfaceManager());
    Heard();
    Deliver(open);
    EXPECT_EQ(Heard(), "ITEMMARGE_OPEN=7,nil,nil;") << "the second value goes to the scripts";
    EXPECT_EQ(Role().Store().Body[10].PendingMark, -1) << "the first is the bag position, held meanwhile";
    auto result = NewPacket<PG_Item_LtoC_ItemMergeResult>();
    for (const auto& [merged, text] : {std::pair{1, "Merged"}, std::pair{0, "Not merged"}}) {
        Deliver(open);
        Heard();
        result.result = static_cast<std::uint8_t>(merged);
        Deliver(result);
        EXPECT_EQ(Heard(), FormatText("CHAT_MSG_SYSTEM=%s,,nil;WARNING_MESSAGE=%s,nil,nil;ITEMMARGE_CLOSE=nil,nil,nil;",
                                      text, text));
        EXPECT_EQ(Role().Store().Body[10].PendingMark, 0);
    }
    Deliver(open);
    Heard();
    Deliver(NewPacket<PG_Item_LtoC_CloseItemMerge>());
    EXPECT_EQ(Heard(), "ITEMMARGE_CLOSE=nil,nil,nil;");
    EXPECT_EQ(Role().Store().Body[10].PendingMark, 0);
}

TEST_F(ItemHandlersTest, ACardTakenOutOrKeptIsNamedAndAnUnknownCardByNoName)
{
    auto taken = NewPacket<PG_Item_LtoC_TakeOutCardResult>();
    taken.id = kPotion;
    taken.flag = 1;
    Deliver(taken);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM=Took out Potion,,nil;");
    taken.id = 999;
    taken.flag = 0;
    Deliver(taken);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM=Kept ,,nil;");
}

TEST_F(ItemHandlersTest, ABagItemTellsTheBagWindowOfItsOwnPositionOnly)
{
    CBagFrame bag(game.GetInterfaceManager());
    Heard();
    Deliver(SetItem(0, 7, Item(kPotion, 3)));
    EXPECT_EQ(Heard(), "BAG_ITEM_UPDATE=8,nil,nil;PLAYER_BAG_CHANGED=nil,nil,nil;") << "arg1 counts from 1";
    // -1 would make the window refresh every position.
    Deliver(SetItem(0, -1, Item(kPotion, 3)));
    Deliver(SetItem(0, 240, Item(kPotion, 3)));
    EXPECT_EQ(Heard(), "");
}

TEST_F(ItemHandlersTest, ASetSwitchSwapsOnlyAStoredSet)
{
    Role().SetEqItem(Item(kVest, 1, 1), 3);
    Role().SetEqItem(Item(kVest, 1, 2), 203);
    const ByteBuffer before = Containers();
    auto result = NewPacket<PG_EQ_LtoC_SwapEquipmentResult>();
    for (const std::int32_t index : {7, -1, 5}) {
        result.setIndex = index;
        result.success = 1;
        Deliver(result);
    }
    result.setIndex = 1;
    result.success = 0;
    Deliver(result);
    EXPECT_EQ(Containers(), before);

    result.success = 1;
    Deliver(result);
    EXPECT_EQ(Role().GetEqItem(3)->Serial1, 2);
    EXPECT_EQ(Role().GetEqItem(203)->Serial1, 1);
}

TEST_F(ItemHandlersTest, TheAccountBagListKeepsItsCountAndAppendsAtMostTwentyAPacket)
{
    auto list = NewPacket<PG_Item_LtoC_AccountBagList>();
    list.accountBagId = 77;
    for (int i = 0; i < 20; ++i) {
        list.items[i] = Item(kPotion, 1, i + 1);
        list.entryIds[i] = 100 + i;
    }
    list.count = -5;
    Deliver(list);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagEntryCount(), 0);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItemCount(), 0);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagObjectId(), 77);

    list.count = 25;
    Deliver(list);
    Deliver(list);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagEntryCount(), 40) << "a second packet appends";
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItemCount(), 25);
    ASSERT_NE(NetCli_ItemChild::GetAccountBagItem(39), nullptr);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItem(39)->entryId, 119);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItem(40), nullptr);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItem(-1), nullptr);

    auto taken = NewPacket<PG_Item_LtoC_AccountBagGetItemResult>();
    taken.entryId = 103;
    Deliver(taken);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItem(3)->entryId, 0) << "the entry keeps its place";
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItem(3)->item.ObjID, 0);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItemCount(), 24);
    Heard();

    NetCli_ItemChild::GetAccountBagItem(4)->item.PendingMark = -1;
    taken.entryId = 104;
    taken.result = 2;
    Deliver(taken);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItem(4)->item.PendingMark, 0);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE=No place,nil,nil;ACCOUNTBAG_UPDATE=nil,nil,nil;");
    taken.entryId = 999;
    Deliver(taken);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE=No place,nil,nil;ACCOUNTBAG_UPDATE=nil,nil,nil;")
        << "an unknown entry changes nothing but is still told";

    NetCli_ItemChild::ClearAccountBagList();
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagEntryCount(), 0);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagObjectId(), 0);

    // A server that keeps sending lists fills the list only so far.
    list.count = 20;
    for (int packet = 0; packet < 25; ++packet)
        Deliver(list);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagEntryCount(), 400);
    NetCli_ItemChild::ClearAccountBagList();
}

TEST_F(ItemHandlersTest, ATakeOutAnsweredAfterTheAccountBagClosedStillFreesItsBagSlotAndNoAnswerNamesATakenEntry)
{
    auto list = NewPacket<PG_Item_LtoC_AccountBagList>();
    list.accountBagId = 77;
    list.count = 2;
    list.items[0] = Item(kPotion, 1, 1);
    list.entryIds[0] = 11;
    list.items[1] = Item(kVest, 1, 2);
    list.entryIds[1] = 12;
    Deliver(list);
    auto answer = NewPacket<PG_Item_LtoC_AccountBagGetItemResult>();
    answer.entryId = 11;
    Deliver(answer);
    ASSERT_EQ(NetCli_ItemChild::GetAccountBagItemCount(), 1);
    answer.entryId = 0;
    Deliver(answer);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItemCount(), 1) << "an entry already taken out is not taken twice";

    // A take-out that cannot be sent frees the place and leaves the entry free.
    Role().Store().Body[10].PendingMark = -1;
    EXPECT_FALSE(NetCli_Item::SL_AccountBagGetItem(10, 12));
    EXPECT_EQ(Role().Store().Body[10].PendingMark, 0);
    EXPECT_EQ(NetCli_ItemChild::GetAccountBagItem(1)->item.PendingMark, 0);

    // The window holds a bag place, sends, and is closed before the server answers.
    Role().Store().Body[10].PendingMark = -1;
    CNetGlobal::SetBattleServerId(3);
    ASSERT_TRUE(NetCli_Item::SL_AccountBagGetItem(10, 12));
    CNetGlobal::SetBattleServerId(CNetGlobal::kNotConnected);
    NetCli_ItemChild::ClearAccountBagList();
    answer.entryId = 12;
    answer.result = 2;
    Deliver(answer);
    EXPECT_EQ(Role().Store().Body[10].PendingMark, 0) << "the refusal frees the place it held";
    NetCli_ItemChild::ClearPendingUses();
}

TEST_F(ItemHandlersTest, KeyItemsTitlesAndTheMagicBox)
{
    auto key = NewPacket<PG_Item_LtoC_KeyItem>();
    key.id = kCraftKey;
    key.flag = 1;
    Deliver(key);
    EXPECT_EQ(Heard(), "CRAFT_UNLOCK=2,nil,nil;") << "the life skill's value less 15";
    EXPECT_TRUE(Role().HasKeyItem(kCraftKey));
    key.flag = 0;
    Deliver(key);
    EXPECT_FALSE(Role().HasKeyItem(kCraftKey));
    EXPECT_EQ(Heard(), "");

    auto title = NewPacket<PG_Item_LtoC_Title>();
    title.id = kTitle;
    title.flag = 1;
    Deliver(title);
    EXPECT_EQ(Heard(), "PLAYER_GET_TITLE=Hunter,icon.dds,3;PLAYER_TITLE_FLAG_CHANGED=nil,nil,nil;");
    Role().Base().TitleID = kTitle;
    title.flag = 0;
    Deliver(title);
    EXPECT_EQ(Role().Base().TitleID, 0) << "the title shown is cleared first";
    EXPECT_EQ(Heard(), "PLAYER_TITLE_FLAG_CHANGED=nil,nil,nil;");

    for (int slot = 50; slot < 60; ++slot)
        Role().Store().Body[slot] = Item(kPotion, 1, slot);
    auto box = NewPacket<PG_Item_LtoC_MagicBoxResult>();
    box.item = Item(kVest, 1, 1);
    Deliver(box);
    EXPECT_EQ(Role().Store().Body[51].ObjID, kPotion) << "result 0 changes nothing";
    box.result = 1;
    Deliver(box);
    EXPECT_EQ(Role().Store().Body[50].ObjID, kVest);
    for (int slot = 51; slot < 60; ++slot)
        EXPECT_EQ(Role().Store().Body[slot].ObjID, 0) << slot;
    EXPECT_EQ(Role().Store().Body[60].ObjID, 0);
    EXPECT_EQ(Heard(), "MAGICBOX_CHANGED=nil,nil,nil;");
}

TEST_F(ItemHandlersTest, DestroyedAndRefinedItemsAreNamedByTheirLinks)
{
    auto destroyed = NewPacket<PG_Item_LtoC_DestroyItemResult>();
    destroyed.item = Item(kPotion, 5);
    Deliver(destroyed);
    std::string heard = Heard();
    EXPECT_TRUE(Holds(heard, "CHAT_MSG_SYSTEM_GET=Gone ")) << heard;
    EXPECT_TRUE(Holds(heard, "Potion"));
    EXPECT_TRUE(Holds(heard, " x 5,"));
    destroyed.item.ItemFlags = 0x80;
    destroyed.container = 2;
    Deliver(destroyed);
    EXPECT_FALSE(Holds(Heard(), " x ")) << "a count that is no stack count is not shown";
    for (const auto& [container, result] : {std::pair{0, 2}, std::pair{0, 1}, std::pair{3, 0}}) {
        destroyed.container = static_cast<std::int16_t>(container);
        destroyed.result = result;
        Deliver(destroyed);
    }
    EXPECT_EQ(Heard(), "") << "a refusal, another result and another container say nothing";

    auto refined = NewPacket<PG_Item_LtoC_RefineResult>();
    refined.item = Item(kVest, 1);
    for (const auto& [result, line] :
         {std::pair{0, " failed,,nil;"}, std::pair{1, " raised,,nil;"}, std::pair{2, " lowered,,nil;"}}) {
        refined.result = result;
        Deliver(refined);
        heard = Heard();
        EXPECT_TRUE(Holds(heard, "CHAT_MSG_SYSTEM_GET=")) << result;
        EXPECT_TRUE(Holds(heard, line)) << result;
    }
    for (const std::int32_t result : {3, 4, 5, -1}) {
        refined.result = result;
        Deliver(refined);
    }
    heard = Heard();
    EXPECT_TRUE(Holds(heard, " broke, ")) << heard;
    EXPECT_TRUE(Holds(heard, " is gone,,nil;"));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), ';'), 2) << "results outside 0..4 say nothing";
}

TEST_F(ItemHandlersTest, UpgradeAndRuneResultsSayWhatEachListedResultSaysOnItsChannelAndNothingForOthers)
{
    const auto dissolved = [](std::int32_t result) {
        auto packet = NewPacket<PG_Item_LtoC_DissolutionResult>();
        packet.result = result;
        Deliver(packet);
    };
    const auto holed = [](std::uint8_t result) {
        auto packet = NewPacket<PG_Item_LtoC_DigHoleResult>();
        packet.result = result;
        Deliver(packet);
    };
    const auto split = [](std::uint8_t result) {
        auto packet = NewPacket<PG_Item_LtoC_ApartItemResult>();
        packet.result = result;
        Deliver(packet);
    };
    const auto exchanged = [](std::int32_t result) {
        auto packet = NewPacket<PG_Item_LtoC_RuneExchangeResult>();
        packet.value = result;
        Deliver(packet);
    };
    const auto drawn = [](std::uint8_t result) {
        auto packet = NewPacket<PG_Item_LtoC_MagicBoxDrawStoneResult>();
        packet.result = result;
        Deliver(packet);
    };
    const auto traded = [](std::int32_t result, std::int32_t first, std::int32_t second) {
        auto packet = NewPacket<PG_Item_LtoC_FusionStoneTradeResult>();
        packet.result = result;
        packet.amount1 = first;
        packet.amount2 = second;
        Deliver(packet);
    };
    const auto timedOut = [](std::int32_t kind) {
        auto packet = NewPacket<PG_Item_LtoC_ItemTimeout>();
        packet.kind = kind;
        packet.item = Item(kPotion, 1);
        Deliver(packet);
    };
    const auto gambled = [](std::int32_t result) {
        auto packet = NewPacket<PG_Item_LtoC_GambleItemStateResult>();
        packet.result = result;
        Deliver(packet);
    };
    const struct {
        std::function<void()> deliver;
        std::string_view heard;
    } cases[] = {
        {[&] { dissolved(0); }, "CHAT_MSG_SYSTEM=Dissolved,,nil;"},
        {[&] { dissolved(1); }, "CHAT_MSG_SYSTEM=Nothing in it,,nil;"},
        {[&] { dissolved(2); }, "CHAT_MSG_SYSTEM=Not dissolved,,nil;"},
        {[&] { dissolved(3); }, ""},
        {[&] { holed(0); }, "CHAT_MSG_SYSTEM=No hole,,nil;"},
        {[&] { holed(1); }, "CHAT_MSG_SYSTEM=A hole,,nil;"},
        {[&] { split(0); }, "CHAT_MSG_SYSTEM_GET=Not split,,nil;"},
        {[&] { split(1); }, "CHAT_MSG_SYSTEM_GET=Split,,nil;"},
        {[&] { exchanged(0); }, "WARNING_MESSAGE=Exchanged,nil,nil;"},
        {[&] { exchanged(1); }, "WARNING_MESSAGE=Fail 4,nil,nil;"},
        {[&] { exchanged(2); }, "WARNING_MESSAGE=Fail 5,nil,nil;"},
        {[&] { exchanged(3); }, "WARNING_MESSAGE=Fail 9,nil,nil;"},
        {[&] { exchanged(4); }, ""},
        {[&] { drawn(0); }, "WARNING_MESSAGE=Box error,nil,nil;"},
        {[&] { drawn(1); }, "MAGICBOX_CHANGED=nil,nil,nil;"},
        // Money type 2 is no currency of its own; only the second amount is told.
        {[&] { traded(0, 7, 5); }, "CHAT_MSG_SYSTEM_GET=Paid 5 stones,,nil;FUSION_STONE_TRADE_CLOSE=nil,nil,nil;"},
        {[&] { traded(0, 7, 0); }, "FUSION_STONE_TRADE_CLOSE=nil,nil,nil;"},
        {[&] { traded(1, 7, 5); }, ""},
        {[&] { traded(2, 7, 5); }, "FUSION_STONE_TRADE_NO_MONEY=nil,nil,nil;"},
        {[&] { traded(3, 7, 5); }, "FUSION_STONE_TRADE_CLOSE=nil,nil,nil;"},
        {[&] { traded(4, 7, 5); }, "FUSION_STONE_TRADE_DATA_ERR=nil,nil,nil;"},
        {[&] { traded(5, 7, 5); }, ""},
        {[&] { timedOut(3); }, ""},
        // A gamble result past the names of its debug line reads none of them.
        {[&] { gambled(9); }, ""},
        {[&] { gambled(-1); }, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cases[i].deliver();
        EXPECT_EQ(Heard(), cases[i].heard) << "case " << i;
    }
    timedOut(2);
    const std::string heard = Heard();
    EXPECT_TRUE(Holds(heard, "CHAT_MSG_SYSTEM_GET=")) << heard;
    EXPECT_TRUE(Holds(heard, "Potion"));
    EXPECT_TRUE(Holds(heard, " ran out,,nil;"));
}

TEST_F(ItemHandlersTest, OnlyAMoveBetweenBagAndBankEndsTheItemRequestThatWaitsForIt)
{
    const auto move = [](std::uint16_t sourceInBank, std::uint16_t targetInBank, std::int32_t result,
                         std::int32_t requestId) {
        auto packet = NewPacket<PG_Item_LtoC_MoveItemResult>();
        packet.sourceInBank = sourceInBank;
        packet.targetInBank = targetInBank;
        packet.result = result;
        packet.requestId = requestId;
        Deliver(packet);
    };
    const std::int32_t first = game.AddItemRequest({});
    const std::int32_t second = game.AddItemRequest({});
    for (const auto& [source, target, result] :
         {std::tuple{0, 0, 4}, std::tuple{1, 1, 0}, std::tuple{1, 1, 4}, std::tuple{2, 0, 4}, std::tuple{0, 1, 3}})
        move(static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(target), result, first);
    EXPECT_TRUE(game.HasItemRequest(first));
    move(0, 1, 4, first);
    EXPECT_FALSE(game.HasItemRequest(first)) << "refused: dropped";
    move(1, 0, 0, second);
    EXPECT_FALSE(game.HasItemRequest(second)) << "done: made again and forgotten";
}

TEST(CopyTextField33, CutsAtThirtyTwoBytesBeforeAPartlyCopiedCharacter)
{
    const struct {
        const char* text;
        std::string_view expected;
    } cases[] = {
        {"abc", "abc"},
        {nullptr, "null"},
        {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz012345"},
        // 31 bytes and a two-byte character: the character does not fit whole.
        {"abcdefghijklmnopqrstuvwxyz01234\xC3\xA9", "abcdefghijklmnopqrstuvwxyz01234"},
        {"abcdefghijklmnopqrstuvwxyz0123\xC3\xA9z", "abcdefghijklmnopqrstuvwxyz0123\xC3\xA9"},
    };
    for (const auto& c : cases) {
        char field[33];
        std::memset(field, 0x55, sizeof field);
        CopyTextField33(field, c.text);
        EXPECT_EQ(std::string_view(field), c.expected);
        for (std::size_t at = c.expected.size(); at < sizeof field; ++at)
            EXPECT_EQ(field[at], 0) << at;
    }
}

namespace {

/// Runs the answer as the session runs it: with the values that the request attached readable.
template <class Answer>
void AnswerWith(std::initializer_list<std::pair<const char*, std::int32_t>> values, Answer answer)
{
    for (const auto& [name, value] : values)
        NetSetRequestData(name, value);
    NetTavikRequestTags& tags = NetTavikRequestTags::Instance();
    const std::int16_t tag = tags.TakeTag();
    {
        const NetTavikRequestTags::ReplyScope scope(tag);
        answer(*NetCli_ItemChild::GetInstance());
    }
    tags.Release(tag);
}

} // namespace

TEST_F(ItemHandlersTest, WardrobeAnswersChangeOnlyThePlacesTheirRequestsNamedWithinTheWardrobe)
{
    std::int32_t* wardrobe = Role().Store().Values10000;
    AnswerWith({{"ClothPos", 499}, {"ObjID", kVest}}, [](NetCli_ItemChild& item) { item.R_CoolClothBagPutResult(0); });
    EXPECT_EQ(wardrobe[499], kVest);
    EXPECT_EQ(Heard(), "COOLCLOTHBAG_UPDATE=nil,nil,nil;");
    const std::vector<std::int32_t> before(wardrobe, wardrobe + 500);
    for (const std::int32_t outside : {500, -1, INT_MIN}) {
        AnswerWith({{"ClothPos", outside}, {"ObjID", kPotion}},
                   [](NetCli_ItemChild& item) { item.R_CoolClothBagPutResult(0); });
        AnswerWith({{"Pos", outside}}, [](NetCli_ItemChild& item) { item.R_CoolClothBagDeleteResult(1); });
        AnswerWith({{"Pos1", 0}, {"Pos2", outside}}, [](NetCli_ItemChild& item) { item.R_CoolClothBagSwapResult(1); });
    }
    for (const std::int32_t outside : {10, -1, INT_MIN}) {
        AnswerWith({{"SuitIndexID", outside}}, [](NetCli_ItemChild& item) { item.R_CoolSuitSetResult(1); });
        AnswerWith({{"CoolSuitIndexID", outside}}, [](NetCli_ItemChild& item) { item.R_CoolSuitChooseResult(1); });
    }
    EXPECT_EQ(std::vector<std::int32_t>(wardrobe, wardrobe + 500), before);
    EXPECT_EQ(Role().Store().Value62, 0);
    EXPECT_EQ(Heard(), "") << "nothing changed, nothing is told";

    // Without the request's values an answer does nothing.
    NetCli_ItemChild::GetInstance()->R_CoolClothBagDeleteResult(1);
    AnswerWith({{"Pos1", 0}, {"Pos2", 499}}, [](NetCli_ItemChild& item) { item.R_CoolClothBagSwapResult(1); });
    EXPECT_EQ(wardrobe[0], kVest);
    EXPECT_EQ(wardrobe[499], 0);
    EXPECT_EQ(Heard(), "COOLCLOTHBAG_UPDATE=nil,nil,nil;") << "the swap's alone";
    AnswerWith({{"CoolSuitIndexID", 9}}, [](NetCli_ItemChild& item) { item.R_CoolSuitChooseResult(1); });
    EXPECT_EQ(Role().Store().Value62, 9);
    EXPECT_EQ(Heard(), "PLAYER_COOL_SUIT_CHANGED=nil,nil,nil;");
}
