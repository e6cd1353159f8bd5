#pragma once

#include "engine/core/ByteReader.h"

#include <vector>

struct CliToCli_ChannelInvite;

namespace sample {

class ZoneScript;

/// Alda takes an invitation of the player into one of the chat rooms: what the chat server then sends.
std::vector<ByteBuffer> AldaTakesRoomInvitation(ZoneScript& zone, const CliToCli_ChannelInvite& invite);

} // namespace sample
