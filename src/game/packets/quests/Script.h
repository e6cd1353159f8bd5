#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/quests/ScriptPackets.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class CRoleSprite;
struct GameObjDbStructEx;

/// Quests and NPC scripts between the servers and the client: quest requests and results, kill counts, the NPC speak
/// dialogue, the script border, the scripted casting bar, held items, countdowns, sounds and plots, and on the world
/// side the marks over quest NPCs, the highlight of quest targets and the use of quest objects. It also expands the
/// bracketed keywords of every server text. Main thread only.
class CNetCli_Script : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; false when nothing was sent.
    static bool SL_AcceptQuest(std::int32_t npcGItemID, std::int32_t questId);
    /// `rewardChoice` counts from 0.
    static bool SL_CompleteQuest(std::int32_t npcGItemID, std::int32_t questId, std::int32_t rewardChoice);
    static bool SL_DeleteQuest(std::int32_t questSlot, std::int32_t questId);
    static bool SL_TouchPlot(std::int32_t GItemID);
    static bool SL_RangePlot(std::int32_t GItemID);
    static bool SL_ClickQuestObj(std::int32_t questSlot, std::int32_t questId, std::int32_t GItemID,
                                 std::int32_t objectId);
    static bool SL_SpeakToScriptNpc(std::int32_t npcGItemID);
    /// Once per shown speak frame: false, sending nothing, after the first answer until the next frame opens.
    static bool SL_ChoiceOption(std::int32_t option);
    static bool SL_NpcAttention(std::int32_t npcGItemID, std::int32_t timeMs);
    static bool SL_AcceptBorderQuest();
    static bool SL_CloseBorder();
    static bool SL_ContactPlot(std::int32_t GItemID);

    /// The options of the speak frame, filled by the dialogue and by the server dialogs.
    static SpeakOptionList& SpeakOptions();
    /// Whether the speak frame's answer went out since it opened.
    static bool IsAnswerSent();

    virtual void OnObjectAdded(std::int32_t GItemID) = 0;
    virtual void OnObjectRemoved(std::int32_t GItemID) = 0;
    virtual void SpeakToNpc(std::int32_t GItemID) = 0;
    virtual void UseQuestObject(std::int32_t GItemID) = 0;
    virtual void OnContactBegin(std::int32_t GItemID) = 0;
    virtual void OnContactEnd(std::int32_t GItemID) = 0;
    virtual void R_SpriteNotice(std::int32_t GItemID) = 0;
    virtual void R_SpeakDialog(ByteView packet) = 0;
    virtual void R_PlaySound(std::int32_t GItemID, std::string_view path, bool loop, std::int32_t key) = 0;
    virtual void R_Play3DSound(std::int32_t GItemID, std::string_view path, bool loop, std::int32_t key) = 0;
    virtual void R_PlayMusic(std::int32_t GItemID, std::string_view path, bool loop, std::int32_t key) = 0;
    virtual void R_StopSound(std::int32_t key) = 0;
    virtual void R_SetQuestState(std::int32_t questId, std::int32_t state) = 0;
    virtual void R_ClearScriptBorder() = 0;
    virtual void R_AddScriptBorderPage(std::string_view text) = 0;
    virtual void R_ShowScriptBorder(std::int32_t questId, std::string_view firstText, std::string_view secondText) = 0;
    virtual void OnQuestAcceptResult(std::int32_t questId, std::int32_t questSlot, std::int32_t result) = 0;
    virtual void OnQuestCompleteResult(std::int32_t npcGItemID, std::int32_t questSlot, std::int32_t questId,
                                       std::int32_t result) = 0;
    virtual void OnQuestDeleteResult(std::int32_t questSlot, std::int32_t questId, std::int32_t result) = 0;
    virtual void R_ClickQuestObjResult(std::int32_t result) = 0;
    virtual void OnQuestKillObjNotify(std::int32_t questSlot, std::int32_t questId, std::int32_t objectId) = 0;
    virtual void R_OpenSpeakFrame() = 0;
    virtual void R_CloseSpeakFrame() = 0;
    virtual void R_SetQuestDoneFlag(std::int32_t index, std::int32_t on) = 0;
    virtual void R_StartScriptCast(std::string_view text, std::int32_t durationMs, std::int32_t actionId,
                                   std::int32_t endActionId) = 0;
    virtual void R_EndScriptCast(std::int32_t result) = 0;
    virtual void R_DailyQuestReset(std::int32_t kind) = 0;
    virtual void R_HoldItem(std::int32_t itemId, std::int32_t unitGItemID) = 0;
    virtual void R_HoldItemAt(std::int32_t unitGItemID, std::int32_t itemId, std::string_view point) = 0;
    virtual void R_Countdown(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t mode,
                             std::string_view text) = 0;

    virtual ~CNetCli_Script() = default;
};

/// The module's one child, which the game main object and the windows call through GetInstance while it exists.
class CNetCli_Script_Child final : public CNetCli_Script {
public:
    /// Stops an expansion whose texts keep bringing back tokens: so many sweeps at most.
    static constexpr int kMaxSweeps = 16;
    /// And no sweep starts on a text longer than this, nor does the colour table make one longer.
    static constexpr std::size_t kMaxTextSize = 65536;
    /// Server texts are taken into a buffer of this size before they are expanded, so at most one less.
    static constexpr std::size_t kWorkBufferSize = 4096;
    static constexpr std::int32_t kDefaultOptionIcon = 56;
    static constexpr std::int32_t kNpcAttentionMs = 30000;
    static constexpr std::uint32_t kQuestMarkTickMs = 1000;
    static constexpr std::uint32_t kIdleTickMs = 1500;
    /// Interaction kinds of sprites.
    static constexpr std::int32_t kInteractNpc = 4;
    static constexpr std::int32_t kInteractQuestObject = 5;

