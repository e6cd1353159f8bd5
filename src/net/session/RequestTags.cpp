#include "net/session/RequestTags.h"

#include "net/session/SessionProtocol.h"

#include <algorithm>
#include <utility>

static_assert(kNoRequestTag == RequestSlotTable::kNoSlot);

NetTavikRequestTags::ReplyScope::ReplyScope(std::int16_t tag) : m_outerTag(std::exchange(Instance().m_replyTag, tag)) {}

NetTavikRequestTags::ReplyScope::~ReplyScope()
{
    Instance().m_replyTag = m_outerTag;
}

NetTavikRequestTags& NetTavikRequestTags::Instance()
{
    // Never destroyed: static connection managers run the pump while the program ends.
    static auto* const instance = new NetTavikRequestTags;
    return *instance;
}

void NetTavikRequestTags::SetPending(std::string_view name, ByteView value)
{
    m_pending[std::string(name)].assign(value.begin(), value.end());
}

std::int16_t NetTavikRequestTags::TakeTag()
{
    if (m_pending.empty())
        return kNoRequestTag;
    const int slot = m_slots.Store(std::exchange(m_pending, {}));
    if (std::in_range<std::int16_t>(slot))
        return static_cast<std::int16_t>(slot);
    // Every tag is waiting for its answer, and a wrapped one would fetch another request's values.
    m_slots.Release(slot);
    return kNoRequestTag;
}

bool NetTavikRequestTags::ReadReplyValue(std::string_view name, std::span<std::uint8_t> destination) const
{
    const RequestSlotTable::RequestMap* request = m_slots.Get(m_replyTag);
    if (!request)
        return false;
    const auto found = request->find(name);
    const ByteView value = found == request->end() ? ByteView() : ByteView(found->second);
    if (value.size() != destination.size())
        return false;
    std::ranges::copy(value, destination.begin());
    return true;
}

void NetSetRequestData(std::string_view name, const void* data, std::size_t size)
{
    NetTavikRequestTags::Instance().SetPending(name, {static_cast<const std::uint8_t*>(data), size});
}

bool NetGetRequestData(std::string_view name, void* destination, std::size_t size)
{
    return NetTavikRequestTags::Instance().ReadReplyValue(name, {static_cast<std::uint8_t*>(destination), size});
}
