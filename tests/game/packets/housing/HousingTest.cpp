#include "WorldFixture.h"

#include "../StartManagers.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/Frame.h"
#include "engine/collision/CollisionShapes.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/EntityContainer.h"
#include "game/packets/battleground/BGGuildWar.h"
#include "game/packets/housing/GuildHouses.h"
#include "game/packets/housing/Houses.h"
#include "game/packets/social/Guild.h"
#include "game/packets/world/Other.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/battleground/GuildWarScore.h"
#include "game/windows/character/ModelDressing.h"
#include "game/windows/housing/GuildHouseWarStatus.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/housing/HousingText.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/Hex.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"
#include "ui/widgets/Model.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>
#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

constexpr std::int32_t kOwnGuild = 10;
constexpr std::int32_t kChestId = 700001;
constexpr std::int32_t kPotId = 700002;
constexpr std::int32_t kChestDBID = 501;
constexpr std::int32_t kPotDBID = 502;
constexpr std::int32_t kSeedId = 700003;
constexpr std::int32_t kMaidId = 700004;
constexpr std::int32_t kHangerId = 700005;
constexpr std::int32_t kHangerDBID = 503;
constexpr const char* kChestModel = "model\\house\\chest.ros";
constexpr const char* kPotModel = "model\\house\\pot.ros";
constexpr const char* kSeedModel = "model\\house\\seed.ros";
constexpr const char* kMaidModel = "model\\house\\maid.ros";

ByteBuffer Int(std::int32_t value)
{
    ByteBuffer bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

ByteBuffer Cat(std::initializer_list<ByteBuffer> parts)
{
    ByteBuffer all;
    for (const ByteBuffer& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

template <class Record>
ByteBuffer Bytes(const Record& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return ByteBuffer(bytes, bytes + sizeof(record));
}

sample::GameDataSet HouseData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    const std::pair<const char*, const char*> texts[] = {
        {"ZONE_DEFAULT", "A house"},
        {"SYS_HOUSE_SET_NAME_SUCCEED", "Renamed."},
        {"UI_HOUSEFRAME_COST_ENERGY", "Energy spent: %d"},
        {"SYS_HOUSE_SET_NAME_FAIL1", "name taken"},
        {"SYS_HOUSE_SET_NAME_FAIL4", "bad name"},
        {"SYS_HOUSE_SET_NAME_FAIL5", "cannot rename"},
        {"SYS_HOUSES_SERVANT_HIRE_FAILED", "hire failed"},
        {"SYS_HOUSE_ADD_FRIEND_SUCCESS", "%s may visit"},
        {"SYS_HOUSE_DELETE_FRIEND_SUCCESS", "%s may no longer visit"},
        {"SYS_GUILDBANK_BUYPAGE_SUCCEED", "page bought"},
        {"SYS_PLANT_WATER_FAILED", "watering failed"},
        {"GUILDWAR_REGISTER_FAIL1", "no group"},
        {"GUILDWAR_REGISTER_FAIL3", "groups full"},
        {"GUILDWAR_REGISTER_FAIL4", "refused"},
        {"SYS_GUILDWARSTATUS_PREPARE", "war prepares"},
        {"SYS_GUILDWARSTATUS_BEGIN", "war begins"},
        {"SYS_HOUSE_SET_PASSWORD_SUCCEED", "Password set."},
        {"SYS_HOUSE_SET_PASSWORD_FAIL", "Password kept."},
        {"SYS_PLANT_CLEAR_SUCCEED", "Pot cleared."},
        {"SYS_PLANT_CLEAR_FAILED", "Pot not cleared."},
        {"SYS_PLANT_SEED_SUCCEED", "Seed planted."},
        {"SYS_PLANT_LOCK_SUCCEED", "Pot locked."},
        {"SYS_PLANT_LOCK_FAILED", "Pot not locked."},
        {"SYS_PLANT_GETPRODUCT_SUCCEED", "Harvested."},
        {"SYS_PLANT_GETPRODUCT_FAILED", "Nothing harvested."},
        {"SYS_HOUSES_SWAP_BODY_HOUSE_ITEM_STORAGE_FAIL", "The chest refuses it."},
        {"SYS_HOUSES_SWAP_BODY_HOUSE_ITEM_POT_FAIL", "The pot refuses it."},
        {"SYS_HOUSES_STORAGE_FULL", "The chest is full."},
        {"SYS_BUILD_HOUSE_SUCCESS", "House built."},
        {"SYS_BUILD_HOUSE_FAIL", "No house."},
        {"SYS_GUILDHOUSES_CREATE_BUILDING_SUCCESS", "%s built."},
        {"SYS_GUILDHOUSES_DELETE_BUILDING_SUCCESS", "%s pulled down."},
        {"SYS_GUILDBANK_BUYPAGE_FAIL1", "No page."},
        {"SYS_HOUSE_PASSWORD_CONFIRM_ERROR", "The passwords differ."},
    };
    for (const auto& [key, text] : texts)
        data.SetString(key, text);
    data.SetConstant("House_ChangeName_Energy", 10);
    data.AddItem(ItemCategory::Item, kChestId, "Chest").Item.emFurnitureType = 1;
    data.Object(kChestId).Item.iFurnitureStorageSize = 20;
    data.AddItem(ItemCategory::Item, kPotId, "Pot").Item.Plant_Pot_Mode = 1;
    data.AddItem(ItemCategory::Item, kSeedId, "Seed").Item.Plant_Seed_Type = 1;
    data.Add(ObjectKind::NPC, kMaidId, "Maid");
    data.AddItem(ItemCategory::Item, kHangerId, "Hanger").Item.emFurnitureType = CHousesFrame::kHangerType;
    for (const auto& [id, model] : {std::pair{kChestId, kChestModel}, std::pair{kPotId, kPotModel},
                                    std::pair{kSeedId, kSeedModel}, std::pair{kMaidId, kMaidModel}})
        sample::AddIcon(data, data.Object(id), "stone").ActWorld.Assign(model);
    return data;
}

HouseItem Piece(std::int32_t itemDBID, std::int32_t container, std::int32_t pos, std::int32_t objectId)
{
    HouseItem item{};
    item.ItemDBID = itemDBID;
    item.ParentItemDBID = container;
    item.Pos = pos;
    item.Item.ObjID = objectId;
    item.Item.Count = 1;
    item.Layout.Flags = HouseItemLayout::kPlaced;
    return item;
}

ByteBuffer ItemInfo(std::int32_t container, std::int32_t count, std::initializer_list<HouseItem> items)
{
    ByteBuffer packet = Cat({Int(2115), Int(container), Int(count)});
    for (const HouseItem& item : items) {
        const ByteBuffer bytes = Bytes(item);
        packet.insert(packet.end(), bytes.begin(), bytes.end());
    }
    return packet;
}

/// The house and guild house modules with their windows and a chat window; what the zone sends is delivered as it
/// arrives, and what the modules send is read back from a scripted server.
class HousingTest : public WorldFixture {
protected:
    HousingTest()
        : WorldFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CBagFrame>,
                        &MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CChatEdit>,
                        &MakeInterfaceWindow<CHousesFrame>, &MakeInterfaceWindow<CGuildHousesFrame>,
                        &MakeInterfaceWindow<CGuildHouseWarStatus>, &MakeInterfaceWindow<CGuildFrame>,
                        &MakeInterfaceWindow<CGuildWarScore>},
                       "CHAT_MSG_SYSTEM CHAT_MSG_WHISPER ZONE_CHANGED HOUSESFRAME_SHOW HOUSESFRAME_HIDE "
                       "HOUSES_FURNITURE_CHANGED HOUSES_STORAGE_SHOW HOUSES_FRIEND_CHANGED HOUSES_VISIT_HOUSE_NOTFIND "
                       "HOUSES_SERVANT_INFO_UPDATE HOUSES_FRIEND_ITEM_LOG_CHANGED GUILDBANK_PAGE_UPDATE "
                       "GUILDBANK_FIX_ITEM GUILDBANK_PAGE_LOG_UPDATE GUILDHOUSESTYLE_UPDATE "
                       "GUILDHOUSES_BUILDINGINFO_CHANGED GUILDHOUSEWAR_STATE_CHANGE GUILDHOUSEWARENTERRESULT "
                       "GUILDHOUSEWARBEGINWAR GUILDHOUSEWARENDWAR GUILDWARREPORT_UPDATE WARNING_MESSAGE",
                       HouseData())
    {
        StartManagersOnce();
        // Their packets stay registered for as long as the managers live.
        static const bool made = [] {
            NetCli_HousesChild::Init();
            NetCli_GuildHousesChild::Init();
            NetCli_OtherChild::Init();
            return true;
        }();
        (void)made;
        link = std::make_unique<ZoneLink>();
        CNetGlobal::GetPlayerRole().Base().GuildID = kOwnGuild;
        Heard();
    }
    ~HousingTest() override
    {
        link.reset();
        CNetGlobal::GetPlayerRole().Base().GuildID = 0;
    }

    static CHousesFrame& House() { return *CHousesFrame::GetInstance(); }
    static CGuildHousesFrame& GuildHouse() { return *CGuildHousesFrame::GetInstance(); }
    static void Deliver(const ByteBuffer& packet)
    {
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, packet);
    }
    template <class Record>
    static void DeliverRecord(const Record& record)
    {
        Deliver(Bytes(record));
    }

    /// A house load from its start to its end, with a chest among its furniture.
    void LoadHouse(const char* name, std::int32_t logWriteIndex = 0)
    {
        Deliver(Int(2110));
        auto info = NewPacket<PG_Houses_LtoC_HouseBaseInfo>();
        info.House.HouseDBID = 1;
        info.House.Space = 10;
        std::strcpy(info.House.HouseName, name);
        info.House.ItemLogWriteIndex = logWriteIndex;
        std::strcpy(reinterpret_cast<char*>(info.House.FriendRegard + 512), "Welcome!");
        info.House.FriendRegard[2047] = 0x5A; // past the three texts: the server's own
        DeliverRecord(info);
        Deliver(ItemInfo(kHouseFurnitureContainer, 2,
                         {Piece(kChestDBID, kHouseFurnitureContainer, 0, kChestId),
                          Piece(502, kHouseFurnitureContainer, 1, kPotId)}));
        Deliver(Int(2117));
    }

    std::unique_ptr<ZoneLink> link;
};

TEST_F(HousingTest, AWarReportReplacesTheGuildHousesListAndRestartsItsTimer)
{
    NetCli_GuildChild::Init();
    ByteBuffer two = Cat({Int(1539), Int(2)});
    for (std::int32_t value = 1; value <= 28; ++value)
        two = Cat({two, Int(value)});
    Deliver(two);
    EXPECT_THAT(Heard(), HasSubstr("GUILDWARREPORT_UPDATE"));
    ASSERT_EQ(GuildHouse().GetWarReport().size(), 2u);
    EXPECT_EQ(GuildHouse().GetWarReport()[0].values[0], 1);
    EXPECT_EQ(GuildHouse().GetWarReport()[0].values[13], 14);
    EXPECT_EQ(GuildHouse().GetWarReport()[1].values[0], 15);
    EXPECT_EQ(GuildHouse().GetWarReport()[1].values[13], 28);
    EXPECT_EQ(GuildHouse().GetWarReportTimer(), 300.0f);

    // The next report replaces the list rather than adding to it.
    Deliver(Cat({Int(1539), Int(1), ByteBuffer(56, 0)}));
    ASSERT_EQ(GuildHouse().GetWarReport().size(), 1u);
    EXPECT_EQ(GuildHouse().GetWarReport()[0].values[0], 0);
    NetCli_Guild::_Release();
}

// The guild house asks for its war report only when the one it keeps is five minutes old; the scripts read its lines.
TEST_F(HousingTest, TheGuildHouseAsksForAWarReportOnlyOnceItsLastHasAgedFiveMinutes)
{
    NetCli_GuildChild::Init();
    EXPECT_TRUE(GuildHouse().RequestWarReport());
    EXPECT_THAT(link->Received(1537), ElementsAre(Int(1537)));
    ByteBuffer one = Cat({Int(1539), Int(1)});
    for (std::int32_t value = 1; value <= 14; ++value)
        one = Cat({one, Int(value * 10)});
    Deliver(one);
    Call("GuildHouses_WarReportRequest()");
    EXPECT_THAT(link->Received(1537), SizeIs(1)) << "a fresh report is kept";
    EXPECT_EQ(Call("GuildHouses_GetWarReportCount()"), "1");
    EXPECT_EQ(Call("GuildHouses_GetWarReportInfo(1)"), "10 20 30 40 50 60 70 80 90 100 110 120 130 140");
    for (const char* outside : {"0", "2", "-2147483648", "0/0"})
        EXPECT_EQ(Call(std::string("GuildHouses_GetWarReportInfo(") + outside + ")"), "") << outside;
    GuildHouse().Update(299.0f);
    EXPECT_FALSE(GuildHouse().RequestWarReport());
    GuildHouse().Update(1.0f);
    Call("GuildHouses_WarReportRequest()");
    EXPECT_THAT(link->Received(1537), SizeIs(2));
    NetCli_Guild::_Release();
}

// What the house window sends of its own: the servants' greetings as the player enters and their talk options, a bag
// item dropped into a slot of the open pot, and the swap of the player's clothes with a hanger's.
TEST_F(HousingTest, ServantsGreetTheirGuestAndPotsAndHangersTakeWhatThePlayerGives)
{
    Deliver(Int(2110));
    auto info = NewPacket<PG_Houses_LtoC_HouseBaseInfo>();
    info.House.HouseDBID = 1;
    info.House.Space = 10;
    info.House.Servants[1].NpcObjectID = kMaidId;
    DeliverRecord(info);
    Deliver(ItemInfo(kHouseFurnitureContainer, 2,
                     {Piece(kPotDBID, kHouseFurnitureContainer, 1, kPotId),
                      Piece(kHangerDBID, kHouseFurnitureContainer, 2, kHangerId)}));
    Deliver(ItemInfo(kHouseServantContainer, 1, {Piece(620, kHouseServantContainer, 1, kMaidId)}));
    Deliver(Int(2117));
    EXPECT_THAT(link->Received(2170), IsEmpty()) << "not before the player is in";
    House().Show();
    const std::vector<ByteBuffer> greetings = link->Received(2170);
    ASSERT_THAT(greetings, SizeIs(1)) << "one present servant";
    ASSERT_EQ(greetings[0].size(), 16u);
    EXPECT_EQ(ByteBuffer(greetings[0].begin(), greetings[0].begin() + 12), Cat({Int(2170), Int(620), Int(1)}));
    std::int32_t greeting = 0;
    std::memcpy(&greeting, greetings[0].data() + 12, 4);
    EXPECT_GE(greeting, 10);
    EXPECT_LE(greeting, 12);

    Call("Houses_ServantEventRequest(2, 3, 7)");
    Call("Houses_ServantEventRequest(1, 3, 7)");
    Call("Houses_ServantEventRequest(-2147483648, 3, 7)");
    EXPECT_THAT(link->Received(2170), SizeIs(2)) << "only a present servant talks";
    EXPECT_EQ(link->Received(2170)[1], Cat({Int(2170), Int(620), Int(3), Int(7)}));

    Call("Plant_DropItem(1)");
    EXPECT_THAT(link->Received(2148), IsEmpty()) << "no pot open";
    House().OpenFurniture(kPotDBID);
    CItemClipboard::GetInstance()->PickupBagItem(kSeedId, 61);
    Call("Plant_DropItem(4)");
    EXPECT_THAT(link->Received(2148), IsEmpty()) << "a pot has four slots, 0 to 3";
    Call("Plant_DropItem(1)");
    EXPECT_THAT(link->Received(2148), ElementsAre(Cat({Int(2148), Int(1), Int(kPotDBID), Int(61)})));
    EXPECT_TRUE(CItemClipboard::GetInstance()->IsEmpty());
    Call("Plant_DropItem(1)");
    EXPECT_THAT(link->Received(2148), SizeIs(1)) << "nothing on the cursor";

    Call("Houses_SwapHanger(" + std::to_string(kPotDBID) + ")");
    EXPECT_THAT(link->Received(2138), IsEmpty()) << "a pot is no hanger";
    Call("Houses_SwapHanger(" + std::to_string(kHangerDBID) + ")");
    const std::vector<ByteBuffer> swaps = link->Received(2138);
    ASSERT_THAT(swaps, SizeIs(9));
    for (std::int32_t place = 0; place < 8; ++place)
        EXPECT_EQ(swaps[static_cast<std::size_t>(place)], Cat({Int(2138), Int(kHangerDBID), Int(place), Int(place)}));
    EXPECT_EQ(swaps[8], Cat({Int(2138), Int(kHangerDBID), Int(13), Int(21)}));
}

