#pragma once

#include "util/RequestSlotTable.h"

/// Named values that a sender attaches to a game packet and the handler of its answer reads back. They never leave
/// the client: only the number of their slot does, as the packet's request tag. Main thread only.
class NetTavikRequestTags {
public:
    /// While one lives, the values of a tag are those that NetGetRequestData reads.
    class ReplyScope {
    public:
        explicit ReplyScope(std::int16_t tag);
        ~ReplyScope();

        ReplyScope(const ReplyScope&) = delete;
        ReplyScope& operator=(const ReplyScope&) = delete;

    private:
        std::int16_t m_outerTag;
    };

    /// The one store, which both connection managers share.
    static NetTavikRequestTags& Instance();

    void SetPending(std::string_view name, ByteView value);
    /// Moves the pending values to a slot and answers its tag; kNoRequestTag when there are none.
    std::int16_t TakeTag();
    void Release(std::int16_t tag) { m_slots.Release(tag); }
    /// Forgets the pending values: the packet they were set for is not going out, and they must not ride on the next.
    void DiscardPending() { m_pending.clear(); }
    bool ReadReplyValue(std::string_view name, std::span<std::uint8_t> destination) const;

private:
    RequestSlotTable::RequestMap m_pending;
    RequestSlotTable m_slots;
    std::int16_t m_replyTag = RequestSlotTable::kNoSlot;
};

/// Attaches a value to the next game packet that is sent, replacing a pending one of that name.
void NetSetRequestData(std::string_view name, const void* data, std::size_t size);

/// Reads a value of the request that is being answered. False outside the handler of an answer, and unless the value
/// has exactly that size; a missing value counts as empty.
bool NetGetRequestData(std::string_view name, void* destination, std::size_t size);

template <RawData T>
void NetSetRequestData(std::string_view name, const T& value)
{
    NetSetRequestData(name, &value, sizeof value);
}

template <RawData T>
bool NetGetRequestData(std::string_view name, T& value)
{
    return NetGetRequestData(name, &value, sizeof value);
}
