#include "game/windows/items/GameTooltipBuilder.h"

#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/windows/commerce/CraftFrame.h"
#include "game/windows/items/GameTooltip.h"
#include "game/windows/items/GameTooltipLines.h"
#include "game/windows/items/GameTooltipSkills.h"
#include "game/windows/map/MapCoordinates.h"
#include "game/windows/skills/SkillDescription.h"
#include "gamedata/database/DisplayTexts.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "ui/widgets/Tooltip.h"
#include "util/Format.h"
#include "util/TextUtilities.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace {

// Bits of an item's Mode that only the tooltip reads.
constexpr std::int32_t kModeNotDrop = 0x2;
constexpr std::int32_t kModeBindsOnPickup = 0x100;
constexpr std::int32_t kModeSellable = 0x200;
constexpr std::int32_t kModeBindsOnEquip = 0x4000;
constexpr std::int32_t kModeUseCount = 0x8000;
constexpr std::int32_t kModeNoRefine = 0x800000;
constexpr std::int32_t kModeUseCountWithoutMaximum = 0x8000000;

// Bits of an instance's flag word.
constexpr std::uint32_t kFlagNotBound = 0x1;
constexpr std::uint32_t kFlagBindsOnEquip = 0x2;
constexpr std::uint32_t kFlagLocked = 0x8;
constexpr std::uint32_t kFlagProtected = 0x10;
constexpr std::uint32_t kFlagNoColouring = 0x40;
constexpr std::uint32_t kFlagOnePiece = 0x80;
constexpr std::uint32_t kFlagPkProtect = 0x100;
constexpr std::uint32_t kFlagSuitSkillLocked = 0x400;
/// A flag word that says nothing, so the record's Mode decides.
constexpr std::uint32_t kFlagsUnknown = 0xFFFFFFFF;

constexpr std::int32_t kCertainRate = 100000;
constexpr std::int32_t kSeedObjectBase = 200000;
constexpr int kLotteryMaxNumbers = 20;
constexpr int kContentWords = 8;
constexpr int kClassBits = 16;
constexpr int kPetPropertyCount = 7;

constexpr UiColor kRarityOrange{0.94f, 0.38f, 0.05f, 1.0f};
constexpr UiColor kRarityPurple{0.94f, 0.08f, 0.88f, 1.0f};

constexpr const char* kLightRed = "|cffff2020%s|r";

/// Plain item types that carry no inherent attributes: their id area holds something else.
constexpr std::array<std::int32_t, 14> kTypesWithoutAttributes = {1, 9, 10, 23, 25, 27, 28, 32, 37, 38, 39, 40, 41, 43};

/// The zone record of zone z is this + z.
constexpr std::int32_t kZoneObjectBase = 750000;

// Plain item types with lines of their own.
constexpr std::int32_t kTypeMapLocation = 25;
constexpr std::int32_t kTypeLotteryTicket = 27;
constexpr std::int32_t kTypeFurniture = 28;
constexpr std::int32_t kTypePacket = 37;
constexpr std::int32_t kTypePetEgg = 38;
constexpr std::int32_t kTypeEggList = 43;

/// The bytes of the instance from its inherent slots to its flags: what some plain items keep there in place of
/// attributes. Read with memcpy, since another player's link may fill them with anything.
struct InstanceArea {
    static constexpr std::size_t kOffset = offsetof(ItemFieldStruct, Inherent);
    static constexpr std::size_t kSize = offsetof(ItemFieldStruct, ItemFlags) - kOffset;

    explicit InstanceArea(const ItemFieldStruct& item)
    {
        std::memcpy(bytes.data(), reinterpret_cast<const std::uint8_t*>(&item) + kOffset, kSize);
    }
    std::int32_t Word(std::size_t index) const
    {
        std::int32_t value = 0;
        if ((index + 1) * 4 <= kSize)
            std::memcpy(&value, bytes.data() + index * 4, sizeof value);
        return value;
    }
    std::uint8_t Byte(std::size_t index) const { return index < kSize ? bytes[index] : 0; }
    float Float(std::size_t index) const { return std::bit_cast<float>(Word(index)); }

    std::array<std::uint8_t, kSize> bytes{};
};
static_assert(InstanceArea::kSize == 32);

