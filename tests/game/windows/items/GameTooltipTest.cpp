#include "HudFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/windows/commerce/CraftFrame.h"
#include "game/windows/commerce/FusionStoneTradeFrame.h"
#include "game/windows/commerce/RuneExchangeFrame.h"
#include "game/windows/items/GameTooltip.h"
#include "game/windows/items/GameTooltipBuilder.h"
#include "game/windows/items/GameTooltipLines.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Unicode.h"
#include "sample/gamedata/CraftingData.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ZoneItemWire.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Records of the tests, beside the sample's.
enum : std::int32_t {
    kSword = 212001,
    kWornSword,
    kDagger,
    kRing = 221001,
    kWornRing,
    kSuitPiece = 221100, ///< The first of nine more pieces of the suit.
    kRune = 530001,
    kTicket = 214001,
    kPlain,
    kPot,
    kMapScrap = 214050,
    kRoseSeed = 200005,   ///< Seed 5 of a flower pot.
    kAttribute = 510001,  ///< The first of six.
    kRefine = 520001,     ///< Refine levels 1 and 2.
    kHighRefine = 520011, ///< Refine level 25 of the sword.
    kSuit = 560001,
    kOverfullSuit,
    kBlessing = 501001,
    kWornInSlot = 231000, ///< Plus the slot: an item named after the slot it is worn in.
    kWeaponAt = 232000,   ///< Plus the weapon position.
    kArmorAt = 233000,    ///< Plus the armour position.
    kChest = 234001,
    kGuardRing,
    kCharm,           ///< Worn in the magic-tool position.
    kRecipe = 550001, ///< Pebbles into the runed blade, with one or two rune holes.
    kRecipeKey = 540120,
    kTitle = 530500,
};

constexpr int kBagSlot = 60;
constexpr int kMainHand = 15;
constexpr int kOffHand = 16;

void SetPair(AbilityBlock& block, int index, int type, int value)
{
    block.EqType[index] = type;
    block.EqTypeValue[index] = value;
}

bool SameColor(const UiColor& a, const UiColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

sample::GameDataSet TooltipData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"SYS_ITEM_COST", "Price: "},
             {"SYS_CANT_SELL", "Cannot be sold"},
             {"SYS_ITEM_DURABLE", "Durability"},
             {"SYS_POWER_MODIFY", "Power"},
             {"SYS_TOOLTIP_RUNE_LEVEL", "Level %d"},
             {"SYS_WEAPON_DMG", "Damage"},
             {"SYS_WEAPON_DPS", "DPS"},
             {"SYS_WEAPON_ATKSPEED", "Speed"},
             {"SYS_WEAPON_TYPE01", "Sword"},
             {"SYS_WEAPON_POS00", "Main hand"},
             {"SYS_ITEM_RUNE", "Runes"},
             {"SYS_PIECE", "pieces"},
             {"NOW_EQUIP_MSG", "Equipped"},
             {"TOOLTIP_LIMIT_TEXT", "Requires"},
             {"SYS_LEVEL", "Level"},
             {"SYS_ATTRIBUTE_01", "Strength"},
             {"SYS_ATTRIBUTE_05", "Agility"},
             {"SYS_LOTTERY_NO", "Ticket"},
             {"SYS_LOTTERY_NUMBER", "Numbers:"},
             {"SYS_LOTTERY_SPECIAL", "Special %s of %d %n %s"},
             {"SYS_EQWEARPOS_03", "Chest"},
             {"SYS_STACK", "Stack "},
             {"SYS_TOOLTIP_SEPARATE_TEXT", "Shift-click to split"},
             {"TOOLTIP_SOULBOUND_EQ", "Binds when equipped"},
             {"TOOLTIP_SOULBOUND_ALREADY", "Soulbound"},
             {"SYS_WEAREQTYPE_2", "Strength"},
             {"SYS_WEAREQTYPE_8", "Stamina"},
             {"SYS_GOLD", "gold"},
             {"SYS_ITEM_LIVETIME", "Lasts"},
             {"SYS_CLASSNAME_RANGER", "Ranger"},
             {"SYS_CLASSNAME_THIEF", "Thief"},
             {"SYS_SEX_GIRL", "women"},
             {"SYS_DAY", "days"},
             {"SYS_HOUR", "hours"},
             {"SYS_MINUTE", "minutes"},
             {"SYS_SECOND", "seconds"},
             {"SYS_EXIT_IMPLEMENT", "Leave"},
             {"SYS_ARMOR_DEF", "Defence"},
             {"SYS_WEAREQTYPE_23", "Attack time"},
             {"TOOLTIP_LOCKED_ITEM", "Locked"},
             {"SYS_RANDOM_ABILITY_TEXT", "Random attributes"},
             {"SYS_APPEND_RANDOM_ABILITY", "More at random"},
             {"SYS_APPEND_ABILITY_TEXT", "And more"},
             {"SYS_ARMOR_MDEF", "Magic defence"},
             {"SYS_TOOLTIP_PLANT_INFO_FORMAT", "<seedname>: <grow>% grown, health <health>, <state>"},
             {"SYS_TOOLTIP_PLANT_STATE_GROW", "growing"},
             {"SYS_TOOLTIP_PLANT_STATE_RIPE", "ripe"},
             {"SYS_TOOLTIP_PLANT_STATE_DEAD", "dead"},
         })
        data.SetString(key, text);

    GameObjDbStructEx& sword = data.AddItem(ItemCategory::Weapon, kSword, "Runed Blade");
    sword.Cost = 1000;
    sword.Mode = 0x200;
    sword.LimitLv = 10;
    sword.LimitStr = 20;
    sword.Item.WeaponType = static_cast<WeaponKind>(1);
    sword.Item.weaponPos = static_cast<WeaponPosition>(0);
    sword.Item.Durable = 100;
    sword.Item.AttackSpeed = 20;
    SetPair(sword.Item.Ability, 0, 25, 50);
    SetPair(sword.Item.Ability, 1, 2, 4);
    sword.Item.RefineTableID = kRefine;
    sword.Item.SuitID = kSuit;

    GameObjDbStructEx& worn = data.AddItem(ItemCategory::Weapon, kWornSword, "Old Blade");
    worn.Item.weaponPos = static_cast<WeaponPosition>(0);
    worn.Item.Durable = 100;
    worn.Item.AttackSpeed = 20;
    GameObjDbStructEx& dagger = data.AddItem(ItemCategory::Weapon, kDagger, "Dagger");
    dagger.Item.weaponPos = static_cast<WeaponPosition>(2);
    dagger.Item.Durable = 100;
    dagger.Item.AttackSpeed = 10;
    for (const std::int32_t ring : {kRing, kWornRing}) {
        GameObjDbStructEx& record = data.AddItem(ItemCategory::Armor, ring, "Ring");
        record.Item.ArmorPos = static_cast<ArmorPosition>(9);
        record.Item.Durable = 100;
    }

    for (int i = 0; i < 6; ++i) {
        GameObjDbStructEx& attribute = data.Add(ObjectKind::AddPower, kAttribute + i, "of Might");
        SetPair(attribute.AddPower.Ability, 0, 8, 3 + i);
    }
    for (int level = 0; level < 2; ++level) {
        GameObjDbStructEx& refine = data.Add(ObjectKind::EqRefineAbility, kRefine + level);
        SetPair(refine.EqRefineAbility.Ability, 0, 25, 5 * (level + 1));
        refine.EqRefineAbility.ExEqPowerRate = 10;
    }
    sword.Item.RefineTableID1 = kHighRefine - 4;
    SetPair(data.Add(ObjectKind::EqRefineAbility, kHighRefine).EqRefineAbility.Ability, 0, 25, 100);
    for (const auto& [id, name, position] :
         {std::tuple{kChest, "Chest", 3}, std::tuple{kGuardRing, "Guard Ring", 9}, std::tuple{kCharm, "Charm", 12}}) {
        GameObjDbStructEx& armour = data.AddItem(ItemCategory::Armor, id, name);
        armour.Item.ArmorPos = static_cast<ArmorPosition>(position);
        armour.Item.Durable = 100;
        armour.Item.RefineTableID = kRefine + 2;
        SetPair(armour.Item.Ability, 0, 13, 30);
        SetPair(armour.Item.Ability, 1, 14, 10);
    }
    SetPair(data.Add(ObjectKind::EqRefineAbility, kRefine + 2).EqRefineAbility.Ability, 0, 13, 5);
    GameObjDbStructEx& rune = data.AddItem(ItemCategory::Rune, kRune, "Rune of Strength");
    rune.Item.Volume = 1;
    SetPair(rune.Item.Ability, 0, 2, 2);

    GameObjDbStructEx& suit = data.Add(ObjectKind::Suit, kSuit, "Hunter's Set");
    suit.Suit.TotalCount = 10;
    suit.Suit.SuitList[0] = kSword;
    for (int i = 1; i < 10; ++i) {
        suit.Suit.SuitList[i] = kSuitPiece + i;
        data.AddItem(ItemCategory::Armor, kSuitPiece + i, "Hunter's Piece");
    }
    for (int tier = 0; tier < 9; ++tier) {
        suit.Suit.Bonuses[tier].BaseType[0] = 2;
        suit.Suit.Bonuses[tier].BaseTypeValue[0] = tier + 1;
        SetPair(suit.Suit.PieceAbility[tier], 0, 2, tier + 1);
    }
    GameObjDbStructEx& overfull = data.Add(ObjectKind::Suit, kOverfullSuit, "Broken Set");
    overfull.Suit = suit.Suit;
    overfull.Suit.TotalCount = 1000;

    for (int slot = 0; slot < 22; ++slot)
        data.AddItem(ItemCategory::Armor, kWornInSlot + slot, "Worn " + std::to_string(slot));
    for (int position = 0; position <= 7; ++position)
        data.AddItem(ItemCategory::Weapon, kWeaponAt + position, "Weapon").Item.weaponPos =
            static_cast<WeaponPosition>(position);
    for (int position = 0; position <= 14; ++position)
        data.AddItem(ItemCategory::Armor, kArmorAt + position, "Armour").Item.ArmorPos =
            static_cast<ArmorPosition>(position);
    data.Add(ObjectKind::Magic, kBlessing, "Blessing").Magic.SettingFlag = 0x3; // a listed, beneficial buff

    GameObjDbStructEx& ticket = data.AddItem(ItemCategory::Item, kTicket, "Lottery Ticket");
    ticket.Item.ItemType = ItemKind::LotteryTicket;
    data.AddItem(ItemCategory::Item, kMapScrap, "Map Scrap").Item.ItemType = ItemKind::MapLocation;
    data.Object(sample::id::kMeadow).Zone.Maps[2].MapID = 12;
    data.SetString("ZONE_GREENVALE", "Green Vale");
    GameObjDbStructEx& plain = data.AddItem(ItemCategory::Item, kPlain, "Pebble");
    plain.Mode = 0x200;
    plain.MaxHeap = 20;
    data.AddItem(ItemCategory::Item, kPot, "Flower Pot").Item.Plant_Pot_Mode = 1;
    data.AddItem(ItemCategory::Item, kRoseSeed, "Rose");
    RecipeBody& recipe = data.Add(ObjectKind::Recipe, kRecipe, "Recipe: Runed Blade").Recipe;
    recipe.Sources[0] = {kPlain, 3, 0};
    recipe.Item1_Normal = kSword;
    recipe.Item1_Slot1Rate = recipe.Item1_Slot2Rate = 10;
    recipe.RequestSkill = 15;
    recipe.RequestKeyItemID = kRecipeKey;
    data.Add(ObjectKind::KeyItem, kRecipeKey, "Recipe key");
    data.SetString("CRAFT_DASHES", "----");
    data.SetString("CRAFT_RUNEHOLES", "Holes: ");
    data.SetString("CRAFT_SWUNG_DASH", "~");
    SetPair(data.Add(ObjectKind::Title, kTitle, "Wanderer").Title.ExAbility, 0, 2, 4);
    data.SetString("ATF_SET_TITLE_REQUEST_II", "Can be worn");
    data.SetString("ATF_USE_ITEM_WARNING04", "No energy");
    return data;
}

