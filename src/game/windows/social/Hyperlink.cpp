#include "game/windows/social/Hyperlink.h"

#include "engine/core/Numeric.h"
#include "game/windows/map/MapCoordinates.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/ItemQueries.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/text/Unicode.h"
#include "util/Format.h"

#include <array>
#include <cstring>
#include <map>

namespace {

constexpr std::size_t kLinkLimit = 1024;
constexpr std::size_t kNameLimit = 127;
constexpr std::size_t kItemWords = 12;
constexpr std::uint32_t kSkillColor = 0xFF8080FF;
constexpr std::uint32_t kQuestColor = 0xFFA0A020;
constexpr std::string_view kItemPrefix = "|Hitem:";
constexpr std::int32_t kZoneObjectBase = 750000;
constexpr std::int32_t kMapsPerZone = 1000;

using Words = std::array<std::uint32_t, kItemWords>;

/// The registry of item instances as the server sent them: key from the serial words, value a fingerprint.
std::map<std::int64_t, std::uint32_t>& KnownItems()
{
    static std::map<std::int64_t, std::uint32_t> items;
    return items;
}

ItemFieldStruct& ParsedItem()
{
    static ItemFieldStruct item{};
    return item;
}

// The record's bytes at fixed offsets, as the link's table lays them out.

std::uint32_t WordAt(const ItemFieldStruct& item, std::size_t offset)
{
    std::uint32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(&item) + offset, sizeof word);
    return word;
}

std::uint8_t ByteAt(const ItemFieldStruct& item, std::size_t offset)
{
    return reinterpret_cast<const std::uint8_t*>(&item)[offset];
}

void SetWordAt(ItemFieldStruct& item, std::size_t offset, std::uint32_t word)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(&item) + offset, &word, sizeof word);
}

void SetByteAt(ItemFieldStruct& item, std::size_t offset, std::uint8_t value)
{
    reinterpret_cast<std::uint8_t*>(&item)[offset] = value;
}

/// FNV-1a over the bytes of the words: every bit of every word reaches the result.
std::uint32_t Mix(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t hash = 0x811C9DC5u;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

/// Word by word, as every item that a packet brings is registered: it only has to be the same at registration and at
/// checking, and each bit of each word still reaches the result.
std::uint32_t Fingerprint(const ItemFieldStruct& item)
{
    std::uint32_t words[sizeof(ItemFieldStruct) / sizeof(std::uint32_t)];
    std::memcpy(words, &item, sizeof words);
    std::uint32_t hash = 0x811C9DC5u;
    for (const std::uint32_t word : words) {
        hash = (hash ^ word) * 16777619u;
        hash ^= hash >> 15;
    }
    return hash;
}

std::int64_t ItemKey(const ItemFieldStruct& item)
{
    return static_cast<std::int64_t>(item.Serial1) * 4294967296LL + item.Serial2;
}

/// The object id of an ability or rune slot's value, as the link carries it: 0 stays 0.
std::uint32_t SlotId(std::int16_t value)
{
    return value == 0 ? 0u : static_cast<std::uint32_t>(kAbilityIdBase + value);
}

/// The slot value back from an object id of the link, or from its low 16 bits.
std::int16_t SlotValue(std::uint32_t id)
{
    if (id == 0)
        return 0;
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>((id - static_cast<std::uint32_t>(kAbilityIdBase)) & 0xFFFFu));
}

bool IsEquipment(const GameObjDbStructEx* record)
{
    return IsWeapon(record) || IsArmor(record);
}

ItemKind PlainKind(const GameObjDbStructEx* record)
{
    return IsPlainItem(record) ? record->Item.ItemType : static_cast<ItemKind>(-1);
}

