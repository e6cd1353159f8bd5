#pragma once

#include "platform/window/Message.h"

#include <array>
#include <bitset>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

/// The program's one queue of messages, and the state that follows the messages as they are taken.
class MessageQueue {
public:
    struct Entry {
        Message message;
        VirtualKey key = VirtualKey::None; ///< a key or button that changes with the message
        bool keyDown = false;
        std::u16string compositionText{};
    };

    /// Left, right, middle and the first extra button, in the order of a window's MouseState.
    static constexpr std::size_t kButtons = 4;
    /// For each button, nothing when a reading of the mouse reports it as before, or whether it reports it down.
    using ButtonChanges = std::array<std::optional<bool>, kButtons>;

    static MessageQueue& Get();

    /// A mouse move replaces one that is last in the queue. Any thread.
    void Push(Entry entry);
    std::optional<Message> Take();
    std::optional<Message> Peek() const;
    void Forget(const Window& window);

    /// A reading of the mouse hands the program the buttons' changes, which may have come about some messages ago:
    /// until the next message is taken, the keys answer as they were when those changes came about, so that a click
    /// made with Shift held is a Shift click even where Shift was let go before the reading. A reading that changes
    /// nothing leaves the keys as the messages taken left them.
    void HandleButtonChanges(const ButtonChanges& changes);

    bool IsKeyDown(VirtualKey key) const;

private:
    using Keys = std::bitset<256>; ///< by VirtualKey

    bool IsDown(VirtualKey key) const;

    mutable std::mutex m_lock;
    std::deque<Entry> m_entries;
    Keys m_keysDown;
    /// The keys as they were when each button last went down, and up.
    std::array<Keys, kButtons> m_keysAtPress{};
    std::array<Keys, kButtons> m_keysAtRelease{};
    /// Set by a reading of the mouse that changed buttons, until the next message is taken.
    std::optional<Keys> m_keysOfButtons;
};

} // namespace platform
