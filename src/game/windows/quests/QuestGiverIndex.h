#pragma once

#include <cstdint>

/// The NPC that gives a quest: the first NPC from 110000 to 199998, by id, that stands in a zone and lists the
/// quest among its first twenty (up to its first empty entry). No record names a quest's giver, so one scan of the
/// NPCs per database answers every later question. -1 when no NPC gives it. Main thread only.
std::int32_t FindQuestGiver(std::int32_t questId);