TEST_F(HousingTest, VisitRequestCarriesTheHouseAndItsPasswordInFortyBytes)
{
    EXPECT_TRUE(NetCli_Houses::SL_VisitHouseRequest(1, "1234"));
    EXPECT_TRUE(NetCli_Houses::SL_VisitHouseRequest(2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"));
    EXPECT_TRUE(NetCli_Houses::SL_VisitHouseRequest(3, nullptr));
    EXPECT_THAT(link->Received(2104),
                ElementsAre(Hex("38080000 01000000 '1234' 00000000 00000000 00000000 00000000 00000000 00000000 "
                                "00000000"),
                            Hex("38080000 02000000 'ABCDEFGHIJKLMNOPQRSTUVWXYZ01234' 00"),
                            Hex("38080000 03000000 'null' 00000000 00000000 00000000 00000000 00000000 00000000 "
                                "00000000")));
}

TEST_F(HousingTest, TheScriptsVisitGoesByIdWhenItBeginsWithADigitElseByTheOwnersName)
{
    Call("Houses_VisitHouseRequest('12', 'pw')");
    Call("Houses_VisitHouseRequest('Mira', 'pw')");
    Call("Houses_VisitHouseRequest('', 'pw')");
    // 2104 = 0x838 with house 12 = 0x0C; 2160 = 0x870 with two 32-byte fields.
    EXPECT_THAT(link->Received(2104), ElementsAre(Hex("38080000 0C000000 'pw' 0000 00000000 00000000 00000000 "
                                                      "00000000 00000000 00000000 00000000")));
    EXPECT_THAT(link->Received(2160),
                ElementsAre(Hex("70080000 'Mira' 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
                                "'pw' 0000 00000000 00000000 00000000 00000000 00000000 00000000 00000000")))
        << "an empty first argument sends nothing";
}

TEST_F(HousingTest, EachRequestCarriesItsFieldsInTheirOrder)
{
    EXPECT_TRUE(NetCli_Houses::SL_CloseVisitHouse());
    EXPECT_TRUE(NetCli_Houses::SL_SwapHouseItem(501, 1, 502, 2));
    EXPECT_TRUE(NetCli_Houses::SL_BuyFunctionRequest(3));
    EXPECT_TRUE(NetCli_Houses::SL_FunctionSettingRequest(3, 1));
    EXPECT_TRUE(NetCli_Houses::SL_BuyEnergyRequest(50, "pw"));
    EXPECT_TRUE(NetCli_Houses::SL_LeaveHouse(7));
    EXPECT_TRUE(NetCli_Houses::SL_ExchangeEq(501, 2, 9));
    EXPECT_TRUE(NetCli_Houses::SL_SetHousePassword("pw"));
    EXPECT_TRUE(NetCli_Houses::SL_DeleteItemRequest(501));
    EXPECT_TRUE(NetCli_Houses::SL_SetHouseName("Nest"));
    EXPECT_TRUE(NetCli_Houses::SL_PlantClearRequest(502));
    EXPECT_TRUE(NetCli_Houses::SL_PlantItemRequest(1, 502, 4));
    EXPECT_TRUE(NetCli_Houses::SL_PlantLockRequest(502));
    EXPECT_TRUE(NetCli_Houses::SL_PlantGetProductRequest(502));
    EXPECT_TRUE(NetCli_Houses::SL_DismissServant(2));
    EXPECT_TRUE(NetCli_Houses::SL_ServantEventRequest(900, 1, 5));
    EXPECT_TRUE(NetCli_GuildHouses::SL_VisitHouseRequest(7));
    EXPECT_TRUE(NetCli_GuildHouses::SL_CloseVisitHouse());
    EXPECT_TRUE(NetCli_GuildHouses::SL_BuildingUpgrade(11, 12));
    EXPECT_TRUE(NetCli_GuildHouses::SL_DeleteBuilding(11));
    EXPECT_TRUE(NetCli_GuildHouses::SL_GuildBankPageRequest(3));
    EXPECT_TRUE(NetCli_GuildHouses::SL_SwapGuildBankItem(4, 3, 99, 1));
    EXPECT_TRUE(NetCli_GuildHouses::SL_PlaceBagItem(4, 5));
    EXPECT_TRUE(NetCli_GuildHouses::SL_MoveFurniture(5, 6));
    EXPECT_TRUE(NetCli_GuildHouses::SL_SetBuildingActive(11, true));
    EXPECT_TRUE(NetCli_GuildHouses::SL_BuyGuildBankPage(2));
    EXPECT_TRUE(NetCli_GuildHouses::SL_FurnitureSendBack(5));
    const HouseItemLayout standing{HouseItemLayout::kPlaced, {1.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.5f};
    EXPECT_TRUE(NetCli_GuildHouses::SL_FurnitureLayoutRequest(2, 7, &standing));

    // The ids in hexadecimal; 501 = 0x1F5, 502 = 0x1F6, 900 = 0x384; text fields are 32 bytes, zero-filled.
    const std::pair<int, const char*> sent[] = {
        {2109, "3D080000"},
        {2121, "49080000 01000000 02000000 F5010000 F6010000"},
        {2127, "4F080000 03000000"},
        {2129, "51080000 03000000 01000000"},
        {2131, "53080000 32000000 'pw' 0000 Z28"},
        {2135, "57080000 07000000"},
        {2138, "5A080000 F5010000 02000000 09000000"},
        {2140, "5C080000 'pw' 0000 Z28"},
        {2142, "5E080000 F5010000"},
        {2144, "60080000 'Nest' Z28"},
        {2146, "62080000 F6010000"},
        {2148, "64080000 01000000 F6010000 04000000"},
        {2150, "66080000 F6010000"},
        {2152, "68080000 F6010000"},
        {2168, "78080000 02000000"},
        {2170, "7A080000 84030000 01000000 05000000"},
        {2504, "C8090000 07000000"},
        {2508, "CC090000"},
        {2520, "D8090000 0B000000 0C000000"},
        {2522, "DA090000 0B000000"},
        {2524, "DC090000 03000000"},
        {2526, "DE090000 04000000 03000000 63000000 01000000"},
        {2537, "E9090000 04000000 05000000"},
        {2540, "EC090000 05000000 06000000"},
        {2551, "F7090000 0B000000 01000000"},
        {2553, "F9090000 02000000"},
        {2557, "FD090000 05000000"},
        // the building index and furniture position, then the layout: 1.0f = 0x3F800000, 2.0f, 0.5f = 0x3F000000
        {2542, "EE090000 02000000 07000000 01000000 0000803F 00000040 00000000 00000000 0000803F 00000000 0000003F"},
    };
    for (const auto& [id, bytes] : sent) {
        std::string text = bytes;
        if (const std::size_t at = text.find("Z28");
            at != std::string::npos) // Z28: the last 28 zero bytes of a text field
            text.replace(at, 3, "00000000 00000000 00000000 00000000 00000000 00000000 00000000");
        EXPECT_THAT(link->Received(id), ElementsAre(Hex(text))) << id;
    }
}

TEST_F(HousingTest, TheRegardTextsAreCutAtTheirFieldsAndTheRestOfTheBlockGoesBackAsItCame)
{
    LoadHouse("Cottage");
    Call("Houses_SetFriendRegard('Hi', string.rep('x', 300), '')");
    // 2158 = 0x86E; the texts at 4, 260 and 516, each at most 255 bytes and a zero; 2052 bytes in all.
    ByteBuffer expected = Hex("6E080000 'Hi'");
    expected.resize(2052);
    std::fill_n(expected.begin() + 260, 255, 'x');
    expected[4 + 2047] = 0x5A;
    EXPECT_THAT(link->Received(2158), ElementsAre(expected)) << "the third text, 'Welcome!', is emptied";
}

TEST_F(HousingTest, ChatCommandsSendTheirRequestsWithTheWordsAsTyped)
{
    CChatEdit* edit = CChatEdit::GetInstance();
    edit->ExecuteLine("/ChangeHouseRequest 3");
    edit->ExecuteLine("/SwapBodyHouseItem 4 5 501 1");
    edit->ExecuteLine("/HouseItemLayoutRequest 9 1 1.5 0 -2 1e39");
    edit->ExecuteLine("/HouseItemLayoutRequest 9 1 1.5 0 -2 0.5");
    Call("Houses_SetCurrentType(2)");
    EXPECT_THAT(link->Received(876), ElementsAre(Hex("6C030000 06000000 02000000")));
    EXPECT_THAT(link->Received(2125), ElementsAre(Hex("4D080000 03000000")));
    EXPECT_THAT(link->Received(2118), ElementsAre(Hex("46080000 04000000 F5010000 05000000 01000000")));
    EXPECT_THAT(link->Received(2123), ElementsAre(Hex("4B080000 09000000 01000000 0000C03F 00000000 000000C0 "
                                                      "00000000 0000803F 00000000 0000003F")))
        << "an angle beyond a float sends nothing";
}

TEST_F(HousingTest, CreateBuildingCopiesThePointNameWithoutItsZero)
{
    EXPECT_TRUE(NetCli_GuildHouses::SL_CreateBuilding("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 5, 7, 0.5f));
    EXPECT_TRUE(NetCli_GuildHouses::SL_CreateBuilding("Gate", 6, 0, 0.0f));
    EXPECT_THAT(link->Received(2518),
                ElementsAre(Hex("D6090000 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345' 05000000 07000000 0000003F"),
                            Hex("D6090000 'Gate' 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
                                "06000000 00000000 00000000")));
}

TEST_F(HousingTest, FriendsAreAddedAndDeletedWithOneIdAndTheirModeByte)
{
    NetCli_Houses::SL_AddFriend(77);
    NetCli_Houses::SL_DelFriend(77);
    EXPECT_THAT(link->Received(2156),
                ElementsAre(Hex("6C080000 00000000 4D000000"), Hex("6C080000 01000000 4D000000")));

    LoadHouse("Cottage");
    Deliver(Hex("6D080000 02000000 4D000000")); // any mode but 1 is an addition
    EXPECT_THAT(House().GetFriends(), ElementsAre(77));
    Deliver(Hex("6D080000 01000000 4D000000"));
    EXPECT_THAT(House().GetFriends(), IsEmpty());
}

TEST_F(HousingTest, AFriendIsAddedByNameOnceTheRoleNameCacheKnowsTheRole)
{
    Call("Houses_AddFriend('Hollis')");
    Call("Houses_AddFriend('Nobody')");
    EXPECT_THAT(link->Received(886), SizeIs(2)); // each name is asked for
    EXPECT_THAT(link->Received(2156), IsEmpty());

    NetCli_Other::OnRoleNameAnswer(4101, "Hollis", true);
    NetCli_Other::OnRoleNameAnswer(-1, "Nobody", false);
    EXPECT_THAT(link->Received(2156), ElementsAre(Hex("6C080000 00000000 05100000")));

    // A known name is added at once, without asking again.
    Call("Houses_AddFriend('Hollis')");
    EXPECT_THAT(link->Received(2156),
                ElementsAre(Hex("6C080000 00000000 05100000"), Hex("6C080000 00000000 05100000")));
    EXPECT_THAT(link->Received(886), SizeIs(2));
}

TEST_F(HousingTest, FriendChangesTellTheFriendsNameAsPlainTextWhenTheCacheKnowsIt)
{
    LoadHouse("Cottage");
    NetCli_Other::OnRoleNameAnswer(4102, "Ivo|r", true);
    Heard();
    Deliver(Hex("6D080000 00000000 06100000"));
    EXPECT_EQ(Heard(), "HOUSES_FRIEND_CHANGED|nil;CHAT_MSG_SYSTEM|Ivo\xC2\xA6r may visit;");
    Deliver(Hex("6D080000 01000000 06100000"));
    EXPECT_EQ(Heard(), "HOUSES_FRIEND_CHANGED|nil;CHAT_MSG_SYSTEM|Ivo\xC2\xA6r may no longer visit;");

    // An unknown friend is still added; the name is asked for and no line is told.
    Deliver(Hex("6D080000 00000000 07100000"));
    EXPECT_EQ(Heard(), "HOUSES_FRIEND_CHANGED|nil;");
    EXPECT_THAT(link->Received(886), SizeIs(1));
    EXPECT_THAT(House().GetFriends(), ElementsAre(4103));
}

TEST_F(HousingTest, AHouseHoldsTheLoadingScreenFromItsStartToItsEndAndIsEnteredAfter)
{
    Deliver(Int(2110));
    EXPECT_FALSE(House().CanLeave());
    LoadHouse("Lakeside Cottage");
    EXPECT_TRUE(House().CanLeave());
    EXPECT_EQ(House().GetState(), CHousesFrame::State::Loaded);
    Heard();

    EXPECT_GT(House().Show(), 0.0f);
    EXPECT_EQ(House().GetState(), CHousesFrame::State::InHouse);
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("ZONE_CHANGED|Lakeside Cottage;"));
    EXPECT_THAT(heard, HasSubstr("HOUSESFRAME_SHOW"));
    EXPECT_THAT(House().GetPlacedFurniture(), SizeIs(2));
    EXPECT_EQ(House().Show(), 0.0f) << "a house is entered once";

    House().Hide();
    EXPECT_EQ(House().GetState(), CHousesFrame::State::Reset);
    EXPECT_THAT(Heard(), HasSubstr("HOUSESFRAME_HIDE"));
    EXPECT_EQ(House().Show(), 0.0f) << "leaving the house does not enter it again";
}

TEST_F(HousingTest, AChangedHouseTypeHoldsTheLoadingScreenUntilTheHouseHasLoadedAgain)
{
    LoadHouse("Cottage");
    ASSERT_GT(House().Show(), 0.0f);
    Deliver(Hex("4E080000 02000000 01")); // 2126: the house is now of type 2
    EXPECT_FALSE(House().CanLeave()) << "the reload has not begun";

    // The reload arrives later; until its end the loading screen stays.
    Deliver(Int(2110));
    EXPECT_FALSE(House().CanLeave());
    LoadHouse("Cottage");
    EXPECT_TRUE(House().CanLeave());
    Heard();
    EXPECT_GT(House().Show(), 0.0f);
    EXPECT_EQ(House().GetState(), CHousesFrame::State::InHouse);
    EXPECT_THAT(Heard(), HasSubstr("HOUSESFRAME_SHOW"));
    EXPECT_THAT(House().GetPlacedFurniture(), SizeIs(2));
}

CSkVector3 PositionOf(const HouseItem& item)
{
    return {item.Layout.Position[0], item.Layout.Position[1], item.Layout.Position[2]};
}

TEST_F(HousingTest, PlacedPiecesStandInTheWorldWhileThePlayerIsInTheHouseAndFollowTheirRecords)
{
    LoadHouse("Cottage");
    EXPECT_EQ(House().GetFigureCount(), 0u) << "nothing stands before the house is entered";
    House().Show();
    ASSERT_EQ(House().GetFigureCount(), 2u) << "the chest and the pot";
    const SpriteHandle chest = House().GetFigure(kChestDBID);
    ASSERT_NE(chest.Get(), nullptr);
    EXPECT_EQ(House().GetFigure(kChestDBID)->GetObject(), kChestId);
    EXPECT_EQ(House().GetFigure(kChestDBID)->GetId(), kChestDBID) << "a figure carries its piece's DBID";

    // Moved and turned by a new layout: the same figure, where the record now puts it.
    HouseItem moved = Piece(kChestDBID, kHouseFurnitureContainer, 0, kChestId);
    moved.Layout.Position[0] = 40.0f;
    moved.Layout.Position[1] = 2.0f;
    moved.Layout.Position[2] = -15.0f;
    moved.Layout.Up[1] = 1.0f;
    moved.Layout.Angle = 1.5707964f;
    auto fix = NewPacket<PG_Houses_LtoC_FixHouseItem>();
    fix.Item = moved;
    DeliverRecord(fix);
    CRoleSprite* figure = House().GetFigure(kChestDBID);
    ASSERT_EQ(figure, chest.Get()) << "a move keeps the figure";
    EXPECT_LT((figure->GetPosition() - PositionOf(moved)).Magnitude(), 0.001f);
    EXPECT_NEAR(figure->GetFacing().x, 0.0f, 0.001f);
    EXPECT_NEAR(figure->GetFacing().z, -1.0f, 0.001f) << "a quarter turn from +x";

    // Taken up (placed flag off) and taken away (object 0): the figure goes with it.
    fix.Item.Layout.Flags = 0;
    DeliverRecord(fix);
    EXPECT_EQ(House().GetFigure(kChestDBID), nullptr);
    EXPECT_FALSE(IsValidSprite(chest)) << "the figure left the world";
    fix.Item.Layout.Flags = HouseItemLayout::kPlaced;
    DeliverRecord(fix);
    const SpriteHandle again = House().GetFigure(kChestDBID);
    ASSERT_NE(again.Get(), nullptr) << "placed again";
    HouseItem gone = Piece(kChestDBID, kHouseFurnitureContainer, 0, 0);
    fix.Item = gone;
    DeliverRecord(fix);
    EXPECT_FALSE(IsValidSprite(again));
    EXPECT_EQ(House().GetFigureCount(), 1u);

    // The world goes: every figure with it, and none comes back until the house is entered again.
    const SpriteHandle pot = House().GetFigure(kPotDBID);
    ASSERT_NE(pot.Get(), nullptr);
    House().Hide();
    EXPECT_FALSE(IsValidSprite(pot));
    EXPECT_EQ(House().GetFigureCount(), 0u);
    Deliver(ItemInfo(kHouseFurnitureContainer, 1, {Piece(kChestDBID, kHouseFurnitureContainer, 0, kChestId)}));
    EXPECT_EQ(House().GetFigureCount(), 0u) << "outside the house nothing stands";

    // A figure that the world's own clearing took is made afresh.
    LoadHouse("Cottage");
    House().Show();
    delete House().GetFigure(kChestDBID);
    Deliver(ItemInfo(kHouseFurnitureContainer, 1, {Piece(kChestDBID, kHouseFurnitureContainer, 0, kChestId)}));
    ASSERT_NE(House().GetFigure(kChestDBID), nullptr);
    House().OnLeaveWorld();
    EXPECT_EQ(House().GetFigureCount(), 0u);
}

TEST_F(HousingTest, APieceOpensClosesLeansAndGoesIntoAStorageAsItsRecordSays)
{
    engine.Resources().AddEntity(kChestModel, SkNew<CSkEntity>().Get());
    LoadHouse("Cottage");
    House().Show();
    CRoleSprite* chest = House().GetFigure(kChestDBID);
    ASSERT_NE(chest, nullptr);
    ASSERT_TRUE(engine.PumpUntil([&] {
        SpriteSystem_UpdateAll(0.03f);
        return chest->IsModelLoaded();
    }));
    const std::int32_t standing = chest->GetActionState(CRoleSprite::kChannelMain);
    EXPECT_NE(standing, HouseFigures::kOpenAction);
    EXPECT_NE(standing, HouseFigures::kCloseAction) << "a piece placed shut is shown shut, with no closing";

    // Bit 4 of the flags opens it and clearing the bit closes it; the up vector tilts it, and none stands it upright.
    struct Case {
        std::uint32_t flags;
        CSkVector3 up;
        std::int32_t action;
        CSkVector3 shownUp;
        bool aligned;
    };
    const Case cases[] = {
        {HouseItemLayout::kPlaced | HouseItemLayout::kOpen, {0, 0, 0}, 145, {0, 1, 0}, false},
        {HouseItemLayout::kPlaced, {0, 0, 3}, 147, {0, 0, 1}, true},
        {HouseItemLayout::kPlaced | HouseItemLayout::kOpen, {3, 4, 0}, 145, {0.6f, 0.8f, 0}, true},
        {HouseItemLayout::kPlaced, {0, 0, 0}, 147, {0, 1, 0}, false},
    };
    auto fix = NewPacket<PG_Houses_LtoC_FixHouseItem>();
    for (const Case& c : cases) {
        fix.Item = Piece(kChestDBID, kHouseFurnitureContainer, 0, kChestId);
        fix.Item.Layout.Flags = c.flags;
        fix.Item.Layout.Up[0] = c.up.x;
        fix.Item.Layout.Up[1] = c.up.y;
        fix.Item.Layout.Up[2] = c.up.z;
        DeliverRecord(fix);
        ASSERT_EQ(House().GetFigure(kChestDBID), chest) << c.flags;
        EXPECT_EQ(chest->GetActionState(CRoleSprite::kChannelMain), c.action) << c.flags;
        EXPECT_LT((chest->GetUpVector() - c.shownUp).Magnitude(), 0.001f) << c.up.x << " " << c.up.z;
        EXPECT_EQ(chest->IsAlignToUpVector(), c.aligned) << c.up.x << " " << c.up.z;
    }

    // The pot put away into the chest leaves the world.
    const SpriteHandle pot = House().GetFigure(kPotDBID);
    ASSERT_NE(pot.Get(), nullptr);
    fix.Item = Piece(kPotDBID, kChestDBID, 0, kPotId);
    DeliverRecord(fix);
    EXPECT_FALSE(IsValidSprite(pot));
    EXPECT_EQ(House().GetFigure(kPotDBID), nullptr);
    EXPECT_EQ(House().GetFigureCount(), 1u);

    // Only the pieces within the house's space stand: the chest at position 0 goes when the space is 0, and comes
    // back with the space.
    auto info = NewPacket<PG_Houses_LtoC_HouseBaseInfo>();
    info.House = House().GetHouse();
    for (const auto& [space, stands] :
         {std::pair{1, true}, std::pair{0, false}, std::pair{-3, false}, std::pair{2, true}}) {
        info.House.Space = space;
        DeliverRecord(info);
        EXPECT_EQ(House().GetFigure(kChestDBID) != nullptr, stands) << space;
    }
}

TEST_F(HousingTest, AHiredServantStandsWhereHerItemIsPlacedAndGoesWhenDismissed)
{
    LoadHouse("Cottage");
    House().Show();
    auto hired = NewPacket<PG_Houses_LtoC_ServantHireResult>();
    hired.Result = 1;
    hired.ServantIndex = 2;
    std::strcpy(hired.Servant.Name, "Mira");
    hired.Servant.NpcObjectID = kMaidId;
    DeliverRecord(hired);
    EXPECT_EQ(House().GetFigureCount(), 2u) << "not before her item places her";

    auto fix = NewPacket<PG_Houses_LtoC_FixHouseItem>();
    fix.Item = Piece(620, kHouseServantContainer, 2, kMaidId);
    fix.Item.Layout.Position[0] = 7.0f;
    DeliverRecord(fix);
    CRoleSprite* servant = House().GetFigure(620);
    ASSERT_NE(servant, nullptr);
    EXPECT_EQ(servant->GetObject(), kMaidId) << "in the model of the NPC she wears";
    EXPECT_EQ(servant->GetName(), "Mira");
    EXPECT_NEAR(servant->GetPosition().x, 7.0f, 0.001f);

    const SpriteHandle handle = servant;
    Deliver(Cat({Int(2169), Int(2), Int(1)}));
    EXPECT_FALSE(IsValidSprite(handle)) << "a dismissed servant leaves the house";
    EXPECT_EQ(House().GetFigure(620), nullptr);
}

TEST_F(HousingTest, APotShowsThePlantThatGrowsInItInTheWorldAndOnAModelView)
{
    LoadHouse("Cottage");
    const std::int32_t sprites = SpriteSystem_GetSpriteCount();
    House().Show();
    ASSERT_NE(House().GetFigure(kPotDBID), nullptr);
    EXPECT_EQ(House().GetPlantFigure(kPotDBID), nullptr) << "an empty pot";

    HouseItem seed = Piece(630, kPotDBID, 0, kSeedId);
    seed.Layout = {};
    Deliver(ItemInfo(kPotDBID, 1, {seed}));
    CRoleSprite* plant = House().GetPlantFigure(kPotDBID);
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->GetObject(), kSeedId);
    EXPECT_EQ(plant->GetParent(), House().GetFigure(kPotDBID));
    EXPECT_STREQ(plant->GetParentPointName(), HouseFigures::kPlantPoint);
    EXPECT_EQ(House().GetPlantObject(kPotDBID), kSeedId);

    // Harvested: the pot stays, its plant goes.
    const SpriteHandle handle = plant;
    auto fix = NewPacket<PG_Houses_LtoC_FixHouseItem>();
    fix.Item = Piece(630, kPotDBID, 0, 0);
    DeliverRecord(fix);
    EXPECT_FALSE(IsValidSprite(handle));
    EXPECT_NE(House().GetFigure(kPotDBID), nullptr);
    Deliver(ItemInfo(kPotDBID, 1, {seed}));

    // On a model view the pot of this house holds its plant at its top point; another pot holds nothing.
    ISkEngine_ResourceManager& resources = engine.Resources();
    const auto potModel = SkNew<CSkEntity_Container_Impl>();
    potModel->AddChild(*SkNew<CSkLinkFrame>(HouseFigures::kPlantPoint));
    resources.AddEntity(kPotModel, potModel.Get());
    resources.AddEntity(kSeedModel, SkNew<CSkEntity>().Get());
    auto* model = static_cast<CUiModel*>(manager->GetWorldUi()->CreateObject(UiKind::Model, "PotView"));
    const auto grown = [model] {
        CSkEntity* frame = SkEntity_FindLinkFrame(*model->GetModelEntity(), HouseFigures::kPlantPoint);
        std::string files;
        for (CSkEntity* child = frame ? frame->GetFirstChild() : nullptr; child; child = child->GetNextSibling())
            if (const char* file = child->GetResourceName(); file && *file)
                files += file;
        return files;
    };
    const HouseItem* potItem = House().GetItem(kPotDBID);
    ASSERT_NE(potItem, nullptr);
    EXPECT_EQ(DressModelWithItem(model, GameData().GetObj(kPotId), &potItem->Item, false), DressResult::ReplacedModel);
    ASSERT_NE(model->GetModelEntity(), nullptr);
    EXPECT_EQ(grown(), kSeedModel);

    ItemFieldStruct otherPot = potItem->Item;
    otherPot.Serial1 += 1;
    EXPECT_EQ(DressModelWithItem(model, GameData().GetObj(kPotId), &otherPot, false), DressResult::ReplacedModel);
    EXPECT_EQ(grown(), "") << "a pot of another house";

    // Leaving the house releases the pots, the chest and the plant: no sprite stays behind.
    EXPECT_EQ(SpriteSystem_GetSpriteCount(), sprites + 3);
    House().Hide();
    EXPECT_EQ(SpriteSystem_GetSpriteCount(), sprites);
}

TEST_F(HousingTest, ALostEndOfAHouseLoadHoldsTheLoadingScreenOnlyUntilItsTimeOut)
{
    Deliver(Int(2110));
    link->clock.AdvanceMs(CHousesFrame::kLoadTimeoutMs - 1);
    EXPECT_FALSE(House().CanLeave());
    link->clock.AdvanceMs(1);
    EXPECT_TRUE(House().CanLeave());

    Deliver(Hex("CE090000 0A000000"));
    EXPECT_FALSE(GuildHouse().CanLeave());
    link->clock.AdvanceMs(CGuildHousesFrame::kLoadTimeoutMs);
    EXPECT_TRUE(GuildHouse().CanLeave());
}

TEST_F(HousingTest, ItemCountsThatThePacketDoesNotHoldAreDroppedAndChangeNothing)
{
    LoadHouse("Cottage");
    for (const std::int32_t count : {0x7FFFFFFF, -1, 3}) // three claimed, two sent
        Deliver(ItemInfo(
            kHouseFurnitureContainer, count,
            {Piece(601, kHouseFurnitureContainer, 5, kChestId), Piece(602, kHouseFurnitureContainer, 6, kChestId)}));
    EXPECT_THAT(House().GetContainerItems(kHouseFurnitureContainer), SizeIs(2));
    EXPECT_NE(House().GetStorageItem(kHouseFurnitureContainer, 0), nullptr);

    Deliver(ItemInfo(kHouseFurnitureContainer, 0, {}));
    EXPECT_THAT(House().GetContainerItems(kHouseFurnitureContainer), IsEmpty()) << "a count of 0 empties the container";
}

TEST_F(HousingTest, AFurnitureLayoutThatIsNoPlaceIsNotKept)
{
    LoadHouse("Cottage");
    HouseItem item = Piece(603, kHouseFurnitureContainer, 7, kChestId);
    item.Layout.Position[1] = std::numeric_limits<float>::quiet_NaN();
    auto fix = NewPacket<PG_Houses_LtoC_FixHouseItem>();
    fix.Item = item;
    DeliverRecord(fix);
    const HouseItem* kept = House().GetItem(603);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Layout.Flags & HouseItemLayout::kPlaced, 0u);
    EXPECT_EQ(kept->Layout.Position[1], 0.0f);
}

TEST_F(HousingTest, OpeningAStorageAsksForItsContentsOnceAndAVisitorReadsTheRegardText)
{
    LoadHouse("Cottage");
    House().Show();
    Heard();
    House().OpenHouse(kChestDBID);
    EXPECT_THAT(link->Received(2136), ElementsAre(Hex("58080000 F5010000")));
    Deliver(ItemInfo(kChestDBID, 1, {Piece(610, kChestDBID, 0, kPotId)}));
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("HOUSES_STORAGE_SHOW"));
    EXPECT_THAT(heard, HasSubstr("CHAT_MSG_SYSTEM|Welcome!;"));
    EXPECT_EQ(House().GetOpenStorage(), kChestDBID);

    House().OpenHouse(kChestDBID);
    EXPECT_THAT(link->Received(2136), SizeIs(1)) << "a loaded storage is shown at once";
    EXPECT_TRUE(House().StoreBagItem(3));
    EXPECT_THAT(link->Received(2118), ElementsAre(Hex("46080000 03000000 F5010000 01000000 00000000")));
}

TEST_F(HousingTest, TheOpenChestsPlacesTakeAndGiveItemsAndShowAgainWhenOneChanges)
{
    LoadHouse("Cottage");
    House().Show();
    House().OpenHouse(kChestDBID);
    Deliver(ItemInfo(kChestDBID, 1, {Piece(610, kChestDBID, 0, kPotId)}));
    Heard();
    EXPECT_EQ(Call("Houses_GetStorageCount(501)"), "1 20") << "one item, twenty places";
    EXPECT_EQ(Call("select(2, Houses_GetStoragePlaceInfo(501, 1))"), "Pot 1");
    EXPECT_EQ(Call("Houses_GetStoragePlaceInfo(501, 2)"), "  0") << "an empty place";

    // A click picks the item up, another on an empty place of the chest moves it there; a bag item on the cursor
    // goes into an empty place as it is, and onto a full one in exchange for what lies there.
    Call("Houses_PickupStorageItem(501, 1)");
    EXPECT_EQ(Call("CursorItemType()"), "house");
    Call("Houses_PickupStorageItem(501, 4)");
    EXPECT_EQ(Call("CursorItemType()"), "");
    CItemClipboard::GetInstance()->PickupBagItem(kSeedId, 61);
    Call("Houses_PickupStorageItem(501, 2)");
    CItemClipboard::GetInstance()->PickupBagItem(kSeedId, 62);
    Call("Houses_PickupStorageItem(501, 1)");
    EXPECT_THAT(link->Received(2121), ElementsAre(Hex("49080000 00000000 03000000 F5010000 F5010000")));
    EXPECT_THAT(link->Received(2118), ElementsAre(Hex("46080000 3D000000 F5010000 01000000 00000000"),
                                                  Hex("46080000 3E000000 F5010000 00000000 01000000")));

    // A right click takes it out into the bag's first empty place; with the bag full it stays and the player is told.
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    const std::int32_t free = role.FindBodyBagSlot(nullptr, false, 1);
    ASSERT_GE(free, 0);
    Call("Houses_DrawStorageItem(501, 1)");
    Call("Houses_DrawStorageItem(501, 2)"); // nothing lies there
    ByteBuffer take = Hex("46080000 00000000 F5010000 00000000 00000000");
    std::memcpy(take.data() + 4, &free, 4);
    EXPECT_THAT(link->Received(2118), SizeIs(3));
    EXPECT_EQ(link->Received(2118).back(), take);
    for (std::int32_t position = 0; position < 240; ++position)
        if (ItemFieldStruct* item = role.GetBodyItem(position); item && item->ObjID == 0)
            *item = Piece(0, 0, 0, kSeedId).Item;
    Heard();
    Call("Houses_DrawStorageItem(501, 1)");
    EXPECT_THAT(link->Received(2118), SizeIs(3));
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|Your bag is full.;"));

    // What the server moves into the open chest, or out of it, shows in its window at once.
    auto fix = NewPacket<PG_Houses_LtoC_FixHouseItem>();
    fix.Item = Piece(611, kChestDBID, 1, kSeedId);
    DeliverRecord(fix);
    EXPECT_THAT(Heard(), HasSubstr("HOUSES_STORAGE_SHOW"));
    EXPECT_EQ(Call("Houses_GetStorageCount(501)"), "2 20");
    fix.Item.Item.ObjID = 0;
    DeliverRecord(fix);
    EXPECT_THAT(Heard(), HasSubstr("HOUSES_STORAGE_SHOW"));
    EXPECT_EQ(Call("Houses_GetStorageCount(501)"), "1 20");

    // A full chest keeps a used bag item from being used, and says why; a closed one takes nothing and shows
    // nothing more.
    std::vector<HouseItem> full;
    for (std::int32_t position = 0; position < 20; ++position)
        full.push_back(Piece(620 + position, kChestDBID, position, kSeedId));
    ByteBuffer contents = Cat({Int(2115), Int(kChestDBID), Int(20)});
    for (const HouseItem& item : full) {
        const ByteBuffer bytes = Bytes(item);
        contents.insert(contents.end(), bytes.begin(), bytes.end());
    }
    Deliver(contents);
    Heard();
    EXPECT_TRUE(House().StoreBagItem(5));
    EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|The chest is full.;"));
    Call("Houses_CloseStorage()");
    fix.Item = Piece(620, kChestDBID, 0, kPotId);
    DeliverRecord(fix);
    EXPECT_THAT(Heard(), Not(HasSubstr("HOUSES_STORAGE_SHOW")));
    EXPECT_FALSE(House().StoreBagItem(5));
    EXPECT_THAT(link->Received(2118), SizeIs(3));
}

TEST_F(HousingTest, AClickOnAFigureInTheWorldOpensItsPieceAndAClickBesideItDoesNot)
{
    // The chest's model: a block six units across.
    const auto chestModel = SkNew<CSkEntity>();
    chestModel->SetCollisionObject(
        SkNew<CSkCollision_Simple>(SkCollisionGeometry::From({{-3, -3, -3}, {3, -3, 3}, {-3, 3, 3}, {3, 3, -3}},
                                                             {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2}))
            .Get());
    engine.Resources().AddEntity(kChestModel, chestModel.Get());
    LoadHouse("Cottage");
    const auto camera = SkNew<CSkCamera>();
    camera->SetPerspective(1, 500, 2, 2);
    camera->SetPosition({100, 0, -60});
    camera->SetTarget({100, 0, 0});
    camera->SetUp(CSkVector3::UnitY());
    EXPECT_EQ(House().PickFigure(*camera, 800, 600, 400, 300), std::nullopt) << "nothing stands outside the house";

    House().Show();
    Heard();
    // The chest stands alone before the camera, the pot far behind it.
    HouseItem placed = Piece(kChestDBID, kHouseFurnitureContainer, 0, kChestId);
    placed.Layout.Position[0] = 100.0f;
    placed.Layout.Up[1] = 1.0f;
    auto fix = NewPacket<PG_Houses_LtoC_FixHouseItem>();
    fix.Item = placed;
    DeliverRecord(fix);
    ASSERT_NE(House().GetFigure(kChestDBID), nullptr);

    EXPECT_EQ(House().PickFigure(*camera, 800, 600, 10, 10), std::nullopt) << "beside the chest";
    EXPECT_EQ(House().PickFigure(*camera, 800, 600, 790, 300), std::nullopt) << "beside the chest";
    EXPECT_THAT(link->Received(2136), IsEmpty());

    const std::optional<std::int32_t> picked = House().PickFigure(*camera, 800, 600, 400, 300);
    ASSERT_EQ(picked, kChestDBID) << "the chest's DBID is the clicked piece's house number";
    House().OpenHouse(*picked);
    EXPECT_THAT(link->Received(2136), ElementsAre(Hex("58080000 F5010000"))) << "the chest's storage is asked for";
}

TEST_F(HousingTest, AClickOnThePlantInAPotIsAClickOnThePot)
{
    // The pot's own model stands high above its origin; the plant grows at the origin, before the camera.
    const auto block = [](float height) {
        const auto entity = SkNew<CSkEntity>();
        entity->SetCollisionObject(
            SkNew<CSkCollision_Simple>(
                SkCollisionGeometry::From(
                    {{-3, height - 3, -3}, {3, height - 3, 3}, {-3, height + 3, 3}, {3, height + 3, -3}},
                    {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2}))
                .Get());
        return entity;
    };
    engine.Resources().AddEntity(kChestModel, SkNew<CSkEntity>().Get());
    engine.Resources().AddEntity(kPotModel, block(40).Get());
    engine.Resources().AddEntity(kSeedModel, block(0).Get());
    LoadHouse("Cottage");
    House().Show();
    HouseItem placed = Piece(kPotDBID, kHouseFurnitureContainer, 1, kPotId);
    placed.Layout.Up[1] = 1.0f;
    auto fix = NewPacket<PG_Houses_LtoC_FixHouseItem>();
    fix.Item = placed;
    DeliverRecord(fix);
    const auto camera = SkNew<CSkCamera>();
    camera->SetPerspective(1, 500, 2, 2);
    camera->SetPosition({0, 0, -60});
    camera->SetTarget({0, 0, 0});
    camera->SetUp(CSkVector3::UnitY());
    EXPECT_EQ(House().PickFigure(*camera, 800, 600, 400, 300), std::nullopt) << "an empty pot shows nothing there";

    HouseItem seed = Piece(630, kPotDBID, 0, kSeedId);
    seed.Layout = {};
    Deliver(ItemInfo(kPotDBID, 1, {seed}));
    ASSERT_NE(House().GetPlantFigure(kPotDBID), nullptr);
    EXPECT_EQ(House().PickFigure(*camera, 800, 600, 400, 300), kPotDBID) << "the plant stands for its pot";
    EXPECT_EQ(House().PickFigure(*camera, 800, 600, 10, 10), std::nullopt) << "beside both";
}

TEST_F(HousingTest, TheHousesOwnFurnitureIsNoStorageThatWasAskedFor)
{
    // The furniture's container is -1, which is no storage: its contents open nothing, in the load or after it.
    LoadHouse("Cottage");
    House().Show();
    Deliver(ItemInfo(kHouseFurnitureContainer, 1, {Piece(kChestDBID, kHouseFurnitureContainer, 0, kChestId)}));
    const std::string heard = Heard();
    EXPECT_THAT(heard, Not(HasSubstr("HOUSES_STORAGE_SHOW")));
    EXPECT_THAT(heard, Not(HasSubstr("Welcome!")));
    EXPECT_EQ(House().GetOpenStorage(), -1);
}

TEST_F(HousingTest, TheItemLogRingStartsAgainWhenTheServersWriteIndexIsOutsideIt)
{
    LoadHouse("Cottage", 100);
    auto log = NewPacket<PG_Houses_LtoC_FriendItemLog>();
    log.Entry = {1000, 77, kChestId, 2};
    DeliverRecord(log);
    EXPECT_EQ(House().GetHouse().ItemLog[0].Time, 1000u);
    EXPECT_EQ(House().GetHouse().ItemLogWriteIndex, 1);
    EXPECT_EQ(House().GetHouse().ItemLogCount, 1);

    LoadHouse("Cottage", 99);
    DeliverRecord(log);
    EXPECT_EQ(House().GetHouse().ItemLog[99].Time, 1000u);
    EXPECT_EQ(House().GetHouse().ItemLogWriteIndex, 0) << "it wraps from 99 to 0";
}

TEST_F(HousingTest, TheItemLogIsReadOldestFirstFromWhereverTheRingBegins)
{
    const auto times = [this] {
        std::string read;
        for (int index = 1; index <= 3; ++index) {
            const std::string call = "t = Houses_GetFriendItemLog(" + std::to_string(index) + ")";
            EXPECT_EQ(luaL_dostring(lua, call.c_str()), 0);
            lua_getglobal(lua, "t");
            read += lua_isnumber(lua, -1) ? std::to_string(lua_tointeger(lua, -1)) + " " : "- ";
            lua_pop(lua, 1);
        }
        return read;
    };
    auto log = NewPacket<PG_Houses_LtoC_FriendItemLog>();
    // Written at 98 and 99, then at 0 once the ring wraps: the one at 98 is still the oldest.
    LoadHouse("Cottage", 98);
    for (const std::uint32_t time : {10u, 20u, 30u}) {
        log.Entry = {time, 77, kChestId, 1};
        DeliverRecord(log);
    }
    EXPECT_EQ(times(), "10 20 30 ");
    // The item is shown as a link of its kind, in its quality's colour.
    ASSERT_EQ(luaL_dostring(lua, "_, _, link = Houses_GetFriendItemLog(1)"), 0);
    lua_getglobal(lua, "link");
    const std::string link = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "";
    lua_pop(lua, 1);
    EXPECT_TRUE(link.starts_with("|Hitem:aae61|h|c") && link.ends_with("[Chest]|r|h")) << link;
    // A full ring begins where its next entry will be written.
    LoadHouse("Cottage", 0);
    for (std::uint32_t time = 1; time <= 101; ++time) {
        log.Entry = {time, 77, kChestId, 1};
        DeliverRecord(log);
    }
    EXPECT_EQ(times(), "2 3 4 ") << "the first entry was written over";
    ASSERT_EQ(luaL_dostring(lua, "t = Houses_GetFriendItemLog(101)"), 0);
    lua_getglobal(lua, "t");
    EXPECT_TRUE(lua_isnil(lua, -1)) << "nothing past the hundred entries";
    lua_pop(lua, 1);
}

TEST_F(HousingTest, ServantValuesGoToTheirFieldsAndIndexesOutsideTheSixPlacesDoNothing)
{
    LoadHouse("Cottage");
    const HouseServant before = House().GetServant(0);
    for (const std::int32_t index : {-1, 6, INT32_MIN})
        Deliver(Cat({Int(2175), Int(index), Int(1), Int(5)}));
    Deliver(Cat({Int(2175), Int(0), Int(22), Int(5)}));
    EXPECT_EQ(std::memcmp(&before, &House().GetServant(0), sizeof(before)), 0);

    Deliver(Cat({Int(2175), Int(0), Int(1003), Int(1)}));
    EXPECT_EQ(House().GetServant(0).StateBits[0], 0x08);
    Deliver(Cat({Int(2175), Int(0), Int(1003), Int(0)}));
    EXPECT_EQ(House().GetServant(0).StateBits[0], 0x00);
    Deliver(Cat({Int(2175), Int(0), Int(12), Int(40)}));
    Deliver(Cat({Int(2175), Int(0), Int(4), Int(41)}));
    Deliver(Cat({Int(2175), Int(0), Int(2), Int(1)}));
    EXPECT_EQ(House().GetServant(0).ValuesHigh[0], 40);
    EXPECT_EQ(House().GetServant(0).ValuesLow[0], 41);
    EXPECT_EQ(House().GetServant(0).Sex, 1);
}

TEST_F(HousingTest, TheHireListIsCappedAndAFailedHireAsksForItAgain)
{
    auto entry = NewPacket<PG_Houses_LtoC_ServantHireList>();
    for (std::size_t i = 0; i < CHousesFrame::kMaxHireEntries + 10; ++i) {
        entry.HireServantID = static_cast<std::int32_t>(i);
        DeliverRecord(entry);
    }
    EXPECT_THAT(House().GetHireList(), SizeIs(CHousesFrame::kMaxHireEntries));
    EXPECT_TRUE(House().HireServant(3));
    EXPECT_THAT(link->Received(2166), ElementsAre(Hex("76080000 03000000 00000000")));

    auto failed = NewPacket<PG_Houses_LtoC_ServantHireResult>();
    failed.ServantIndex = 0;
    const ByteBuffer whole = Bytes(failed);
    Deliver(ByteBuffer(whole.begin(), whole.begin() + 241)); // sent short, as the server may
    EXPECT_THAT(House().GetHireList(), IsEmpty());
    EXPECT_THAT(Heard(), HasSubstr("hire failed"));
    EXPECT_THAT(link->Received(2164), SizeIs(1));
}

TEST_F(HousingTest, AskingForTheHireListAgainStartsItAfresh)
{
    auto entry = NewPacket<PG_Houses_LtoC_ServantHireList>();
    for (const std::int32_t id : {1, 2}) {
        entry.HireServantID = id;
        entry.Show = id == 2 ? 1 : 0;
        DeliverRecord(entry);
    }
    ASSERT_THAT(House().GetHireList(), SizeIs(2));
    Call("Houses_ServantHireListRequest()");
    EXPECT_THAT(House().GetHireList(), IsEmpty()) << "the answer brings the whole list again";
    EXPECT_THAT(link->Received(2164), ElementsAre(Hex("74080000")));
    for (const std::int32_t id : {1, 2}) {
        entry.HireServantID = id;
        DeliverRecord(entry);
    }
    EXPECT_THAT(House().GetHireList(), SizeIs(2)) << "no entry twice";
}

TEST_F(HousingTest, FriendRightsGoBackInTheFurnituresLayoutWithTheirFlagChanged)
{
    LoadHouse("Cottage");
    HouseItem chest = Piece(kChestDBID, kHouseFurnitureContainer, 0, kChestId);
    chest.Layout = {HouseItemLayout::kPlaced | HouseItemLayout::kFriendView, {1.5f, 0.0f, -2.0f}, {0, 1, 0}, 0.5f};
    auto fix = NewPacket<PG_Houses_LtoC_FixHouseItem>();
    fix.Item = chest;
    DeliverRecord(fix);
    EXPECT_EQ(Call("Houses_GetFriendRights(501)"), "false false true");
    Deliver(ItemInfo(kChestDBID, 1, {Piece(610, kChestDBID, 0, kPotId)}));

    Call("Houses_SetFriendPut(501, 1)");
    Call("Houses_SetFriendView(501, nil)");
    Call("Houses_SetFriendGet(501, true)");
    Call("Houses_SetFriendGet(501, false)");
    Call("Houses_SetFriendPut(610, 1)"); // lies in the chest
    Call("Houses_SetFriendPut(999, 1)"); // no such item
    // The item id 0x1F5 = 501, then the flags (bit 0 placed, 1 put, 2 get, 3 view), the position 1.5, 0, -2, the up
    // vector 0, 1, 0 and the angle 0.5 as they came.
    constexpr std::string_view kPlace = "0000C03F 00000000 000000C0 00000000 0000803F 00000000 0000003F";
    EXPECT_THAT(link->Received(2123), ElementsAre(Hex("4B080000 F5010000 0B000000 " + std::string(kPlace)),
                                                  Hex("4B080000 F5010000 01000000 " + std::string(kPlace)),
                                                  Hex("4B080000 F5010000 0D000000 " + std::string(kPlace)),
                                                  Hex("4B080000 F5010000 09000000 " + std::string(kPlace))))
        << "each from the layout the window holds, which changes only when the server sends the piece again";
    EXPECT_EQ(Call("Houses_GetFriendRights(501)"), "false false true");
    EXPECT_EQ(Call("Houses_GetFriendRights(610)"), "");
}

TEST_F(HousingTest, AServantSaysTheLineThatAScriptGaveItsTalkIdAsPlainText)
{
    LoadHouse("Cottage");
    auto hired = NewPacket<PG_Houses_LtoC_ServantHireResult>();
    hired.ServantIndex = 2;
    hired.Servant.NpcObjectID = 100001;
    std::strcpy(hired.Servant.Name, "Mira");
    hired.Result = 1;
    DeliverRecord(hired);

    // A script's line reaches the servant as a music record of kind 99.
    const auto talk = [](std::string_view text) {
        ByteBuffer packet = Cat({Int(988), Int(1), Int(99), Int(0)});
        packet.insert(packet.end(), text.begin(), text.end());
        packet.push_back(0);
        Deliver(packet);
    };
    talk("5 SAY The |cffff0000tea|r is ready");
    talk("x SAY ignored");
    talk("6 DANCE ignored");
    Heard();
    Deliver(Cat({Int(2171), Int(2), Int(5)}));
    EXPECT_EQ(Heard(), "CHAT_MSG_WHISPER|The \xC2\xA6"
                       "cffff0000tea\xC2\xA6r is ready;");
    Deliver(Cat({Int(2171), Int(2), Int(6)}));
    Deliver(Cat({Int(2171), Int(7), Int(5)}));
    talk("5 LOCK");
    Deliver(Cat({Int(2171), Int(2), Int(5)}));
    EXPECT_EQ(Heard(), "");
}

TEST_F(HousingTest, ARenameThatSucceedsTellsTheEnergyItCost)
{
    Deliver(Cat({Int(2145), Int(0)}));
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("CHAT_MSG_SYSTEM|Renamed.;"));
    EXPECT_THAT(heard, HasSubstr("CHAT_MSG_SYSTEM|Energy spent: 10;"));
    Deliver(Cat({Int(2145), Int(2)}));
    Deliver(Cat({Int(2145), Int(9)}));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|name taken;CHAT_MSG_SYSTEM|cannot rename;");
}

