#pragma once

#include "sample/server/ZoneWire.h"

#include <optional>
#include <vector>

namespace sample {

class ZoneScript;

/// The answer to the client action that chooses the type of the player's house; nothing for the other kinds of
/// action.
std::optional<std::vector<ByteBuffer>> AnswerHouseAction(ZoneScript& zone, std::int32_t kind, std::int32_t value);

} // namespace sample
