#pragma once

#include "sample/server/ZoneWire.h"

#include <optional>
#include <vector>

namespace sample {

struct GamePacket;
class ZoneScript;

/// The answer to a request to get on or off one of the zone's implements, the ballista; nothing for a request about
/// any other unit, which the feature of that unit answers.
std::optional<std::vector<ByteBuffer>> AnswerImplementAttach(ZoneScript& zone, const GamePacket& request);

} // namespace sample