TEST_F(HousingTest, ShortAnswersAreTakenFromTheSizeTheirFieldsEnd)
{
    Deliver(Hex("36080000 07000000 01")); // 2102 in 9 bytes: built
    EXPECT_EQ(House().GetOwnHouseId(), 7);
    Deliver(Hex("36080000 08000000")); // too short for its result
    EXPECT_EQ(House().GetOwnHouseId(), 7);
    Deliver(Hex("3B080000 02000000"));
    EXPECT_THAT(Heard(), HasSubstr("HOUSES_VISIT_HOUSE_NOTFIND"));
    Deliver(Hex("65080000 01000000 07000000 00000000 01000000")); // 2149: watering failed
    EXPECT_THAT(Heard(), HasSubstr("watering failed"));
}

TEST_F(HousingTest, TheReceivedHouseRecordsAreReadAtTheirFieldsOffsets)
{
    // Bytes worked out from the records' tables, offsets counted from the packet's start (the id takes 4): 3 is the
    // house, 0x4D = 77 a friend, 0x1F5 = 501 the chest, 0x262 = 610 an item in it, 0xAAE61 = 700001 and
    // 0xAAE62 = 700002 the chest's and the pot's objects, 0x9FBF1 = 654321 a servant's model.
    const CHousesFrame& house = House();
    const struct {
        const char* what;
        ByteBuffer packet;
        std::function<bool()> holds;
    } cases[] = {
        {"2103: the NPC the visit goes by", Hex("37080000 2A000000 00"), [&] { return house.GetVisitNpc() == 42; }},
        {"2102: the player's own house", Hex("36080000 03000000 01"), [&] { return house.GetOwnHouseId() == 3; }},
        {"2110: a load begins", Hex("3E080000"), [&] { return house.IsLoading(); }},
        {"2114: the house record (functions at 60, name at 92, log index and count at 2172, servants at 3784)",
         Layout(5152, {{0, "42080000 03000000 0C000000 00000000 02000000"},
                       {60, "05"},
                       {92, "'Nest'"},
                       {2172, "05000000 01000000"},
                       {3784 + 228 + 4, "'Tam'"},
                       {3784 + 228 + 40, "F1FB0900"}}),
         [&] {
             const HouseBaseInfo& info = house.GetHouse();
             return info.HouseDBID == 3 && info.Space == 12 && info.HouseType == 2 && info.Functions[0] == 5 &&
                    house.GetHouseName() == "Nest" && house.IsOwner() && info.ItemLogWriteIndex == 5 &&
                    info.ItemLogCount == 1 && house.GetServant(1).NpcObjectID == 654321 &&
                    std::string_view(house.GetServant(1).Name) == "Tam";
         }},
        {"2115: the placed furniture (the item's count at 44, its layout at 96)",
         Layout(128, {{0, "43080000 FFFFFFFF 01000000 00000000 F5010000 FFFFFFFF 00000000 61AE0A00"},
                      {44, "01000000"},
                      {96, "01000000 0000803F"}}),
         [&] {
             const HouseItem* chest = house.GetItem(501);
             return chest && chest->ParentItemDBID == kHouseFurnitureContainer && chest->Pos == 0 &&
                    chest->Item.ObjID == kChestId && chest->Item.Count == 1 && chest->Layout.Position[0] == 1.0f &&
                    house.GetPlacedFurniture().size() == 1;
         }},
        {"2117: the load ends", Hex("45080000"),
         [&] { return !house.IsLoading() && house.GetState() == CHousesFrame::State::Loaded; }},
        {"2120: two of an item put in the chest's fourth place",
         Layout(120, {{0, "48080000 00000000 62020000 F5010000 03000000 62AE0A00"}, {36, "02000000"}}),
         [&] {
             const HouseItem* item = house.GetStorageItem(kChestDBID, 3);
             return item && item->ItemDBID == 610 && item->Item.ObjID == kPotId && item->Item.Count == 2;
         }},
        {"2155: a friend of the house", Hex("6B080000 03000000 4D000000"),
         [&] { return house.GetFriends() == std::vector<std::int32_t>{77}; }},
        {"2155: a friend of another house", Hex("6B080000 04000000 4E000000"),
         [&] { return house.GetFriends().size() == 1; }},
        {"2159: an item log entry, written at the record's index", Hex("6F080000 E8030000 4D000000 62AE0A00 03000000"),
         [&] {
             const HouseBaseInfo& info = house.GetHouse();
             const HouseItemLogEntry& entry = info.ItemLog[5];
             return entry.Time == 1000 && entry.PlayerDBID == 77 && entry.ItemObjectID == kPotId && entry.Count == 3 &&
                    info.ItemLogWriteIndex == 6 && info.ItemLogCount == 2;
         }},
        {"2165: a hire-list entry (the servant at 12)",
         Layout(240, {{0, "75080000 09000000 00"}, {16, "'Ivo'"}, {52, "F1FB0900"}}),
         [&] {
             const auto& list = house.GetHireList();
             return list.size() == 1 && list[0].id == 9 && std::string_view(list[0].servant.Name) == "Ivo" &&
                    list[0].servant.NpcObjectID == 654321;
         }},
        {"2167: the servant hired into place 2 (the result at 240)",
         Layout(241, {{0, "77080000 02000000 00000000"}, {16, "'Ivo'"}, {52, "F1FB0900"}, {240, "01"}}),
         [&] { return house.GetServant(2).NpcObjectID == 654321; }},
        {"2175: a value of kind 12 for that servant", Hex("7F080000 02000000 0C000000 28000000"),
         [&] { return house.GetServant(2).ValuesHigh[0] == 40; }},
        {"2169: the servant dismissed", Hex("79080000 02000000 01"),
         [&] { return house.GetServant(2).NpcObjectID == 0 && house.GetServant(1).NpcObjectID == 654321; }},
        {"2108: the visit dialog closes", Hex("3C080000"), [&] { return house.GetVisitNpc() == -1; }},
    };
    for (const auto& c : cases) {
        Deliver(c.packet);
        EXPECT_TRUE(c.holds()) << c.what;
    }
    ASSERT_GT(House().Show(), 0.0f);
    Deliver(Hex("4E080000 05000000 01")); // 2126: the house changed to type 5
    EXPECT_EQ(house.GetHouse().HouseType, 5);
    EXPECT_EQ(house.GetState(), CHousesFrame::State::Loaded) << "the changed house loads again";
    EXPECT_THAT(house.GetPlacedFurniture(), IsEmpty());
    EXPECT_EQ(Call("Houses_GetHouseState()"), "1 true 12 5") << "state, owner, space and the new type";
}

