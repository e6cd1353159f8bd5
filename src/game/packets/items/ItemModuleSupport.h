#pragma once

// What the item and equipment modules share: their state, the texts they build for items, interface sounds and the
// effects shown on the player. Main thread only.

#include "game/packets/items/Item.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct GameObjDbStructEx;

namespace item_packets {

/// The state of the item module; the child holds none.
struct ItemModuleState {
    /// More entries than any account bag shows; further list packets append nothing.
    static constexpr std::size_t kMaxAccountBagEntries = 400;

    /// More uses of an item on an item than wait for their answers at once.
    static constexpr std::size_t kMaxAwaitedUses = 8;

    struct UseOnItem {
        ItemFieldStruct usingItem{};
        ItemFieldStruct targetItem{};
    };
    /// The uses of an item on an item that were sent and wait for their answers, oldest first: the server answers
    /// them in order, so each answer names the items of its own request.
    std::deque<UseOnItem> awaitedUses;

    std::vector<NetCli_Item::AccountBagEntry> accountBag;
    std::int32_t accountBagObjectId = 0;
    std::int32_t accountBagItemCount = 0;
    /// The bag position locked for each entry that is being taken out, by entry id.
    std::map<std::int32_t, std::int32_t> accountBagTakeOuts;
};

ItemModuleState& State();

/// The item as a record goes to the server: a lock word of -1 travels as 0.
ItemFieldStruct SentItem(const ItemFieldStruct& item);

/// The item's chat link, else its coloured name; empty for an unknown object.
std::string ItemLinkText(const ItemFieldStruct& item);

void PlayInterfaceSound(const char* name);

/// Shows the effect model that the localised text of `effectKey` names on the player, at an attach point.
void PlayPlayerEffect(const char* effectKey, std::int32_t attachPoint);

/// The localised format of `key` with one text argument, through the checked formatter.
std::string FormatKey(std::string_view key, std::string_view argument);

/// A warning in the middle of the screen; nothing without the game main object.
void Warning(const std::string& text);

} // namespace item_packets
