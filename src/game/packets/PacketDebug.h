#pragma once

#include "util/Format.h"

#include <string_view>

/// A packet module's diagnostic line, for the developers: it goes to the error list, which keeps it only while debug
/// messages are on. Main thread only.
void PacketDebugLineList(int level, std::string_view format, FormatArguments arguments);

template <class... Values>
void PacketDebugLine(int level, std::string_view format, const Values&... values)
{
    PacketDebugLineList(level, format, std::initializer_list<FormatArgument>{FormatArgument(values)...});
}

/// Sets arg1 and arg2 in the interface's Lua state (null is nil) and raises the event in the login interface. Nothing
/// without an interface.
void SendLoginDialogEvent(std::string_view event, const char* arg1, const char* arg2);

/// Raises a world event when there is an interface manager.
void RaisePacketWorldEvent(std::string_view event);

/// Raises an event in the login interface, when there is one.
void SendLoginEvent(std::string_view event);
