#pragma once

// The script module's state, which its handlers, the ticks and the senders share. Main thread only.

#include "engine/math/Vector3.h"
#include "game/packets/quests/ScriptPackets.h"

#include <cstdint>
#include <set>
#include <vector>

namespace script_state {

struct ScriptState {
    /// Sprites that came into view since the last quest-mark tick, by GItemID.
    std::vector<std::int32_t> pendingObjects;
    /// Sprites with a plot range, by GItemID, in ascending order.
    std::set<std::int32_t> rangeWatch;
    /// Sprites for which the range plot went out and is not armed again yet.
    std::set<std::int32_t> rangePlotSent;
    /// 0 armed, -1 ended and waiting to re-arm, else the GItemID of the touched object.
    std::int32_t contact = 0;
    CSkVector3 contactStart;
    /// The item held for the scripted casting bar, 0 for none, and the action that its end plays.
    std::int32_t heldItem = 0;
    std::int32_t endAction = 0;
    bool answerSent = false;
    SpeakOptionList speakOptions{};
};

ScriptState& State();

} // namespace script_state