std::string TooltipLayout(const std::string& name, const std::string& onLoad)
{
    std::string xml = "<GameTooltip name=\"" + name + "\" hidden=\"true\"><Layers><Layer level=\"ARTWORK\">";
    for (int line = 1; line <= 40; ++line) {
        for (const char* side : {"TextLeft", "TextRight"})
            xml += "<FontString name=\"$parent" + std::string(side) + std::to_string(line) + "\" hidden=\"true\"/>";
    }
    for (int separator = 1; separator <= 3; ++separator)
        xml += "<Texture name=\"$parentSeparator" + std::to_string(separator) + "\" hidden=\"true\"/>";
    xml += "</Layer></Layers>";
    if (!onLoad.empty())
        xml += "<Scripts><OnLoad>" + onLoad + "</OnLoad></Scripts>";
    return xml + "</GameTooltip>";
}

std::string Layout(bool registerCompares)
{
    return "<Ui>" + TooltipLayout("GameTooltip", "") +
           TooltipLayout("CompareTooltip1", registerCompares ? "GameTooltip_SetSysTips(this, 0)" : "") +
           TooltipLayout("CompareTooltip2", registerCompares ? "GameTooltip_SetSysTips(this, 1)" : "") +
           "<Frame name=\"Plain\"/></Ui>";
}

/// The world interface with the main tooltip, two comparison tooltips and the tooltip window.
class TooltipTest : public HudFixture {
protected:
    TooltipTest() : HudFixture(TooltipData())
    {
        WriteLayout(true);
        auto made = std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr,
                                                       InterfaceWindowTable{{}, {&MakeInterfaceWindow<CGameTooltip>}});
        manager = made.get();
        lua = manager->GetLuaState();
        game.InstallInterface(std::move(made));
        manager->OnScreenResize(1024.0f, 768.0f);
        LoadWorldInterface(*manager);
        window = CGameTooltip::GetInstance();
        role.Reset();
        role.Attr().Values.Level = 5;
        role.Base().Job = 1;
    }
    ~TooltipTest() override
    {
        game.InstallInterface(nullptr);
        role.Reset();
    }

    void WriteLayout(bool registerCompares)
    {
        const std::string folder = engine.Resources().GetRootPath() + "Interface/WorldXml";
        platform::CreateFolders(folder);
        platform::ReplaceFile(folder + "/worldxml.toc", "Tooltips.xml\n");
        platform::ReplaceFile(folder + "/Tooltips.xml", Layout(registerCompares));
    }

    CUiTooltip* Tooltip(const char* name) const
    {
        CUiLayout* found = manager->GetWorldUi()->FindObject(name);
        return found && found->GetKind() == UiKind::Tooltip ? static_cast<CUiTooltip*>(found) : nullptr;
    }

    /// Each line as its left text, with " | " and the right text when it has one.
    static std::vector<std::string> Lines(const CUiTooltip& tooltip)
    {
        std::vector<std::string> lines;
        for (int line = 1; line <= tooltip.GetLineCount(); ++line) {
            const auto text = [&](bool right) {
                const CUiLayout* object = tooltip.GetLineObject(line, right);
                if (!object || object->GetKind() != UiKind::FontString || !object->IsVisible())
                    return std::string();
                const char16_t* chars = static_cast<const CUiFontString*>(object)->GetText();
                return chars ? platform::Utf16ToUtf8(chars) : std::string();
            };
            const std::string right = text(true);
            lines.push_back(right.empty() ? text(false) : text(false) + " | " + right);
        }
        return lines;
    }

    ItemFieldStruct Item(std::int32_t id, std::uint8_t flags = ItemFieldStruct::kTradable)
    {
        ItemFieldStruct item{};
        item.ObjID = id;
        item.Count = 1;
        item.DurableRate = 100;
        item.Durability = 100 * 100;
        item.PowerQuality = 10;
        item.ItemFlags = flags;
        return item;
    }

    /// The refined sword: six attributes, four runes, refine level 2.
    ItemFieldStruct RefinedSword()
    {
        ItemFieldStruct sword = Item(kSword);
        sword.RefineHole = 2;
        for (int i = 0; i < 6; ++i)
            sword.Inherent[i] = static_cast<std::int16_t>(kAttribute + i - kAbilityIdBase);
        for (int i = 0; i < 4; ++i)
            sword.Rune[i] = static_cast<std::int16_t>(kRune - kAbilityIdBase);
        return sword;
    }

    /// The colour of the left or right text of the first line that starts with `start`; black when none does.
    static UiColor ColorOf(const CUiTooltip& tooltip, const std::string& start, bool right)
    {
        const std::vector<std::string> lines = Lines(tooltip);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].starts_with(start)) {
                const CUiLayout* object = tooltip.GetLineObject(static_cast<int>(i) + 1, right);
                return object ? object->GetColor() : UiColor{};
            }
        }
        return {};
    }

    std::string Call(const std::string& text) { return HudFixture::Call(lua, text); }

    InterfaceManager* manager = nullptr;
    lua_State* lua = nullptr;
    CGameTooltip* window = nullptr;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
};

