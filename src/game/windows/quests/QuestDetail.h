#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct GameObjDbStructEx;

/// What a quest pays, worked out from its level's base amounts and its percentages.
struct QuestRewardInfo {
    std::int32_t level = 0;
    std::int32_t experience = 0;
    std::int32_t tp = 0;
    std::int32_t money = 0;
};

/// One item line of the quest detail: an item asked for, one to choose from or one given.
struct QuestItemEntry {
    std::int32_t objectId = 0;
    std::int32_t count = 0;
    std::string name;
    /// Empty when the item's image has no record.
    std::string icon;
};

/// One request line of a quest as the scripts see it.
struct QuestRequestLine {
    std::string text;
    bool complete = false;
};

/// Shows one quest in full, from the quest log or from an NPC: its texts, request lines, rewards and the buttons that
/// accept, complete or abandon it. It owns the colour keyword table of every quest, speak and book text, and tells the
/// player of quest progress when items come into the bag. Main thread only.
class CUI_QuestDetail : public CInterfaceBase {
public:
    enum Status : std::int32_t { kNotTaken = 0, kInProgress = 1, kCompletable = 2 };
    enum ItemList : std::int32_t { kRequestedItems = 1, kChoiceItems = 2, kRewardItems = 3 };
    /// The chosen reward when the quest has no choice rewards; 0 means a choice is needed and none is made.
    static constexpr std::int32_t kNoChoice = -1;
    /// The choice sent with a completion when the quest has no choice rewards.
    static constexpr std::int32_t kNoChoiceSent = -2;
    /// Seconds of play-time quota that accepting or completing a quest needs.
    static constexpr std::int32_t kPlayTimeNeeded = 7200;

    explicit CUI_QuestDetail(InterfaceManager* manager);
    ~CUI_QuestDetail() override;

    /// Null while there is none.
    static CUI_QuestDetail* GetInstance();

    void RegisterFunctions() override;

    /// Fills the window with the quest and raises "SHOW_QUESTDETAIL_FROM_BOOK" (arg1 = index + 1) or
    /// "SHOW_QUESTDETAIL_FROM_NPC". A quest without a record changes nothing.
    virtual void ShowQuestDetail(bool fromBook, std::int32_t index, std::int32_t questId);
    /// Kill lines and item lines of the quest; 0 without a record.
    virtual std::int32_t CountRequestLines(std::int32_t questId);
    /// Items came into the bag: tells the player which quests they count for.
    virtual void OnQuestItem(std::int32_t itemId, std::int32_t gainedCount);
    /// The script module's keyword expansion with names coloured, one sweep, hyperlinks when asked.
    virtual std::string ExpandKeywords(std::string_view text, bool hyperlinks);
    /// Runs the Lua global "LuaInit_RegColor" when it exists, which registers the colour keywords.
    virtual void RunColorInitScript();
    /// The text that the named Lua function makes of an item request line; empty unless it returns a string.
    virtual std::string CallRequestScript(std::string_view functionName, std::int32_t questId, std::int32_t itemId,
                                          std::int32_t have, std::int32_t required, bool complete);

    /// Request line n (1-based) of the quest; false when there is no such line or the quest no record.
    bool GetRequestLine(std::int32_t questId, std::int32_t n, QuestRequestLine& line);

    /// The single-button action: abandon from the book, complete or accept from an NPC. False when nothing was sent.
    bool ProcessQuest();
    /// Abandons the shown quest when it is logged and drops it from the tracked set.
    bool DeleteQuest();
    bool AcceptQuest();
    bool CompleteQuest();
    /// 1..choices picks that entry; picking the chosen one again clears the choice; other values change nothing.
    void SetChoiceItem(std::int32_t n);

    const std::map<std::string, std::string>& GetColorKeyWords() const { return m_colorKeyWords; }
    void RegisterColorKeyWord(std::string keyword, std::string replacement);

    /// Null outside list 1..3.
    const std::vector<QuestItemEntry>* GetItemList(std::int32_t list) const;
    /// Entry n (0-based) of list 1..3; null outside.
    const QuestItemEntry* GetItem(std::int32_t list, std::int32_t n) const;
    bool IsFromBook() const { return m_fromBook; }
    std::int32_t GetStatus() const { return m_status; }
    std::int32_t GetQuestId() const { return m_questId; }
    std::int32_t GetGiverNpc() const { return m_giverNpc; }
    std::int32_t GetTurnInNpc() const { return m_turnInNpc; }
    std::int32_t GetChosenReward() const { return m_chosen; }
    const QuestRewardInfo& GetReward() const { return m_reward; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDescription() const { return m_description; }
    const std::string& GetDetail() const { return m_detail; }

private:
    bool m_fromBook = false;
    std::int32_t m_status = kNotTaken;
    std::int32_t m_questId = 0;
    std::int32_t m_giverNpc = -1;
    std::int32_t m_turnInNpc = -1;
    std::int32_t m_chosen = kNoChoice;
    std::string m_name;
    std::string m_description;
    std::string m_detail;
    QuestRewardInfo m_reward;
    std::array<std::vector<QuestItemEntry>, 3> m_items;
    std::map<std::string, std::string> m_colorKeyWords;
};