TEST_F(HousingTest, TheAnswersThatOnlySpeakSayTheLineOfTheirResult)
{
    LoadHouse("Nest");
    ASSERT_TRUE(House().BuyFunction(3, 25));
    Heard();
    // Offsets from the packets' tables; 0x1F5 = 501 the chest and 0x1F6 = 502 the pot, both standing in the house.
    const std::pair<const char*, const char*> cases[] = {
        {"5D080000 01", "CHAT_MSG_SYSTEM|Password set.;"}, // 2141
        {"5D080000 00", "CHAT_MSG_SYSTEM|Password kept.;"},
        {"63080000 F6010000 00000000", "CHAT_MSG_SYSTEM|Pot cleared.;"}, // 2147
        {"63080000 F6010000 01000000", "CHAT_MSG_SYSTEM|Pot not cleared.;"},
        {"63080000 F6010000 02000000", ""},
        {"65080000 00000000 F6010000 00000000 00000000", "CHAT_MSG_SYSTEM|Seed planted.;"}, // 2149
        {"67080000 F6010000 00000000", "CHAT_MSG_SYSTEM|Pot locked.;"},                     // 2151
        {"67080000 F6010000 01000000", "CHAT_MSG_SYSTEM|Pot not locked.;"},
        {"69080000 F6010000 00000000", "CHAT_MSG_SYSTEM|Harvested.;"}, // 2153
        {"69080000 F6010000 05000000", "CHAT_MSG_SYSTEM|Nothing harvested.;"},
        // 2119 carries the house position before the container, unlike its request.
        {"47080000 02000000 03000000 F5010000 00", "CHAT_MSG_SYSTEM|The chest refuses it.;"},
        {"47080000 02000000 03000000 F6010000 00", "CHAT_MSG_SYSTEM|The pot refuses it.;"},
        {"47080000 02000000 F5010000 03000000 00", ""},
        {"47080000 02000000 03000000 F5010000 01", ""},
        {"50080000 04000000 01", ""}, // 2128 for a function that was not bought
        {"50080000 03000000 00", ""},
        {"50080000 03000000 01", "CHAT_MSG_SYSTEM|Energy spent: 25;"},
    };
    for (const auto& [packet, heard] : cases) {
        Deliver(Hex(packet));
        EXPECT_EQ(Heard(), heard) << packet;
    }
}

