#include "game/windows/social/TalkFrame.h"

#include "platform/text/Ascii.h"

#include <algorithm>

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    return platform::EqualsIgnoreCase(a, b);
}

} // namespace

std::int32_t CTalkFrame::Open(std::int32_t kind, std::int32_t number, std::string_view name)
{
    if (kind < kWhisper || kind > kChannel)
        return 0;
    if (kind == kWhisper && name.empty())
        return 0;
    if (kind == kChannel && number <= 0)
        return 0;
    if (kind != kChannel)
        number = 0;
    if (kind != kWhisper)
        name = {};
    const auto found = std::ranges::find_if(m_windows, [&](const Window& window) {
        return window.kind == kind && window.number == number && SameName(window.name, name);
    });
    if (found != m_windows.end())
        return found->id;
    if (m_windows.size() >= kMaxWindows)
        return 0;
    Window window;
    window.id = m_nextId++;
    window.kind = kind;
    window.number = number;
    window.name = std::string(name);
    m_windows.push_back(std::move(window));
    return m_windows.back().id;
}

bool CTalkFrame::Close(std::int32_t id)
{
    return std::erase_if(m_windows, [id](const Window& window) { return window.id == id; }) > 0;
}

void CTalkFrame::CloseAll()
{
    m_windows.clear();
}

const CTalkFrame::Window* CTalkFrame::Find(std::int32_t id) const
{
    return const_cast<CTalkFrame*>(this)->FindMutable(id);
}

CTalkFrame::Window* CTalkFrame::FindMutable(std::int32_t id)
{
    const auto found = std::ranges::find(m_windows, id, &Window::id);
    return found != m_windows.end() ? &*found : nullptr;
}

void CTalkFrame::Append(Window& window, Line line)
{
    if (window.lines.size() >= kMaxLines)
        window.lines.pop_front();
    window.lines.push_back(std::move(line));
}

std::vector<std::int32_t> CTalkFrame::AddLine(std::int32_t kind, std::int32_t number, std::string_view sender,
                                              std::string_view text, bool own)
{
    std::vector<std::int32_t> reached;
    if (kind <= kWhisper || kind > kChannel)
        return reached;
    for (Window& window : m_windows) {
        if (window.kind != kind || (kind == kChannel && window.number != number))
            continue;
        Append(window, Line{std::string(sender), std::string(text), own});
        reached.push_back(window.id);
    }
    return reached;
}

std::int32_t CTalkFrame::AddWhisperLine(std::string_view name, std::string_view text, bool outgoing,
                                        std::string_view self)
{
    if (name.empty())
        return 0;
    for (Window& window : m_windows) {
        if (window.kind != kWhisper || !SameName(window.name, name))
            continue;
        Append(window, Line{std::string(outgoing ? self : name), std::string(text), outgoing});
        return window.id;
    }
    return 0;
}
