#pragma once

// Records of the quest and NPC script module: quest requests and their results, kill counts, quest states, quest
// objects, the NPC speak dialogue, the script border, the scripted casting bar, held items, countdowns, sounds and
// the touch, range and contact plots. Little-endian, fixed layout, the packet id first; every size includes the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"

#include <cstddef>
#include <cstdint>

// ---- quests

/// Takes the quest that the NPC offers.
struct PG_Script_CtoL_AcceptQuest {
    GAME_PACKET_ID(550);
    std::int32_t npcGItemID;
    std::int32_t questId;
};
static_assert(sizeof(PG_Script_CtoL_AcceptQuest) == 12);

/// Hands the quest in at the NPC; the reward choice counts from 0.
struct PG_Script_CtoL_CompleteQuest {
    GAME_PACKET_ID(551);
    std::int32_t npcGItemID;
    std::int32_t questId;
    std::int32_t rewardChoice;
};
static_assert(sizeof(PG_Script_CtoL_CompleteQuest) == 16);

/// Abandons the quest of that log entry.
struct PG_Script_CtoL_DeleteQuest {
    GAME_PACKET_ID(552);
    std::int32_t questSlot;
    std::int32_t questId;
};
static_assert(sizeof(PG_Script_CtoL_DeleteQuest) == 12);

/// The answers to the three quest requests; result 0 is success.
struct PG_Script_LtoC_AcceptQuestResult {
    GAME_PACKET_ID(556);
    std::int32_t questId;
    std::int32_t questSlot;
    std::int32_t result;
};
static_assert(sizeof(PG_Script_LtoC_AcceptQuestResult) == 16);

struct PG_Script_LtoC_CompleteQuestResult {
    GAME_PACKET_ID(557);
    std::int32_t questId;
    std::int32_t questSlot;
    std::int32_t result;
    std::int32_t npcGItemID;
};
static_assert(sizeof(PG_Script_LtoC_CompleteQuestResult) == 20);

struct PG_Script_LtoC_DeleteQuestResult {
    GAME_PACKET_ID(558);
    std::int32_t questId;
    std::int32_t questSlot;
    std::int32_t result;
};
static_assert(sizeof(PG_Script_LtoC_DeleteQuestResult) == 16);

/// Sets (on 1) or clears a completed-quest bit; index -1 clears them all.
struct PG_Script_LtoC_SetQuestDoneFlag {
    GAME_PACKET_ID(559);
    std::int32_t index;
    std::int32_t on;
};
static_assert(sizeof(PG_Script_LtoC_SetQuestDoneFlag) == 12);

/// A kill that counts for the quest of that log entry.
struct PG_Script_LtoC_KillObjNotify {
    GAME_PACKET_ID(563);
    std::int32_t questSlot;
    std::int32_t questId;
    std::int32_t objectId;
};
static_assert(sizeof(PG_Script_LtoC_KillObjNotify) == 16);

/// The state byte of a logged quest; -1 is a failed quest.
struct PG_Script_LtoC_SetQuestState {
    GAME_PACKET_ID(572);
    std::int32_t questId;
    std::int32_t state;
};
static_assert(sizeof(PG_Script_LtoC_SetQuestState) == 12);

/// Kind 1 is the daily reset.
using PG_Script_LtoC_DailyQuestReset = PG_Value<582>;
static_assert(sizeof(PG_Script_LtoC_DailyQuestReset) == 8);

// ---- quest objects

/// Uses a quest object for the quest of that log entry. The fields stand in another order than the sender's
/// arguments.
struct PG_Script_CtoL_ClickQuestObj {
    GAME_PACKET_ID(560);
    std::int32_t questSlot;
    std::int32_t questId;
    std::int32_t objectId;
    std::int32_t GItemID;
};
static_assert(sizeof(PG_Script_CtoL_ClickQuestObj) == 20 && offsetof(PG_Script_CtoL_ClickQuestObj, GItemID) == 16);

/// 1 and 2 are success, -5 a busy object.
struct PG_Script_LtoC_ClickQuestObjResult {
    GAME_PACKET_ID(562);
    std::int32_t result;
    std::int32_t unused1;
    std::int32_t unused2;
};
static_assert(sizeof(PG_Script_LtoC_ClickQuestObjResult) == 16);

// ---- plots

using PG_Script_CtoL_TouchPlot = PG_Object<553>;
using PG_Script_CtoL_RangePlot = PG_Object<554>;
using PG_Script_CtoL_ContactPlot = PG_Object<579>;
static_assert(sizeof(PG_Script_CtoL_TouchPlot) == 8 && sizeof(PG_Script_CtoL_RangePlot) == 8 &&
              sizeof(PG_Script_CtoL_ContactPlot) == 8);

/// A sprite notice; a text follows that nobody reads.
using PG_Script_LtoC_SpriteNotice = PG_Object<564>;
static_assert(sizeof(PG_Script_LtoC_SpriteNotice) == 8);

// ---- NPC dialogue

/// Asks the server to run the NPC's dialogue.
using PG_Script_CtoL_SpeakToScriptNpc = PG_Object<565>;
static_assert(sizeof(PG_Script_CtoL_SpeakToScriptNpc) == 8);

/// The fixed part of a speak dialogue. The speak text of `textSize` bytes follows, then `optionCount` options, each
/// an i32 icon, an i32 size L and L bytes of text.
struct PG_Script_LtoC_SpeakDialog {
    GAME_PACKET_ID(566);
    std::int32_t npcGItemID;
    std::int32_t questListMode; ///< 0: the dialogue has no quest list.
    std::int32_t optionCount;
    std::int32_t textSize;
};
static_assert(sizeof(PG_Script_LtoC_SpeakDialog) == 20);