// Where the plain items that use the area keep their values.
// A map location keeps its zone, its world position (x, y, z) and the map point it was taken on.
constexpr std::size_t kMapLocationZoneWord = 0;
constexpr std::size_t kMapLocationXWord = 1;
constexpr std::size_t kMapLocationZWord = 3;
constexpr std::size_t kMapLocationPointWord = 4;
constexpr std::size_t kLotteryNumberWord = 0;
constexpr std::size_t kLotteryCountByte = 4;
constexpr std::size_t kLotteryFirstNumberByte = 5;
constexpr std::size_t kPetObjectWord = 0;
constexpr std::size_t kPetLevelWord = 1;
constexpr std::size_t kPetTalentWord = 2;
constexpr std::size_t kPotSeedWord = 0;
constexpr std::size_t kPotGrowthWord = 1;
constexpr std::size_t kPotHealthWord = 2;
constexpr std::size_t kPotStateByte = 12;

bool IsEmpty(ItemFieldStruct* item)
{
    return item == nullptr || ItemFieldIsEmpty(*item);
}

std::uint32_t FlagsOf(const ItemFieldStruct* item)
{
    return item ? item->GetFlagWord() : 0;
}

bool IsEquipmentRecord(const GameObjDbStructEx& record)
{
    return IsWeapon(&record) || IsArmor(&record);
}

void AddWhite(CUiTooltip& tooltip, std::string_view text)
{
    tooltip.AddLine(text, TooltipColor::kWhite, false, 0);
}

std::string Join(std::span<const std::string> parts, std::string_view separator)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

std::string LightRedIf(bool red, std::string text)
{
    return red ? FormatText(kLightRed, text) : text;
}

std::int64_t ServerTime()
{
    return g_pGameMain ? g_pGameMain->GetServerTime() : 0;
}

int TitleTier(const ItemTooltipBuild& build)
{
    int tier = build.record.Item.StarValue;
    if (build.item && static_cast<int>(build.record.Item.ItemClass) > 1) {
        for (int slot = 0; slot < 6; ++slot) {
            if (const GameObjDbStructEx* attribute = GameData().GetObj(build.item->GetInherentId(slot));
                IsAddPower(attribute))
                tier += attribute->AddPower.StarValue;
        }
    }
    return tier;
}

std::string ItemName(const ItemTooltipBuild& build)
{
    const GameObjDbStructEx* own = build.item ? GameData().GetObj(build.item->ObjID) : nullptr;
    std::string name = GetDisplayName(own ? own : &build.record);
    if (build.item) {
        if (const int refine = build.item->RefineHole & 0x1F; refine > 0)
            name = FormatText("%s + %d", name, refine);
    }
    return name;
}

void AddModeLines(ItemTooltipBuild& build)
{
    CUiTooltip& tooltip = build.tooltip;
    const std::int32_t mode = build.record.Mode;
    const std::uint32_t flags = FlagsOf(build.item);
    if (build.item && IsEquipmentRecord(build.record) && (flags & kFlagProtected) != 0)
        AddWhite(tooltip, TooltipText("SYS_ITEM_PROTECT"));
    if (build.item)
        AddBindLine(build.item, tooltip);
    if (build.item && (flags & kFlagSuitSkillLocked) != 0)
        tooltip.AddLine(TooltipText("SYS_SUITSKILL_LOCKED"), TooltipColor::kRed, false, 0);
    if ((mode & GameObjDbStructEx::kModeAccountShareable) != 0)
        tooltip.AddLine(TooltipText("SYS_ACCOUNT_ITEM"), TooltipColor::kGold, false, 0);
    if (build.item && (flags & kFlagPkProtect) != 0)
        AddWhite(tooltip, TooltipText("SYS_PKPROTECT"));
    struct ModeLine {
        std::int32_t bit;
        const char* key;
    };
    for (const ModeLine line :
         {ModeLine{kModeNotDrop, "SYS_NOTDROP"}, ModeLine{kModeNoRefine, "GAMETOOLTIP_DISABLEREFINE"},
          ModeLine{GameObjDbStructEx::kModeNoPowerQuality, "GAMETOOLTIP_DISABLEPOWERQUALITY"},
          ModeLine{GameObjDbStructEx::kModeNoCombining, "GAMETOOLTIP_DISABLEMAGICBOX"},
          ModeLine{GameObjDbStructEx::kModeNoHoleDigging, "GAMETOOLTIP_DISABLEDIGHODE"}}) {
        if ((mode & line.bit) != 0)
            AddWhite(tooltip, TooltipText(line.key));
    }
}