TEST_F(TooltipTest, ABagWeaponIsComparedWithWhatIsWornInItsSlot)
{
    ASSERT_NE(window, nullptr);
    *role.GetBodyItem(kBagSlot) = RefinedSword();
    *role.GetEqItem(kMainHand) = Item(kWornSword);
    CUiTooltip* main = Tooltip("GameTooltip");
    CUiTooltip* first = Tooltip("CompareTooltip1");
    CUiTooltip* second = Tooltip("CompareTooltip2");
    ASSERT_TRUE(main && first && second);
    ASSERT_EQ(window->GetCompareTooltip(0), first) << "registered by its script";

    EXPECT_EQ(Call("GameTooltip:SetBagItem(61)"), "");
    EXPECT_TRUE(main->IsVisible());
    const std::vector<std::string> lines = Lines(*main);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Runed Blade + 2");
    EXPECT_THAT(lines, Contains("Level 1 | Durability 100/100"));
    EXPECT_THAT(lines, Contains("Requires |cffff2020Level 10|r, |cffff2020Strength|r"))
        << "the attribute keys count from 01";
    EXPECT_THAT(lines, Contains("Sword | Main hand"));
    EXPECT_THAT(lines, Contains("Price: 100 gold"));
    EXPECT_THAT(lines, Contains("Runes (4/4)"));
    EXPECT_THAT(lines, Contains("+2 Strength | Rune of Strength"));
    EXPECT_THAT(lines, Contains("Hunter's Set (0/10)"));
    EXPECT_THAT(lines, Contains("+3 Stamina | of Might"));

    EXPECT_TRUE(first->IsVisible());
    ASSERT_GE(Lines(*first).size(), 2u);
    EXPECT_EQ(Lines(*first).at(0), "Equipped");
    EXPECT_EQ(Lines(*first).at(1), "Old Blade");
    EXPECT_FALSE(second->IsVisible()) << "a main-hand weapon has one slot to compare";

    Call("GameTooltip:SetBagItem(62)");
    EXPECT_FALSE(main->IsVisible()) << "an empty slot hides the tooltip";
    EXPECT_FALSE(first->IsVisible()) << "and each new source hides the comparisons";

    Call("CompareTooltip1:SetBagItem(61)");
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(Lines(*first).at(0), "Runed Blade + 2") << "a comparison tooltip that shows an item keeps it";
}

TEST_F(TooltipTest, TwoSlotPositionsCompareTheSecondAloneWhenTheFirstIsEmpty)
{
    *role.GetBodyItem(kBagSlot) = Item(kDagger);
    *role.GetEqItem(kOffHand) = Item(kWornSword);
    Call("GameTooltip:SetBagItem(61)");
    EXPECT_TRUE(Tooltip("CompareTooltip1")->IsVisible());
    EXPECT_EQ(Lines(*Tooltip("CompareTooltip1")).at(1), "Old Blade");
    EXPECT_FALSE(Tooltip("CompareTooltip2")->IsVisible());

    *role.GetBodyItem(kBagSlot) = Item(kRing);
    *role.GetEqItem(11) = Item(kWornRing);
    *role.GetEqItem(12) = Item(kRing);
    Call("GameTooltip:SetBagItem(61)");
    EXPECT_TRUE(Tooltip("CompareTooltip1")->IsVisible());
    EXPECT_TRUE(Tooltip("CompareTooltip2")->IsVisible()) << "a ring is compared with both ring slots";
}

TEST_F(TooltipTest, EachPositionIsComparedWithItsSlots)
{
    struct Case {
        std::int32_t item;
        const char* first; ///< Empty for no comparison.
        const char* second;
    };
    const Case cases[] = {
        {kWeaponAt + 0, "Worn 15", ""},        {kWeaponAt + 1, "Worn 16", ""},
        {kWeaponAt + 2, "Worn 15", "Worn 16"}, {kWeaponAt + 3, "Worn 15", ""},
        {kWeaponAt + 4, "Worn 9", ""},         {kWeaponAt + 5, "Worn 10", ""},
        {kWeaponAt + 6, "Worn 17", ""},        {kWeaponAt + 7, "", ""},
        {kArmorAt + 0, "Worn 0", ""},          {kArmorAt + 8, "Worn 8", ""},
        {kArmorAt + 9, "Worn 11", "Worn 12"},  {kArmorAt + 10, "Worn 13", "Worn 14"},
        {kArmorAt + 11, "Worn 16", ""},        {kArmorAt + 12, "Worn 18", ""},
        {kArmorAt + 13, "Worn 21", ""},        {kArmorAt + 14, "", ""},
    };
    for (int slot = 0; slot < 22; ++slot)
        *role.GetEqItem(slot) = Item(kWornInSlot + slot);
    for (const Case& c : cases) {
        *role.GetBodyItem(kBagSlot) = Item(c.item);
        Call("GameTooltip:SetBagItem(61)");
        for (const auto& [name, expected] :
             {std::pair{"CompareTooltip1", c.first}, std::pair{"CompareTooltip2", c.second}}) {
            CUiTooltip* compare = Tooltip(name);
            EXPECT_EQ(compare->IsVisible(), *expected != '\0') << c.item << " " << name;
            if (*expected) {
                EXPECT_EQ(Lines(*compare).at(1), expected) << c.item;
            }
        }
    }
}

TEST_F(TooltipTest, AfterAnInterfaceReloadAHoverTouchesNoComparisonTooltipThatWent)
{
    *role.GetBodyItem(kBagSlot) = Item(kSword);
    *role.GetEqItem(kMainHand) = Item(kWornSword);
    Call("GameTooltip:SetBagItem(61)");
    ASSERT_NE(window->GetCompareTooltip(0), nullptr);

    // The new interface's comparison tooltips do not register themselves: the old ones must not be used.
    WriteLayout(false);
    LoadWorldInterface(*manager);
    EXPECT_EQ(window->GetCompareTooltip(0), nullptr);
    EXPECT_EQ(window->GetCompareTooltip(1), nullptr);
    EXPECT_EQ(window->GetMainTooltip(), Tooltip("GameTooltip")) << "the main tooltip is found again";
    Call("GameTooltip:SetBagItem(61)");
    EXPECT_TRUE(Tooltip("GameTooltip")->IsVisible());
    EXPECT_FALSE(Tooltip("CompareTooltip1")->IsVisible());

    EXPECT_EQ(Call("GameTooltip_SetSysTips(Plain, 0)"), "") << "a frame is no tooltip";
    EXPECT_EQ(window->GetCompareTooltip(0), nullptr);
    EXPECT_EQ(Call("GameTooltip_SetSysTips(CompareTooltip2, 2)"), "");
    EXPECT_EQ(window->GetCompareTooltip(1), nullptr) << "only indexes 0 and 1 are remembered";
    EXPECT_EQ(Call("(function() Plain.SetBagItem = GameTooltip.SetBagItem  Plain:SetBagItem(61) end)()"), "")
        << "another widget counts as no tooltip";
}

