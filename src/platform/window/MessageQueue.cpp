#include "platform/window/MessageQueue.h"

#include "platform/window/Window.h"

namespace platform {

MessageQueue& MessageQueue::Get()
{
    // Never destroyed: a window may outlive every other static object.
    static auto* queue = new MessageQueue;
    return *queue;
}

void MessageQueue::Push(Entry entry)
{
    const std::scoped_lock lock(m_lock);
    if (entry.message.id == MessageId::MouseMove && !m_entries.empty()) {
        const Message& last = m_entries.back().message;
        if (last.id == MessageId::MouseMove && last.window == entry.message.window)
            m_entries.pop_back();
    }
    m_entries.push_back(std::move(entry));
}

std::optional<Message> MessageQueue::Take()
{
    const std::scoped_lock lock(m_lock);
    if (m_entries.empty())
        return std::nullopt;
    Entry entry = std::move(m_entries.front());
    m_entries.pop_front();

    if (entry.key != VirtualKey::None)
        m_keysDown[static_cast<std::size_t>(entry.key)] = entry.keyDown;
    if (entry.message.id == MessageId::Composition)
        entry.message.window->m_compositionText = std::move(entry.compositionText);
    return entry.message;
}

std::optional<Message> MessageQueue::Peek() const
{
    const std::scoped_lock lock(m_lock);
    if (m_entries.empty())
        return std::nullopt;
    return m_entries.front().message;
}

void MessageQueue::Forget(const Window& window)
{
    const std::scoped_lock lock(m_lock);
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.message.window == &window; });
    // The messages that would have released the keys are gone, or will never come.
    m_keysDown.reset();
}

bool MessageQueue::IsKeyDown(VirtualKey key) const
{
    using enum VirtualKey;
    switch (key) {
    case Shift: return IsKeyDown(LeftShift) || IsKeyDown(RightShift);
    case Control: return IsKeyDown(LeftControl) || IsKeyDown(RightControl);
    case Alt: return IsKeyDown(LeftAlt) || IsKeyDown(RightAlt);
    default: return m_keysDown[static_cast<std::size_t>(key)];
    }
}

} // namespace platform