    /// Makes the child, registers the packets and schedules the ticks; true.
    static bool Init();
    /// Null before Init and after the release.
    static CNetCli_Script_Child* GetInstance();

    /// The text with its tokens expanded. Each flag counts only when it is 1: `colour` colours NPC, item and zone
    /// names, `link` makes NPC and item names hyperlinks, `singleSweep` stops after the first sweep.
    static std::string ReplaceSystemKeyword(std::string_view text, int colour = 0, int link = 0, int singleSweep = 0);
    /// Reads the keyword colours from the string table.
    static void LoadKeywordColours();
    /// Replaces every occurrence of each key by its text, keys in ascending order. A replaced text is not searched
    /// again, so a text that holds its own key ends; an empty key is skipped.
    static void ApplyKeywordColourTable(std::string& text, const std::map<std::string, std::string>& table);
    /// 5 gives 0, 3 gives 1, 4 gives 2, any other kind 0.
    static int GetInteractionIndex(std::int32_t kind);

    /// Whether the quest's record names the object as one to kill, to use or to kill for an item. The quest-target
    /// list of an object is the quests whose records name it.
    static bool IsQuestTarget(const GameObjDbStructEx* quest, std::int32_t objectId);
    /// Whether the record is an NPC or quest NPC that a quest of the player's log names as a target.
    static bool IsQuestTargetObject(const GameObjDbStructEx* record);
    /// The log entry of the quest that using an object of this id serves, or -1.
    static int FindQuestObjectSlot(std::int32_t objectId);
    /// The head mark 0..8 that an NPC sprite would show now, and the highlight kind that goes with a mark.
    static std::int32_t ComputeQuestMark(CRoleSprite& sprite);
    static std::int32_t HighlightKindOfMark(std::int32_t mark);

    // Called by the game main object
    void OnObjectAdded(std::int32_t GItemID) override;
    void OnObjectRemoved(std::int32_t GItemID) override;
    void SpeakToNpc(std::int32_t GItemID) override;
    void UseQuestObject(std::int32_t GItemID) override;
    void OnContactBegin(std::int32_t GItemID) override;
    void OnContactEnd(std::int32_t GItemID) override;
    /// The object's touch data changed: its plot range decides whether the range watch keeps it.
    void UpdateQuestMark(CRoleSprite* sprite);
    /// The highlight of every sprite that the quest targets, after the quest joined or left the log.
    void RefreshQuestTargets(std::int32_t questId);
    /// Once a second: new objects, marks, display conditions, the range plot and the contact re-arm.
    void OnQuestMarkTick();

    // Handlers
    void R_SpriteNotice(std::int32_t GItemID) override;
    void R_SpeakDialog(ByteView packet) override;
    void R_PlaySound(std::int32_t GItemID, std::string_view path, bool loop, std::int32_t key) override;
    void R_Play3DSound(std::int32_t GItemID, std::string_view path, bool loop, std::int32_t key) override;
    void R_PlayMusic(std::int32_t GItemID, std::string_view path, bool loop, std::int32_t key) override;
    void R_StopSound(std::int32_t key) override;
    void R_SetQuestState(std::int32_t questId, std::int32_t state) override;
    void R_ClearScriptBorder() override;
    void R_AddScriptBorderPage(std::string_view text) override;
    void R_ShowScriptBorder(std::int32_t questId, std::string_view firstText, std::string_view secondText) override;
    void OnQuestAcceptResult(std::int32_t questId, std::int32_t questSlot, std::int32_t result) override;
    void OnQuestCompleteResult(std::int32_t npcGItemID, std::int32_t questSlot, std::int32_t questId,
                               std::int32_t result) override;
    void OnQuestDeleteResult(std::int32_t questSlot, std::int32_t questId, std::int32_t result) override;
    void R_ClickQuestObjResult(std::int32_t result) override;
    void OnQuestKillObjNotify(std::int32_t questSlot, std::int32_t questId, std::int32_t objectId) override;
    void R_OpenSpeakFrame() override;
    void R_CloseSpeakFrame() override;
    void R_SetQuestDoneFlag(std::int32_t index, std::int32_t on) override;
    void R_StartScriptCast(std::string_view text, std::int32_t durationMs, std::int32_t actionId,
                           std::int32_t endActionId) override;
    void R_EndScriptCast(std::int32_t result) override;
    void R_DailyQuestReset(std::int32_t kind) override;
    void R_HoldItem(std::int32_t itemId, std::int32_t unitGItemID) override;
    void R_HoldItemAt(std::int32_t unitGItemID, std::int32_t itemId, std::string_view point) override;
    void R_Countdown(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t mode,
                     std::string_view text) override;

    /// The text of the NPC dialogue being shown.
    const std::string& GetSpeakText() const { return m_speakText; }
    void SetSpeakText(std::string_view text) { m_speakText = text; }
    /// The GItemID of the quest object being used, 0 for none.
    std::int32_t GetRememberedQuestObject() const { return m_questObject; }
    /// The player left the world: no answer comes for a quest object any more.
    void OnLeaveWorld() { m_questObject = 0; }

private:
    friend class CNetCli_Script;
    CNetCli_Script_Child() = default;

    std::string m_speakText;
    std::int32_t m_questObject = 0;
};