TEST_F(TooltipTest, ALotteryTicketFromAnotherPlayersLinkShowsAtMostTwentyNumbers)
{
    ItemFieldStruct ticket = Item(kTicket);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&ticket);
    bytes[32] = 7;   // the ticket number
    bytes[36] = 255; // the count of numbers, as a changed link may claim
    for (int i = 0; i < 20; ++i)
        bytes[37 + i] = static_cast<std::uint8_t>(i + 1);
    std::string link;
    ASSERT_TRUE(BuildItemLink(&ticket, link, false));

    window->ShowHyperlink(Tooltip("GameTooltip"), link);
    const std::vector<std::string> lines = Lines(*Tooltip("GameTooltip"));
    EXPECT_THAT(lines, Contains("Ticket 7"));
    EXPECT_THAT(lines, Contains("Numbers: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"));
    EXPECT_TRUE(Tooltip("GameTooltip")->IsVisible());

    window->ShowHyperlink(Tooltip("GameTooltip"), "|Hnothing:1|h[x]|h");
    EXPECT_EQ(Tooltip("GameTooltip")->GetLineCount(), 0) << "a link of an unknown kind leaves it empty";
}

TEST_F(TooltipTest, AMapLocationNamesItsZoneAndWhereOnItsMapItLies)
{
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    const auto place = [&](std::int32_t zone, float x, float z, std::int32_t point) {
        ItemFieldStruct scrap = Item(kMapScrap);
        auto* bytes = reinterpret_cast<std::uint8_t*>(&scrap);
        const float y = 55.0f;
        std::memcpy(bytes + 32, &zone, 4);
        std::memcpy(bytes + 36, &x, 4);
        std::memcpy(bytes + 40, &y, 4);
        std::memcpy(bytes + 44, &z, 4);
        std::memcpy(bytes + 48, &point, 4);
        return scrap;
    };
    const auto lines = [&](ItemFieldStruct* item) {
        tooltip->ClearLines();
        BuildObjectTooltip(tooltip, item, GameData().GetObj(kMapScrap), true);
        return Lines(*tooltip);
    };

    // The meadow's map covers 7680 units from the origin.
    ItemFieldStruct scrap = place(sample::kMeadowZone, 768.0f, 3840.0f, 12);
    EXPECT_THAT(lines(&scrap), Contains("Green Vale (10.0, 50.0)"));
    std::string link;
    ASSERT_TRUE(BuildItemLink(&scrap, link, false));
    window->ShowHyperlink(tooltip, link);
    EXPECT_THAT(Lines(*tooltip), Contains("Green Vale (10.0, 50.0)")) << "a link carries the place";

    ItemFieldStruct far = place(sample::kMeadowZone, 100000.0f, 3840.0f, 12);
    EXPECT_THAT(lines(&far), Contains("Green Vale (0.0, 0.0)")) << "a place off the map";
    ItemFieldStruct otherPoint = place(sample::kMeadowZone, 768.0f, 3840.0f, 13);
    ItemFieldStruct noZone = place(sample::kMeadowZone + 1, 768.0f, 3840.0f, 12);
    for (ItemFieldStruct* item : {&otherPoint, &noZone, static_cast<ItemFieldStruct*>(nullptr)})
        EXPECT_THAT(lines(item), Not(Contains(HasSubstr("Green Vale"))));
}

TEST_F(TooltipTest, StringTableTextsAreFormattedSafely)
{
    // A text that a server or a translator got wrong: more conversions than values, and of other kinds.
    ItemFieldStruct ticket = Item(kTicket);
    reinterpret_cast<std::uint8_t*>(&ticket)[36] = 3;
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    ASSERT_TRUE(BuildObjectTooltip(tooltip, &ticket, GameData().GetObj(kTicket), true));
    EXPECT_THAT(Lines(*tooltip), Contains("Special 3 of %d %n %s"));
}

TEST_F(TooltipTest, AFlowerPotShowsItsSeedAndTakesNoSeedWordPastTheIdRange)
{
    struct Case {
        std::int32_t seed;
        std::int32_t growth;
        std::int32_t health;
        std::uint8_t state;
        const char* line; ///< Empty for no plant line.
    };
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    for (const Case& c : {Case{5, 1234, 5000, 0, "Rose: 12% grown, health 50, growing"},
                          Case{5, 25000, 7000, 0, "Rose: 100% grown, health 70, ripe"},
                          Case{5, 25000, 0, 0x3, "Rose: 100% grown, health 0, dead"}, Case{0x7FFFFFFF, 100, 100, 0, ""},
                          Case{0, 100, 100, 0, ""}}) {
        ItemFieldStruct pot = Item(kPot);
        // As another player's link may fill them: the seed, growth and health words and the state byte.
        auto* bytes = reinterpret_cast<std::uint8_t*>(&pot);
        std::memcpy(bytes + 32, &c.seed, 4);
        std::memcpy(bytes + 36, &c.growth, 4);
        std::memcpy(bytes + 40, &c.health, 4);
        bytes[44] = c.state;
        tooltip->ClearLines();
        ASSERT_TRUE(BuildObjectTooltip(tooltip, &pot, GameData().GetObj(kPot), true));
        if (*c.line)
            EXPECT_THAT(Lines(*tooltip), Contains(c.line)) << c.seed;
        else
            EXPECT_THAT(Lines(*tooltip), Not(Contains(HasSubstr("grown")))) << c.seed;
    }
}

TEST_F(TooltipTest, DurabilityStepsAndThePowerLine)
{
    struct Case {
        int current;
        const char* power; ///< Empty for no power line.
        UiColor durability;
    };
    const Case cases[] = {
        {101, "Power |cff00ff00+20%|r", TooltipColor::kGreen}, {76, "", TooltipColor::kWhite},
        {75, "Power |cffff0000-20%|r", TooltipColor::kYellow}, {31, "Power |cffff0000-20%|r", TooltipColor::kYellow},
        {30, "Power |cffff0000-80%|r", TooltipColor::kRed},
    };
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    for (const Case& c : cases) {
        ItemFieldStruct sword = Item(kSword);
        sword.DurableRate = 150; // the most is 150
        sword.Durability = c.current * 100;
        tooltip->ClearLines();
        BuildObjectTooltip(tooltip, &sword, GameData().GetObj(kSword), true);
        const std::vector<std::string> lines = Lines(*tooltip);
        EXPECT_THAT(lines, Contains("Level 1 | Durability " + std::to_string(c.current) + "/150")) << c.current;
        EXPECT_TRUE(SameColor(ColorOf(*tooltip, "Level", true), c.durability)) << c.current;
        if (*c.power)
            EXPECT_THAT(lines, Contains(std::string("  | ") + c.power)) << c.current;
        else
            EXPECT_THAT(lines, Not(Contains(HasSubstr("Power")))) << c.current;
    }
}

