#include "game/windows/items/GameTooltip.h"

#include "BenchWorld.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/Ui.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

enum : std::int32_t {
    kWeapon = 212001,
    kSuitPiece = 221100, ///< The first of nine.
    kRune = 530001,
    kAttribute = 510001, ///< The first of six.
    kRefine = 520001,
    kSuit = 560001,
};
constexpr int kBagSlot = 60;
constexpr int kLinePairs = 60;

using bench_world::BenchGameMain;

void SetPair(AbilityBlock& block, int index, int type, int value)
{
    block.EqType[index] = type;
    block.EqTypeValue[index] = value;
}

/// A one-handed weapon that is refined, with six attributes, four rune slots and a ten-piece suit with tiers and texts.
sample::GameDataSet WeaponData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (const char* key : {"SYS_ITEM_COST", "SYS_ITEM_DURABLE", "SYS_POWER_MODIFY", "SYS_WEAPON_DMG", "SYS_WEAPON_DPS",
                            "SYS_WEAPON_ATKSPEED", "SYS_WEAPON_MDMG", "SYS_ITEM_RUNE", "SYS_PIECE", "NOW_EQUIP_MSG",
                            "TOOLTIP_LIMIT_TEXT", "SYS_LEVEL", "SYS_ATTRIBUTE_01", "TOOLTIP_SOULBOUND_EQ",
                            "SYS_WEAPON_TYPE01", "SYS_WEAPON_POS02", "SYS_WEAREQTYPE_2", "SYS_WEAREQTYPE_8"})
        data.SetString(key, std::string(key).substr(4));
    data.SetString("SYS_TOOLTIP_RUNE_LEVEL", "Level %d");

    GameObjDbStructEx& weapon = data.AddItem(ItemCategory::Weapon, kWeapon, "Runed Blade");
    weapon.Cost = 1000;
    weapon.Mode = 0x200;
    weapon.LimitLv = 20;
    weapon.LimitStr = 15;
    weapon.Item.WeaponType = static_cast<WeaponKind>(1);
    weapon.Item.weaponPos = static_cast<WeaponPosition>(2);
    weapon.Item.Durable = 100;
    weapon.Item.AttackSpeed = 20;
    SetPair(weapon.Item.Ability, 0, 25, 50);
    SetPair(weapon.Item.Ability, 1, 191, 20);
    SetPair(weapon.Item.Ability, 2, 2, 4);
    weapon.Item.RefineTableID = kRefine;
    weapon.Item.SuitID = kSuit;
    for (int i = 0; i < 6; ++i)
        SetPair(data.Add(ObjectKind::AddPower, kAttribute + i, "of Might").AddPower.Ability, 0, 8, 3 + i);
    for (int level = 0; level < 5; ++level) {
        GameObjDbStructEx& refine = data.Add(ObjectKind::EqRefineAbility, kRefine + level);
        SetPair(refine.EqRefineAbility.Ability, 0, 25, 5 * (level + 1));
        refine.EqRefineAbility.ExEqPowerRate = 10;
    }
    GameObjDbStructEx& rune = data.AddItem(ItemCategory::Rune, kRune, "Rune of Strength");
    rune.Item.Volume = 1;
    SetPair(rune.Item.Ability, 0, 2, 2);
    SetPair(rune.Item.Ability, 1, 8, 2);
    GameObjDbStructEx& suit = data.Add(ObjectKind::Suit, kSuit, "Hunter's Set");
    suit.Suit.TotalCount = 10;
    suit.Suit.SuitList[0] = kWeapon;
    for (int i = 1; i < 10; ++i) {
        suit.Suit.SuitList[i] = kSuitPiece + i;
        data.AddItem(ItemCategory::Armor, kSuitPiece + i, "Hunter's Piece");
    }
    for (int tier = 0; tier < 9; ++tier) {
        suit.Suit.Bonuses[tier].BaseType[0] = 2;
        SetPair(suit.Suit.PieceAbility[tier], 0, 2, tier + 1);
        SetPair(suit.Suit.PieceAbility[tier], 1, 8, 2 * tier + 1);
    }
    return data;
}

std::string TooltipLayout(const std::string& name, const std::string& onLoad)
{
    std::string xml = "<GameTooltip name=\"" + name + "\" hidden=\"true\"><Layers><Layer level=\"ARTWORK\">";
    for (int line = 1; line <= kLinePairs; ++line) {
        for (const char* side : {"TextLeft", "TextRight"})
            xml += "<FontString name=\"$parent" + std::string(side) + std::to_string(line) +
                   "\" font=\"Fonts\\GAMEFONT.TTF\" hidden=\"true\"><FontHeight><AbsValue val=\"13\"/></FontHeight>"
                   "</FontString>";
    }
    xml += "<Texture name=\"$parentSeparator1\" hidden=\"true\"/></Layer></Layers>";
    if (!onLoad.empty())
        xml += "<Scripts><OnLoad>" + onLoad + "</OnLoad></Scripts>";
    return xml + "</GameTooltip>";
}