TEST_F(HousingTest, TheScriptsHouseRequestsTakeTheirArgumentsAsTheirSendersWant)
{
    LoadHouse("Nest");
    game.SetItemMallEnabled(true);
    game.SetPassword("key9");
    Heard();
    Call("Houses_BuyEnergyRequest(5)"); // not in the house yet
    Call("Houses_ChangedPassword('abc', 'abd')");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|The passwords differ.;");
    Call("Houses_ChangedPassword('abc', 'abc')");
    Call("Houses_ChangedName('Den')");
    Call("Houses_DelFriend(77)");
    Call("Houses_DismissServant(3)");
    Call("Houses_DismissServant(7)"); // there are six places
    Call("Houses_ServantHireListRequest()");
    Call("Houses_CloseVisitHouse()");
    Call("Plant_Clear(502)");
    Call("Plant_Lock(502)");
    Call("Plant_GetProduct(502)");
    ASSERT_GT(House().Show(), 0.0f);
    Call("Houses_BuyEnergyRequest(5)");
    game.SetItemMallEnabled(false);
    Call("Houses_BuyEnergyRequest(6)");

    // The ids in hexadecimal; 0x4D = 77 the friend, 0x1F6 = 502 the pot; texts in 32-byte fields.
    EXPECT_THAT(link->Received(2140), ElementsAre(Layout(36, {{0, "5C080000 'abc'"}})));
    EXPECT_THAT(link->Received(2144), ElementsAre(Layout(36, {{0, "60080000 'Den'"}})));
    EXPECT_THAT(link->Received(2156), ElementsAre(Hex("6C080000 01000000 4D000000"))) << "mode 1 deletes";
    EXPECT_THAT(link->Received(2168), ElementsAre(Hex("78080000 02000000"))) << "the script counts from 1";
    EXPECT_THAT(link->Received(2164), ElementsAre(Hex("74080000")));
    EXPECT_THAT(link->Received(2109), ElementsAre(Hex("3D080000")));
    EXPECT_THAT(link->Received(2146), ElementsAre(Hex("62080000 F6010000")));
    EXPECT_THAT(link->Received(2150), ElementsAre(Hex("66080000 F6010000")));
    EXPECT_THAT(link->Received(2152), ElementsAre(Hex("68080000 F6010000")));
    // Only inside the house while the item mall is open, with the password the player confirmed.
    EXPECT_THAT(link->Received(2131), ElementsAre(Layout(40, {{0, "53080000 05000000 'key9'"}})));
}

class GuildHousingTest : public HousingTest {
protected:
    void LoadGuildHouse()
    {
        Deliver(Cat({Int(2510), Int(kOwnGuild)}));
        Deliver(Int(2516));
    }

    static ByteBuffer BankPage(std::int32_t page, std::int32_t count, std::initializer_list<GuildBankItem> items)
    {
        ByteBuffer packet = Cat({Int(2525), Int(page), Int(2), Int(0), Int(count)});
        for (const GuildBankItem& item : items) {
            const ByteBuffer bytes = Bytes(item);
            packet.insert(packet.end(), bytes.begin(), bytes.end());
        }
        return packet;
    }

    static GuildBankItem BankItem(std::int32_t page, std::int32_t pos, std::int32_t objectId)
    {
        GuildBankItem item{};
        item.Page = page;
        item.Pos = pos;
        item.Item.ObjID = objectId;
        item.Item.Count = 1;
        return item;
    }
};

TEST_F(GuildHousingTest, TheLoadedHouseAsksForItsBuildingsAndStyleAndShowsThem)
{
    LoadGuildHouse();
    EXPECT_THAT(link->Received(2531), ElementsAre(Hex("E3090000 0A000000")));
    EXPECT_THAT(link->Received(2563), ElementsAre(Hex("030A0000")));
    GuildBuilding building{};
    building.BuildingDBID = 40;
    std::strcpy(building.PointName, "North");
    Deliver(Cat({Int(2532), Int(kOwnGuild), Int(1), Bytes(building)}));
    EXPECT_THAT(GuildHouse().GetBuildings(), SizeIs(1));
    EXPECT_THAT(Heard(), HasSubstr("GUILDHOUSES_BUILDINGINFO_CHANGED"));

    Deliver(Cat({Int(2532), Int(kOwnGuild), Int(2), Bytes(building)})); // two claimed, one sent
    Deliver(Cat({Int(2532), Int(kOwnGuild), Int(-1)}));
    EXPECT_THAT(GuildHouse().GetBuildings(), SizeIs(1));
    EXPECT_GT(GuildHouse().Show(), 0.0f);
}

TEST_F(GuildHousingTest, PlacedFurnitureStandsInTheGuildHouseWhileThePlayerIsInIt)
{
    LoadGuildHouse();
    auto info = NewPacket<PG_GuildHouses_LtoC_FurnitureInfo>();
    info.Item.FurniturePos = 3;
    info.Item.Item.ObjID = kChestId;
    info.Item.Item.Count = 1;
    info.Item.Layout.Flags = HouseItemLayout::kPlaced;
    info.Item.Layout.Position[2] = 12.0f;
    DeliverRecord(info);
    EXPECT_EQ(GuildHouse().GetFigureCount(), 0u) << "nothing stands before the house is entered";
    GuildHouse().Show();
    const SpriteHandle chest = GuildHouse().GetFigure(3);
    ASSERT_NE(chest.Get(), nullptr);
    EXPECT_EQ(GuildHouse().GetFigure(3)->GetObject(), kChestId);

    auto fix = NewPacket<PG_GuildHouses_LtoC_FixFurniture>();
    fix.Item = info.Item;
    fix.Item.Layout.Position[0] = -8.0f;
    DeliverRecord(fix);
    ASSERT_EQ(GuildHouse().GetFigure(3), chest.Get()) << "moved, not made again";
    EXPECT_NEAR(GuildHouse().GetFigure(3)->GetPosition().x, -8.0f, 0.001f);

    // Taken up (placed flag off), taken away (object 0) or laid where no place is: the piece leaves the world, as it
    // does when the player leaves the house.
    const auto takenUp = [](GuildHouseItem& item) { item.Layout.Flags = 0; };
    const auto takenAway = [](GuildHouseItem& item) { item.Item.ObjID = 0; };
    const auto nowhere = [](GuildHouseItem& item) { item.Layout.Position[1] = std::numeric_limits<float>::infinity(); };
    for (const auto& take : std::initializer_list<std::function<void(GuildHouseItem&)>>{takenUp, takenAway, nowhere}) {
        DeliverRecord(info);
        const SpriteHandle standing = GuildHouse().GetFigure(3);
        ASSERT_NE(standing.Get(), nullptr);
        fix.Item = info.Item;
        take(fix.Item);
        DeliverRecord(fix);
        EXPECT_FALSE(IsValidSprite(standing));
        EXPECT_EQ(GuildHouse().GetFigure(3), nullptr);
    }
    EXPECT_FALSE(IsValidSprite(chest));
    DeliverRecord(info);
    const SpriteHandle again = GuildHouse().GetFigure(3);
    ASSERT_NE(again.Get(), nullptr);
    GuildHouse().Hide();
    EXPECT_FALSE(IsValidSprite(again));
    EXPECT_EQ(GuildHouse().GetFigureCount(), 0u);
}

TEST_F(GuildHousingTest, BankPagesOutsideTheTenAndCountsAboveAHundredAreIgnored)
{
    LoadGuildHouse();
    GuildHouse().Show();
    Deliver(BankPage(0, 1, {BankItem(0, 3, kChestId)}));
    ASSERT_NE(GuildHouse().GetBankItem(0, 3), nullptr);
    EXPECT_EQ(GuildHouse().GetPageCount(), 2);
    EXPECT_THAT(Heard(), HasSubstr("GUILDBANK_PAGE_UPDATE|1;"));

    Deliver(BankPage(-1, 1, {BankItem(0, 4, kChestId)}));
    Deliver(BankPage(10, 1, {BankItem(0, 4, kChestId)}));
    std::vector<GuildBankItem> many(101, BankItem(0, 5, kChestId));
    ByteBuffer tooMany = Cat({Int(2525), Int(0), Int(2), Int(0), Int(101)});
    for (const GuildBankItem& item : many) {
        const ByteBuffer bytes = Bytes(item);
        tooMany.insert(tooMany.end(), bytes.begin(), bytes.end());
    }
    Deliver(tooMany);
    Deliver(BankPage(0, 2, {BankItem(0, 6, kChestId)})); // two claimed, one sent
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(GuildHouse().GetBankItem(0, 5), nullptr);
    EXPECT_NE(GuildHouse().GetBankItem(0, 3), nullptr);

    Deliver(BankPage(1, 1, {BankItem(1, 250, kChestId)})); // a place outside the page is skipped
    EXPECT_TRUE(GuildHouse().GetPage(1)->loaded);
    EXPECT_EQ(GuildHouse().GetBankItem(1, 250), nullptr);
}

TEST_F(GuildHousingTest, AChangedBankItemOutsideTheLoadedPagesAndTheirPlacesChangesNothing)
{
    LoadGuildHouse();
    GuildHouse().Show();
    Deliver(BankPage(0, 1, {BankItem(0, 3, kChestId)}));
    Heard();
    for (const auto& [page, pos] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {-1, 3}, {10, 3}, {INT32_MIN, 0}, {0, -1}, {0, 100}, {1, 3}}) // page 1 is not loaded
        DeliverRecord(PG_GuildHouses_LtoC_FixGuildBankItem{2528, BankItem(page, pos, kPotId)});
    EXPECT_EQ(Heard(), "");
    ASSERT_NE(GuildHouse().GetBankItem(0, 3), nullptr);
    EXPECT_EQ(GuildHouse().GetBankItem(0, 3)->Item.ObjID, kChestId);

    DeliverRecord(PG_GuildHouses_LtoC_FixGuildBankItem{2528, BankItem(0, 99, kPotId)});
    EXPECT_EQ(Heard(), "GUILDBANK_FIX_ITEM|1;");
    ASSERT_NE(GuildHouse().GetBankItem(0, 99), nullptr);
    EXPECT_EQ(GuildHouse().GetBankItem(0, 99)->Item.ObjID, kPotId);
}

TEST_F(GuildHousingTest, AFailedMoveClearsOnlyThePendingMarksOfPlacesInsideTheBank)
{
    LoadGuildHouse();
    GuildHouse().Show();
    Deliver(BankPage(0, 2, {BankItem(0, 3, kChestId), BankItem(0, 4, kChestId)}));
    EXPECT_TRUE(GuildHouse().MoveBankItem(0, 3, 0, 4));
    EXPECT_THAT(link->Received(2529), ElementsAre(Hex("E1090000 03000000 04000000 00000000 00000000")));
    EXPECT_EQ(GuildHouse().GetBankItem(0, 3)->Item.PendingMark, -1);
    Heard();

    Deliver(Hex("E2090000 03000000 04000000 32000000 00000000 00")); // a page of 50 is no place
    EXPECT_EQ(GuildHouse().GetBankItem(0, 3)->Item.PendingMark, -1);
    Deliver(Hex("DF090000 07000000 32000000 07000000 00000000 00")); // 2527 page 50, position 7
    Deliver(Hex("DF090000 FFFFFFFF FFFFFFFF FFFFFFFF 00000000 00"));
    Deliver(Hex("E2090000 03000000 04000000 00000000 00000000 00"));
    EXPECT_EQ(GuildHouse().GetBankItem(0, 3)->Item.PendingMark, 0);
    EXPECT_EQ(GuildHouse().GetBankItem(0, 4)->Item.PendingMark, 0);
    EXPECT_EQ(Heard(), "GUILDBANK_FIX_ITEM|1;GUILDBANK_FIX_ITEM|1;");
}

TEST_F(GuildHousingTest, TheBankLogIsKeptInTheOrderOfItsTimes)
{
    LoadGuildHouse();
    GuildHouse().Show();
    EXPECT_TRUE(GuildHouse().RequestPageLog(2));
    EXPECT_THAT(link->Received(2549), ElementsAre(Hex("F5090000 00000000 02000000"), Hex("F5090000 01000000 02000000"),
                                                  Hex("F5090000 02000000 02000000")));
    ByteBuffer log = Cat({Int(2550), Int(3)});
    for (const std::int32_t time : {30, 10, 20}) {
        GuildBankLogEntry entry{};
        entry.Page = 2;
        entry.Time = time;
        const ByteBuffer bytes = Bytes(entry);
        log.insert(log.end(), bytes.begin(), bytes.end());
    }
    Deliver(Cat({Int(2550), Int(4), ByteBuffer(log.begin() + 8, log.end())})); // four claimed, three sent
    EXPECT_FALSE(GuildHouse().GetPage(2)->logLoaded);
    Deliver(log);
    EXPECT_THAT(Heard(), HasSubstr("GUILDBANK_PAGE_LOG_UPDATE|3;"));
    GuildBankLogEntry added{};
    added.Page = 2;
    added.Time = 15;
    DeliverRecord(PG_GuildHouses_LtoC_GuildBankLogAdd{2555, added});
    std::vector<std::int32_t> times;
    for (const GuildBankLogEntry& entry : GuildHouse().GetPage(2)->log)
        times.push_back(entry.Time);
    EXPECT_THAT(times, ElementsAre(10, 15, 20, 30));

    Heard();
    EXPECT_TRUE(GuildHouse().RequestPageLog(2));
    EXPECT_THAT(link->Received(2549), SizeIs(3)) << "a log that came is not asked for again";
    EXPECT_THAT(Heard(), HasSubstr("GUILDBANK_PAGE_LOG_UPDATE|3;")) << "but shown at once";
}

TEST_F(GuildHousingTest, TheScriptsRequestsTakeTheirArgumentsAsTheirSendersWant)
{
    LoadGuildHouse();
    GuildHouse().Show();
    Deliver(BankPage(0, 0, {})); // two pages owned
    // 2545: page 0's store configuration, its first value 7 and rank 1 with both rights and a limit of 5.
    Deliver(Layout(92, {{0, "F1090000 07000000 00000000 03000000 05000000"}}));
    Call("GuildHouses_CreateBuilding('North', 700001, 3)");
    Call("GuildHouses_SetBuildingActive(40, 1)");
    Call("GuildHouses_SetBuildingActive(40, 2)");
    Call("GuildHouses_FurnitureSendBack(3)");
    Call("GuildBank_BuyPage()");
    Call("GuildBank_PageRequest(2)");
    Call("GuildBank_SetStoreConfigBegin(1)");
    Call("GuildBank_SetStoreConfig(2, 1, 0, 150)");
    Call("GuildBank_SetStoreConfig(3, 0, 1, -4)");
    Call("GuildBank_SetStoreConfig(11, 1, 1, 1)");
    Call("GuildBank_SetStoreConfigEnd()");
    Call("GuildBank_SetStoreConfigEnd()");

    // 2518 = 0x9D6: the point name in 32 bytes, the kind 700001 = 0xAAE61, the value and the angle 0.
    EXPECT_THAT(link->Received(2518),
                ElementsAre(Layout(48, {{0, "D6090000 'North'"}, {36, "61AE0A00 03000000 00000000"}})));
    // 2551 = 0x9F7: only a second argument of 1 turns the building 40 = 0x28 on.
    EXPECT_THAT(link->Received(2551),
                ElementsAre(Hex("F7090000 28000000 01000000"), Hex("F7090000 28000000 00000000")));
    EXPECT_THAT(link->Received(2557), ElementsAre(Hex("FD090000 02000000"))) << "the script counts from 1";
    EXPECT_THAT(link->Received(2553), ElementsAre(Hex("F9090000 02000000"))) << "the page to buy is the count owned";
    EXPECT_THAT(link->Received(2524), ElementsAre(Hex("DC090000 01000000")));
    // 2546 = 0x9F2, once: the copy keeps the first value and rank 1; rank 2 takes right 1 and the limit 150 as 99
    // (flags 1 | 4), rank 3 right 2 and -4 as 0 without the limit's flag; there is no rank 11.
    EXPECT_THAT(link->Received(2546),
                ElementsAre(Layout(92, {{0, "F2090000 07000000 00000000 03000000 05000000 05000000 63000000 "
                                            "02000000 00000000"}})));
}

TEST_F(GuildHousingTest, AStyleAnswerRaisesItsEventWhateverItsResult)
{
    GuildHouse().SetStyles({100, 200});
    Deliver(Hex("000A0000 C8000000 01"));
    EXPECT_EQ(GuildHouse().GetCurrentStyle(), 1);
    Deliver(Hex("000A0000 64000000 00"));
    EXPECT_EQ(GuildHouse().GetCurrentStyle(), 1);
    const std::string heard = Heard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), ';'), 2);
    EXPECT_THAT(heard, HasSubstr("GUILDHOUSESTYLE_UPDATE"));
    Deliver(Hex("040A0000 2C010000"));
    EXPECT_EQ(GuildHouse().GetCurrentStyle(), -1);
    EXPECT_FALSE(GuildHouse().ApplyStyle(2));
    EXPECT_TRUE(GuildHouse().ApplyStyle(0));
    EXPECT_THAT(link->Received(2559), ElementsAre(Hex("FF090000 64000000")));
}