void AddCountLines(ItemTooltipBuild& build)
{
    CUiTooltip& tooltip = build.tooltip;
    const std::int32_t mode = build.record.Mode;
    if ((mode & GameObjDbStructEx::kModeUnique) != 0)
        tooltip.AddLine(TooltipText("SYS_UNIQUE"), TooltipColor::kGold, false, 0);
    if ((mode & kModeUseCount) != 0 && build.item) {
        const std::int32_t uses = build.item->Count;
        if ((mode & kModeUseCountWithoutMaximum) != 0)
            AddWhite(tooltip, FormatText("%s %d", TooltipText("SYS_ITEM_USE_COUNT"), uses));
        else
            AddWhite(tooltip, FormatText("%s %d/%d", TooltipText("SYS_ITEM_USE_COUNT"), uses, build.record.MaxHeap));
    }
    if (build.item && (FlagsOf(build.item) & kFlagOnePiece) == 0 && build.item->Count > 1)
        AddWhite(tooltip, FormatText("%s%d", TooltipText("SYS_STACK"), build.item->Count));
}

void AddLifeTimeLine(ItemTooltipBuild& build)
{
    if (build.record.LiveTimeType != 1 || !build.item || build.item->TimeStamp <= 1)
        return;
    const std::int64_t remaining =
        std::max<std::int64_t>(0, std::int64_t{build.record.LiveTime} + build.item->TimeStamp - ServerTime() - 1);
    struct Unit {
        std::int64_t seconds;
        const char* key;
    };
    std::int64_t amount = remaining;
    const char* key = "SYS_SECOND";
    for (const Unit unit : {Unit{86400, "SYS_DAY"}, Unit{3600, "SYS_HOUR"}, Unit{60, "SYS_MINUTE"}}) {
        if (remaining > unit.seconds) {
            amount = remaining / unit.seconds + 1;
            key = unit.key;
            break;
        }
    }
    AddWhite(build.tooltip, FormatText("%s %d %s", TooltipText("SYS_ITEM_LIVETIME"), amount, TooltipText(key)));
}

void AddPlantLines(ItemTooltipBuild& build)
{
    const GameObjDbStructEx& record = build.record;
    if (IsSeed(&record)) {
        const std::string type = FormatText("SYS_PLANT_TYPE_%d", record.Item.Plant_Seed_Type);
        AddWhite(build.tooltip, FormatText(TooltipText("SYS_PLANT_ATTRIBUTE"), TooltipText(type)));
    }
    if (IsSeed(&record) || IsFlowerPot(&record) || IsManure(&record)) {
        const int plant = ObjectDataClass::GetSkillValueTypeIndex("PLANT");
        const float* skills = TooltipPlayer().SkillValues();
        const auto own = plant >= 0 && skills ? FloatToInt(skills[plant]) : 0;
        const std::int32_t need = record.Item.Plant_Level;
        AddWhite(build.tooltip, LightRedIf(need > own, FormatText(TooltipText("SYS_NEED_PLANT_SKILL"), need)));
    }
}

void AddLotteryLines(ItemTooltipBuild& build)
{
    const InstanceArea area(*build.item);
    AddWhite(build.tooltip, FormatText("%s %d", TooltipText("SYS_LOTTERY_NO"), area.Word(kLotteryNumberWord)));
    const int count = area.Byte(kLotteryCountByte);
    if (count != 5)
        AddWhite(build.tooltip, FormatText(TooltipText("SYS_LOTTERY_SPECIAL"), count));
    // The count comes with the item, also in another player's link: a ticket holds at most 20 numbers.
    std::string numbers(TooltipText("SYS_LOTTERY_NUMBER"));
    for (int i = 0; i < std::min(count, kLotteryMaxNumbers); ++i)
        numbers += FormatText(" %d", area.Byte(kLotteryFirstNumberByte + static_cast<std::size_t>(i)));
    AddWhite(build.tooltip, numbers);
}

