#include "game/windows/character/TeachingFrame.h"

#include "../../packets/StartManagers.h"
#include "WorldFixture.h"
#include "engine/actors/Paperdoll.h"
#include "game/packets/world/Other.h"
#include "game/windows/hud/ObjectBloodBar.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "sample/gamedata/SampleAppearance.h"
#include "support/LogCapture.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"
#include "ui/web/WebBrowser.h"
#include "util/BlockPacking.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kMountItem = 230001;
constexpr std::int32_t kMountSkill = 490301;
constexpr std::int32_t kMountMagic = 500301;
constexpr std::int32_t kMount = 100501;
constexpr std::int32_t kMountSlot = 3;

/// The sample's data with a teaching tip, a colour of the shop and a mount item whose colours the shop changes.
sample::GameDataSet ShopData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    // The test's own tips and colours stand alone, whatever the sample offers.
    data.ClearRows(TableId::Teach);
    data.ClearRows(TableId::ColoringShop);
    TeachRow tip{};
    tip.Numbers[0] = 1;
    tip.Numbers[1] = 2;
    tip.Numbers[2] = 3;
    std::memset(tip.ShortText.bytes, 'S', sizeof tip.ShortText); // no zero: the text ends with its field
    std::memcpy(tip.LongText.bytes, "Press C", 8);
    data.AddRow(TableId::Teach, tip);
    data.AddRow(TableId::ColoringShop, ColoringShopRow{7, 8, 0xff336699u, 9, 10});
    GameObjDbStructEx& item = data.Add(ObjectKind::Item, kMountItem, "Painted Horse");
    item.Item.ItemType = ItemKind::DyeableMount;
    item.Item.UseType = ItemUse::Cast;
    item.Item.IncMagic_Onuse = kMountSkill;
    data.Add(ObjectKind::MagicCollect, kMountSkill).MagicCollect.Spells[0].MagicBaseID = kMountMagic;
    MagicBody& magic = data.Add(ObjectKind::Magic, kMountMagic).Magic;
    magic.MagicFunc = 1;
    magic.Effect = 0x200000;
    magic.RideID = kMount;

    // Mount items that differ from the one above in one thing each.
    struct Variant {
        std::int32_t id;
        ItemKind type;
        ItemUse use;
        std::int32_t func;
        std::int32_t effect;
    };
    for (const Variant& variant : {Variant{230002, ItemKind::Ordinary, ItemUse::Cast, 1, 0x200000},
                                   Variant{230003, ItemKind::DyeableMount, ItemUse::None, 1, 0x200000},
                                   Variant{230004, ItemKind::DyeableMount, ItemUse::Cast, 1, 0x100000},
                                   Variant{230005, ItemKind::DyeableMount, ItemUse::Cast, 2, 0x200000}}) {
        GameObjDbStructEx& other = data.Add(ObjectKind::Item, variant.id, "Horse");
        other.Item.ItemType = variant.type;
        other.Item.UseType = variant.use;
        other.Item.IncMagic_Onuse = variant.id + 1000;
        data.Add(ObjectKind::MagicCollect, variant.id + 1000).MagicCollect.Spells[0].MagicBaseID = variant.id + 2000;
        MagicBody& spell = data.Add(ObjectKind::Magic, variant.id + 2000).Magic;
        spell.MagicFunc = variant.func;
        spell.Effect = variant.effect;
        spell.RideID = kMount;
    }
    // An item whose use is no call of the spells.
    GameObjDbStructEx& plain = data.Add(ObjectKind::Item, 230006, "Horse");
    plain.Item.ItemType = ItemKind::DyeableMount;
    plain.Item.UseType = ItemUse::Cast;
    plain.Item.IncMagic_Onuse = kMountMagic;
    return data;
}

