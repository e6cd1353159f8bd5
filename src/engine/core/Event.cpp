#include "engine/core/Event.h"

#include <algorithm>
#include <list>
#include <utility>

/// The handlers of one event. While a trigger walks the list a removed node is only emptied, and unlinked afterwards.
class SkHandlerList {
public:
    using Handler = std::function<bool(SkEventArgs&)>;

    void Add(const CSkGUID& key, std::int32_t priority, Handler handler, void* userData)
    {
        auto shared = std::make_shared<Handler>(std::move(handler));
        if (const auto node = Find(key); node != m_nodes.end()) {
            node->userData = userData;
            node->handler.swap(shared);
            return;
        }
        const auto lower =
            std::find_if(m_nodes.begin(), m_nodes.end(), [&](const Node& node) { return node.priority < priority; });
        m_nodes.insert(lower, Node{key, priority, std::move(shared), userData});
    }

    bool Remove(const CSkGUID& key)
    {
        const auto node = Find(key);
        if (node == m_nodes.end())
            return false;
        // Destroyed last: what it captured may come back to this list as it goes.
        const auto handler = std::move(node->handler);
        if (m_walks == 0)
            m_nodes.erase(node);
        else
            m_hasEmptyNodes = true;
        return true;
    }

    /// Ends every walk and subscription; the event has let go of this list.
    void Abandon() { m_abandoned = true; }

    bool Contains(const CSkGUID& key) { return !m_abandoned && Find(key) != m_nodes.end(); }
    bool IsEmpty() { return NextInUse(m_nodes.begin()) == m_nodes.end(); }

    void Call(SkEventArgs& args)
    {
        const Walk walk(*this);
        for (auto node = NextInUse(m_nodes.begin()); node != m_nodes.end() && !m_abandoned;) {
            const auto successor = NextInUse(std::next(node));
            const auto handler = node->handler; // outlives its own removal or replacement
            args.userData = node->userData;
            if (!(*handler)(args))
                break;
            node = NextInUse(successor);
        }
    }

private:
    struct Node {
        CSkGUID key;
        std::int32_t priority;
        std::shared_ptr<Handler> handler; ///< Null once removed.
        void* userData;
    };
    using Position = std::list<Node>::iterator;

    class Walk {
    public:
        explicit Walk(SkHandlerList& list) : m_list(list) { ++m_list.m_walks; }
        ~Walk()
        {
            if (--m_list.m_walks == 0 && std::exchange(m_list.m_hasEmptyNodes, false))
                m_list.m_nodes.remove_if([](const Node& node) { return !node.handler; });
        }

    private:
        SkHandlerList& m_list;
    };

    Position Find(const CSkGUID& key)
    {
        return std::find_if(m_nodes.begin(), m_nodes.end(),
                            [&](const Node& node) { return node.handler && node.key == key; });
    }

    Position NextInUse(Position from)
    {
        return std::find_if(from, m_nodes.end(), [](const Node& node) { return node.handler != nullptr; });
    }

    std::list<Node> m_nodes;
    int m_walks = 0;
    bool m_hasEmptyNodes = false;
    bool m_abandoned = false;
};

SkSubscription& SkSubscription::operator=(SkSubscription&& other) noexcept
{
    if (this != &other) {
        Reset();
        m_handlers = std::move(other.m_handlers);
        m_key = other.m_key;
    }
    return *this;
}

void SkSubscription::Reset()
{
    if (const auto handlers = std::exchange(m_handlers, {}).lock())
        handlers->Remove(m_key);
}

bool SkSubscription::IsActive() const
{
    const auto handlers = m_handlers.lock();
    return handlers && handlers->Contains(m_key);
}

void SkEventBase::Add(const CSkGUID& key, std::int32_t priority, Handler handler, void* userData)
{
    if (!m_handlers)
        m_handlers = std::make_shared<SkHandlerList>();
    m_handlers->Add(key, priority, std::move(handler), userData);
}

SkSubscription SkEventBase::AddScoped(std::int32_t priority, Handler handler)
{
    SkSubscription subscription;
    subscription.m_key = CSkGUID();
    Add(subscription.m_key, priority, std::move(handler), nullptr);
    subscription.m_handlers = m_handlers;
    return subscription;
}

bool SkEventBase::UnregisterHandler(const CSkGUID& key)
{
    return m_handlers && m_handlers->Remove(key);
}

void SkEventBase::Clear()
{
    if (const auto handlers = std::move(m_handlers))
        handlers->Abandon();
}

bool SkEventBase::HasHandlers() const
{
    return m_handlers && !m_handlers->IsEmpty();
}

void SkEventBase::CallHandlers(SkEventArgs& args)
{
    const auto handlers = m_handlers; // a handler may destroy this event
    handlers->Call(args);
}