TEST_F(TooltipTest, PowerQualityAndRefiningShapeTheWeaponsLevelAndDamage)
{
    struct Case {
        std::uint8_t quality;
        std::uint8_t refine;
        const char* name;
        const char* level; ///< The level line with the durability on its right.
        UiColor levelColor;
        const char* damage; ///< With the speed on its right.
    };
    const UiColor white = TooltipColor::kWhite;
    const UiColor green = TooltipColor::kGreen;
    const UiColor red = TooltipColor::kRed;
    const Case cases[] = {
        {10, 0, "Runed Blade", "Level 1 | Durability 100/100", white, "Damage 50 (DPS 24.9) | Speed 2"},
        {12, 0, "Runed Blade", "Level 3 | Durability 100/100", green, "Damage 60 (DPS 29.9) | Speed 2"},
        {8, 0, "Runed Blade", "Level 1 | Durability 100/100", red, "Damage 40 (DPS 19.9) | Speed 2"},
        // Level 2: the record's 10 and a tenth of the base damage as its share.
        {10, 2, "Runed Blade + 2", "Level 1 | Durability 100/100", white, "Damage |cff00ff0065 (DPS 32.3)|r | Speed 2"},
        // Level 25 is the fifth of the second table.
        {10, 25, "Runed Blade + 25", "Level 1 | Durability 100/100", white,
         "Damage |cff00ff00150 (DPS 74.6)|r | Speed 2"},
        {10, 3, "Runed Blade + 3", "Level 1 | Durability 100/100", white, "Damage 50 (DPS 24.9) | Speed 2"},
    };
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    for (const Case& c : cases) {
        ItemFieldStruct sword = Item(kSword);
        sword.PowerQuality = c.quality;
        sword.RefineHole = c.refine;
        tooltip->ClearLines();
        BuildObjectTooltip(tooltip, &sword, GameData().GetObj(kSword), true);
        const std::vector<std::string> lines = Lines(*tooltip);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.name);
        EXPECT_THAT(lines, Contains(c.level)) << int{c.quality} << " " << int{c.refine};
        const UiColor level = ColorOf(*tooltip, "Level", false);
        EXPECT_TRUE(level.red == c.levelColor.red && level.green == c.levelColor.green &&
                    level.blue == c.levelColor.blue)
            << int{c.quality};
        EXPECT_THAT(lines, Contains(c.damage)) << int{c.quality} << " " << int{c.refine};
    }
}

TEST_F(TooltipTest, TheSamplesStaffAsTheZoneGivesItShowsItsKindFullDamageAndAPlainLevel)
{
    // The staff of the sample's bag, made the way the zone makes the items it hands out.
    sample::ZoneItems items;
    ItemFieldStruct staff = sample::wire::NewItem(items, sample::id::kOakStaff, 1);
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    tooltip->ClearLines();
    BuildObjectTooltip(tooltip, &staff, GameData().GetObj(sample::id::kOakStaff), true);
    const std::vector<std::string> lines = Lines(*tooltip);
    EXPECT_THAT(lines, Contains("Level 1 | Durability 50/50"));
    EXPECT_TRUE(SameColor(ColorOf(*tooltip, "Level", false), TooltipColor::kWhite)) << "an item at its own power";
    EXPECT_THAT(lines, Contains("Staff | Two-Handed"));
    EXPECT_THAT(lines, Contains("Damage 6 (DPS 3.0) | Speed 2"));
    // Each right text stands on its left text's row and after it.
    const float scale = tooltip->GetRealScale();
    for (int line = 1; line <= tooltip->GetLineCount(); ++line) {
        const CUiLayout* left = tooltip->GetLineObject(line, false);
        const CUiLayout* right = tooltip->GetLineObject(line, true);
        if (!left || !right || !right->IsVisible())
            continue;
        EXPECT_NEAR(right->GetPos().y, left->GetPos().y, 1.0f) << lines[static_cast<std::size_t>(line - 1)];
        EXPECT_GE(right->GetPos().x, left->GetPos().x + left->GetWidth() * scale)
            << lines[static_cast<std::size_t>(line - 1)];
    }
}

TEST_F(TooltipTest, TheSamplesRingAndCraftedSwordNameTheirKindAndTheSwordSwingsAtItsOwnSpeed)
{
    const struct {
        std::int32_t objectId;
        const char* line;
    } kCases[] = {
        {sample::id::kCopperRing, "Accessory | Ring"},
        {sample::craft_id::kEtchedSword, "Sword | Main hand"},
        // What the crafting window shows of the sword before it is made: no instance, the record's own speed.
        {sample::craft_id::kEtchedSword, "Damage 12 (DPS 6.0) | Speed 2"},
    };
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    for (const auto& c : kCases) {
        tooltip->ClearLines();
        BuildObjectTooltip(tooltip, nullptr, GameData().GetObj(c.objectId), true);
        EXPECT_THAT(Lines(*tooltip), Contains(c.line)) << c.objectId;
    }
}

TEST_F(TooltipTest, TheWeaponTypeIsRedOnlyWhileThePlayerLacksItsSkillAndColouringIsOn)
{
    struct Case {
        std::uint32_t skills;
        std::uint8_t flags;
        UiColor left;
    };
    const Case cases[] = {
        {0, ItemFieldStruct::kTradable, TooltipColor::kRed},
        {0xFFFFFFFF, ItemFieldStruct::kTradable, TooltipColor::kWhite},
        {0, ItemFieldStruct::kTradable | 0x40, TooltipColor::kWhite}, // the instance turns colouring off
    };
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    for (const Case& c : cases) {
        role.Attr().Values.EquipmentSkill = c.skills;
        ItemFieldStruct sword = Item(kSword, c.flags);
        tooltip->ClearLines();
        BuildObjectTooltip(tooltip, &sword, GameData().GetObj(kSword), true);
        ASSERT_THAT(Lines(*tooltip), Contains("Sword | Main hand"));
        EXPECT_TRUE(SameColor(ColorOf(*tooltip, "Sword", false), c.left)) << c.skills << " " << int{c.flags};
        EXPECT_TRUE(SameColor(ColorOf(*tooltip, "Sword", true), TooltipColor::kWhite));
    }
}

TEST_F(TooltipTest, ArmourDefenceIsColouredByRefiningOrForJewelleryByItsWholeValue)
{
    struct Case {
        std::int32_t id;
        std::uint8_t refine;
        int durability;
        const char* defence; ///< Empty for no defence line.
        bool power;
    };
    const Case cases[] = {
        {kChest, 0, 100, "Defence 30 | Magic defence 10", false},
        {kChest, 1, 100, "Defence |cff00ff0035|r | Magic defence 10", false},
        {kChest, 0, 10, "Defence 6 | Magic defence 2", true}, // worn down to a fifth of its power
        {kGuardRing, 0, 100, "Defence |cff00ff0030|r | Magic defence |cff00ff0010|r", false},
        {kCharm, 1, 10, "", false}, // a magic tool shows neither
    };
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    for (const Case& c : cases) {
        ItemFieldStruct armour = Item(c.id);
        armour.RefineHole = c.refine;
        armour.Durability = c.durability * 100;
        tooltip->ClearLines();
        BuildObjectTooltip(tooltip, &armour, GameData().GetObj(c.id), true);
        const std::vector<std::string> lines = Lines(*tooltip);
        if (*c.defence)
            EXPECT_THAT(lines, Contains(c.defence)) << c.id;
        else
            EXPECT_THAT(lines, Not(Contains(testing::StartsWith("Defence")))) << c.id;
        EXPECT_EQ(std::ranges::any_of(lines, [](const std::string& line) { return line.find("Power") != line.npos; }),
                  c.power)
            << c.id;
    }
}