/// The teaching window in a world interface, with the health bars whose options it offers and the cursor.
class TeachingFrameTest : public WorldFixture {
protected:
    TeachingFrameTest()
        : WorldFixture({&MakeInterfaceWindow<CUI_TeachingFrame>, &MakeInterfaceWindow<ObjectBloodBar>,
                        &MakeInterfaceWindow<CItemClipboard>},
                       "COLORING_END WARNING_MESSAGE", ShopData())
    {
        CNetGlobal::GetPlayerRole().Reset();
        frame = CUI_TeachingFrame::GetInstance();
    }
    ~TeachingFrameTest() override { CNetGlobal::GetPlayerRole().Reset(); }

    CUI_TeachingFrame* frame = nullptr;
};

/// The same with the zone server at the other end, to read back what went.
class TeachingFrameOnline : public TeachingFrameTest {
protected:
    static void SetUpTestSuite()
    {
        s_registry.emplace();
        NetCli_OtherChild::Init();
    }
    static void TearDownTestSuite()
    {
        NetCli_Other::_Release();
        s_registry.reset();
    }
    static inline std::optional<PacketRegistryScope> s_registry;
    TeachingFrameOnline() { link = std::make_unique<ZoneLink>(); }
    ~TeachingFrameOnline() override { link.reset(); }

    std::unique_ptr<ZoneLink> link;
};

} // namespace

TEST_F(TeachingFrameTest, TheSmallFunctionsAnswerAsTheirTablesSay)
{
    ASSERT_NE(frame, nullptr);
    game.SetItemMallEnabled(false);
    const struct {
        const char* call;
        const char* result;
    } cases[] = {
        {"GetTextureUV(100, 64)", "0.78125 1 128 64"},
        {"GetTextureUV(1, 1)", "1 1 1 1"},
        {"GetTextureUV(2000, 10)", "7.8125 0.625 256 16"},
        {"BSF_RGBA2number(255, 0, 0, 255)", "-65536"},
        {"BSF_number2RGBA(-65536)", "1 0 0 1"},
        {"BS_GetPlayerBoneScaleMaxMin(6)", "70 130"},
        {"BS_GetPlayerBoneScaleMaxMin(10)", "70 130"},
        {"BS_GetPlayerBoneScaleMaxMin(1)", "80 120"},
        {"TeachingFrame_GetTeachCount()", "1"},
        {"GetTeachInfo(0)", ""},
        {"GetTeachInfo(2)", ""},
        {"GetTeachInfo(1)", "1 3 2 SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS Press C"},
        {"BS_GetColorTableCount()", "1"},
        {"BS_GetColorTable(1)", "8 0.2 0.4 0.6 10 9"},
        {"BS_GetColorTable(2)", ""},
        {"BS_GetPlayerBoneScale(0)", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(c.call), c.result) << c.call;

    game.SetItemMallEnabled(true);
    EXPECT_EQ(Call("BS_GetPlayerBoneScale(0)"), "100") << "the body starts unchanged";
    EXPECT_EQ(Call("BS_GetVehicleInfo()"), "true true");
    EXPECT_EQ(Call("BS_GetVehicleItemColor()"), "-7434610 -7434610 -7434610 -7434610");

    Call("RunGlobalePlot(7)");
    EXPECT_FALSE(frame->IsPlotPending()) << "a request that could not go waits for no answer";
}

TEST_F(TeachingFrameTest, OnlyACallOfARideFromAnItemOfTheTwoKindsIsAMountItem)
{
    const struct {
        std::int32_t id;
        bool mount;
    } items[] = {{kMountItem, true}, {230002, true},  {230003, false}, {230004, false},
                 {230005, false},    {230006, false}, {kMount, false}, {0, false}};
    for (const auto& c : items) {
        ItemFieldStruct item{};
        item.ObjID = c.id;
        item.Count = 1;
        const std::optional<CUI_TeachingFrame::MountItem> mount = CUI_TeachingFrame::QualifyMountItem(item);
        EXPECT_EQ(mount.has_value(), c.mount) << c.id;
        EXPECT_EQ(mount ? mount->mountId : 0, c.mount ? kMount : 0) << c.id;
    }
}

TEST_F(TeachingFrameTest, TheCostsAreTheServersFirstValuesInTheShopsOrder)
{
    // The rows arrive in any order; each cost is the row's first value.
    const char* keys[] = {"BodyShop",     "HairStyle",         "ColoringCost", "FaceStyle",
                          "ColoringBody", "ColoringHorseCost", "ColoringHair"};
    const std::int32_t values[] = {17, 15, 11, 16, 14, 12, 13};
    ExchangeMoneyRow rows[std::size(keys)]{};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        rows[i].Key.Assign(keys[i]);
        rows[i].Value[0] = values[i];
        rows[i].Value[1] = 99;
    }
    ASSERT_TRUE(SetExhcnageMoneyKeyValue(static_cast<std::int32_t>(std::size(rows)),
                                         PackBuffer({reinterpret_cast<const std::uint8_t*>(rows), sizeof rows})));
    EXPECT_EQ(Call("BS_GetColorCost()"), "11 12 13 14 15 16 17");
    // The table of the other tests: no shop costs at all.
    ExchangeMoneyRow none{};
    none.Key.Assign("NoShopCost");
    ASSERT_TRUE(SetExhcnageMoneyKeyValue(1, PackBuffer({reinterpret_cast<const std::uint8_t*>(&none), sizeof none})));
    EXPECT_EQ(Call("BS_GetColorCost()"), "0 0 0 0 0 0 0");
}