ItemFieldStruct RefinedWeapon()
{
    ItemFieldStruct item{};
    item.ObjID = kWeapon;
    item.Count = 1;
    item.DurableRate = 100;
    item.Durability = 9000;
    item.PowerQuality = 12;
    item.RefineHole = 5;
    item.ItemFlags = ItemFieldStruct::kTradable | 0x2;
    for (int i = 0; i < 6; ++i)
        item.Inherent[i] = static_cast<std::int16_t>(kAttribute + i - kAbilityIdBase);
    for (int i = 0; i < 4; ++i)
        item.Rune[i] = static_cast<std::int16_t>(kRune - kAbilityIdBase);
    return item;
}

/// One line of a tooltip as it was filled: a separator, or a left text and perhaps a right one, with their colours.
struct TooltipLine {
    bool separator = false;
    std::u16string left;
    UiColor leftColor;
    std::optional<std::u16string> right;
    UiColor rightColor;
};

/// The lines that the tooltip holds now.
std::vector<TooltipLine> LinesOf(const CUiTooltip& tooltip)
{
    std::vector<TooltipLine> lines;
    for (int line = 1; line <= tooltip.GetLineCount(); ++line) {
        TooltipLine& copy = lines.emplace_back();
        const auto* left = dynamic_cast<const CUiFontString*>(tooltip.GetLineObject(line, false));
        if (!left) {
            copy.separator = true;
            continue;
        }
        copy.left = left->GetText() ? left->GetText() : u"";
        copy.leftColor = left->GetColor();
        const auto* right = dynamic_cast<const CUiFontString*>(tooltip.GetLineObject(line, true));
        if (right && right->IsVisible() && right->GetText()) {
            copy.right = right->GetText();
            copy.rightColor = right->GetColor();
        }
    }
    return lines;
}

/// The same lines again, laid out once at the end as the item's tooltip is: what filling a tooltip costs without
/// looking the item and its parts up and formatting their texts.
void Refill(CUiTooltip& tooltip, const std::vector<TooltipLine>& lines)
{
    tooltip.BeginSizing();
    tooltip.ClearLines();
    for (const TooltipLine& line : lines) {
        if (line.separator)
            tooltip.AddSeparator();
        else if (line.right)
            tooltip.AddDoubleLineW(line.left, *line.right, line.leftColor, line.rightColor);
        else
            tooltip.AddLineW(line.left, line.leftColor, false, 0);
    }
    tooltip.EndSizing();
}

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// The bag tooltip of the weapon, with the weapons worn in both hands beside it, against filling the same three
/// tooltips with the lines that it gave them, as they were. The two take turns, so that both meet the same load.
void BM_RefinedWeaponTooltip(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(WeaponData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
    bench_world::SetWorldLayout(engine, "Tooltips.xml",
                                "<Ui>" + TooltipLayout("GameTooltip", "") +
                                    TooltipLayout("Compare1", "GameTooltip_SetSysTips(this, 0)") +
                                    TooltipLayout("Compare2", "GameTooltip_SetSysTips(this, 1)") + "</Ui>");
    {
        BenchGameMain game;
        const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CGameTooltip>}};
        InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
        manager.LoadVariables();

        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Reset();
        role.Attr().Values.Level = 10;
        role.Attr().Values.EquipmentSkill = 0xFFFFFFFF;
        *role.GetBodyItem(kBagSlot) = RefinedWeapon();
        *role.GetEqItem(15) = RefinedWeapon();
        *role.GetEqItem(16) = RefinedWeapon();

        CGameTooltip& window = *CGameTooltip::GetInstance();
        const std::array<CUiTooltip*, 3> tooltips = {window.GetMainTooltip(), window.GetCompareTooltip(0),
                                                     window.GetCompareTooltip(1)};
        for (CUiTooltip* tooltip : tooltips) {
            if (!tooltip)
                return state.SkipWithError("a tooltip is missing");
        }
        window.SetTooltip(TooltipSource::Bag, tooltips[0], kBagSlot);
        std::array<std::vector<TooltipLine>, 3> lines;
        for (std::size_t i = 0; i < tooltips.size(); ++i)
            lines[i] = LinesOf(*tooltips[i]);
        if (!tooltips[2]->IsVisible())
            return state.SkipWithError("the second comparison is not shown");

        double tooltipUs = 0;
        double plainUs = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            window.SetTooltip(TooltipSource::Bag, tooltips[0], kBagSlot);
            tooltipUs += Microseconds(std::chrono::steady_clock::now() - start);

            start = std::chrono::steady_clock::now();
            for (std::size_t i = 0; i < tooltips.size(); ++i)
                Refill(*tooltips[i], lines[i]);
            plainUs += Microseconds(std::chrono::steady_clock::now() - start);
        }
        for (std::size_t i = 0; i < tooltips.size(); ++i) {
            if (LinesOf(*tooltips[i]).size() != lines[i].size())
                return state.SkipWithError("a tooltip was not filled again with its lines");
        }
        state.counters["tooltip_us"] = {tooltipUs, benchmark::Counter::kAvgIterations};
        state.counters["lines_us"] = {plainUs, benchmark::Counter::kAvgIterations};
        state.counters["ratio"] = tooltipUs / plainUs;
        state.counters["lines"] = static_cast<double>(lines[0].size() + lines[1].size() + lines[2].size());

        role.Reset();
        bench_world::CloseWorldInterface(game);
    }
    ObjectDataClass::Release();
}
BENCHMARK(BM_RefinedWeaponTooltip)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