TEST_F(TooltipTest, AttributeLinesReverseTheirTypesAndTakeTheirColourFromTheRarity)
{
    struct Case {
        int type;
        float value;
        const char* name;
        bool birth;
        int count;
        int rarity;
        const char* line; ///< Empty for none.
        UiColor color;
    };
    const UiColor orange{0.94f, 0.38f, 0.05f, 1.0f};
    const UiColor purple{0.94f, 0.08f, 0.88f, 1.0f};
    const Case cases[] = {
        {2, 5, "", false, 1, 0, "+5 Strength", TooltipColor::kGreen},
        {23, 10, "", false, 1, 0, "-10 Attack time", TooltipColor::kRed}, // a longer attack time is worse
        {23, -10, "", false, 1, 0, "+10 Attack time", TooltipColor::kGreen},
        {2, 5, "of Might", false, 1, 2, "+5 Strength | of Might", TooltipColor::kYellow},
        {2, -5, "", false, 1, 2, "-5 Strength", TooltipColor::kRed},
        {2, 5, "", false, 1, 3, "+5 Strength", orange},
        {2, 5, "", false, 1, 6, "+5 Strength", purple},
        {2, 5, "", true, 1, 0, "+5 Strength", TooltipColor::kYellow},
        {2, 5, "", true, 3, 0, "+5 Strength", orange},
        {2, 5, "", true, 4, 0, "+5 Strength", purple},
        {2, 5, "", false, 4, 0, "+5 Strength", TooltipColor::kGreen},
        {0, 5, "", false, 1, 0, "", {}},
        {2, 0, "", false, 1, 0, "", {}},
    };
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    for (const Case& c : cases) {
        tooltip->ClearLines();
        AddAttributeLine(*tooltip, c.type, c.value, c.name, c.birth, c.count, c.rarity);
        if (!*c.line) {
            EXPECT_EQ(tooltip->GetLineCount(), 0) << c.type << " " << c.value;
            continue;
        }
        EXPECT_THAT(Lines(*tooltip), ElementsAre(c.line));
        EXPECT_TRUE(SameColor(ColorOf(*tooltip, "", false), c.color)) << c.line << " rarity " << c.rarity;
        if (*c.name) {
            EXPECT_TRUE(SameColor(ColorOf(*tooltip, "", true), TooltipColor::kWhite));
        }
    }
}

TEST_F(TooltipTest, TheBindLineReadsTheFlagsOrWhenTheyAreUnknownTheRecord)
{
    struct Case {
        std::int32_t id;
        std::uint32_t flags;
        std::int32_t mode; ///< Of the record.
        const char* line;  ///< Empty for none.
    };
    const Case cases[] = {
        {kPlain, 0x1, 0, ""},
        {kPlain, 0x0, 0, "Soulbound"},
        {kPlain, 0x3, 0, "Binds when equipped"},
        {kPlain, 0xB, 0, "Locked"}, // locked says nothing more
        {kPlain, 0xFFFFFFFF, 0x100, "Soulbound"},
        {kSword, 0xFFFFFFFF, 0x4000, "Binds when equipped"},
        {kPlain, 0xFFFFFFFF, 0x4000, ""}, // only equipment binds when worn
    };
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    for (const Case& c : cases) {
        auto* record = const_cast<GameObjDbStructEx*>(GameData().GetObj(c.id));
        const std::int32_t mode = record->Mode;
        record->Mode = c.mode;
        ItemFieldStruct item = Item(c.id);
        std::memcpy(&item.ItemFlags, &c.flags, 4);
        tooltip->ClearLines();
        AddBindLine(&item, *tooltip);
        record->Mode = mode;
        if (*c.line)
            EXPECT_THAT(Lines(*tooltip), ElementsAre(c.line)) << c.flags;
        else
            EXPECT_EQ(tooltip->GetLineCount(), 0) << c.flags;
    }

    ItemFieldStruct none = Item(kPlain, 0);
    none.Count = 0;
    tooltip->ClearLines();
    AddBindLine(&none, *tooltip);
    EXPECT_EQ(tooltip->GetLineCount(), 0);
    EXPECT_EQ(none.ObjID, 0) << "an item of count 0 is emptied";
}

TEST_F(TooltipTest, ARecordWithoutAnInstanceListsItsCertainAttributesAndSaysWhetherMoreMayCome)
{
    struct Case {
        std::array<DropAbilityEntry, 3> drops;
        std::int32_t select;
        std::vector<std::string> lines;
    };
    const std::string might = "+3 Stamina | of Might";
    const std::string might2 = "+4 Stamina | of Might";
    const Case cases[] = {
        {{{{kAttribute, 100000}, {kAttribute + 1, 100000}, {0, 0}}}, 1, {"Random attributes", might, might2}},
        {{{{kAttribute, 100000}, {kAttribute + 1, 100000}, {0, 0}}}, 2, {might, might2}},
        // A certain attribute whose record is missing is one more that the tooltip can not name.
        {{{{kAttribute - 1, 100000}, {0, 0}, {0, 0}}}, 0, {"Random attributes", "More at random"}},
        {{{{kAttribute, 100000}, {kAttribute + 1, 50000}, {0, 0}}}, 3, {might, "And more"}},
        {{{{0, 0}, {0, 0}, {0, 0}}}, 3, {}},
    };
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    for (const Case& c : cases) {
        GameObjDbStructEx record = *GameData().GetObj(kPlain);
        for (std::size_t i = 0; i < c.drops.size(); ++i)
            record.Item.DropAbilities[i] = c.drops[i];
        record.Item.SelectBaseAttrCount = c.select;
        tooltip->ClearLines();
        AddRandomAbilityLines(*tooltip, record);
        EXPECT_EQ(Lines(*tooltip), c.lines) << c.select;
    }
}

TEST_F(TooltipTest, RequirementsOfClassAndSexAreMarkedWhenThePlayerMissesThem)
{
    auto* pebble = const_cast<GameObjDbStructEx*>(GameData().GetObj(kPlain));
    pebble->LimitVoc = 0b1100; // classes 2 and 3; the player is of class 1
    pebble->LimitSex = 0b10;
    pebble->LimitAgi = 5;
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    BuildObjectTooltip(tooltip, nullptr, pebble, true);
    EXPECT_THAT(Lines(*tooltip),
                Contains("Requires |cffff2020Ranger, Thief|r, |cffff2020women|r, |cffff2020Agility|r"));

    role.Base().Job = 3;
    role.Base().Sex = 1;
    role.Attr().Values.F(464) = 5;
    tooltip->ClearLines();
    BuildObjectTooltip(tooltip, nullptr, pebble, true);
    EXPECT_THAT(Lines(*tooltip), Contains("Requires Ranger, Thief, women, Agility"));

    role.Base().Job = 1;
    ItemFieldStruct uncoloured = Item(kPlain, ItemFieldStruct::kTradable | 0x40);
    tooltip->ClearLines();
    BuildObjectTooltip(tooltip, &uncoloured, pebble, true);
    EXPECT_THAT(Lines(*tooltip), Contains("Requires Ranger, Thief, women, Agility"))
        << "the instance turns colouring off";
}

TEST_F(TooltipTest, PricesBindingAndStacks)
{
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    GameObjDbStructEx* pebble = const_cast<GameObjDbStructEx*>(GameData().GetObj(kPlain));
    ItemFieldStruct stack = Item(kPlain, ItemFieldStruct::kTradable | 0x2);
    stack.Count = 7;
    for (const auto& [cost, line] : {std::pair{4, ""}, std::pair{5, "Price: 1 gold"}}) {
        pebble->Cost = cost;
        tooltip->ClearLines();
        BuildObjectTooltip(tooltip, &stack, pebble, true);
        if (*line)
            EXPECT_THAT(Lines(*tooltip), Contains(line));
        else
            EXPECT_THAT(Lines(*tooltip), Not(Contains(HasSubstr("Price"))));
    }
    EXPECT_THAT(Lines(*tooltip), Contains("Binds when equipped"));
    EXPECT_THAT(Lines(*tooltip), Contains("Stack 7"));
    EXPECT_EQ(Lines(*tooltip).back(), "Shift-click to split");

    pebble->Mode = 0;
    tooltip->ClearLines();
    BuildObjectTooltip(tooltip, nullptr, pebble, true);
    EXPECT_THAT(Lines(*tooltip), ElementsAre("Pebble", "Cannot be sold"))
        << "without an instance no bind or stack line";
}