TEST_F(TeachingFrameTest, TheOptionsReachTheGameAndTheHealthBars)
{
    Call("GC_SetMouseMoveEnable(false)");
    EXPECT_EQ(Call("GC_GetMouseMoveEnable()"), "false");
    Call("GC_SetMouseMoveEnable(1)");
    EXPECT_EQ(Call("GC_GetMouseMoveEnable()"), "true");
    Call("GC_SetCameraReverseEnable(true)");
    EXPECT_TRUE(game.GetCameraReverseEnable());

    const struct {
        const char* value;
        const char* stored;
    } distances[] = {{"50", "80"}, {"500", "200"}, {"150.7", "150"}};
    for (const auto& d : distances) {
        Call(std::string("GC_SetBloodBarDistance(") + d.value + ")");
        EXPECT_EQ(Call("GC_GetBloodBarDistance()"), d.stored) << d.value;
    }
    Call("GC_SetNpcBloodBar(true)");
    Call("GC_SetMOBBloodBar(false)");
    EXPECT_EQ(ObjectBloodBar::GetInstance()->GetFilter() &
                  (ObjectBloodBar::kFilterFriendlyNpcs | ObjectBloodBar::kFilterHostileNpcs),
              ObjectBloodBar::kFilterFriendlyNpcs);
}

TEST_F(TeachingFrameTest, EachOptionStartsAtItsDefaultAndChangesOnlyItself)
{
    const struct {
        const char* name;
        bool on;
    } options[] = {{"MouseMoveEnable", true},      {"LButtonCancelTarget", true},
                   {"RButtonCancelTarget", false}, {"LButtonCameraRotateEnable", true},
                   {"CameraFollowEnable", false},  {"DisableDisplayNPCTalk", true},
                   {"CameraSelectTarget", false},  {"CameraReverseEnable", false},
                   {"AllSCTVisible", false},       {"ShowGemePromrt", true},
                   {"PlayerTitleVisible", true},   {"NPCTitleVisible", true},
                   {"SelfTitleVisible", true},     {"TitleVisible", true},
                   {"GuildVisible", true},         {"TitleIconVisible", true},
                   {"SelfCastEnable", true},       {"ServerSaveClientData", false}};
    game.ResetGameSettings();
    const auto all = [&] {
        std::string values;
        for (const auto& option : options)
            values += Call(std::string("GC_Get") + option.name + "()") + " ";
        return values;
    };
    std::string defaults;
    for (const auto& option : options)
        defaults += option.on ? "true " : "false ";
    EXPECT_EQ(all(), defaults);
    for (std::size_t i = 0; i < std::size(options); ++i) {
        Call(std::string("GC_Set") + options[i].name + (options[i].on ? "(nil)" : "(1)"));
        std::string flipped;
        for (std::size_t j = 0; j < std::size(options); ++j)
            flipped += (options[j].on != (j == i)) ? "true " : "false ";
        EXPECT_EQ(all(), flipped) << options[i].name;
        Call(std::string("GC_Set") + options[i].name + (options[i].on ? "(true)" : "(false)"));
    }
    EXPECT_EQ(all(), defaults);
}

