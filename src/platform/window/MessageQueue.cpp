#include "platform/window/MessageQueue.h"

#include "platform/window/Window.h"

namespace platform {
namespace {

/// The button's place in a MouseState, or none for a key and the second extra button.
std::optional<std::size_t> ButtonIndex(VirtualKey key)
{
    switch (key) {
    case VirtualKey::LeftButton: return 0;
    case VirtualKey::RightButton: return 1;
    case VirtualKey::MiddleButton: return 2;
    case VirtualKey::ExtraButton1: return 3;
    default: return std::nullopt;
    }
}

} // namespace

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

    m_keysOfButtons.reset();
    if (entry.key != VirtualKey::None) {
        m_keysDown[static_cast<std::size_t>(entry.key)] = entry.keyDown;
        if (const auto button = ButtonIndex(entry.key))
            (entry.keyDown ? m_keysAtPress : m_keysAtRelease)[*button] = m_keysDown;
    }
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
    m_keysAtPress = {};
    m_keysAtRelease = {};
    m_keysOfButtons.reset();
}

void MessageQueue::HandleButtonChanges(const ButtonChanges& changes)
{
    const std::scoped_lock lock(m_lock);
    m_keysOfButtons.reset();
    for (std::size_t button = 0; button < kButtons; ++button) {
        if (!changes[button])
            continue;
        const Keys& keys = *changes[button] ? m_keysAtPress[button] : m_keysAtRelease[button];
        m_keysOfButtons = m_keysOfButtons ? *m_keysOfButtons | keys : keys;
    }
}

bool MessageQueue::IsKeyDown(VirtualKey key) const
{
    const std::scoped_lock lock(m_lock);
    return IsDown(key);
}

bool MessageQueue::IsDown(VirtualKey key) const
{
    using enum VirtualKey;
    switch (key) {
    case Shift: return IsDown(LeftShift) || IsDown(RightShift);
    case Control: return IsDown(LeftControl) || IsDown(RightControl);
    case Alt: return IsDown(LeftAlt) || IsDown(RightAlt);
    default: return m_keysOfButtons.value_or(m_keysDown)[static_cast<std::size_t>(key)];
    }
}

} // namespace platform
