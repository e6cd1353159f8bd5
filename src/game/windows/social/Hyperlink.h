#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct GameObjDbStructEx;
struct ItemFieldStruct;

// Links in interface text: "|H" type ":" data "|h" display "|h". Item, skill and quest links show a colour span
// "|cAARRGGBB[name]|r". An item link carries the whole item with a check word at its end, so a link typed or changed
// by hand is refused; the known-item registry lets windows refuse to link an item that was changed on this machine.
// Main thread only.

/// The three parts of a link. False for text of 1024 bytes or more or without all of its marks. A display that holds
/// "[" and a later "]" is cut to what lies between them.
bool ParseHyperlink(std::string_view link, std::string& type, std::string& data, std::string& display);

/// An item link of one word (the kind alone: `item` is null) or of twelve (`item` is a shared buffer that the next
/// parse overwrites, with a count of 1). False for other links, a wrong check word or an unknown object.
bool ParseItemLink(std::string_view link, const ItemFieldStruct*& item, const GameObjDbStructEx*& record);

/// False, and `text` empty, for an empty item, an unknown object, or an item that is not known while `requireKnown`.
/// A count-0 item is cleared first, in place.
bool BuildItemLink(ItemFieldStruct* item, std::string& text, bool requireKnown);
bool BuildItemIdLink(std::int32_t objectId, std::string& text);
/// A level of 1 or more is shown after the name.
bool BuildSkillLink(std::int32_t skillId, std::int32_t level, std::string& text);
bool BuildQuestLink(std::int32_t questId, std::string& text);
/// A name that begins with the byte 1 is no player: it is only put in brackets, without that byte.
bool BuildPlayerLink(const char* name, std::string& text);

/// The check word of an item link's first eleven words.
std::uint32_t HyperlinkCheckWord(const std::uint32_t (&words)[11]);

/// Remembers the item as the server sent it. An item without serial words gets one made from its contents, written
/// into the caller's record. A count-0 item is cleared first, in place.
void RegisterKnownItem(ItemFieldStruct* item);
/// Whether the item is registered as it is now.
bool IsKnownItem(ItemFieldStruct* item);

/// A place of the teleport book: whether it holds one, its zone and world position.
struct MapPositionRecord {
    bool valid = false;
    std::int32_t zoneId = 0;
    float x = 0.0f;
    float z = 0.0f;
};

/// "name(x,y)", the position in percent of the zone's map with one decimal. False, and nothing written, for a missing
/// or empty record or a map that is not known.
bool FormatMapPosition(const MapPositionRecord* record, std::string& text);
/// 0 for exactly "OSTMERE", else -1.
std::int32_t MatchOstmereZoneName(std::string_view upperCaseName);
