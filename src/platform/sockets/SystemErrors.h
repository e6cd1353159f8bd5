#pragma once

#include "platform/sockets/Socket.h"

/// Shared by the sources of this folder.
namespace platform::detail {

SocketError ToSocketError(int errorNumber);
void SetLastSocketError(SocketError error);

} // namespace platform::detail
