#pragma once

#include "platform/window/Message.h"

#include <bitset>
#include <deque>
#include <mutex>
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

    static MessageQueue& Get();

    /// A mouse move replaces one that is last in the queue. Any thread.
    void Push(Entry entry);
    std::optional<Message> Take();
    std::optional<Message> Peek() const;
    void Forget(const Window& window);

    bool IsKeyDown(VirtualKey key) const;

private:
    mutable std::mutex m_lock;
    std::deque<Entry> m_entries;
    std::bitset<256> m_keysDown; ///< by VirtualKey
};

} // namespace platform
