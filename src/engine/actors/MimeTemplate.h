#pragma once

#include "engine/core/Object.h"
#include "engine/math/MersenneTwister.h"

#include <array>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

/// The actions that a character can show; the numbers are shared with the game. Only those that the engine itself
/// asks for are named.
enum CSkFusion_Mime_Action : std::int32_t {
    kSkMimeAction_None = 0,
    kSkMimeAction_StandIdle = 11,
    kSkMimeAction_RunForward = 101,
    kSkMimeAction_RunBack = 103,
    kSkMimeAction_WalkForward = 104,
    kSkMimeAction_SwimForward = 105,
    kSkMimeAction_SwimBack = 106,
    kSkMimeAction_SwimLeft = 107,
    kSkMimeAction_SwimRight = 108,
    kSkMimeAction_SwimIdle = 109,
    kSkMimeAction_ShuffleLeft = 115,
    kSkMimeAction_ShuffleRight = 116,
    kSkMimeAction_JumpDown = 121,
    kSkMimeAction_JumpLoop = 122,
    kSkMimeAction_JumpUp = 123,
    kSkMimeAction_JumpEndRun = 147,
    kSkMimeAction_JumpEndStand = 148,
    kSkMimeAction_JumpInPlace = 149,
    kSkMimeAction_JumpEndBack = 150,
    kSkMimeAction_JumpEndBackStand = 151,
    kSkMimeAction_IdleBreak = 219,
    kSkMimeAction_Count = 500,
    /// Not a slot: a request to go back to the channel's saved action.
    kSkMimeAction_ReturnToSaved = 500,
};

/// How the mime ends or replaces an action.
enum class SkMimeEndMode : std::int32_t { Once = 0, Loop = 1, PlayThrough = 2, Emote = 3 };

struct SkMimeActionSlot {
    std::int32_t priority = 0;
    bool isAction = false; ///< An attack, a cast or the like; nothing reads it.
    SkMimeEndMode endMode = SkMimeEndMode::Once;
    bool interrupter = false; ///< Waiting in a queue, it cuts a play-through action short.
    float blendTime = FLT_MAX;
    std::int32_t followUp = 0; ///< Starts after this one without blending.
    std::vector<std::string> motionNames;
    std::vector<float> nameWeights; ///< Kept, but the choice is uniform.
};

struct SkMimeBoneWeight {
    std::string bone;
    float weight = 0.0f;
};

/// A body-shaping slider: scales one bone, and scales the bones below it back.
struct SkMimeBoneScaler {
    std::string displayName;
    std::string bone;
    std::vector<std::string> keptBones;
};

/// What every character mime shares: the motions of each action and how they layer, queue, end and blend; the bones
/// that turn the body and the head; and the body-shaping sliders. Built in code, read-mostly. Main thread only.
class CSkFusion_Mime_Template : public ISkObject {
public:
    SK_CLASS(CSkFusion_Mime_Template, ISkObject);
    SK_CLASS_GUID(0x2DBA8869, 0xE7874DF9, 0x987EE60C, 0xFC1E05EC);

    CSkFusion_Mime_Template();

    std::size_t AddMotionName(std::int32_t action, std::string_view name, float weight);
    /// One of the action's names at random, or the empty text. Draws a number only when there is a name.
    std::string GetMotionName(std::int32_t action);

    /// Adds the heavier head turn over the light one of the constructor.
    void SetDefaultBoneWeights();
    /// The sliders again, with the chest on the lower spine bone.
    void BuildDefaults();

    /// Null for the return to a saved action and for any number that is not an action.
    const SkMimeActionSlot* FindSlot(std::int32_t action) const;
    SkMimeActionSlot& GetSlot(std::int32_t action) { return m_slots.at(action); }
    /// The slot's priority, and 0 for what has no slot.
    std::int32_t GetPriority(std::int32_t action) const;

    const std::vector<SkMimeBoneWeight>& GetBodyOrientationBones() const { return m_bodyBones; }
    const std::vector<SkMimeBoneWeight>& GetHeadTurnBones() const { return m_headBones; }
    const std::vector<std::unique_ptr<SkMimeBoneScaler>>& GetBoneScalers() const { return m_scalers; }

private:
    void BuildActionTable();
    void InitDefaultBoneWeights();
    void InitDefaultBoneScalers(bool rebuilt);

    CSkMersenneTwister m_random{0};
    std::vector<SkMimeActionSlot> m_slots;
    std::vector<SkMimeBoneWeight> m_bodyBones;
    std::vector<SkMimeBoneWeight> m_headBones;
    std::vector<std::unique_ptr<SkMimeBoneScaler>> m_scalers;
};