void FillWords(const ItemFieldStruct& item, const GameObjDbStructEx* record, Words& words)
{
    words.fill(0);
    words[0] = static_cast<std::uint32_t>(item.ObjID);
    words[1] = WordAt(item, 64);
    if (IsEquipment(record)) {
        words[2] = ByteAt(item, 21) | ByteAt(item, 22) << 8 | ByteAt(item, 23) << 16;
        for (int pair = 0; pair < 3; ++pair) {
            const std::uint32_t low = SlotId(item.Inherent[pair * 2]) & 0xFFFFu;
            const std::uint32_t high = SlotId(item.Inherent[pair * 2 + 1]) & 0xFFFFu;
            words[3 + pair] = low | high << 16;
        }
        for (int rune = 0; rune < 4; ++rune)
            words[6 + rune] = SlotId(item.Rune[rune]);
        words[10] = WordAt(item, 24);
        return;
    }
    if (!IsPlainItem(record))
        return;
    switch (PlainKind(record)) {
    case ItemKind::MapLocation:
        words[2] = WordAt(item, 32);
        words[3] = WordAt(item, 36);
        words[4] = WordAt(item, 44);
        words[5] = WordAt(item, 48);
        break;
    case ItemKind::LotteryTicket:
        words[2] = WordAt(item, 32);
        words[3] = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(ByteAt(item, 36))));
        words[4] = WordAt(item, 37);
        words[5] = WordAt(item, 41);
        words[6] = WordAt(item, 45);
        words[7] = WordAt(item, 49);
        words[8] = WordAt(item, 53);
        break;
    case ItemKind::DyeableMount:
        words[2] = WordAt(item, 32);
        words[3] = WordAt(item, 36);
        words[4] = WordAt(item, 40);
        words[5] = WordAt(item, 44);
        break;
    default:
        words[2] = WordAt(item, 12);
        for (std::size_t i = 0; i < 8; ++i)
            words[3 + i] = WordAt(item, 32 + 4 * i);
        break;
    }
}

void ReadWords(const Words& words, const GameObjDbStructEx* record, ItemFieldStruct& item)
{
    if (IsEquipment(record)) {
        SetByteAt(item, 21, static_cast<std::uint8_t>(words[2]));
        SetByteAt(item, 22, static_cast<std::uint8_t>(words[2] >> 8));
        SetByteAt(item, 23, static_cast<std::uint8_t>(words[2] >> 16));
        for (int pair = 0; pair < 3; ++pair) {
            item.Inherent[pair * 2] = SlotValue(words[3 + pair] & 0xFFFFu);
            item.Inherent[pair * 2 + 1] = SlotValue(words[3 + pair] >> 16);
        }
        for (int rune = 0; rune < 4; ++rune)
            item.Rune[rune] = SlotValue(words[6 + rune]);
        SetWordAt(item, 24, words[10]);
        return;
    }
    if (!IsPlainItem(record))
        return;
    switch (PlainKind(record)) {
    case ItemKind::MapLocation:
        SetWordAt(item, 32, words[2]);
        SetWordAt(item, 36, words[3]);
        SetWordAt(item, 44, words[4]);
        SetWordAt(item, 48, words[5]);
        SetWordAt(item, 40, 0);
        break;
    case ItemKind::LotteryTicket:
        SetWordAt(item, 32, words[2]);
        SetByteAt(item, 36, static_cast<std::uint8_t>(words[3]));
        SetWordAt(item, 37, words[4]);
        SetWordAt(item, 41, words[5]);
        SetWordAt(item, 45, words[6]);
        SetWordAt(item, 49, words[7]);
        SetWordAt(item, 53, words[8]);
        break;
    case ItemKind::DyeableMount:
        SetWordAt(item, 32, words[2]);
        SetWordAt(item, 36, words[3]);
        SetWordAt(item, 40, words[4]);
        SetWordAt(item, 44, words[5]);
        break;
    default:
        SetWordAt(item, 12, words[2]);
        for (std::size_t i = 0; i < 8; ++i)
            SetWordAt(item, 32 + 4 * i, words[3 + i]);
        break;
    }
}

std::uint32_t CheckOf(const Words& words)
{
    std::uint32_t first[11];
    std::copy_n(words.begin(), 11, first);
    return HyperlinkCheckWord(first);
}

