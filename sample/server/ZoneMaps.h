#pragma once

#include "sample/server/ZoneWire.h"

#include <optional>
#include <vector>

namespace sample {

class ZoneScript;

/// The answer to a client action that leaves an instance or buys tickets for the instances of the week; nothing for
/// the other kinds of action.
std::optional<std::vector<ByteBuffer>> AnswerInstanceAction(ZoneScript& zone, std::int32_t kind, std::int32_t value);

/// Today as the week's plan counts its days, from 0 for Sunday.
std::int32_t WeekInstanceToday();

} // namespace sample
