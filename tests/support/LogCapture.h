#pragma once

#include "platform/os/DebugOutput.h"

#include <mutex>
#include <string>
#include <vector>

/// Collects the diagnostic lines of every thread for as long as it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    std::vector<std::string> Lines() const;
    /// Whether some line holds `text`.
    bool Contains(std::string_view text) const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
    platform::DebugSink m_previous;
};