void AddFurnitureLines(ItemTooltipBuild& build)
{
    const ItemBody& body = build.record.Item;
    struct Point {
        std::int32_t value;
        const char* key;
    };
    const std::array<Point, 8> points = {
        Point{body.ExpPoint, "FURNITURE_EXPPOINT"},
        Point{body.TpPoint, "FURNITURE_TPPOINT"},
        Point{body.BlackSmithHQPoint, "FURNITURE_BLACKSMITHHQPOINT"},
        Point{body.CarpenterHQPoint, "FURNITURE_CARPENTERHQPOINT"},
        Point{body.MakeArmorHQPoint, "FURNITURE_MAKEARMORHQPOINT"},
        Point{body.TailorHQPoint, "FURNITURE_TAILORHQPOINT"},
        Point{body.CookHQPoint, "FURNITURE_COOKHQPOINT"},
        Point{body.AlchemyHQPoint, "FURNITURE_ALCHEMYHQPOINT"},
    };
    const bool anyFunction = body.emFurnitureEffect != 0 ||
                             std::any_of(points.begin(), points.end(), [](const Point& p) { return p.value != 0; });
    switch (body.Furniture_Type) {
    case 0:
        if (anyFunction)
            build.tooltip.AddLine(TooltipText("FURNITURE_FUNCTION_LIMIT"), TooltipColor::kGold, false, 0);
        break;
    case 1: build.tooltip.AddLine(TooltipText("FURNITURE_GUILDONLY"), TooltipColor::kGold, false, 0); break;
    case 2: build.tooltip.AddLine(TooltipText("FURNITURE_HOUSEONLY"), TooltipColor::kGold, false, 0); break;
    default: break;
    }
    for (const Point& point : points) {
        if (point.value > 0)
            AddWhite(build.tooltip, FormatText("%s %d", TooltipText(point.key), point.value));
    }
}

void AddContentLines(ItemTooltipBuild& build, bool eggList)
{
    AddWhite(build.tooltip, TooltipText(eggList ? "SYS_TOOLTIP_ITEM_EGG" : "SYS_TOOLTIP_ITEM_PACKET"));
    const InstanceArea area(*build.item);
    for (std::size_t i = 0; i < kContentWords; ++i) {
        const std::int32_t word = area.Word(i);
        const std::int32_t id = word >> 8;
        const std::int32_t count = word & 0xFF;
        const GameObjDbStructEx* content = GameData().GetObj(id);
        if (!content || id == 0)
            continue;
        const UiColor color =
            TooltipColorFromArgb(ObjectDataClass::GetItemQualityColor(GameData().GetItemQuality(content, nullptr)));
        std::string text = eggList ? FormatText("[%s]", GetDisplayName(content)) : GetDisplayName(content);
        if (!eggList && count > 1)
            text += FormatText(" x %d", count);
        build.tooltip.AddLine(text, color, false, 0);
    }
}

void AddPetEggLines(ItemTooltipBuild& build)
{
    CUiTooltip& tooltip = build.tooltip;
    const ItemBody& body = build.record.Item;
    const InstanceArea area(*build.item);
    AddWhite(tooltip, " ");
    if (const GameObjDbStructEx* pet = GameData().GetObj(area.Word(kPetObjectWord)))
        AddWhite(tooltip, FormatText("%s%s", TooltipText("PET_KIND"), GetDisplayName(pet)));
    AddWhite(tooltip, FormatText("%s%d", TooltipText("PET_LEVEL"), area.Word(kPetLevelWord)));
    if (body.Pet_Property >= 0 && body.Pet_Property < kPetPropertyCount) {
        const std::string key = FormatText("SYS_MAGIC_TYPE%02d", body.Pet_Property + 1);
        AddWhite(tooltip, FormatText("%s%s", TooltipText("PET_PROPERTY"), TooltipText(key)));
    } else if (body.Pet_Property == -1) {
        AddWhite(tooltip, FormatText("%s%s", TooltipText("PET_PROPERTY"), TooltipText("SYS_TOOLTIPS_BURN_NONE")));
    }
    AddWhite(tooltip, FormatText("%s%d", TooltipText("PET_TOOLTIP_TALENT"), area.Word(kPetTalentWord)));
    AddWhite(tooltip, FormatText(TooltipText("PET_GROWTH"), body.Pet_Str, body.Pet_Sta, body.Pet_Agi, body.Pet_Int,
                                 body.Pet_Mnd));
    AddWhite(tooltip, " ");
}