/// Hexadecimal words after the item prefix, separated by blanks; stops at the first thing that is not one. False for
/// a word that does not fit 32 bits.
bool ReadHexWords(std::string_view text, Words& words, std::size_t& count)
{
    count = 0;
    std::size_t position = 0;
    while (count < kItemWords) {
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t'))
            ++position;
        std::uint64_t value = 0;
        std::size_t digits = 0;
        while (position < text.size()) {
            const char c = text[position];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                break;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            if (value > 0xFFFFFFFFull)
                return false;
            ++digits;
            ++position;
        }
        if (digits == 0)
            break;
        words[count++] = static_cast<std::uint32_t>(value);
    }
    return true;
}

std::string LinkName(const GameObjDbStructEx* record, const ItemFieldStruct* item)
{
    std::string name;
    if (item != nullptr) {
        char buffer[kNameLimit + 1] = {};
        if (GetItemName(item, buffer, sizeof buffer))
            name = buffer;
    }
    if (name.empty())
        name = GetDisplayName(record);
    return std::string(platform::Utf8Prefix(name, kNameLimit));
}

std::string_view OrEmpty(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

} // namespace

std::uint32_t HyperlinkCheckWord(const std::uint32_t (&words)[11])
{
    std::uint8_t bytes[sizeof words];
    std::memcpy(bytes, words, sizeof words);
    const std::uint32_t hash = Mix(bytes, sizeof bytes);
    return (hash ^ hash >> 16) & 0xFFFFu;
}

bool ParseHyperlink(std::string_view link, std::string& type, std::string& data, std::string& display)
{
    if (link.size() >= kLinkLimit)
        return false;
    const std::size_t start = link.find("|H");
    if (start == std::string_view::npos)
        return false;
    const std::size_t colon = link.find(':', start + 2);
    if (colon == std::string_view::npos)
        return false;
    const std::size_t dataEnd = link.find("|h", colon + 1);
    if (dataEnd == std::string_view::npos)
        return false;
    const std::size_t displayEnd = link.find("|h", dataEnd + 2);
    if (displayEnd == std::string_view::npos)
        return false;

    std::string_view shown = link.substr(dataEnd + 2, displayEnd - dataEnd - 2);
    if (const std::size_t open = shown.find('['); open != std::string_view::npos) {
        if (const std::size_t close = shown.find(']', open + 1); close != std::string_view::npos)
            shown = shown.substr(open + 1, close - open - 1);
    }
    type = link.substr(start + 2, colon - start - 2);
    data = link.substr(colon + 1, dataEnd - colon - 1);
    display = shown;
    return true;
}

bool ParseItemLink(std::string_view link, const ItemFieldStruct*& item, const GameObjDbStructEx*& record)
{
    item = nullptr;
    record = nullptr;
    if (!link.starts_with(kItemPrefix))
        return false;
    Words words{};
    std::size_t count = 0;
    if (!ReadHexWords(link.substr(kItemPrefix.size()), words, count))
        return false;
    if (count == 1) {
        record = GameData().GetObj(static_cast<std::int32_t>(words[0]));
        return record != nullptr;
    }
    if (count != kItemWords || CheckOf(words) != words[11])
        return false;

    ItemFieldStruct& parsed = ParsedItem();
    parsed = {};
    parsed.ObjID = static_cast<std::int32_t>(words[0]);
    SetWordAt(parsed, 64, words[1]);
    const GameObjDbStructEx* found = GameData().GetObj(parsed.ObjID);
    if (found == nullptr)
        return false;
    ReadWords(words, found, parsed);
    parsed.Count = 1;
    item = &parsed;
    record = found;
    return true;
}

bool BuildItemLink(ItemFieldStruct* item, std::string& text, bool requireKnown)
{
    text.clear();
    if (item == nullptr || ItemFieldIsEmpty(*item))
        return false;
    if (requireKnown && !IsKnownItem(item))
        return false;
    const GameObjDbStructEx* record = GameData().GetObj(item->ObjID);
    if (record == nullptr)
        return false;

    Words words{};
    FillWords(*item, record, words);
    words[11] = CheckOf(words);

    const std::uint32_t color = ObjectDataClass::GetItemQualityColor(GameData().GetItemQuality(record, item));
    text = std::string(kItemPrefix) +
           FormatText("%x %x %x %x %x %x %x %x %x %x %x %x", words[0], words[1], words[2], words[3], words[4], words[5],
                      words[6], words[7], words[8], words[9], words[10], words[11]) +
           FormatText("|h|c%08x[%s]|r|h", color, LinkName(record, item));
    return true;
}