/// The head of one option after the speak text.
struct SpeakDialogOptionHead {
    std::int32_t icon; ///< 0 stands for kDefaultOptionIcon.
    std::int32_t textSize;
};
static_assert(sizeof(SpeakDialogOptionHead) == 8);

using PG_Script_CtoL_ChoiceOption = PG_Value<567>;
static_assert(sizeof(PG_Script_CtoL_ChoiceOption) == 8);

using PG_Script_LtoC_OpenSpeakFrame = PG_Notice<568>;
using PG_Script_LtoC_CloseSpeakFrame = PG_Notice<569>;
static_assert(sizeof(PG_Script_LtoC_OpenSpeakFrame) == 4 && sizeof(PG_Script_LtoC_CloseSpeakFrame) == 4);

/// The NPC attends to the talking player for so long.
struct PG_Script_CtoL_NpcAttention {
    GAME_PACKET_ID(571);
    std::int32_t npcGItemID;
    std::int32_t timeMs;
};
static_assert(sizeof(PG_Script_CtoL_NpcAttention) == 12);

// ---- script border

/// Opens the border; its second text follows, zero-terminated.
struct PG_Script_LtoC_ShowScriptBorder {
    GAME_PACKET_ID(573);
    std::int32_t questId; ///< 0: the border offers no quest.
    char firstText[32];
};
static_assert(sizeof(PG_Script_LtoC_ShowScriptBorder) == 40);

/// A page; its text follows, zero-terminated.
using PG_Script_LtoC_AddScriptBorderPage = PG_Notice<574>;
using PG_Script_LtoC_ClearScriptBorder = PG_Notice<575>;
using PG_Script_CtoL_AcceptBorderQuest = PG_Notice<576>;
using PG_Script_CtoL_CloseBorder = PG_Notice<577>;
static_assert(sizeof(PG_Script_LtoC_AddScriptBorderPage) == 4 && sizeof(PG_Script_CtoL_CloseBorder) == 4);

// ---- scripted casting bar, held items, countdowns

struct PG_Script_LtoC_StartScriptCast {
    GAME_PACKET_ID(580);
    char text[32];
    std::int32_t durationMs;
    std::int32_t actionId;
    std::int32_t endActionId;
};
static_assert(sizeof(PG_Script_LtoC_StartScriptCast) == 48);

/// Result 2 is a completed cast.
using PG_Script_LtoC_EndScriptCast = PG_Value<581>;
static_assert(sizeof(PG_Script_LtoC_EndScriptCast) == 8);

struct PG_Script_LtoC_HoldItem {
    GAME_PACKET_ID(583);
    std::int32_t itemId;
    std::int32_t unitGItemID;
};
static_assert(sizeof(PG_Script_LtoC_HoldItem) == 12);

/// A countdown; its text follows, zero-terminated.
struct PG_Script_LtoC_Countdown {
    GAME_PACKET_ID(584);
    std::int32_t first;
    std::int32_t second;
    std::int32_t unused;
    std::int32_t third;
    std::int32_t mode; ///< -1 stops the bar, 0 only raises the event.
};
static_assert(sizeof(PG_Script_LtoC_Countdown) == 24);

/// An item in a unit's hand at a named attach point, which follows zero-terminated.
struct PG_Script_LtoC_HoldItemAt {
    GAME_PACKET_ID(585);
    std::int32_t unitGItemID;
    std::int32_t itemId;
};
static_assert(sizeof(PG_Script_LtoC_HoldItemAt) == 12);

// ---- sounds

/// 570 plays on the interface channel, 588 at the sprite, 589 on the music channel.
template <std::int32_t Id>
struct PG_Script_LtoC_Sound {
    GAME_PACKET_ID(Id);
    std::int32_t GItemID;
    char path[256];
    std::uint8_t loop;
    std::uint8_t reserved[3];
    std::int32_t key; ///< 0 keeps no handle.
};
using PG_Script_LtoC_PlaySound = PG_Script_LtoC_Sound<570>;
using PG_Script_LtoC_Play3DSound = PG_Script_LtoC_Sound<588>;
using PG_Script_LtoC_PlayMusic = PG_Script_LtoC_Sound<589>;
static_assert(sizeof(PG_Script_LtoC_PlaySound) == 272 && offsetof(PG_Script_LtoC_PlaySound, key) == 268);

struct PG_Script_LtoC_StopSound {
    GAME_PACKET_ID(586);
    std::int32_t unused;
    std::int32_t key;
};
static_assert(sizeof(PG_Script_LtoC_StopSound) == 12);

/// Four values that the client does not use.
struct PG_Script_LtoC_Unused587 {
    GAME_PACKET_ID(587);
    std::int32_t values[4];
};
static_assert(sizeof(PG_Script_LtoC_Unused587) == 20);

// ---- the speak option list that the speak frame reads

/// One option of the speak frame, as the dialogue and the server dialogs store it.
struct SpeakOptionRecord {
    std::int32_t value; ///< Not written by the script module.
    std::int32_t icon;
    char text[256];       ///< At most 255 characters, zero-filled.
    char secondText[256]; ///< Empty.
};
static_assert(sizeof(SpeakOptionRecord) == 520 && offsetof(SpeakOptionRecord, text) == 8);

struct SpeakOptionList {
    static constexpr std::size_t kCapacity = 10;

    void Clear() { std::memset(this, 0, sizeof *this); }

    std::int32_t npcGItemID;
    std::int32_t headValue;
    std::uint8_t headFlag;
    std::uint8_t reserved[3];
    SpeakOptionRecord options[kCapacity];
    std::int32_t count; ///< 0..10
};
static_assert(sizeof(SpeakOptionList) == 5216 && offsetof(SpeakOptionList, count) == 5212);