void AddFlowerPotLine(ItemTooltipBuild& build)
{
    const InstanceArea area(*build.item);
    // The seed word comes with the item, also in another player's link: its sum with the base may pass the id range.
    const std::int64_t seedId = std::int64_t{kSeedObjectBase} + area.Word(kPotSeedWord);
    const bool inRange = area.Word(kPotSeedWord) != 0 && seedId > 0 && seedId <= INT32_MAX;
    const GameObjDbStructEx* seed = inRange ? GameData().GetObj(static_cast<std::int32_t>(seedId)) : nullptr;
    if (!seed)
        return;
    const std::int32_t growth = area.Word(kPotGrowthWord);
    const std::uint8_t state = area.Byte(kPotStateByte);
    const char* stateKey = "SYS_TOOLTIP_PLANT_STATE_GROW";
    if ((state & 0x2) != 0)
        stateKey = "SYS_TOOLTIP_PLANT_STATE_DEAD";
    else if ((state & 0x1) != 0)
        stateKey = "SYS_TOOLTIP_PLANT_STATE_LOCK";
    else if (growth / 10000 > 1)
        stateKey = "SYS_TOOLTIP_PLANT_STATE_RIPE";
    std::string text(TooltipText("SYS_TOOLTIP_PLANT_INFO_FORMAT"));
    text = StringReplaceAll(text, "<seedname>", GetDisplayName(seed));
    text = StringReplaceInt(text, "<grow>", std::min(growth / 100, 100));
    text = StringReplaceInt(text, "<health>", area.Word(kPotHealthWord) / 100);
    text = StringReplaceAll(text, "<state>", TooltipText(stateKey));
    AddWhite(build.tooltip, text);
}

void AddQuestNeedLines(ItemTooltipBuild& build)
{
    RoleDataEx& player = TooltipPlayer();
    for (const QuestLogEntry& entry : player.Store().QuestLog) {
        const GameObjDbStructEx* quest = entry.QuestID != 0 ? GameData().GetObj(entry.QuestID) : nullptr;
        if (!IsQuestDetail(quest))
            continue;
        for (int i = 0; i < 10; ++i) {
            if (quest->QuestDetail.iRequest_ItemID[i] != build.record.GUID)
                continue;
            build.tooltip.AddLine(FormatText(TooltipText("SYS_TOOLTIP_QUEST_TEXT"), GetDisplayName(quest),
                                             player.GetItemCount(build.record.GUID),
                                             quest->QuestDetail.iRequest_ItemVal[i]),
                                  TooltipColor::kRed, false, 0);
            break;
        }
    }
}

void AddInherentLines(ItemTooltipBuild& build, float scale)
{
    if (!build.item) {
        AddRandomAbilityLines(build.tooltip, build.record);
        return;
    }
    for (int slot = 0; slot < 6; ++slot) {
        if (const GameObjDbStructEx* attribute = GameData().GetObj(build.item->GetInherentId(slot));
            IsAddPower(attribute))
            AddAbilityLines(build.tooltip, *attribute, GetDisplayName(attribute), scale);
    }
}

void AddMapLocationLine(ItemTooltipBuild& build)
{
    const InstanceArea area(*build.item);
    const std::int32_t zoneId = area.Word(kMapLocationZoneWord);
    const std::int32_t pointId = area.Word(kMapLocationPointWord);
    const GameObjDbStructEx* zone = GameData().GetObj(kZoneObjectBase + zoneId);
    if (!IsZone(zone))
        return;
    const auto& points = zone->Zone.Maps;
    if (std::none_of(std::begin(points), std::end(points),
                     [&](const ZoneMap& point) { return point.MapID == pointId; }))
        return;
    const WorldMapInfoStruct* row = GameData().GetWorldMapInfo(zoneId);
    if (row == nullptr)
        return;
    const WorldPoint world{std::string(row->WorldName.View()), area.Float(kMapLocationXWord),
                           area.Float(kMapLocationZWord)};
    // A place off the map is shown at the map's corner.
    MapPoint map{zoneId};
    if (!Func_TransformCoordinate_WorldToZone(world, map))
        map.horizontal = map.vertical = 0.0f;
    AddWhite(build.tooltip, FormatText("%s (%.1f, %.1f)", GetLocalZoneName(row->ZoneName.View()),
                                       map.horizontal * 100.0f, map.vertical * 100.0f));
}