TEST_F(TeachingFrameTest, ThePathsEndInTheNameInTheirFolders)
{
    const std::string root = manager->GetRootPath();
    const std::string separator = !root.empty() && root.back() != '/' && root.back() != '\\' ? "/" : "";
    EXPECT_EQ(Call("GC_GetAddOnsPath('a.lua')"), root + separator + "a.lua");
    EXPECT_EQ(Call("GC_GetAddOnsPath()"), "");
    char user[260] = {};
    char character[260] = {};
    ASSERT_TRUE(frame->GetUserFilePath("b.txt", user, sizeof user));
    ASSERT_TRUE(frame->GetCharacterFilePath("b.txt", character, sizeof character));
    EXPECT_EQ(Call("GC_GetGlobalPath('b.txt')"), user);
    EXPECT_EQ(Call("GC_GetLocalPath('b.txt')"), character);
    EXPECT_NE(std::string(user), std::string(character)) << "the character has a folder of its own";
}

TEST_F(TeachingFrameTest, TheWebRadioOpensOnlyAWebAddressWithItsPlaceholdersFilled)
{
    std::vector<std::string> opened;
    const SkOpenUrlHandler previous = SetOpenUrlHandler([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    const std::string language = game.GetLanguage();
    game.GetBootConfig()->noticeUrl = "http://Radio.Example:8080/board.txt";
    Call("GC_OpenWebRadio('https://radio.example/?r=[$ROLEDBID]&l=[$LANGUAGE]&m=[$LANGUAGE]&t=[$SESSIONTYPE]')");
    Call("GC_OpenWebRadio('https://catcher.example/?s=[$SESSIONID]')");
    Call("GC_OpenWebRadio('file:///etc/passwd?[$ROLEDBID]')");
    Call("GC_OpenWebRadio('sh -c reboot')");
    SetOpenUrlHandler(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://radio.example/?r=" + std::to_string(game.GetPlayerDBID()) + "&l=" + language +
                             "&m=" + language + "&t=1");
}

TEST_F(TeachingFrameOnline, APlotIsAskedForOnceUntilTheServerAnswers)
{
    Call("RunGlobalePlot(7)");
    Call("RunGlobalePlot(7)");
    // 876 = 0x36C: the plot as the kind, 0 as the value.
    EXPECT_EQ(link->Received(876), std::vector<ByteBuffer>{Hex("6C030000 07000000 00000000")});
    CNetGlobal::GetMainManager().OnServerPacket(3, Hex("6D030000 00"));
    EXPECT_FALSE(frame->IsPlotPending());
    Call("RunGlobalePlot(8)");
    EXPECT_EQ(link->Received(876).size(), 2u);
    frame->OnGameServerConnected();
    EXPECT_FALSE(frame->IsPlotPending()) << "a new connection answers nothing of the old one";
    Call("RunGlobalePlot(9)");
    EXPECT_EQ(link->Received(876).size(), 3u);
    frame->OnLeaveWorld();
    EXPECT_FALSE(frame->IsPlotPending()) << "the world that waited has gone";
}

TEST_F(TeachingFrameOnline, TheBodyShapeGoesInTheWireOrderWithinTheRacesLimits)
{
    game.SetItemMallEnabled(true);
    Call("BS_SetPlayerBoneScale(7, 90)");
    Call("BS_SetPlayerBoneScale(0, 300)");
    Call("BS_SetPlayerBoneScale(10, -1)");
    Call("BS_SetPlayerBoneScale(11, 90)");
    EXPECT_EQ(Call("BS_GetPlayerBoneScale(0)"), "120") << "race 0 reaches at most 120";
    Call("BS_ApplyBodySetting()");
    // 923 = 0x39B; Head 120, Breasts, Body and Chest 100, then the Pelvis (group 7) at 90 before the arms, Foot at
    // race 0's least, 85; four bytes of 100 and one reserved.
    EXPECT_EQ(link->Received(923), std::vector<ByteBuffer>{Hex("9B030000 78646464 5A646464 64645564 64646400")});
}

TEST_F(TeachingFrameOnline, AConfirmedLookGoesOnceAndAMountColourNeedsAPlacedItem)
{
    game.SetItemMallEnabled(true);
    Call("BS_VehicleItemColorApply(-1, -1, -1, -1)");
    Call("BS_SetHairStyle(1)");
    Call("BS_SetHairStyle(0)");
    Call("BS_SetEquipMainColor('helmet', 9, 1, 0, 0, 1, 1)");
    EXPECT_EQ(frame->GetPendingChange().hairStyle, AppearanceChange::kUnchanged);
    Call("BS_ApplySetting()");
    EXPECT_TRUE(link->Received(895).empty()) << "no bag place is named without a mount item";
    const std::vector<ByteBuffer> sent = link->Received(866);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Layout(184, {{0, "62030000"}, {112, "FFFFFFFF FFFFFFFF"}}))
        << "nothing was changed, and no second password was entered";
    EXPECT_EQ(frame->GetPendingChange().faceStyle, AppearanceChange::kUnchanged);
}

TEST_F(TeachingFrameOnline, AMountItemFromTheCursorIsColouredAndGivenBack)
{
    game.SetItemMallEnabled(true);
    ItemFieldStruct& item = *CNetGlobal::GetPlayerRole().GetBodyItem(kMountSlot);
    item.ObjID = kMountItem;
    item.Count = 1;
    const std::int32_t colors[] = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(reinterpret_cast<std::uint8_t*>(&item) + 32, colors, sizeof colors);

    Call("BS_GetVehicleItem()");
    EXPECT_EQ(item.PendingMark, 0) << "an empty cursor holds no mount item";
    CItemClipboard::GetInstance()->PickupBagItem(kMountItem, kMountSlot);
    // The slot + 1, the item's icon, the mount and its four colours.
    EXPECT_EQ(Call("BS_GetVehicleItem()"), "4  100501 17 34 51 68");
    EXPECT_EQ(item.PendingMark, CUI_TeachingFrame::kMountItemLock);
    EXPECT_TRUE(CItemClipboard::GetInstance()->IsEmpty());
    EXPECT_EQ(Call("BS_GetVehicleInfo()"), "false false");

    Call("BS_VehicleItemColorApply(17, 34, 51, 68)");
    EXPECT_TRUE(link->Received(895).empty()) << "the same colours change nothing";
    Call("BS_VehicleItemColorApply(-1, -1, -1, -1)");
    // 895 = 0x37F: the kept colours, an empty second password, the bag place.
    EXPECT_EQ(link->Received(895), std::vector<ByteBuffer>{Layout(88, {{0, "7F030000 11000000 22000000 33000000 "
                                                                           "44000000"},
                                                                       {84, "03000000"}})});
    Call("BS_RemoveVehicleItem()");
    EXPECT_EQ(item.PendingMark, 0);
    EXPECT_EQ(Call("BS_GetVehicleInfo()"), "true true");
}

TEST_F(TeachingFrameOnline, ADyeIsRecordedAgainstTheWornColour)
{
    game.SetItemMallEnabled(true);
    ItemFieldStruct& helmet = *CNetGlobal::GetPlayerRole().GetEqItem(0);
    helmet.ObjID = sample::id::kLeatherVest;
    helmet.Count = 1;
    helmet.MainColor = 0xffffffffu;
    Call("BS_SetEquipMainColor('helmet', 1, 1, 0, 0, 1, 1)");
    EXPECT_EQ(frame->GetPendingChange().dyes[0].mainColor, 0u) << "without a preview nothing is recorded";
    Call("BS_SetPlayer(CreateUIComponent('Model', 'ShopModel'))");
    ASSERT_NE(frame->GetPlayerModel(), nullptr);
    EXPECT_EQ(Call("BS_GetEquipmentMainColor(1)"), "1 1 1 1");

    const AppearanceChange& change = frame->GetPendingChange();
    Call("BS_SetEquipMainColor('helmet', 1, 1, 0, 0, 1, 1)");
    EXPECT_EQ(change.dyes[0].mainColor, 0xffff0000u);
    EXPECT_EQ(change.dyes[0].mainChanged, 1);
    Call("BS_SetEquipMainColor('helmet', 1, 1, 1, 1, 1, 0)");
    EXPECT_EQ(change.dyes[0].mainColor, 0xffffffffu);
    EXPECT_EQ(change.dyes[0].mainChanged, 1) << "without a comparison the flag stays";
    Call("BS_SetEquipMainColor('helmet', 1, 1, 1, 1, 1, 1)");
    EXPECT_EQ(change.dyes[0].mainChanged, 0);
    Call("BS_SetEquipSubColor('nothing', 2, 0, 1, 0, 1, 1)");
    EXPECT_EQ(change.dyes[1].subColor, 0xff00ff00u);
    EXPECT_EQ(change.dyes[1].subChanged, 0) << "an unknown part only records the colour";
    Call("BS_RestoreColor('helmet', 1)");
    EXPECT_EQ(change.dyes[0].mainColor, 0u);
}

TEST_F(TeachingFrameTest, TheSubColourIsComparedWithTheWornOneAndTheSlotsTellWhatTheyHold)
{
    game.SetItemMallEnabled(true);
    ItemFieldStruct& helmet = *CNetGlobal::GetPlayerRole().GetEqItem(0);
    helmet.ObjID = sample::id::kLeatherVest;
    helmet.Count = 1;
    helmet.MainColor = 0xffffffffu;
    helmet.OffColor = 0xff000011u;
    Call("BS_SetPlayer(CreateUIComponent('Model', 'ShopModel'))");
    CUiModel* model = frame->GetPlayerModel();
    ASSERT_NE(model, nullptr);
    const AppearanceChange& change = frame->GetPendingChange();
    Call("BS_SetEquipSubColor('helmet', 1, 0, 1, 0, 0.5, 1)");
    // Half of 255 is 127 when cut: 0x7F for the alpha.
    EXPECT_EQ(change.dyes[0].subColor, 0x7f00ff00u);
    EXPECT_EQ(change.dyes[0].subChanged, 1) << "compared with the worn sub colour";
    Call("BS_SetEquipSubColor('helmet', 1, 0.07, 0, 0, 1, 1)");
    EXPECT_EQ(change.dyes[0].subColor, 0xff110000u);
    EXPECT_EQ(change.dyes[0].subChanged, 1);
    Call("BS_SetEquipSubColor('helmet', 1, 0, 0, 0.07, 1, 1)");
    EXPECT_EQ(change.dyes[0].subChanged, 0) << "the worn sub colour again";
    EXPECT_EQ(change.dyes[0].mainChanged, 0) << "the main colour was not touched";

    // An empty slot shows its slot picture and may always be worn; a held item is marked.
    EXPECT_EQ(Call("BS_GetEquipmentInfo(2)"), "interface\\CharacterFrame\\Equipment-handSlot false true");
    EXPECT_EQ(Call("BS_GetEquipmentInfo(18)"), "interface\\CharacterFrame\\Equipment-PickSlot false true");
    EXPECT_EQ(Call("BS_GetEquipmentInfo(0)"), "");
    EXPECT_EQ(Call("BS_GetEquipmentInfo(19)"), "");
    helmet.PendingMark = 5;
    EXPECT_THAT(Call("BS_GetEquipmentInfo(1)"), testing::EndsWith(" true true")) << "a marked vest that is not dyeable";
}

TEST_F(TeachingFrameTest, AStyleOrColourIsRecordedOnlyWhenItDiffersFromTheWornOne)
{
    game.SetItemMallEnabled(true);
    const ObjectDataClass::RecordList& hairs = GameData().GetShopHairList(0, 0);
    const auto longHair = std::find_if(hairs.begin(), hairs.end(), [](const GameObjDbStructEx* hair) {
        return hair->GUID == sample::id::kStreakedHair;
    });
    ASSERT_NE(longHair, hairs.end());
    const std::string index = std::to_string(longHair - hairs.begin() + 1);
    const std::string name = Call("BS_GetHairName(" + index + ")");
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Call("BS_GetHairName(0)"), "");
    Call("BS_SetPlayer(CreateUIComponent('Model', 'ShopModel'))");
    CUiModel* model = frame->GetPlayerModel();
    ASSERT_NE(model, nullptr);
    const AppearanceChange& change = frame->GetPendingChange();
    // The player's figure, which the shop compares with.
    player.GiveBody();
    const SkRef<CSkPaperdoll_Placeholder> figure = SkNew<CSkPaperdoll_Placeholder>();
    ASSERT_TRUE(player.GetEntity()->AddChild(*figure));

    player.SetPaperdollPart("hair", name);
    Call("BS_SetHairStyle(" + index + ")");
    EXPECT_EQ(change.hairStyle, AppearanceChange::kUnchanged) << "the style already worn";
    player.SetPaperdollPart("hair", "plain");
    Call("BS_SetHairStyle(" + index + ")");
    EXPECT_EQ(change.hairStyle, sample::id::kStreakedHair);
    Call("BS_SetHairStyle(" + std::to_string(hairs.size() + 1) + ")");
    EXPECT_EQ(change.hairStyle, sample::id::kStreakedHair) << "an index past the list is no style";
    Call("BS_RestoreHairStyle()");
    EXPECT_EQ(change.hairStyle, AppearanceChange::kUnchanged);
    EXPECT_EQ(Call("BS_GetHairStyle()"), "plain");

    // A face is the same with the face list, the head part and the face field.
    const ObjectDataClass::RecordList& faces = GameData().GetShopFaceList(0, 0);
    const auto keenFace = std::find_if(
        faces.begin(), faces.end(), [](const GameObjDbStructEx* face) { return face->GUID == sample::id::kKeenFace; });
    ASSERT_NE(keenFace, faces.end());
    const std::string faceIndex = std::to_string(keenFace - faces.begin() + 1);
    player.SetPaperdollPart("head", Call("BS_GetFaceName(" + faceIndex + ")"));
    Call("BS_SetFaceStyle(" + faceIndex + ")");
    EXPECT_EQ(change.faceStyle, AppearanceChange::kUnchanged);
    player.SetPaperdollPart("head", "round");
    EXPECT_EQ(Call("BS_GetFaceStyle()"), "round");
    Call("BS_SetFaceStyle(" + faceIndex + ")");
    EXPECT_EQ(change.faceStyle, sample::id::kKeenFace);
    EXPECT_EQ(change.hairStyle, AppearanceChange::kUnchanged);
    Call("BS_RestoreFaceStyle()");
    EXPECT_EQ(change.faceStyle, AppearanceChange::kUnchanged);

    player.SetPaperdollColors("hair", 0xffff0000u, 0, false);
    Call("BS_SetHairColor(1, 0, 0, 1)");
    EXPECT_EQ(change.hairColor, 0xffff0000u);
    EXPECT_EQ(change.hairColorChanged, 0) << "the colour already worn";
    Call("BS_SetHairColor(0, 0, 1, 1)");
    EXPECT_EQ(change.hairColor, 0xff0000ffu);
    EXPECT_EQ(change.hairColorChanged, 1);
    Call("BS_SetHairColor(1, 0, 0, 0.9)");
    EXPECT_EQ(change.hairColorChanged, 1) << "a comparison below 1 is cut to 0: the flag stays";
    Call("BS_SetSkinColor(0, 1, 0, 1)");
    EXPECT_EQ(change.skinColor, 0xff00ff00u);
    EXPECT_EQ(change.skinColorChanged, 1);
    Call("BS_RestoreHairColor()");
    EXPECT_EQ(change.hairColor, 0u);
    EXPECT_EQ(change.hairColorChanged, 0);
    EXPECT_EQ(change.skinColorChanged, 1) << "the skin is kept";
}

