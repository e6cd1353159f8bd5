#pragma once

// Motions for all the ACT entities of a subtree at once, such as a character with its wings and weapons.

#include "engine/animation/MotionSettings.h"

#include <string_view>

class CSkEntity;

/// On each ACT entity that has the motion and no SkEntityOption::MotionLock. `force` overrides the lock of the topmost
/// ACT entities only.
void SkEntity_PlayMotionEx(CSkEntity& root, std::int32_t channelKey, std::string_view name,
                           const SkMotionSettings& settings, bool force = false);
/// On the whole body.
void SkEntity_PlayMotion(CSkEntity& root, std::string_view name, float blendTime = 0.0f, bool restart = false,
                         CSkACT_ActionEvents* actionEvents = nullptr, bool force = false);
/// Has each play its default motion; with `force` from its start.
void SkEntity_ResetMotions(CSkEntity& root, bool force = false);

/// With `firstOnly`, the first ACT entity depth first answers alone.
bool SkEntity_HasMotion(CSkEntity& root, std::string_view name, bool firstOnly = false);
/// See CSkACTEntity::IsMotionComplete. True without any ACT entity.
bool SkEntity_IsMotionComplete(CSkEntity& root, std::int32_t channelKey = kSkWholeBodyChannel,
                               bool ignoreLooping = false);
/// The longest; FLT_MAX when one loops, and 0 when none has the motion.
float SkEntity_GetMotionDuration(CSkEntity& root, std::string_view name);

/// Each line of the text is a motion's name, then the names of its stand-ins, best first. A template that lacks the
/// motion gets an alias for the first stand-in that it has. False without any ACT entity.
bool SkEntity_AddMotionAliases(CSkEntity& root, std::string_view text, bool firstOnly = false);

/// Whether every skeleton has bones for the channel with that key.
bool SkEntity_SupportsGroupBits(CSkEntity& root, std::int32_t mask);