void AddPlainItemLines(ItemTooltipBuild& build)
{
    const GameObjDbStructEx& record = build.record;
    const auto type = static_cast<std::int32_t>(record.Item.ItemType);
    AddRequirementLine(build.tooltip, build.item, record, build.colouring);
    if (const std::string_view text = TooltipText(FormatText("SYS_ITEMTYPE_%02d", type)); !text.empty())
        AddWhite(build.tooltip, text);
    AddPlantLines(build);
    AddPriceLine(build, true);

    switch (type) {
    case kTypeMapLocation:
        if (build.item)
            AddMapLocationLine(build);
        break;
    case kTypeLotteryTicket:
        if (build.item)
            AddLotteryLines(build);
        break;
    case kTypeFurniture: AddFurnitureLines(build); break;
    case kTypePacket:
    case kTypeEggList:
        if (build.item)
            AddContentLines(build, type == kTypeEggList);
        break;
    case kTypePetEgg:
        if (build.item)
            AddPetEggLines(build);
        break;
    default: break;
    }

    if (std::find(kTypesWithoutAttributes.begin(), kTypesWithoutAttributes.end(), type) ==
        kTypesWithoutAttributes.end())
        AddInherentLines(build, 1.0f);
    AddDescriptionLine(build.tooltip, record, TooltipColor::kDescription, false);
    if (IsFlowerPot(&record) && build.item)
        AddFlowerPotLine(build);
    if (build.item)
        AddQuestNeedLines(build);
}

void AddItemLines(ItemTooltipBuild& build)
{
    const GameObjDbStructEx& record = build.record;
    if (build.item)
        build.colouring = (build.item->GetFlagWord() & kFlagNoColouring) == 0;
    PrepareEquipmentSums(build);

    const UiColor nameColor =
        TooltipColorFromArgb(ObjectDataClass::GetItemQualityColor(GameData().GetItemQuality(&record, build.quality)));
    build.tooltip.AddLine(ItemName(build), nameColor, false, TitleTier(build));
    AddModeLines(build);
    AddCountLines(build);
    AddLifeTimeLine(build);

    switch (record.Item.ItemClass) {
    case ItemCategory::Item: AddPlainItemLines(build); break;
    case ItemCategory::Weapon: AddWeaponLines(build); break;
    case ItemCategory::Armor: AddArmorLines(build); break;
    case ItemCategory::Rune: AddRuneItemLines(build); break;
    case ItemCategory::Card: AddCardLines(build); break;
    default: break;
    }
}

} // namespace

std::string_view TooltipText(std::string_view key)
{
    const char* text = GameData().GetString(key);
    return text ? std::string_view(text) : std::string_view();
}

RoleDataEx& TooltipPlayer()
{
    return CNetGlobal::GetPlayerRole();
}

UiColor TooltipColorFromArgb(std::uint32_t argb)
{
    const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

UiColor TooltipSignColor(float value)
{
    return value < 0 ? TooltipColor::kRed : TooltipColor::kGreen;
}

bool IsReversedAttributeType(int type)
{
    return type == 23 || type == 51 || (type >= 68 && type <= 83) || type == 206 || type == 207 || type == 209;
}

float TooltipShownValue(int type, float value)
{
    return IsReversedAttributeType(type) ? -value : value;
}

void AttributeSum::Add(int type, float value)
{
    m_values[type] += value;
}

void AttributeSum::AddAbility(const AbilityBlock& block, float scale)
{
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        if (block.EqType[i] != 0)
            Add(block.EqType[i], static_cast<float>(block.EqTypeValue[i]) * scale);
    }
}

float AttributeSum::Take(int type)
{
    const auto found = m_values.find(type);
    if (found == m_values.end())
        return 0.0f;
    const float value = found->second;
    m_values.erase(found);
    return value;
}

float AttributeSum::Get(int type) const
{
    const auto found = m_values.find(type);
    return found == m_values.end() ? 0.0f : found->second;
}

void AttributeSum::Merge(const AttributeSum& other)
{
    for (const auto& [type, value] : other.m_values)
        m_values[type] += value;
}

void AddPriceLine(ItemTooltipBuild& build, bool checkSellable)
{
    const std::int64_t price = (std::int64_t{build.record.Cost} + 5) / 10;
    const bool sellable = (build.record.Mode & kModeSellable) != 0;
    if (checkSellable && !sellable) {
        AddWhite(build.tooltip, TooltipText("SYS_CANT_SELL"));
        return;
    }
    if (price > 0)
        AddWhite(build.tooltip, FormatText("%s%s", TooltipText("SYS_ITEM_COST"), GameData().GetMoneyText(price)));
}

void AddDescriptionLine(CUiTooltip& tooltip, const GameObjDbStructEx& record, const UiColor& color, bool wrap)
{
    if (record.ShortNote.IsEmpty())
        return;
    const std::string text = ExpandItemDescription(&record);
    if (!text.empty())
        tooltip.AddLine(text, color, wrap, 0);
}