TEST_F(TeachingFrameOnline, TheServersAnswersSpeakByTheirCodeAndEndTheChange)
{
    const struct {
        const char* packet;
        const char* key;
    } cases[] = {
        // 867 = 0x363 and 896 = 0x380 carry a code; 924 = 0x39C a byte of success.
        {"63030000 00000000", "SYS_COLORING_SUCCESS"},
        {"63030000 01000000", "SYS_GAMEMSGEVENT_014"},
        {"63030000 02000000", "SYS_FIXEQ_DATA_ERROR"},
        {"63030000 03000000", "SYS_AC_NOT_ENOUGH_RUNEMONEY"},
        {"63030000 04000000", "SYS_COLORING_FAILED"},
        {"63030000 FFFFFFFF", "SYS_COLORING_FAILED"},
        {"80030000 03000000", "SYS_AC_NOT_ENOUGH_RUNEMONEY"},
        {"9C030000 01", "SYS_COLORING_SUCCESS"},
        {"9C030000 00", "SYS_BODYSCALE_FAILED"},
    };
    Heard();
    for (const auto& c : cases) {
        CNetGlobal::GetMainManager().OnServerPacket(3, Hex(c.packet));
        const std::string text = GameData().GetString(c.key);
        EXPECT_THAT(Heard(), testing::StartsWith("WARNING_MESSAGE|" + text + ";COLORING_END|")) << c.packet;
    }
}

