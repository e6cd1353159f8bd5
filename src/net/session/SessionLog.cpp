#include "net/session/SessionLog.h"

namespace {

/// Never destroyed, because static connection managers may log while the program ends.
std::function<void(std::string_view)>& Sink()
{
    static auto* const sink = new std::function<void(std::string_view)>;
    return *sink;
}

} // namespace

void SetSessionLog(std::function<void(std::string_view line)> sink)
{
    Sink() = std::move(sink);
}

void WriteSessionLog(std::string_view line)
{
    if (Sink())
        Sink()(line);
}