TEST_F(GuildHousingTest, TheScriptsMoveSetTurnAndTakeUpFurnitureInTheLayoutOfItsBuilding)
{
    LoadGuildHouse();
    GuildBuilding hall{};
    hall.BuildingDBID = 40;
    GuildBuilding annex = hall;
    annex.BuildingDBID = 50;
    Deliver(Cat({Int(2532), Int(kOwnGuild), Int(2), Bytes(hall), Bytes(annex)}));
    const auto piece = [](std::int32_t pos, std::int32_t building, std::int32_t objectId, std::uint32_t flags) {
        auto info = NewPacket<PG_GuildHouses_LtoC_FurnitureInfo>();
        info.Item.FurniturePos = pos;
        info.Item.BuildingDBID = building;
        info.Item.Item.ObjID = objectId;
        info.Item.Item.Count = objectId != 0 ? 1 : 0;
        info.Item.Layout.Flags = flags;
        info.Item.Layout.Position[0] = 4.0f;
        info.Item.Layout.Up[1] = 1.0f;
        info.Item.Layout.Angle = 6.0f;
        return info;
    };
    // A placed piece of the annex whose friends may put items in; one in the storage; a place the server emptied.
    DeliverRecord(piece(2, 50, kChestId, HouseItemLayout::kPlaced | HouseItemLayout::kFriendPut));
    DeliverRecord(piece(100, 0, kChestId, 0));
    DeliverRecord(piece(1, 0, 0, 0));
    Call("GuildHouses_MoveFurniture(101, 4)");
    EXPECT_THAT(link->Received(2540), IsEmpty()) << "nothing moves before the player is in the house";
    GuildHouse().Show();

    EXPECT_EQ(Call("GuildHouses_GetFurnitureCount()"), "2");
    EXPECT_EQ(Call("GuildHouses_GetFurnitureInfo(1)"), "3 700001 Chest true");
    EXPECT_EQ(Call("GuildHouses_GetFurnitureInfo(2)"), "101 700001 Chest false");
    EXPECT_EQ(Call("GuildHouses_GetFurnitureInfo(3)"), "");

    Call("GuildHouses_MoveFurniture(101, 4)");
    Call("GuildHouses_MoveFurniture(2, 4)"); // the emptied place
    Call("GuildHouses_MoveFurniture(3, 3)");
    Call("GuildHouses_MoveFurniture(3, 0)");
    // 2540 = 0x9EC: from position 100 to 3.
    EXPECT_THAT(link->Received(2540), ElementsAre(Hex("EC090000 64000000 03000000")));

    Call("GuildHouses_TurnFurniture(3, 90)");
    Call("GuildHouses_TurnFurniture(101, 90)"); // not standing
    Call("GuildHouses_TurnFurniture(3, 0/0)");
    Call("GuildHouses_TakeUpFurniture(3)");
    Call("GuildHouses_TakeUpFurniture(101)");
    Call("GuildHouses_PlaceFurniture(101)"); // the storage's pieces are not set down
    EXPECT_TRUE(GuildHouse().PlaceFurniture(2, CSkVector3(1.0f, 2.0f, 3.0f), 0.5f));
    EXPECT_FALSE(GuildHouse().PlaceFurniture(2, CSkVector3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f), 0.0f));
    EXPECT_FALSE(GuildHouse().PlaceFurniture(1, CSkVector3(1.0f, 2.0f, 3.0f), 0.5f));

    // 2542 = 0x9EE: the annex is the second building; turned a quarter, 6 + pi/2 comes round to 1.2876; taken up,
    // only the placed flag goes; set down at (1, 2, 3), upright, turned 0.5.
    const auto sent = link->Received(2542);
    ASSERT_THAT(sent, SizeIs(3));
    EXPECT_EQ(ByteBuffer(sent[0].begin(), sent[0].begin() + 40),
              Hex("EE090000 01000000 02000000 03000000 00008040 00000000 00000000 00000000 0000803F 00000000"));
    float angle = 0.0f;
    std::memcpy(&angle, sent[0].data() + 40, 4);
    EXPECT_NEAR(angle, 6.0f + 1.5707964f - 6.2831855f, 1e-5f);
    EXPECT_THAT(sent[1], Layout(44, {{0, "EE090000 01000000 02000000 02000000 00008040"},
                                     {28, "00000000 0000803F 00000000 0000C040"}}));
    EXPECT_THAT(sent[2], Layout(44, {{0, "EE090000 01000000 02000000 03000000 0000803F 00000040 00004040 "
                                         "00000000 0000803F 00000000 0000003F"}}));
    GuildHouse().Hide();
    Call("GuildHouses_TakeUpFurniture(3)");
    EXPECT_THAT(link->Received(2542), SizeIs(3)) << "nothing once the house view is left";
}

TEST_F(GuildHousingTest, AFurniturePlaceTakesTheBagItemHeldOnTheCursorAndGivesItsPieceToTheCursor)
{
    LoadGuildHouse();
    auto info = NewPacket<PG_GuildHouses_LtoC_FurnitureInfo>();
    info.Item.FurniturePos = 2;
    info.Item.Item.ObjID = kChestId;
    info.Item.Item.Count = 1;
    DeliverRecord(info);
    CItemClipboard& cursor = *CItemClipboard::GetInstance();
    cursor.PickupBagItem(kSeedId, 61);
    Call("GuildHouses_PickupFurniture(4)");
    EXPECT_THAT(link->Received(2537), IsEmpty()) << "nothing goes in before the player is in the house";
    cursor.Clear();
    GuildHouse().Show();

    // The bag's item at 61 held and dropped on the fourth position (3); 2537 = 0x9E9. The bag item waits for the
    // answer locked, the cursor is empty.
    ItemFieldStruct& carried = *CNetGlobal::GetPlayerRole().GetBodyItem(61);
    carried.ObjID = kSeedId;
    carried.Count = 1;
    cursor.PickupBagItem(kSeedId, 61);
    Call("GuildHouses_PickupFurniture(4)");
    EXPECT_THAT(link->Received(2537), ElementsAre(Hex("E9090000 3D000000 03000000")));
    EXPECT_EQ(carried.PendingMark, -1);
    EXPECT_TRUE(cursor.IsEmpty());

    // With nothing held the piece at the third position goes onto the cursor, an empty position gives nothing; held,
    // it moves to another position (2540 = 0x9EC), and put back on its own it stays.
    Call("GuildHouses_PickupFurniture(1)");
    EXPECT_TRUE(cursor.IsEmpty()) << "an empty position";
    Call("GuildHouses_PickupFurniture(3)");
    EXPECT_EQ(Call("CursorItemType()"), "guildfurniture");
    CursorItemInfo held;
    cursor.GetItemInfo(held);
    EXPECT_EQ(held.id, kChestId);
    EXPECT_EQ(held.position, 2);
    Call("GuildHouses_PickupFurniture(3)");
    EXPECT_TRUE(cursor.IsEmpty());
    Call("GuildHouses_PickupFurniture(3)");
    Call("GuildHouses_PickupFurniture(101)");
    EXPECT_TRUE(cursor.IsEmpty());
    EXPECT_THAT(link->Received(2540), ElementsAre(Hex("EC090000 02000000 64000000")));
    EXPECT_THAT(link->Received(2537), SizeIs(1));
}

// A bag item taken up in the bag and given to a place of the guild bank or of the furniture stays locked through the
// bag window's frames, until the server answers for its bag place.
TEST_F(GuildHousingTest, ABagItemGivenToTheBankOrTheFurnitureStaysLockedThroughTheBagsFrames)
{
    LoadGuildHouse();
    GuildHouse().Show();
    ItemFieldStruct& carried = *CNetGlobal::GetPlayerRole().GetBodyItem(61);
    carried = ItemFieldStruct{};
    carried.ObjID = kSeedId;
    carried.Count = 1;
    // 2526 = 0x9DE {bag place, page, place, bag to bank}; 2537 = 0x9E9 {bag place, furniture position}.
    const std::tuple<const char*, int, const char*> drops[] = {
        {"GuildBank_PickupItem(1, 4)", 2526, "DE090000 3D000000 00000000 03000000 01000000"},
        {"GuildHouses_PickupFurniture(4)", 2537, "E9090000 3D000000 03000000"},
    };
    for (const auto& [drop, id, bytes] : drops) {
        Call("PickupBagItem(62)");
        ASSERT_EQ(Call("CursorItemType()"), "bag") << drop;
        Call(drop);
        EXPECT_TRUE(CItemClipboard::GetInstance()->IsEmpty()) << drop;
        EXPECT_THAT(link->Received(id), ElementsAre(Hex(bytes))) << drop;
        for (int frame = 0; frame < 3; ++frame)
            manager->Update(0.016f, UiInputSnapshot{});
        EXPECT_EQ(carried.PendingMark, CItemClipboard::kLockHeld) << drop;
        Call("PickupBagItem(62)");
        EXPECT_TRUE(CItemClipboard::GetInstance()->IsEmpty()) << drop << ": a locked item is not taken up again";
        carried.PendingMark = 0; // what the server's answer for the bag place does
    }
}

// A guild bank item or a furniture piece taken up shows its icon on the pointer. It goes into a bag place by its
// request, but not among the goods: there the bag warns, sends nothing and leaves it on the cursor.
TEST_F(GuildHousingTest, TheBagTakesABankItemOrAFurniturePieceIntoItsPlacesButNotAmongTheGoods)
{
    LoadGuildHouse();
    Deliver(BankPage(0, 1, {BankItem(0, 3, kChestId)}));
    auto info = NewPacket<PG_GuildHouses_LtoC_FurnitureInfo>();
    info.Item.FurniturePos = 2;
    info.Item.Item.ObjID = kChestId;
    info.Item.Item.Count = 1;
    DeliverRecord(info);
    GuildHouse().Show();
    struct Case {
        const char* pickup;
        const char* kind;
        int id;
        const char* bytes; // into bag place 70
        const char* warning;
    };
    // 2526 = 0x9DE {bag place, page, place, bank to bag}; 2537 = 0x9E9 {bag place, furniture position}.
    const Case cases[] = {
        {"GuildBank_PickupItem(1, 4)", "guildbank", 2526, "DE090000 46000000 00000000 03000000 00000000",
         "Items of the guild bank cannot go among the goods."},
        {"GuildHouses_PickupFurniture(3)", "guildfurniture", 2537, "E9090000 46000000 02000000",
         "Guild house furniture cannot go among the goods."},
    };
    for (const Case& drop : cases) {
        Call(drop.pickup);
        ASSERT_EQ(Call("CursorItemType()"), drop.kind);
        EXPECT_EQ(CItemClipboard::GetInstance()->GetIconFile(), "interface\\icons\\stone") << "the chest's own icon";
        Heard();
        Call("PickupBagItem(11)");
        EXPECT_THAT(Heard(), HasSubstr(std::string("WARNING_MESSAGE|") + drop.warning + ";")) << drop.kind;
        EXPECT_EQ(Call("CursorItemType()"), drop.kind) << "the cursor keeps it";
        EXPECT_THAT(link->Received(drop.id), IsEmpty()) << drop.kind;
        Call("PickupBagItem(71)");
        EXPECT_TRUE(CItemClipboard::GetInstance()->IsEmpty()) << drop.kind;
        EXPECT_THAT(link->Received(drop.id), ElementsAre(Hex(drop.bytes))) << drop.kind;
    }
}

TEST_F(GuildHousingTest, TheGameDataOffersTheStylesWithTheirCostsAndThePagesRightsAreReadRankByRank)
{
    LoadGuildHouse();
    EXPECT_EQ(Call("GuildHouses_GetStyleCount()"), "3");
    EXPECT_EQ(Call("GuildHouses_GetStyleInfo(2)"), std::to_string(sample::id::kTimberStyle) + " Timber Hall 1500");
    EXPECT_EQ(Call("GuildHouses_GetStyleInfo(4)"), "");
    Deliver(Cat({Int(2564), Int(sample::id::kTimberStyle)}));
    EXPECT_EQ(Call("GuildHouses_GetCurrentStyle()"), "2");
    Call("GuildHouses_ApplyStyle(3)");
    Call("GuildHouses_ApplyStyle(4)");
    EXPECT_THAT(link->Received(2559), ElementsAre(Cat({Int(2559), Int(sample::id::kMarbleStyle)})));

    EXPECT_EQ(Call("GuildBank_GetStoreConfig(1, 1)"), "") << "nothing before the page's rights come";
    auto config = NewPacket<PG_GuildHouses_LtoC_StoreConfig>();
    config.Config.Page = 0;
    config.Config.Ranks[0].Flags = GuildBankStoreConfig::Rank::kRight1 | GuildBankStoreConfig::Rank::kLimited;
    config.Config.Ranks[0].Limit = 5;
    config.Config.Ranks[1].Flags = GuildBankStoreConfig::Rank::kRight1 | GuildBankStoreConfig::Rank::kRight2;
    config.Config.Ranks[1].Limit = 7; // no limit's flag: no limit
    DeliverRecord(config);
    EXPECT_EQ(Call("GuildBank_GetStoreConfig(1, 1)"), "true false 5");
    EXPECT_EQ(Call("GuildBank_GetStoreConfig(1, 2)"), "true true 0");
    EXPECT_EQ(Call("GuildBank_GetStoreConfig(1, 11)"), "");
    EXPECT_EQ(Call("GuildBank_GetStoreConfig(2, 1)"), "");
}

TEST_F(GuildHousingTest, TheWarListsAreKeptByZoneGroupAndRegistrationPicksTheGroupWithRoom)
{
    GuildWarRegistration other{};
    other.guildKey = 77;
    other.state = 4; // unopposed: waiting
    std::vector<GuildWarRegistration> list{other};
    GuildHouse().OnWarMessage(0, 5, 4, 100, list);
    list.push_back(other);
    list.back().guildKey = 78;
    GuildHouse().OnWarMessage(0, 6, 9, 100, list);
    EXPECT_EQ(GuildHouse().GetWarStatus(), 1) << "status 9 leaves it";
    EXPECT_THAT(GuildHouse().GetWarCounts(), ElementsAre(std::pair{5, 1}, std::pair{6, 2}));
    std::vector<GuildWarRegistration> tooMany(1001, other);
    GuildHouse().OnWarMessage(0, 7, 0, 100, tooMany);
    EXPECT_THAT(GuildHouse().GetWarCounts(), SizeIs(2));

    EXPECT_TRUE(GuildHouse().RegisterForWar(1, 9)); // group 5 has the smallest odd count
    EXPECT_TRUE(GuildHouse().IsRegistrationPending());
    EXPECT_THAT(link->Received(2908), ElementsAre(Hex("5C0B0000 00000000 05000000 01000000 01000000 09000000")));
}

TEST_F(GuildHousingTest, LeavingTheWorldForgetsTheWarAndARegistrationThatAwaitsItsAnswer)
{
    GuildWarRegistration other{};
    other.guildKey = 77;
    GuildHouse().OnWarMessage(0, 5, 4, 100, std::vector<GuildWarRegistration>{other});
    ASSERT_TRUE(GuildHouse().RegisterForWar(0, -1));
    EXPECT_TRUE(GuildHouse().OpenLadder());
    EXPECT_FALSE(GuildHouse().OpenLadder());

    GuildHouse().OnLeaveWorld();
    EXPECT_FALSE(GuildHouse().IsRegistrationPending());
    EXPECT_THAT(GuildHouse().GetWarCounts(), IsEmpty());
    EXPECT_EQ(GuildHouse().GetWarStatus(), 0);
    EXPECT_TRUE(GuildHouse().OpenLadder()) << "the next character asks for the ladder at once";
    EXPECT_TRUE(GuildHouse().RefreshWarInfo());
}

/// Registrations of `count` other guilds in each zone group, the war as it stands after a fresh start.
void WarGroups(CGuildHousesFrame& window, std::initializer_list<std::pair<std::int32_t, std::int32_t>> groups)
{
    window.OnLeaveWorld();
    for (const auto& [group, count] : groups) {
        std::vector<GuildWarRegistration> entries(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].guildKey = 1000 + static_cast<std::int32_t>(i);
        window.OnWarMessage(0, group, 0, 0, entries);
    }
}

TEST_F(GuildHousingTest, ARegistrationTakesTheSmallestOddGroupElseTheFirstBelowTheLowestElseTheSmallestBelowTheMost)
{
    // Without the two constants in the game data the most is 40 and the lowest 20.
    struct Case {
        std::initializer_list<std::pair<std::int32_t, std::int32_t>> groups;
        std::int32_t chosen; ///< 0 for none
    };
    const Case cases[] = {
        {{{5, 3}, {6, 1}, {7, 2}}, 6},    // the smallest odd count
        {{{5, 39}, {6, 2}}, 5},           // an odd count before any even one
        {{{5, 22}, {6, 4}, {7, 2}}, 6},   // no odd one: the first below 20 by its key, not the smallest
        {{{5, 24}, {6, 22}, {7, 40}}, 6}, // none below 20: the smallest below 40
        {{{5, 41}, {6, 40}}, 0},          // all full
    };
    for (const Case& c : cases) {
        WarGroups(GuildHouse(), c.groups);
        Heard();
        const std::size_t before = link->Received(2908).size();
        EXPECT_EQ(GuildHouse().RegisterForWar(1, -1), c.chosen != 0) << c.chosen;
        const auto sent = link->Received(2908);
        if (c.chosen == 0) {
            EXPECT_EQ(sent.size(), before) << "nothing goes out";
            EXPECT_FALSE(GuildHouse().IsRegistrationPending());
            EXPECT_THAT(Heard(), HasSubstr("CHAT_MSG_SYSTEM|no group;"));
            continue;
        }
        ASSERT_EQ(sent.size(), before + 1) << c.chosen;
        std::int32_t fields[5];
        std::memcpy(fields, sent.back().data() + 4, 8);
        std::memcpy(fields + 2, sent.back().data() + 12, 4);
        std::memcpy(fields + 3, sent.back().data() + 20, 4);
        fields[4] = sent.back()[16];
        EXPECT_EQ(fields[0], 0) << "mode: register";
        EXPECT_EQ(fields[1], c.chosen);
        EXPECT_EQ(fields[2], GuildHouse().GetWarCounts().at(c.chosen)) << "the count the client holds for the group";
        EXPECT_EQ(fields[3], -1);
        EXPECT_EQ(fields[4], 1);
        EXPECT_TRUE(GuildHouse().IsRegistrationPending());
    }
    GuildHouse().OnLeaveWorld();
}