TEST_F(TeachingFrameOnline, TheSecondPasswordGoesAsTypedAndNoLogHoldsIt)
{
    const LogCapture log;
    ASSERT_TRUE(platform::ReplaceFile("SkalDev.ini", "[Server]\nDebugMsg=1\n"));
    game.LoadClientIni("SkalDev.ini");
    ASSERT_TRUE(game.IsDebugMsgEnabled());
    game.SetItemMallEnabled(true);
    game.SetPassword("pw-secret-61");
    ItemFieldStruct& item = *CNetGlobal::GetPlayerRole().GetBodyItem(kMountSlot);
    item.ObjID = kMountItem;
    item.Count = 1;
    CItemClipboard::GetInstance()->PickupBagItem(kMountItem, kMountSlot);
    Call("BS_GetVehicleItem()");
    Call("BS_VehicleItemColorApply(1, -1, -1, -1)");
    Call("BS_ApplySetting()");
    const std::vector<ByteBuffer> colours = link->Received(895);
    const std::vector<ByteBuffer> looks = link->Received(866);
    ASSERT_EQ(colours.size(), 1u);
    ASSERT_EQ(looks.size(), 1u);
    // The server reads the password from a 64-byte field: at 20 in 895, at 120 in 866.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(colours[0].data()) + 20), "pw-secret-61");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(looks[0].data()) + 120), "pw-secret-61");
    EXPECT_FALSE(log.Contains("pw-secret-61"));
    game.ClearPassword();
}