bool BuildItemIdLink(std::int32_t objectId, std::string& text)
{
    text.clear();
    const GameObjDbStructEx* record = GameData().GetObj(objectId);
    if (record == nullptr)
        return false;
    const std::uint32_t color = ObjectDataClass::GetItemQualityColor(GameData().GetItemQuality(record, nullptr));
    text = FormatText("|Hitem:%x|h|c%08x[%s]|r|h", objectId, color, LinkName(record, nullptr));
    return true;
}

bool BuildSkillLink(std::int32_t skillId, std::int32_t level, std::string& text)
{
    text.clear();
    const GameObjDbStructEx* record = GameData().GetObj(skillId);
    if (record == nullptr)
        return false;
    const std::string name = LinkName(record, nullptr);
    text = level >= 1 ? FormatText("|Hskill:%d %d|h|c%08x[%s+%d]|r|h", skillId, level, kSkillColor, name, level)
                      : FormatText("|Hskill:%d %d|h|c%08x[%s]|r|h", skillId, level, kSkillColor, name);
    return true;
}

bool BuildQuestLink(std::int32_t questId, std::string& text)
{
    text.clear();
    const GameObjDbStructEx* record = GameData().GetObj(questId);
    if (record == nullptr)
        return false;
    text = FormatText("|Hquest:%x|h|c%08x[%s]|r|h", questId, kQuestColor, LinkName(record, nullptr));
    return true;
}

bool BuildPlayerLink(const char* name, std::string& text)
{
    text.clear();
    const std::string_view shown = OrEmpty(name);
    if (shown.empty())
        return false;
    if (shown.front() == '\x01')
        text = FormatText("[%s]", shown.substr(1));
    else
        text = FormatText("|Hplayer:%s|h[%s]|h", shown, shown);
    return true;
}

void RegisterKnownItem(ItemFieldStruct* item)
{
    if (item == nullptr || ItemFieldIsEmpty(*item))
        return;
    std::uint32_t fingerprint = Fingerprint(*item);
    if (item->Serial1 == 0 && item->Serial2 == 0) {
        if (fingerprint == 0)
            return;
        item->Serial1 = static_cast<std::int32_t>(fingerprint);
        fingerprint = Fingerprint(*item);
    }
    KnownItems()[ItemKey(*item)] = fingerprint;
}

bool IsKnownItem(ItemFieldStruct* item)
{
    if (item == nullptr || ItemFieldIsEmpty(*item))
        return false;
    const auto& items = KnownItems();
    const auto found = items.find(ItemKey(*item));
    return found != items.end() && found->second == Fingerprint(*item);
}

bool FormatMapPosition(const MapPositionRecord* record, std::string& text)
{
    if (record == nullptr || !record->valid)
        return false;
    const std::int32_t mapId = record->zoneId % kMapsPerZone;
    const GameObjDbStructEx* zone = GameData().GetObj(kZoneObjectBase + mapId);
    if (zone == nullptr || GameData().GetWorldMapInfo(mapId) == nullptr)
        return false;
    const WorldMapInfoStruct* row = GameData().GetWorldMapInfo(mapId);
    // The position is whole world units in the zone's own world.
    const WorldPoint world{std::string(row->WorldName.View()), static_cast<float>(FloatToInt(record->x)),
                           static_cast<float>(FloatToInt(record->z))};
    MapPoint map{mapId};
    if (!Func_TransformCoordinate_WorldToZone(world, map))
        return false;
    std::string name = Func_GetLocalMapName(mapId);
    if (name.empty())
        name = GetDisplayName(zone);
    text = FormatText("%s(%3.1f,%3.1f)", name, map.horizontal * 100.0f, map.vertical * 100.0f);
    return true;
}

std::int32_t MatchOstmereZoneName(std::string_view upperCaseName)
{
    return upperCaseName == "OSTMERE" ? 0 : -1;
}