TEST_F(TooltipTest, TheLifeTimeIsShownInItsLargestUnitRoundedUp)
{
    auto* pebble = const_cast<GameObjDbStructEx*>(GameData().GetObj(kPlain));
    pebble->LiveTimeType = 1;
    pebble->LiveTime = -1000; // so that every stamp below is above 1
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    for (const auto& [remaining, line] :
         {std::pair{86401, "Lasts 2 days"}, std::pair{86400, "Lasts 25 hours"}, std::pair{3600, "Lasts 61 minutes"},
          std::pair{61, "Lasts 2 minutes"}, std::pair{60, "Lasts 60 seconds"}, std::pair{-50, "Lasts 0 seconds"}}) {
        ItemFieldStruct item = Item(kPlain);
        const std::int64_t stamp = remaining + game.GetServerTime() + 1 - pebble->LiveTime;
        item.TimeStamp = static_cast<std::int32_t>(stamp);
        tooltip->ClearLines();
        BuildObjectTooltip(tooltip, &item, pebble, true);
        EXPECT_THAT(Lines(*tooltip), Contains(line)) << remaining;
    }
    ItemFieldStruct timeless = Item(kPlain);
    timeless.TimeStamp = 1;
    tooltip->ClearLines();
    BuildObjectTooltip(tooltip, &timeless, pebble, true);
    EXPECT_THAT(Lines(*tooltip), Not(Contains(HasSubstr("Lasts"))));
}

TEST_F(TooltipTest, TheSuitCountsEachWornPieceOnceAndAnOverfullRecordStopsAtTen)
{
    role.Attr().Values.EquipmentSkill = 0xFFFFFFFF;
    *role.GetEqItem(kMainHand) = Item(kSword);
    *role.GetEqItem(kOffHand) = Item(kSword);
    CUiTooltip* tooltip = Tooltip("GameTooltip");
    AddSuitLines(*tooltip, *GameData().GetObj(kSuit));
    std::vector<std::string> lines = Lines(*tooltip);
    EXPECT_EQ(lines.at(0), "Hunter's Set (1/10)") << "one piece in two slots counts once";
    EXPECT_EQ(lines.at(1), "  Runed Blade");
    EXPECT_EQ(lines.at(11), "2 pieces +1 Strength");
    EXPECT_EQ(lines.at(12), "3 pieces +1 Strength") << "a tier shows what it adds to the one before";
    EXPECT_EQ(lines.size(), 1u + 10u + 9u);

    tooltip->ClearLines();
    AddSuitLines(*tooltip, *GameData().GetObj(kOverfullSuit));
    lines = Lines(*tooltip);
    EXPECT_EQ(lines.at(0), "Broken Set (1/1000)");
    EXPECT_EQ(lines.size(), 1u + 10u + 9u) << "no more pieces or tiers than the record holds";

    GameObjDbStructEx repeating = *GameData().GetObj(kSuit);
    repeating.Suit.PieceAbility[1] = repeating.Suit.PieceAbility[0];
    auto* sword = const_cast<GameObjDbStructEx*>(GameData().GetObj(kSword));
    const std::int32_t classes = sword->LimitVoc;
    sword->LimitVoc = 0b100; // a class that the player is not of
    tooltip->ClearLines();
    AddSuitLines(*tooltip, repeating);
    sword->LimitVoc = classes;
    lines = Lines(*tooltip);
    EXPECT_EQ(lines.at(0), "Hunter's Set (0/10)") << "a piece that the player can not use does not count";
    EXPECT_EQ(lines.at(12), "3 pieces ") << "a tier that adds nothing shows its head alone";
    EXPECT_EQ(lines.at(13), "4 pieces +2 Strength");
}

TEST_F(TooltipTest, TheWidgetMethodsThatBuildThemselves)
{
    EXPECT_EQ(Call("GameTooltip:SetInventoryItem('player', 3)"), "");
    EXPECT_THAT(Lines(*Tooltip("GameTooltip")), ElementsAre("Chest")) << "an empty slot is named";
    EXPECT_TRUE(Tooltip("GameTooltip")->IsVisible());

    *role.GetEqItem(kMainHand) = Item(kWornSword);
    Call("GameTooltip:SetInventoryItem('player', 15)");
    EXPECT_EQ(Lines(*Tooltip("GameTooltip")).at(0), "Old Blade");
    EXPECT_FALSE(Tooltip("CompareTooltip1")->IsVisible()) << "what is worn is not compared with itself";

    Call("GameTooltip:SetAbility(" + std::to_string(kAttribute) + ")");
    EXPECT_THAT(Lines(*Tooltip("GameTooltip")), ElementsAre("of Might", "+3 Stamina"));
    Call("GameTooltip:SetItemDB(" + std::to_string(kAttribute) + ")");
    EXPECT_FALSE(Tooltip("GameTooltip")->IsVisible()) << "an attribute record is no item";
    Call("GameTooltip:SetEquipmentItem(116)");
    EXPECT_FALSE(Tooltip("GameTooltip")->IsVisible()) << "a stored set is out of a worn slot's reach";
}

TEST_F(TooltipTest, ABuffIsDrawnAgainEveryFrameUntilTheTooltipHidesOrShowsAnotherSource)
{
    player.AddSimpleBuff(player.GetId(), kBlessing, 30.0f);
    CUiTooltip* main = Tooltip("GameTooltip");
    Call("GameTooltip:SetUnitBuff('player', 1)");
    EXPECT_TRUE(main->IsVisible()) << "a record that the builder knows is drawn, even with no line";
    EXPECT_TRUE(window->GetRefresh());
    EXPECT_EQ(window->GetLastText(), "player");
    EXPECT_FLOAT_EQ(GetTooltipBuildState().BuffPowerScale, 1.0f) << "the buff's scale lasts for the build only";
    EXPECT_FLOAT_EQ(GetTooltipBuildState().BuffRemainTime, -1.0f) << "a record without the time flag shows no time";
    window->Update(0.1f);
    EXPECT_TRUE(window->GetRefresh()) << "drawn again while shown";
    EXPECT_EQ(window->GetLastKind(), TooltipSource::UnitBuff);

    main->SetVisible(false);
    EXPECT_EQ(window->GetLastIndex(), -1) << "hiding forgets the source";
    window->Update(0.1f);
    EXPECT_FALSE(window->GetRefresh());

    auto* blessing = const_cast<GameObjDbStructEx*>(GameData().GetObj(kBlessing));
    blessing->Magic.SettingFlag |= 0x40; // shows the time left
    Call("GameTooltip:SetUnitBuff('player', 1)");
    ASSERT_TRUE(window->GetRefresh());
    EXPECT_GT(GetTooltipBuildState().BuffRemainTime, 29.0f);
    EXPECT_LE(GetTooltipBuildState().BuffRemainTime, 30.0f);
    Call("GameTooltip:SetItemDB(" + std::to_string(kSword) + ")");
    EXPECT_FALSE(window->GetRefresh()) << "another record stops it";
    Call("GameTooltip:SetUnitDebuff('player', 1)");
    EXPECT_FALSE(main->IsVisible()) << "the blessing is no debuff";
}

TEST(FusionStoneItem, HoldsOnlyIdsThatFitTheInherentSlots)
{
    ItemFieldStruct item{};
    EXPECT_TRUE(MakeFusionStoneItem(204001, {kAbilityIdBase + 1, 0, kAbilityIdBase + 32767}, item));
    EXPECT_EQ(item.GetInherentId(0), kAbilityIdBase + 1);
    EXPECT_EQ(item.GetInherentId(2), kAbilityIdBase + 32767);
    EXPECT_EQ(item.ItemFlags, ItemFieldStruct::kTradable);
    for (const std::int32_t bad : {kAbilityIdBase, kAbilityIdBase + 32768, -5})
        EXPECT_FALSE(MakeFusionStoneItem(204001, {bad, 0, 0}, item)) << bad;
}

