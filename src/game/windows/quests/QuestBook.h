#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The quest log: the player's logged quests as an ordered list for the scripts, the set of quests the player tracks
/// on screen (kept per account in "QuestTrack.bsd" and per character in client data 6), and the one place that asks
/// the interface's Lua code whether a named condition holds. Main thread only.
class CUI_QuestBook : public CInterfaceBase {
public:
    static constexpr std::int32_t kFirstQuestId = 420000;
    static constexpr std::int32_t kLastQuestId = 489999;
    /// The client data type key of the tracked set.
    static constexpr std::uint32_t kTrackClientDataType = 6;
    /// Seconds after a change of the tracked set before it goes to the server.
    static constexpr float kTrackSaveDelay = 30.0f;

    explicit CUI_QuestBook(InterfaceManager* manager);
    ~CUI_QuestBook() override;

    /// Null while there is none.
    static CUI_QuestBook* GetInstance();

    void RegisterFunctions() override;
    void SaveLocalSettings() override;
    void LoadLocalSettings() override;
    void OnLeaveWorld() override;
    void SaveClientData() override;
    void LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data) override;

    /// Calls the Lua global of that name with no arguments: a boolean is itself, a number is true when non-zero, a
    /// string when its leading integer is; anything else, a missing global or a failed call is false.
    virtual bool CheckScriptCondition(std::string_view name);
    /// The same call; a string result gives one character, code 1 or 0 by its leading integer; else empty.
    virtual std::string GetScriptFlagText(std::string_view name);
    /// The quest at a 0-based position of the display list; -1 outside it.
    virtual std::int32_t GetQuestIdByIndex(std::int32_t index) const;
    /// Drops the quest from the tracked set, raising nothing.
    virtual void UntrackQuest(std::int32_t questId);

    /// Refills the display list from the quest log and answers its length.
    std::int32_t RebuildDisplayList();
    const std::vector<std::int32_t>& GetDisplayList() const { return m_displayList; }
    /// The 0-based position of the quest in the display list; -1 when it is not listed.
    std::int32_t FindDisplayIndex(std::int32_t questId) const;
    bool IsListed(std::int32_t questId) const { return FindDisplayIndex(questId) >= 0; }

    bool IsTracked(std::int32_t questId) const { return m_tracked.contains(questId); }
    const std::set<std::int32_t>& GetTrackedQuests() const { return m_tracked; }
    /// Tracks an untracked quest or untracks a tracked one, schedules the save and raises "RESET_QUESTTRACK".
    /// True when the quest is tracked afterwards.
    bool ToggleTrack(std::int32_t questId);
    /// Untracks a tracked quest, schedules the save and raises "RESET_QUESTTRACK"; false when it was not tracked.
    bool RemoveTrackAndNotify(std::int32_t questId);
    /// The tracked set as the file and the client data store it: a 32-bit count and the ids in ascending order.
    std::vector<std::uint8_t> PackTrackedQuests() const;
    /// Adds each listed id that stands in the quest log; the count is held to what the bytes hold.
    void AddTrackedQuests(std::span<const std::uint8_t> bytes);

private:
    std::vector<std::int32_t> m_displayList;
    std::set<std::int32_t> m_tracked;
};