TEST_F(GuildHousingTest, RegistrationResultsTellTheirTextAndEndTheRegistering)
{
    struct Case {
        std::int32_t result;
        std::uint8_t flag;
        bool cancelling;
        const char* told; ///< empty for nothing
        bool refreshed;   ///< the war information is asked for again
        bool stillPending;
    };
    const Case cases[] = {
        {3, 0, false, "refused", true, true},
        {3, 1, false, "", false, false},
        {2, 0, false, "no group", false, false},
        {2, 0, true, "", false, false},
        {6, 0, false, "groups full", false, false},
        {0, 0, false, "", true, false},
        {0, 0, true, "", true, false},
        {1, 0, false, "", false, false},
        {4, 0, false, "", false, false},
        {5, 0, false, "", false, false},
        {7, 0, false, "", false, false},
    };
    for (const Case& c : cases) {
        if (c.cancelling) {
            // Registered already in group 5: the cancel goes out with mode 1.
            WarGroups(GuildHouse(), {});
            GuildWarRegistration own{};
            own.guildKey = kOwnGuild;
            GuildHouse().OnWarMessage(0, 5, 0, 0, std::vector<GuildWarRegistration>{own});
            ASSERT_TRUE(GuildHouse().CancelWarRegistration());
            EXPECT_EQ(link->Received(2908).back(), Hex("5C0B0000 01000000 05000000 00000000 00000000 00000000"));
        } else {
            WarGroups(GuildHouse(), {{5, 1}});
            ASSERT_TRUE(GuildHouse().RegisterForWar(0, -1));
        }
        link->clock.AdvanceMs(3000);
        const std::size_t asked = link->Received(2904).size();
        Heard();
        GuildWarRegistration entry{};
        entry.flag = c.flag;
        GuildHouse().OnWarRegisterResult(c.result, entry);
        const std::string heard = Heard();
        if (*c.told != 0)
            EXPECT_EQ(heard, std::string("CHAT_MSG_SYSTEM|") + c.told + ";") << c.result;
        else
            EXPECT_EQ(heard, "") << c.result;
        EXPECT_EQ(link->Received(2904).size(), asked + (c.refreshed ? 1 : 0)) << c.result;
        EXPECT_EQ(GuildHouse().IsRegistrationPending(), c.stillPending) << c.result;
    }
    GuildHouse().OnLeaveWorld();
}

TEST_F(GuildHousingTest, TheWarsStateBeginningAndEndReachTheScriptsThroughTheirPackets)
{
    ASSERT_TRUE(NetCli_BG_GuildWarChild::Init());
    const struct {
        const char* packet;
        const char* heard;
    } cases[] = {
        {"610B0000 00000000 32000000", "CHAT_MSG_SYSTEM|war prepares;GUILDHOUSEWAR_STATE_CHANGE|50;"},
        {"610B0000 00000000 3C000000", ""}, // no change of state
        {"610B0000 01000000 46000000", "CHAT_MSG_SYSTEM|war begins;GUILDHOUSEWAR_STATE_CHANGE|70;"},
        {"610B0000 02000000 50000000", "GUILDHOUSEWAR_STATE_CHANGE|80;"},
        {"6A0B0000 00", ""},
        {"6A0B0000 01", "GUILDHOUSEWARENTERRESULT|80;"},
        {"6E0B0000", "GUILDHOUSEWARBEGINWAR|80;"},
        {"6C0B0000 00", "GUILDHOUSEWARENDWAR|80;"},
    };
    for (const auto& c : cases) {
        Deliver(Hex(c.packet));
        EXPECT_EQ(Heard(), c.heard) << c.packet;
    }

    // The end tells the result by the two scores: equal ones are a draw.
    CGuildHouseWarStatus& status = *CGuildHouseWarStatus::GetInstance();
    for (const auto& [first, second, result] :
         {std::tuple{4, 4, CGuildHouseWarStatus::Result::Draw}, std::tuple{5, 4, CGuildHouseWarStatus::Result::Side1},
          std::tuple{3, 4, CGuildHouseWarStatus::Result::Side2}}) {
        GuildWarScore score{};
        score.GuildKey1 = 100;
        score.Score1 = first;
        score.GuildKey2 = 200;
        score.Score2 = second;
        GuildHouse().UpdateWarScore(score);
        Heard();
        Deliver(Hex("6F0B0000"));
        EXPECT_EQ(status.GetResult(), result) << first << " " << second;
        EXPECT_EQ(Heard(), "GUILDHOUSEWARENDWAR|80;");
    }
    NetCli_BG_GuildWar::_Release();
    GuildHouse().OnLeaveWorld();
}

TEST_F(GuildHousingTest, TheWarWindowsScriptsRegisterRefreshAndReadTheScoreAndItsSides)
{
    ASSERT_TRUE(NetCli_BG_GuildWarChild::Init());
    GuildWarRegistration red{};
    red.guildKey = 100;
    std::strcpy(red.guildName, "Red");
    GuildWarRegistration blue = red;
    blue.guildKey = 200;
    std::strcpy(blue.guildName, "Blue");
    GuildHouse().OnWarMessage(0, 3, 1, 0, std::vector<GuildWarRegistration>{red});
    GuildHouse().OnWarMessage(0, 4, 1, 0, std::vector<GuildWarRegistration>{red, blue});

    // By default an assigned opponent is accepted and none is chosen; group 3 holds the smallest odd count.
    Call("GuildHousesWar_Register()");
    EXPECT_THAT(link->Received(2908), ElementsAre(Hex("5C0B0000 00000000 03000000 01000000 01000000 FFFFFFFF")));
    GuildHouse().OnLeaveWorld();
    GuildHouse().OnWarMessage(0, 3, 1, 0, std::vector<GuildWarRegistration>{red});
    Call("GuildHousesWar_Register(false, 100)");
    EXPECT_EQ(link->Received(2908).back(), Hex("5C0B0000 00000000 03000000 01000000 00000000 64000000"));

    // The refresh asks at once and then not again within its interval.
    const std::size_t asked = link->Received(2904).size();
    Call("GuildHousesWar_RequestInfo()");
    Call("GuildHousesWar_RequestInfo()");
    EXPECT_EQ(link->Received(2904).size(), asked + 1);

    // Before any score there is nothing to show; then both guilds by their registrations, and the war's sides.
    GuildHouse().OnWarMessage(0, 4, 4, 0, std::vector<GuildWarRegistration>{red, blue});
    EXPECT_EQ(Call("GuildWarScore_GetInfo()"), "");
    EXPECT_EQ(Call("GuildHousesWar_GetStatus()"), "0 0 0 0");
    Deliver(Hex("6D0B0000 78000000 64000000 03000000 01000000 C8000000 02000000 00000000 00000000"));
    EXPECT_EQ(Call("GuildWarScore_GetInfo()"), "Red 3 1 Blue 2 0 120");
    auto fighter = NewPacket<PG_BG_GuildWar_LtoC_WarPlayerInfo>();
    fighter.count = 2;
    fighter.player.MemberID = game.GetPlayerMemberId();
    fighter.player.GuildKey = 200;
    DeliverRecord(fighter);
    fighter.index = 1;
    fighter.player.MemberID = game.GetPlayerMemberId() + 1;
    DeliverRecord(fighter);
    Deliver(Hex("6F0B0000"));
    EXPECT_EQ(Call("GuildHousesWar_GetStatus()"), "1 2 0 2") << "side 1 won; the player fights on side 2";
    Call("GuildHousesWar_LeaveWar()");
    EXPECT_EQ(Call("GuildHousesWar_GetStatus()"), "0 0 0 0");
    NetCli_BG_GuildWar::_Release();
    GuildHouse().OnLeaveWorld();
}

TEST_F(GuildHousingTest, TheWarStatusFollowsTheWarInfosStatus)
{
    // 9 and -1 leave the status as it was.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 3}, {4, 1}, {1, 3},  {2, 0}, {5, 2}, {3, 0},
                                                           {9, 0}, {4, 1}, {-1, 1}, {8, 2}, {6, 2}, {7, 2}};
    for (const auto& [warStatus, shown] : cases) {
        GuildHouse().OnWarMessage(0, 5, warStatus, 0, {});
        EXPECT_EQ(GuildHouse().GetWarStatus(), shown) << warStatus;
    }

    GuildHouse().OnLeaveWorld();
}

TEST(GuildWarTextTest, StatesResultsAndDatesHaveTheirNames)
{
    const char* const states[] = {"None", "Appointment",   "Prepare",      "Failed",        "Fight",
                                  "None", "FightEnd_Even", "FightEnd_Win", "FightEnd_Lost", "None"};
    for (std::int32_t state = 0; state < 10; ++state) {
        EXPECT_STREQ(housing_text::WarStateName(state, true), states[state]) << state;
        EXPECT_STREQ(housing_text::WarStateName(state, false), "Disable") << state;
    }
    EXPECT_STREQ(housing_text::WarStateName(-1, true), "None");

    const char* const results[] = {"None", "FightEnd_Win", "FightEnd_Lost", "FightEnd_Even", "None"};
    for (std::int32_t result = -1; result < 4; ++result)
        EXPECT_STREQ(housing_text::WarResultName(result), results[result + 1]) << result;

    // Days from 1 January 1900, which was no leap year; shown as month/day/year hour:minute.
    const std::pair<float, const char*> dates[] = {
        {25567.5f, "01/01/70 12:00"},
        {0.0f, "01/01/00 00:00"},
        {59.0f, "03/01/00 00:00"},
        {36526.25f, "01/03/00 06:00"},
        {45349.5625f, "02/29/24 13:30"},
        // Leap days: 1904, 2000 (a fourth century) and not 2100.
        {1519.0f, "02/29/04 00:00"},
        {36583.0f, "02/29/00 00:00"},
        {36584.0f, "03/01/00 00:00"},
        {73107.0f, "02/28/00 00:00"},
        {73108.0f, "03/01/00 00:00"},
        // 23:59:29 stays in its minute; 23:59:59.6 rounds into the next day, and month.
        {1.0f - 31.0f / 86400.0f, "01/01/00 23:59"},
        {1.0f - 0.4f / 86400.0f, "01/02/00 00:00"},
        {59.0f - 0.4f / 86400.0f, "03/01/00 00:00"},
        {-1.0f, ""},
        {std::numeric_limits<float>::quiet_NaN(), ""},
        {std::numeric_limits<float>::infinity(), ""},
        {3.0e6f, ""},
    };
    for (const auto& [days, text] : dates)
        EXPECT_EQ(housing_text::WarDate(days), text) << days;
}

TEST_F(GuildHousingTest, TheScriptsReadTheRegistrationsTheWarStateAndTheLadderWithTheirNames)
{
    CAccountLogin login(manager);
    constexpr char kServers[] = "[Server1]\nWorldID=4\nName=Ember\n";
    login.OnServerList(kServers, static_cast<std::int32_t>(sizeof kServers - 1), nullptr);
    constexpr std::int32_t kWorld4 = 4 << 24;
    game.SetLoginFlags(1);

    GuildWarRegistration waiting{};
    waiting.guildKey = kWorld4 + 3;
    waiting.listedValue = 5;
    waiting.state = 4; // no opponent: kept as 3
    std::strcpy(waiting.guildName, "Alone");
    GuildWarRegistration red = waiting;
    red.guildKey = kWorld4 + 1;
    red.enemyGuildKey = (2 << 24) + 2;
    red.flag = 1;
    red.state = 7;
    std::strcpy(red.guildName, "Red|cff");
    GuildWarRegistration blue = waiting;
    blue.guildKey = (2 << 24) + 2;
    blue.listedValue = 30;
    blue.enemyGuildKey = red.guildKey;
    blue.state = 8;
    std::memcpy(blue.guildName, "BlueBlueBlueBlueBlueBlueBlueBlue", 32); // without its zero
    GuildWarRegistration empty{};
    GuildHouse().OnWarMessage(0, 5, 2, 100, std::vector<GuildWarRegistration>{waiting, red, empty});
    GuildHouse().OnWarMessage(0, 6, 9, 120, std::vector<GuildWarRegistration>{blue});

    EXPECT_EQ(Call("GuildHousesWar_GetWarState()"), "None 120") << "the last war information's status, 9";
    GuildHouse().OnWarMessage(0, 6, 2, 130, std::vector<GuildWarRegistration>{blue});
    EXPECT_EQ(Call("GuildHousesWar_GetWarState()"), "Prepare 130");
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterCount()"), "3") << "the empty entry is not listed";
    // By zone group, then by key; the opponent's name and value come from its own entry in another group.
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterInfo(1)"),
              "67108865 Red\xC2\xA6"
              "cff Ember 5 33554434 BlueBlueBlueBlueBlueBlueBlueBlue  30 true FightEnd_Win 5");
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterInfo(2)"), "67108867 Alone Ember 5 0   0 false Failed 5");
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterInfo(3)"),
              "33554434 BlueBlueBlueBlueBlueBlueBlueBlue  30 67108865 Red\xC2\xA6"
              "cff Ember 5 false FightEnd_Lost 6");
    for (const char* outside : {"0", "4", "-1", "'x'"})
        EXPECT_EQ(Call(std::string("GuildHousesWar_GetRegisterInfo(") + outside + ")"), "") << outside;

    game.SetLoginFlags(0);
    EXPECT_EQ(Call("GuildHousesWar_GetWarState()"), "Disable 130");
    EXPECT_THAT(Call("GuildHousesWar_GetRegisterInfo(2)"), HasSubstr(" Disable 5"));
    game.SetLoginFlags(1);

    EXPECT_EQ(Call("GuildHousesWar_GetLadderCount()"), "0");
    GuildWarLadderEntry ladder{};
    std::strcpy(ladder.guildName, "Red");
    ladder.guildKey = kWorld4 + 1;
    ladder.values[0] = 11;
    ladder.values[1] = 22;
    ladder.values[2] = 33;
    ladder.values[3] = 44;
    GuildHouse().OnLadderInfo(ladder);
    EXPECT_EQ(Call("GuildHousesWar_GetLadderCount()"), "1");
    EXPECT_EQ(Call("GuildHousesWar_GetLadderInfo(1)"), "67108865 Red Ember 11 22 44 33")
        << "first, second, fourth, third";
    EXPECT_EQ(Call("GuildHousesWar_GetLadderInfo(2)"), "");
    EXPECT_EQ(Call("GuildHousesWar_GetLadderInfo(0)"), "");

    GuildWarLadderHistoryEntry history[2]{};
    for (GuildWarLadderHistoryEntry& entry : history) {
        entry.guildKey = kWorld4 + 1;
        entry.enemyGuildKey = (2 << 24) + 2;
        std::strcpy(entry.enemyGuildName, "Blue");
        entry.value = 7;
        entry.enemyValue = 9;
    }
    history[0].date = 25567.5f;
    history[0].result = 1;
    history[1].date = 45349.5625f;
    history[1].result = 5;
    GuildHouse().OnLadderHistory(history);
    EXPECT_EQ(Call("GuildHousesWar_GetLadderHistoryCount()"), "2");
    EXPECT_EQ(Call("GuildHousesWar_GetLadderHistoryInfo(1)"),
              "67108865 Red Ember 33554434 Blue  01/01/70 12:00 FightEnd_Lost 7 9");
    EXPECT_EQ(Call("GuildHousesWar_GetLadderHistoryInfo(2)"),
              "67108865 Red Ember 33554434 Blue  02/29/24 13:30 None 7 9");
    EXPECT_EQ(Call("GuildHousesWar_GetLadderHistoryInfo(3)"), "");

    GuildHouse().OnLeaveWorld();
    EXPECT_EQ(Call("GuildHousesWar_GetWarState()"), "None 0");
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterCount()") + Call("GuildHousesWar_GetLadderCount()") +
                  Call("GuildHousesWar_GetLadderHistoryCount()"),
              "000");
}

TEST_F(GuildHousingTest, TheWarPacketsReachTheScriptsFieldByField)
{
    ASSERT_TRUE(NetCli_BG_GuildWarChild::Init());
    CAccountLogin login(manager);
    constexpr char kServers[] = "[Server1]\nWorldID=4\nName=Ember\n";
    login.OnServerList(kServers, static_cast<std::int32_t>(sizeof kServers - 1), nullptr);
    game.SetLoginFlags(1);
    ASSERT_TRUE(GuildHouse().RefreshWarInfo());

    // 2907 = 0xB5B for zone group 5, WarStatus 4, time 100, two registrations of 60 bytes: an unread value, the guild
    // key (world 4, guilds 1 and 2), the listed value, the opponent, an unread value, the flag, the state, the name.
    const std::string red = "63000000 01000004 07000000 02000004 62000000 01000000 07000000 'Red'";
    Deliver(Layout(144, {{0, "5B0B0000 11000000 05000000 04000000 64000000 02000000"},
                         {24, red},
                         {84, "00000000 02000004 09000000 00000000 00000000 00000000 04000000 'Blue'"}}));
    EXPECT_EQ(Call("GuildHousesWar_GetWarState()"), "Fight 100");
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterCount()"), "2");
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterInfo(1)"),
              "67108865 Red Ember 7 67108866 Blue Ember 9 true FightEnd_Win 5");
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterInfo(2)"), "67108866 Blue Ember 9 0   0 false Failed 5")
        << "State 4 without an opponent is kept as 3";

    // The group again, without Blue: its list is the packet's, not the old one with the new one on top.
    Deliver(Layout(84, {{0, "5B0B0000 00000000 05000000 02000000 6E000000 01000000"}, {24, red}}));
    EXPECT_EQ(Call("GuildHousesWar_GetWarState()"), "Prepare 110");
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterCount()"), "1");
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterInfo(1)"), "67108865 Red Ember 7 67108866  Ember 0 true FightEnd_Win 5")
        << "an opponent no longer listed keeps its key and world";

    // The guild registers (group 5 has an odd count) and 2911 = 0xB5F accepts it within the refresh's interval: the
    // registration is listed at once, so it can be cancelled, and the cancel's acceptance unlists it.
    const std::size_t asked = link->Received(2904).size();
    ASSERT_TRUE(GuildHouse().RegisterForWar(0, -1));
    const ByteBuffer accepted =
        Layout(72, {{0, "5F0B0000 00000000 0A000000 03000000 00000000 00000000 00000000 04000000 'Own'"}});
    Deliver(accepted);
    EXPECT_EQ(link->Received(2904).size(), asked) << "the refresh is held back";
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterCount()"), "2");
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterInfo(1)"), "10 Own  3 0   0 false Failed 5");
    EXPECT_EQ(GuildHouse().RegisteredGroup(), 5);
    EXPECT_FALSE(GuildHouse().RegisterForWar(0, -1)) << "registered already";
    ASSERT_TRUE(GuildHouse().CancelWarRegistration());
    Deliver(accepted);
    EXPECT_EQ(Call("GuildHousesWar_GetRegisterCount()"), "1");
    EXPECT_EQ(GuildHouse().RegisteredGroup(), std::nullopt);
    EXPECT_FALSE(GuildHouse().CancelWarRegistration());

    // 2943 = 0xB7F: the name, the key, four values given first, second, fourth, third.
    Deliver(Layout(56, {{0, "7F0B0000 'Red'"}, {36, "01000004 0B000000 16000000 21000000 2C000000"}}));
    Deliver(Layout(56, {{0, "7F0B0000 'Blue'"}, {36, "02000004 01000000 02000000 03000000 04000000"}}));
    EXPECT_EQ(Call("GuildHousesWar_GetLadderCount()"), "2");
    EXPECT_EQ(Call("GuildHousesWar_GetLadderInfo(1)"), "67108865 Red Ember 11 22 44 33");
    EXPECT_EQ(Call("GuildHousesWar_GetLadderInfo(2)"), "67108866 Blue Ember 1 2 4 3");

    // 2941 = 0xB7D: entries of 56 bytes (key, enemy, the date as a float, result, the two values, the enemy's name)
    // up to one without a key; 25567.5 = 0x46C7BF00 and 45349.5625 = 0x47312590.
    Deliver(Layout(228, {{0, "7D0B0000 02000004 01000004 00BFC746 02000000 05000000 06000000 'Red'"},
                         {60, "01000004 02000004 90253147 00000000 01000000 02000000 'Blue'"},
                         {172, "01000004 02000004 90253147 01000000 01000000 02000000 'Blue'"}}));
    EXPECT_EQ(Call("GuildHousesWar_GetLadderHistoryCount()"), "2");
    EXPECT_EQ(Call("GuildHousesWar_GetLadderHistoryInfo(1)"),
              "67108866 Blue Ember 67108865 Red Ember 01/01/70 12:00 FightEnd_Even 5 6");
    EXPECT_EQ(Call("GuildHousesWar_GetLadderHistoryInfo(2)"),
              "67108865 Red Ember 67108866 Blue Ember 02/29/24 13:30 FightEnd_Win 1 2");

    NetCli_BG_GuildWar::_Release();
    GuildHouse().OnLeaveWorld();
}

