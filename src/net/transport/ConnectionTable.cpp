#include "net/transport/ConnectionTable.h"

ConnectionTable::ConnectionTable(CBufferManger& pool) : m_pool(pool)
{
    GrowTo(kFirstCapacity);
}

void ConnectionTable::GrowTo(std::size_t capacity)
{
    for (std::size_t id = m_connections.size(); id < capacity; ++id)
        m_freeIds.Push(static_cast<NetId>(id));
    m_connections.resize(capacity);
}

NetConnectionPtr ConnectionTable::CreateSocket(CEventObj* listener, const ListenOptions& options)
{
    const NamedLock::Guard guard(m_lock);
    if (m_freeIds.IsEmpty())
        GrowTo(m_connections.size() * 2);
    const NetId id = m_freeIds.Pop();
    return m_connections[id] = std::make_shared<NetConnection>(id, m_pool, listener, options);
}

void ConnectionTable::DeleteSocket(NetId id)
{
    // Keeps the record until the lock has been left.
    const NetConnectionPtr connection = GetSocket(id);
    if (!connection)
        return;
    const NamedLock::Guard guard(m_lock);
    m_connections[id].reset();
    m_freeIds.Push(id);
}

NetConnectionPtr ConnectionTable::GetSocket(NetId id) const
{
    const NamedLock::Guard guard(m_lock);
    return static_cast<std::size_t>(id) < m_connections.size() ? m_connections[id] : nullptr;
}

std::vector<NetConnectionPtr> ConnectionTable::All() const
{
    const NamedLock::Guard guard(m_lock);
    const std::size_t count = m_connections.size() - m_freeIds.Count();
    std::vector<NetConnectionPtr> all;
    all.reserve(count);
    for (auto entry = m_connections.begin(); all.size() < count; ++entry) {
        if (*entry)
            all.push_back(*entry);
    }
    return all;
}
