#pragma once

#include "sample/server/ZoneWire.h"

#include <optional>
#include <vector>

namespace sample {

class ZoneScript;

/// The answer to a client action that rents something or opens a rented service from afar; nothing for the other
/// kinds of action, which the character's feature answers.
std::optional<std::vector<ByteBuffer>> AnswerRentalAction(ZoneScript& zone, std::int32_t kind, std::int32_t value);

} // namespace sample