bool BuildObjectTooltip(CUiTooltip* tooltip, ItemFieldStruct* item, const GameObjDbStructEx* record, bool colouring)
{
    if (!tooltip || !record)
        return false;
    if (IsEmpty(item))
        item = nullptr;
    const UiWeak<CUiTooltip> alive(tooltip);
    // Sized once, when all its lines are in.
    struct SizingHold {
        explicit SizingHold(CUiTooltip* held) : tooltip(held) { held->BeginSizing(); }
        ~SizingHold()
        {
            if (CUiTooltip* held = tooltip.Get())
                held->EndSizing();
        }
        UiWeak<CUiTooltip> tooltip;
    } hold(tooltip);
    if (IsItem(record)) {
        // While the crafting window previews a product, its instance gives the quality and rarity of the lines.
        const CUI_CraftFrame* craft = CUI_CraftFrame::GetInstance();
        const ItemFieldStruct* preview = craft ? craft->GetPreviewItem() : nullptr;
        ItemTooltipBuild build{*tooltip, item, preview ? preview : item, *record, colouring, {}, {}};
        AddItemLines(build);
    } else {
        AddRecordTooltipLines(*tooltip, *record);
    }
    if (!alive)
        return true;
    if (item && (FlagsOf(item) & kFlagOnePiece) == 0 && item->Count > 1)
        AddWhite(*tooltip, TooltipText("SYS_TOOLTIP_SEPARATE_TEXT"));
    if (tooltip->GetName() == CGameTooltip::kMainTooltipName) {
        if (CGameTooltip* window = CGameTooltip::GetInstance())
            window->SetRefresh(IsMagic(record));
    }
    return true;
}

void AddRequirementLine(CUiTooltip& tooltip, const ItemFieldStruct* item, const GameObjDbStructEx& record,
                        bool colouring)
{
    RoleDataEx& player = TooltipPlayer();
    std::vector<std::string> parts;
    if (record.LimitLv > 1) {
        const bool red = colouring && player.GetLevel() < record.LimitLv;
        parts.push_back(FormatText(red ? "|cffff2020%s %d|r" : "%s %d", TooltipText("SYS_LEVEL"), record.LimitLv));
    }
    if (record.LimitVoc != -1) {
        std::vector<std::string> classes;
        for (int bit = 0; bit < kClassBits; ++bit) {
            if ((record.LimitVoc >> bit & 1) != 0)
                classes.emplace_back(GameData().GetClassName(bit));
        }
        const std::int32_t job = player.Base().Job;
        const bool red = colouring && (job < 0 || job >= 32 || (record.LimitVoc >> job & 1) == 0);
        if (!classes.empty())
            parts.push_back(LightRedIf(red, Join(classes, ", ")));
    }
    std::int32_t sexMask = record.LimitSex;
    if (item && item->ImageObjID != 0) {
        if (const GameObjDbStructEx* image = GameData().GetObj(item->ImageObjID);
            image && image->LimitSex != 0 && image->LimitSex != -1)
            sexMask &= image->LimitSex & 0x3;
    }
    if (sexMask != 0 && sexMask != -1) {
        const std::int32_t sex = player.Base().Sex;
        const bool red = colouring && (sex < 0 || sex >= 32 || (sexMask >> sex & 1) == 0);
        if ((sexMask & 0x1) != 0)
            parts.push_back(LightRedIf(red, std::string(TooltipText("SYS_SEX_BOY"))));
        if ((sexMask & 0x2) != 0)
            parts.push_back(LightRedIf(red, std::string(TooltipText("SYS_SEX_GIRL"))));
    }
    // STR, STA, INT, MND, AGI; the player's values are the finals that wearing checks.
    const std::array<std::int32_t, 5> limits = {record.LimitStr, record.LimitSta, record.LimitInt, record.LimitMnd,
                                                record.LimitAgi};
    constexpr std::array<int, 5> kFinals = {460, 461, 463, 462, 464};
    for (std::size_t i = 0; i < limits.size(); ++i) {
        if (limits[i] <= 0)
            continue;
        const bool red = colouring && player.Attr().Values.F(kFinals[i]) < static_cast<float>(limits[i]);
        parts.push_back(LightRedIf(red, std::string(TooltipText(FormatText("SYS_ATTRIBUTE_%02d", i + 1)))));
    }
    if (parts.empty())
        return;
    AddWhite(tooltip, FormatText("%s %s", TooltipText("TOOLTIP_LIMIT_TEXT"), Join(parts, ", ")));
}

