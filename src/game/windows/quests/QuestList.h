#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// The dialogue with an NPC that has no server script: its greeting and its quests in three lists (offered, in
/// progress, ready to turn in), beside the speak options that the script module keeps. It closes the dialogue when
/// the player walks away. Main thread only.
class CUI_QuestList : public CInterfaceBase {
public:
    enum List : std::int32_t { kOffered = 1, kInProgress = 2, kCompletable = 3 };
    /// Beyond the NPC's interaction distance by more than this, the dialogue closes.
    static constexpr float kExtraDistance = 5.0f;

    explicit CUI_QuestList(InterfaceManager* manager);
    ~CUI_QuestList() override;

    /// Null while there is none.
    static CUI_QuestList* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// Builds the dialogue of the NPC with that object id; an NPC without sprite or record changes nothing.
    virtual void ShowSpeakList(std::int32_t npcObjectId);
    /// The object id of the NPC being spoken to; 0 for none.
    virtual std::int32_t GetSpeakNpcId() const { return m_npcObjectId; }
    /// Empties the three lists and forgets the NPC.
    virtual void Clear();

    /// Null outside 1..3.
    const std::vector<std::int32_t>* GetList(std::int32_t list) const;
    /// How many quests the three lists hold together.
    std::size_t CountQuests() const;

private:
    void AddQuest(std::int32_t list, std::int32_t questId);

    std::int32_t m_npcObjectId = 0;
    std::array<std::vector<std::int32_t>, 3> m_lists;
    std::string m_text;
};