TEST_F(GuildHousingTest, TheLadderIsAskedForAtMostOnceInFiveMinutesAndTheWarInfoOnceInThreeSeconds)
{
    EXPECT_TRUE(GuildHouse().OpenLadder());
    EXPECT_FALSE(GuildHouse().OpenLadder());
    GuildHouse().Update(301.0f);
    EXPECT_TRUE(GuildHouse().OpenLadder());
    EXPECT_TRUE(GuildHouse().OpenLadderHistory(5));
    EXPECT_FALSE(GuildHouse().OpenLadderHistory(5));
    EXPECT_TRUE(GuildHouse().OpenLadderHistory(6)) << "another guild is asked for at once";
    EXPECT_THAT(link->Received(2938), SizeIs(4));

    EXPECT_TRUE(GuildHouse().RefreshWarInfo());
    link->clock.AdvanceMs(2999);
    EXPECT_FALSE(GuildHouse().RefreshWarInfo());
    link->clock.AdvanceMs(1);
    EXPECT_TRUE(GuildHouse().RefreshWarInfo());
}

TEST_F(GuildHousingTest, TheWarStatusCountsEachSideAndTellsTheResultByTheScores)
{
    CGuildHouseWarStatus& status = *CGuildHouseWarStatus::GetInstance();
    GuildWarScore score{};
    score.GuildKey1 = 100;
    score.Score1 = 3;
    score.GuildKey2 = 200;
    score.Score2 = 5;
    GuildHouse().UpdateWarScore(score);
    GuildWarPlayer player{};
    player.GuildKey = 100;
    status.AddPlayer(3, 0, player);
    player.GuildKey = 200;
    status.AddPlayer(3, 1, player);
    status.AddPlayer(3, 2, player);
    EXPECT_EQ(status.GetCounters()[0], 1);
    EXPECT_EQ(status.GetCounters()[1], 2);
    GuildHouse().OnWarFinished();
    EXPECT_EQ(status.GetResult(), CGuildHouseWarStatus::Result::Side2);
    status.AddPlayer(1, 0, player);
    EXPECT_THAT(status.GetRows(), SizeIs(1)) << "index 0 begins a new list";

    Call("GuildHousesWar_LeaveWar()");
    EXPECT_THAT(link->Received(2923), ElementsAre(Hex("6B0B0000")));
    EXPECT_THAT(status.GetRows(), IsEmpty()) << "leaving the war empties its status";
    EXPECT_EQ(status.GetResult(), CGuildHouseWarStatus::Result::None);
}

TEST_F(GuildHousingTest, TheScriptsVisitGoesByTheGuildsIdOrByTheNameTheGuildWindowKnows)
{
    CGuildFrame::GetInstance()->SetGuildName(12, "Ravens");
    Call("GuildHouses_VisitHouseRequest(12)");
    Call("GuildHouses_VisitHouseRequest('Ravens')");
    Call("GuildHouses_VisitHouseRequest('Nobody')");
    Call("GuildHouses_VisitHouseRequest(0)");
    // 2504 = 0x9C8 with the guild 12 = 0x0C, once by its id and once by its name.
    EXPECT_THAT(link->Received(2504), ElementsAre(Hex("C8090000 0C000000"), Hex("C8090000 0C000000")));
}

TEST_F(GuildHousingTest, TheAnswersThatOnlySpeakSayTheLineOfTheirResult)
{
    LoadGuildHouse();
    // A building 40 = 0x28 of the chest's kind 700001 = 0xAAE61, which names it in the lines.
    Deliver(Layout(64, {{0, "E4090000 0A000000 01000000 00000000 00000000 28000000 61AE0A00"}}));
    Heard();
    const std::pair<ByteBuffer, const char*> cases[] = {
        {Hex("C6090000 00000000 01"), "CHAT_MSG_SYSTEM|House built.;"}, // 2502
        {Hex("C6090000 00000000 00"), "CHAT_MSG_SYSTEM|No house.;"},
        // 2519: the point name at 4, the building's kind at 36, the result at 48
        {Layout(49, {{0, "D7090000 'North'"}, {36, "61AE0A00"}, {48, "01"}}), "CHAT_MSG_SYSTEM|Chest built.;"},
        {Layout(49, {{0, "D7090000 'North'"}, {36, "61AE0A00"}}), ""},
        {Hex("DB090000 28000000 01"), "CHAT_MSG_SYSTEM|Chest pulled down.;"}, // 2523
        {Hex("DB090000 29000000 01"), ""},
        {Hex("DB090000 28000000 00"), ""},
        {Hex("FA090000 03000000 01"), "CHAT_MSG_SYSTEM|page bought;"}, // 2554
        {Hex("FA090000 03000000 00"), "CHAT_MSG_SYSTEM|No page.;"},
    };
    for (const auto& [packet, heard] : cases) {
        Deliver(packet);
        EXPECT_EQ(Heard(), heard) << testing::PrintToString(packet);
    }
}

TEST_F(GuildHousingTest, TheReceivedGuildHouseRecordsAreReadAtTheirFieldsOffsets)
{
    // Bytes worked out from the records' tables, offsets counted from the packet's start: 0x0A = 10 the player's
    // guild, 0x28 = 40 and 0x29 = 41 two buildings, 0x4D = 77 a member, 0x3E8 = 1000 and 0x384 = 900 two times,
    // 0xAAE61 = 700001 and 0xAAE62 = 700002 two objects.
    const CGuildHousesFrame& guild = GuildHouse();
    const auto building = [&guild](std::int32_t dbid) -> const GuildBuilding* {
        const auto found = guild.GetBuildings().find(dbid);
        return found == guild.GetBuildings().end() ? nullptr : &found->second;
    };
    const auto furniture = [&guild](std::int32_t pos) -> const GuildHouseItem* {
        const auto found = guild.GetFurniture().find(pos);
        return found == guild.GetFurniture().end() ? nullptr : &found->second;
    };
    struct Case {
        const char* what;
        ByteBuffer packet;
        std::function<bool()> holds;
    };
    const auto run = [](std::span<const Case> cases) {
        for (const Case& c : cases) {
            Deliver(c.packet);
            EXPECT_TRUE(c.holds()) << c.what;
        }
    };
    const Case loading[] = {
        {"2503: the NPC the visit goes by", Hex("C7090000 2B000000 00"), [&] { return guild.GetVisitNpc() == 43; }},
        {"2510: the guild's house loads", Hex("CE090000 0A000000"), [&] { return guild.GetGuildId() == kOwnGuild; }},
        {"2516: the load ends", Hex("D4090000"), [&] { return guild.GetState() == CGuildHousesFrame::State::Loaded; }},
        {"2532: the buildings (the first at 12, its point name at 32)",
         Layout(64, {{0, "E4090000 0A000000 01000000 07000000 00000000 28000000 03000000 00000000"}, {32, "'North'"}}),
         [&] {
             const GuildBuilding* north = building(40);
             return guild.GetBuildings().size() == 1 && north && north->Value0 == 7 && north->BuildingID == 3 &&
                    std::string_view(north->PointName) == "North";
         }},
        {"2533: another building",
         Layout(56, {{0, "E5090000 08000000 00000000 29000000 04000000 00000000"}, {24, "'South'"}}),
         [&] { return guild.GetBuildings().size() == 2 && building(41) && building(41)->BuildingID == 4; }},
        {"2521: the first upgraded", Hex("D9090000 09000000 28000000 05000000 01"),
         [&] { return building(40) && building(40)->Value0 == 9 && building(40)->BuildingID == 5; }},
        {"2556: the first made active", Hex("FC090000 28000000 01"), [&] { return guild.IsBuildingActive(40); }},
        {"2552: and set inactive (active 0 at 8, result at 9)", Hex("F8090000 28000000 00 01"),
         [&] { return !guild.IsBuildingActive(40); }},
        {"2534: the other pulled down", Hex("E6090000 29000000"),
         [&] { return guild.GetBuildings().size() == 1 && !building(41); }},
        {"2525: the first bank page of three (the item at 20, its count at 56)",
         Layout(108, {{0, "DD090000 00000000 03000000 00000000 01000000 00000000 00000000 00000000 03000000 00000000 "
                          "61AE0A00"},
                      {56, "04000000"}}),
         [&] {
             const GuildBankItem* item = guild.GetBankItem(0, 3);
             return guild.GetPageCount() == 3 && item && item->Item.ObjID == kChestId && item->Item.Count == 4;
         }},
    };
    run(loading);
    ASSERT_GT(GuildHouse().Show(), 0.0f);
    ASSERT_TRUE(GuildHouse().RequestPageLog(0));
    const Case inside[] = {
        {"2528: a bank item changed (its count at 40)",
         Layout(92, {{0, "E0090000 00000000 00000000 00000000 05000000 00000000 62AE0A00"}, {40, "02000000"}}),
         [&] {
             const GuildBankItem* item = guild.GetBankItem(0, 5);
             return item && item->Item.ObjID == kPotId && item->Item.Count == 2 && guild.GetBankItem(0, 3);
         }},
        {"2545: the page's store configuration (rank 1's flags at 12, its limit at 16)",
         Layout(92, {{0, "F1090000 00000000 00000000 03000000 0A000000"}}),
         [&] {
             const auto* page = guild.GetPage(0);
             return page->configLoaded && page->config.Ranks[0].Flags == 3 && page->config.Ranks[0].Limit == 10;
         }},
        {"2550: the page's log of one entry",
         Hex("F6090000 01000000 00000000 00000000 E8030000 01000000 4D000000 61AE0A00 02000000 00000000 00000000"),
         [&] {
             const auto& log = guild.GetPage(0)->log;
             return log.size() == 1 && log[0].Time == 1000 && log[0].Kind == GuildBankLogEntry::kGet &&
                    log[0].PlayerDBID == 77 && log[0].ItemObjectID == kChestId && log[0].Count == 2;
         }},
        {"2555: an earlier move added to it",
         Hex("FB090000 00000000 00000000 84030000 02000000 4D000000 62AE0A00 01000000 03000000 04000000"),
         [&] {
             const auto& log = guild.GetPage(0)->log;
             return log.size() == 2 && log[0].Time == 900 && log[0].Kind == GuildBankLogEntry::kMove &&
                    log[0].From == 3 && log[0].To == 4 && log[1].Time == 1000;
         }},
        {"2536: a placed piece of furniture (the item at 20, its layout at 88)",
         Layout(124,
                {{0, "E8090000 00000000 4D000000 28000000 02000000 61AE0A00"}, {36, "01000000"}, {88, "01000000"}}),
         [&] {
             const GuildHouseItem* piece = furniture(2);
             return piece && piece->PlayerDBID == 77 && piece->BuildingDBID == 40 && piece->Item.ObjID == kChestId &&
                    piece->Layout.Flags == HouseItemLayout::kPlaced;
         }},
        {"2539: the piece taken up",
         Layout(124, {{0, "EB090000 00000000 4D000000 28000000 02000000 61AE0A00"}, {36, "01000000"}}),
         [&] { return furniture(2) && furniture(2)->Layout.Flags == 0 && guild.GetFurniture().size() == 1; }},
        {"2509: the visit dialog closes", Hex("CD090000"), [&] { return guild.GetVisitNpc() == -1; }},
    };
    run(inside);
}

TEST(HousingTextTest, OtherPlayersTextsLoseTheirMarkupAndControlCharacters)
{
    EXPECT_EQ(housing_text::Plain("a|Hitem:1|h[x]|h\nb"), "a\xC2\xA6Hitem:1\xC2\xA6h[x]\xC2\xA6h b");
    const auto line = housing_text::SplitServantLine("  12   WHISPER  hello  there ");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->talkId, 12);
    EXPECT_EQ(line->command, housing_text::ServantCommand::Whisper);
    EXPECT_EQ(line->text, "hello  there ");
    EXPECT_FALSE(housing_text::SplitServantLine(""));
    EXPECT_FALSE(housing_text::SplitServantLine("12"));
    EXPECT_FALSE(housing_text::SplitServantLine("12x SAY a"));
}

} // namespace

TEST_F(HousingTest, TheOwnerSetsTurnsTakesUpAndSendsBackAPieceIntoTheChestsFirstFreePlace)
{
    constexpr std::int32_t kTableDBID = 504;
    auto own = NewPacket<PG_Houses_LtoC_BuildHouseResult>();
    own.value = 1;
    own.flag = 1;
    const auto load = [this](bool owned) {
        Deliver(Int(2110));
        auto info = NewPacket<PG_Houses_LtoC_HouseBaseInfo>();
        info.House.HouseDBID = owned ? 1 : 2;
        info.House.Space = 10;
        DeliverRecord(info);
        HouseItem table = Piece(kTableDBID, kHouseFurnitureContainer, 3, kSeedId);
        table.Layout = {HouseItemLayout::kPlaced | HouseItemLayout::kFriendPut, {1.5f, 0.0f, -2.0f}, {0, 1, 0}, 6.0f};
        Deliver(ItemInfo(kHouseFurnitureContainer, 4,
                         {Piece(kChestDBID, kHouseFurnitureContainer, 0, kChestId),
                          Piece(kPotDBID, kHouseFurnitureContainer, 1, kPotId),
                          Piece(kHangerDBID, kHouseFurnitureContainer, 2, kHangerId), table}));
        Deliver(Int(2117));
        House().Show();
    };

    // A guest moves nothing of the house's.
    load(false);
    for (const char* call :
         {"Houses_TurnFurniture(504, 90)", "Houses_TakeUpFurniture(504)", "Houses_SendBackFurniture(504)"})
        EXPECT_EQ(Call(call), "false") << call;
    EXPECT_THAT(link->Received(2123), IsEmpty());
    EXPECT_THAT(link->Received(2121), IsEmpty());

    DeliverRecord(own);
    load(true);
    // Turned a quarter: 6 + pi/2 comes round to 1.2876, everything else as it came; taken up, only the placed flag
    // goes. A turn that is no number, and a piece that is no furniture of the house, send nothing.
    EXPECT_EQ(Call("Houses_TurnFurniture(504, 90)"), "true");
    EXPECT_EQ(Call("Houses_TurnFurniture(504, 0/0)"), "false");
    EXPECT_EQ(Call("Houses_TakeUpFurniture(504)"), "true");
    EXPECT_EQ(Call("Houses_TakeUpFurniture(999)"), "false");
    const auto layouts = link->Received(2123);
    ASSERT_THAT(layouts, SizeIs(2));
    EXPECT_EQ(ByteBuffer(layouts[0].begin(), layouts[0].begin() + 36),
              Hex("4B080000 F8010000 03000000 0000C03F 00000000 000000C0 00000000 0000803F 00000000"));
    float angle = 0.0f;
    std::memcpy(&angle, layouts[0].data() + 36, 4);
    EXPECT_NEAR(angle, 6.0f + 1.5707964f - 6.2831855f, 1e-5f);
    EXPECT_EQ(layouts[1], Hex("4B080000 F8010000 02000000 0000C03F 00000000 000000C0 00000000 0000803F 00000000 "
                              "0000C040"));

    // The chest's contents have not come: they are asked for, and the table goes once they show the first two
    // places taken: from the house's fourth place into the chest's third (2121 = 0x849, the chest 501 = 0x1F5).
    EXPECT_EQ(Call("Houses_SendBackFurniture(504)"), "true");
    EXPECT_THAT(link->Received(2136), ElementsAre(Hex("58080000 F5010000")));
    EXPECT_THAT(link->Received(2121), IsEmpty());
    Deliver(ItemInfo(kChestDBID, 2, {Piece(610, kChestDBID, 0, kSeedId), Piece(611, kChestDBID, 1, kSeedId)}));
    EXPECT_THAT(link->Received(2121), ElementsAre(Hex("49080000 03000000 02000000 FFFFFFFF F5010000")));
    // The chest, the pot and the hanger keep what they hold in the house.
    for (const char* call :
         {"Houses_SendBackFurniture(501)", "Houses_SendBackFurniture(502)", "Houses_SendBackFurniture(503)"})
        EXPECT_EQ(Call(call), "false") << call;

    // With every place of the chest taken, the piece stays and the window is told why.
    ByteBuffer full = Cat({Int(2115), Int(kChestDBID), Int(20)});
    for (std::int32_t place = 0; place < 20; ++place) {
        const ByteBuffer item = Bytes(Piece(610 + place, kChestDBID, place, kSeedId));
        full.insert(full.end(), item.begin(), item.end());
    }
    Deliver(full);
    EXPECT_EQ(Call("Houses_SendBackFurniture(504)"), "false full");
    EXPECT_THAT(link->Received(2121), SizeIs(1));
}