void AddBindLine(ItemFieldStruct* item, CUiTooltip& tooltip)
{
    if (IsEmpty(item))
        return;
    bool bound = false;
    bool bindsOnEquip = false;
    if (item->GetFlagWord() == kFlagsUnknown) {
        const GameObjDbStructEx* record = GameData().GetObj(item->ObjID);
        if (!record) {
            tooltip.AddLine(TooltipText("TOOLTIP_SOULBOUND_ALREADY"), TooltipColor::kGold, false, 0);
            return;
        }
        bound = (record->Mode & kModeBindsOnPickup) != 0;
        bindsOnEquip = IsEquipmentRecord(*record) && (record->Mode & kModeBindsOnEquip) != 0;
    } else {
        const std::uint32_t flags = item->GetFlagWord();
        if ((flags & kFlagLocked) != 0) {
            tooltip.AddLine(TooltipText("TOOLTIP_LOCKED_ITEM"), TooltipColor::kGold, false, 0);
            return;
        }
        bound = (flags & kFlagNotBound) == 0;
        bindsOnEquip = (flags & kFlagBindsOnEquip) != 0;
    }
    if (bound)
        tooltip.AddLine(TooltipText("TOOLTIP_SOULBOUND_ALREADY"), TooltipColor::kGold, false, 0);
    else if (bindsOnEquip)
        tooltip.AddLine(TooltipText("TOOLTIP_SOULBOUND_EQ"), TooltipColor::kGold, false, 0);
}

void AddAbilityLines(CUiTooltip& tooltip, const GameObjDbStructEx& attribute, std::string_view name, float scale)
{
    const AbilityBlock& block = attribute.AddPower.Ability;
    int count = 0;
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        if (block.EqType[i] != 0 && block.EqTypeValue[i] != 0)
            ++count;
    }
    bool first = true;
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        if (block.EqType[i] == 0 || block.EqTypeValue[i] == 0)
            continue;
        AddAttributeLine(tooltip, block.EqType[i], static_cast<float>(block.EqTypeValue[i]) * scale,
                         first ? name : std::string_view(), attribute.AddPower.IsBirthAbility != 0, count,
                         attribute.AddPower.Rarity);
        first = false;
    }
}

void AddAttributeLine(CUiTooltip& tooltip, int type, float value, std::string_view name, bool birth, int count,
                      int rarity)
{
    if (type == 0 || value == 0)
        return;
    value = TooltipShownValue(type, value);
    const std::string text = FormatWearEqTypeText(type, value);
    UiColor color = TooltipColor::kGreen;
    if (value < 0) {
        color = TooltipColor::kRed;
    } else if (rarity == 1) {
        color = TooltipColor::kGreen;
    } else if (rarity == 2) {
        color = TooltipColor::kYellow;
    } else if (rarity == 3) {
        color = kRarityOrange;
    } else if (rarity >= 4 && rarity <= 8) {
        color = kRarityPurple;
    } else if (birth) {
        color = count == 3 ? kRarityOrange : count == 4 ? kRarityPurple : TooltipColor::kYellow;
    }
    if (!name.empty())
        tooltip.AddDoubleLine(text, name, color, TooltipColor::kWhite);
    else
        tooltip.AddLine(text, color, false, 0);
}

void AddRandomAbilityLines(CUiTooltip& tooltip, const GameObjDbStructEx& record)
{
    const ItemBody& body = record.Item;
    int certain = 0;
    int present = 0;
    for (const DropAbilityEntry& entry : body.DropAbilities) {
        certain += entry.DropAbilityRate == kCertainRate ? 1 : 0;
        present += entry.DropAbility != 0 ? 1 : 0;
    }
    if (certain > body.SelectBaseAttrCount)
        AddWhite(tooltip, TooltipText("SYS_RANDOM_ABILITY_TEXT"));
    int shown = 0;
    for (const DropAbilityEntry& entry : body.DropAbilities) {
        if (entry.DropAbilityRate != kCertainRate)
            continue;
        if (const GameObjDbStructEx* attribute = GameData().GetObj(entry.DropAbility); IsAddPower(attribute)) {
            AddAbilityLines(tooltip, *attribute, GetDisplayName(attribute), 1.0f);
            ++shown;
        }
    }
    if (certain > shown)
        AddWhite(tooltip, TooltipText("SYS_APPEND_RANDOM_ABILITY"));
    else if (certain < body.SelectBaseAttrCount && present > 0)
        AddWhite(tooltip, TooltipText("SYS_APPEND_ABILITY_TEXT"));
}
