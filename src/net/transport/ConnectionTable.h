#pragma once

#include "net/transport/NetConnection.h"

/// A bridge's connections by net id. Any thread; no other lock is taken under the table's.
class ConnectionTable {
public:
    explicit ConnectionTable(CBufferManger& pool);

    /// A new record under the id that has been free longest.
    NetConnectionPtr CreateSocket(CEventObj* listener, const ListenOptions& options);
    void DeleteSocket(NetId id);
    /// Null for an id that names nothing.
    NetConnectionPtr GetSocket(NetId id) const;

    /// In the order of their ids.
    std::vector<NetConnectionPtr> All() const;

private:
    static constexpr std::size_t kFirstCapacity = 4096;

    void GrowTo(std::size_t capacity);

    CBufferManger& m_pool;
    mutable NamedLock m_lock{"connection table"};
    std::vector<NetConnectionPtr> m_connections;
    RingQueue<NetId> m_freeIds;
};
