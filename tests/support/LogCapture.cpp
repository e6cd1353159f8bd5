#include "support/LogCapture.h"

#include <algorithm>

LogCapture::LogCapture()
{
    m_previous = platform::RedirectDebugOutput([this](std::string_view line) {
        const std::scoped_lock lock(m_lock);
        m_lines.emplace_back(line);
    });
}

LogCapture::~LogCapture()
{
    platform::RedirectDebugOutput(std::move(m_previous));
}

std::vector<std::string> LogCapture::Lines() const
{
    const std::scoped_lock lock(m_lock);
    return m_lines;
}

bool LogCapture::Contains(std::string_view text) const
{
    return std::ranges::any_of(Lines(), [&](const std::string& line) { return line.find(text) != line.npos; });
}