TEST_F(TooltipTest, TheCraftingAndRuneWindowsShowTheirProductsMaterialsPlatesAndStones)
{
    role.AddKeyItem(kRecipeKey);
    CUI_CraftFrame craft(nullptr);
    craft.RebuildRecipeLists();
    CUiTooltip* main = Tooltip("GameTooltip");
    ASSERT_NE(main, nullptr);
    const auto first = [&] {
        const std::vector<std::string> lines = Lines(*main);
        return lines.empty() ? std::string() : lines.front();
    };

    Call("GameTooltip:SetCraftItem(550001, 1)");
    EXPECT_TRUE(main->IsVisible());
    EXPECT_EQ(first(), "Runed Blade");
    EXPECT_EQ(craft.GetPreviewItem(), nullptr) << "the preview is let go afterwards";
    Call("GameTooltip:SetCraftRequestItem(550001, 1)");
    EXPECT_EQ(first(), "Pebble");
    Call("GameTooltip:SetCraftQueueRequestItem(" + std::to_string(kSword) + ")");
    EXPECT_EQ(first(), "Pebble") << "the blade is no material: the tooltip stays";
    Call("GameTooltip:SetCraftQueueRequestItem(" + std::to_string(kPlain) + ")");
    EXPECT_EQ(first(), "Pebble");

    const std::size_t before = Lines(*main).size();
    Call("GameTooltip:SetCraftItemRuneHole(550001)");
    const std::vector<std::string> lines = Lines(*main);
    ASSERT_EQ(lines.size(), before + 2) << "added below what is there";
    EXPECT_EQ(lines[before], "----");
    EXPECT_EQ(lines[before + 1], "Holes: 1~2");
    EXPECT_EQ(first(), "Pebble");

    *role.GetBodyItem(kBagSlot) = Item(kSword);
    CRuneExchangeFrame plate(nullptr);
    plate.SetPlateEntry(0, kSword, kBagSlot);
    Call("GameTooltip:SetRuneExChangeItem(1)");
    EXPECT_EQ(first(), "Runed Blade");
    for (const char* empty : {"GameTooltip:SetRuneExChangeItem(2)", "GameTooltip:SetRuneExChangeItem(7)"}) {
        Call("GameTooltip:SetRuneExChangeItem(1)");
        Call(empty);
        EXPECT_TRUE(Lines(*main).empty()) << empty << ": an empty place, or one past the plate's six, shows nothing";
        EXPECT_FALSE(main->IsVisible()) << empty;
    }

    CFusionStoneTradeFrame fusion(nullptr);
    EXPECT_EQ(Call("GameTooltip:SetFusionStone(" + std::to_string(kAttribute) + ", 0, 0)"), "")
        << "no stone before the trade opens";
    fusion.SetOpenInfo(kSword, 3, {0, 0});
    Call("GameTooltip:SetFusionStone(" + std::to_string(kAttribute) + ", 0, 0)");
    EXPECT_TRUE(main->IsVisible());
    EXPECT_EQ(first(), "Runed Blade");
    const std::vector<std::string> withAttribute = Lines(*main);
    Call("GameTooltip:SetFusionStone(0, 0, 0)");
    EXPECT_NE(Lines(*main), withAttribute) << "the chosen attribute shows on the stone";
}

TEST_F(TooltipTest, EveryMethodThatFindsNothingClearsWhatTheTooltipShowedAndHidesIt)
{
    // None of the windows that these read from is open, and the role holds none of what they name.
    const std::string calls[] = {
        "SetBankItem(1)",
        "SetActionItem(1)",
        "SetInboxItem(1, 1)",
        "SetSendMailItem(1)",
        "SetTradePlayerItem(1)",
        "SetTradeTargetItem(1)",
        "SetAuctionItem()",
        "SetAuctionBrowseItem(1)",
        "SetAuctionBidItem(1)",
        "SetAuctionSellItem(1)",
        "SetMerchantItem(1)",
        "SetItemMall(1)",
        "SetShoppingCartItem(1)",
        "SetLootItem(1)",
        "SetRecipeStoreItem(1)",
        "SetPartnerItem(0)",
        "SetGameBarItem(0)",
        "SetPetActionItem(1)",
        "SetAssignItem(1)",
        "SetTitle(" + std::to_string(kSword) + ")",
        "SetHouseItem(1, 1)",
        "SetBulletinBoardItem(1, 1)",
        "SetHistoryItem(1)",
        "SetAccountBagItem(1)",
        "SetBootyItem(1)",
        "SetPetSkillItem(1, 1)",
        "SetPetTalentSkillItem(1, 1)",
        "SetPetFeedFoodItem()",
        "SetPetFeedFoodItemTmp(1)",
        "SetPetEquipmentItem(1, 'tools')",
        "SetPetEquipmentItem(1, 'saddle')",
        "SetPetProductItem(1)",
        "SetImplementActionItem(1)",
        "SetSuitSkillEquipmentItem(1)",
        "SetSuitSkillSkillItem(1)",
        "SetExtraActionItem(1)",
        "SetATFUseItem(1)",
        "SetATFTitleItem(1)",
        "SetATFTitleTipItem(1, true, 0)",
        "SetATFTitleTipItem(" + std::to_string(kSword) + ", false, 0)",
        "SetMagicBaseDB(" + std::to_string(kSword) + ")",
        "SetMagicCollectDB(" + std::to_string(kSword) + ")",
    };
    CUiTooltip* main = Tooltip("GameTooltip");
    ASSERT_NE(main, nullptr);
    for (const std::string& call : calls) {
        Call("GameTooltip:SetItemDB(" + std::to_string(kSword) + ")");
        ASSERT_FALSE(Lines(*main).empty());
        EXPECT_EQ(Call("GameTooltip:" + call), "") << call;
        EXPECT_THAT(Lines(*main), ::testing::IsEmpty()) << call;
        EXPECT_FALSE(main->IsVisible()) << call;
    }
    // These act only on a reward or a suit skill that is there, and otherwise leave the tooltip as it was.
    for (const char* call : {"SetQuestItem(1, 1)", "SetSuitSkillPlateItem(1)", "SetSuitSkillListItem(1)"}) {
        Call("GameTooltip:SetItemDB(" + std::to_string(kSword) + ")");
        const std::vector<std::string> before = Lines(*main);
        EXPECT_EQ(Call(std::string("GameTooltip:") + call), "") << call;
        EXPECT_EQ(Lines(*main), before) << call;
        EXPECT_TRUE(main->IsVisible()) << call;
    }
}

TEST_F(TooltipTest, TheMethodsThatFindTheirRecordsShowThem)
{
    *role.GetBankItem(0) = Item(kSword);
    const std::string sword = std::to_string(kSword);
    const std::pair<std::string, const char*> cases[] = {
        {"SetBankItem(1)", "Runed Blade"},
        {"SetPartnerItem(" + sword + ")", "Runed Blade"},
        {"SetGameBarItem(" + sword + ")", "Runed Blade"},
        {"SetMagicBaseDB(" + std::to_string(kBlessing) + ")", "Blessing"},
        {"SetImplementActionItem(10)", "Leave"},
    };
    CUiTooltip* main = Tooltip("GameTooltip");
    ASSERT_NE(main, nullptr);
    for (const auto& [call, first] : cases) {
        main->ClearLines();
        EXPECT_EQ(Call("GameTooltip:" + call), "") << call;
        const std::vector<std::string> lines = Lines(*main);
        EXPECT_EQ(lines.empty() ? "" : lines.front(), first) << call;
        EXPECT_TRUE(main->IsVisible()) << call;
    }
    // Without a link the tooltip is left as it is.
    Call("GameTooltip:SetHyperLink()");
    EXPECT_THAT(Lines(*main), ElementsAre("Leave"));

    // A title's abilities, whether the player's rare level allows it, and that the title energy is spent.
    Call("GameTooltip:SetATFTitleTipItem(" + std::to_string(kTitle) + ", false, 0)");
    EXPECT_THAT(Lines(*main), ElementsAre("+4 Strength", "Can be worn", "No energy"));
    EXPECT_TRUE(main->IsVisible());
}

} // namespace
