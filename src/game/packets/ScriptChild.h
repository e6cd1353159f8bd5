#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

/// The quest and NPC script module's child. What it offers every other module is the expansion of the bracketed
/// keywords in texts that come from the servers, and the watch over the objects that come into view. Main thread
/// only.
class CNetCli_Script_Child {
public:
    /// Stops an expansion whose texts keep bringing back tokens: so many sweeps at most.
    static constexpr int kMaxSweeps = 16;
    /// And no sweep starts on a text longer than this, nor does the colour table make one longer.
    static constexpr std::size_t kMaxTextSize = 65536;

    /// The text with its tokens expanded. Each flag counts only when it is 1: `colour` colours NPC, item and zone
    /// names, `link` makes NPC and item names hyperlinks, `singleSweep` stops after the first sweep.
    static std::string ReplaceSystemKeyword(std::string_view text, int colour = 0, int link = 0, int singleSweep = 0);

    /// Reads the keyword colours from the string table, once at start-up.
    static void LoadKeywordColours();

    /// Replaces every occurrence of each key by its text, keys in ascending order. A replaced text is not searched
    /// again, so a text that holds its own key ends; an empty key is skipped.
    static void ApplyKeywordColourTable(std::string& text, const std::map<std::string, std::string>& table);

    /// An object came into view: when its sprite exists, it gets a health bar over it, as far as the bars' settings
    /// show one.
    static void OnObjectAdded(std::int32_t gItemId);
    /// An object is leaving view: when its sprite still exists, it loses its health bar.
    static void OnObjectRemoved(std::int32_t gItemId);
};
