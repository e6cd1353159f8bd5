#include "engine/files/DataStoreKeyTree.h"

#include <algorithm>
#include <bit>
#include <utility>

struct SkDataStoreKeyTree::Node {
    SkDataStoreIndexEntry entry;
    Link left;
    Link right;

    using Side = Link Node::*;

    /// Lifts the child on side `up` into the place of the node at `link`, which becomes its child on the other side.
    static void Rotate(Link& link, Side up, Side down)
    {
        Link lifted = std::move(*link.*up);
        *link.*up = std::move(*lifted.*down);
        *lifted.*down = std::move(link);
        link = std::move(lifted);
    }

    /// The last link on the way from `start` to one side, and how many steps that takes.
    static std::pair<Link*, std::size_t> Outermost(Link& start, Side side)
    {
        Link* link = &start;
        std::size_t depth = 0;
        for (; **link.*side; ++depth)
            link = &(**link.*side);
        return {link, depth};
    }

    /// Removes a node that has at most one child.
    static void Unlink(Link& link) { link = std::move(link->left ? link->left : link->right); }
};

SkDataStoreKeyTree::SkDataStoreKeyTree() = default;

SkDataStoreKeyTree::~SkDataStoreKeyTree()
{
    Clear();
}

SkDataStoreKeyTree::Link& SkDataStoreKeyTree::FindLink(ByteView key)
{
    Link* link = &m_root;
    while (*link) {
        const int order = AsText(key).compare(AsText((*link)->entry.key));
        if (order == 0)
            break;
        link = order < 0 ? &(*link)->left : &(*link)->right;
    }
    return *link;
}

SkDataStoreIndexEntry* SkDataStoreKeyTree::Find(ByteView key)
{
    const Link& link = FindLink(key);
    return link ? &link->entry : nullptr;
}

bool SkDataStoreKeyTree::Insert(SkDataStoreIndexEntry entry)
{
    Link& link = FindLink(entry.key);
    if (link)
        return false;
    link = std::make_unique<Node>();
    link->entry = std::move(entry);
    ++m_count;
    return true;
}

bool SkDataStoreKeyTree::Remove(ByteView key)
{
    Link& link = FindLink(key);
    if (!link)
        return false;
    if (link->left && link->right) {
        // Taking the deeper of the two neighbours in key order shortens the longer branch.
        const auto [before, depthBefore] = Node::Outermost(link->left, &Node::right);
        const auto [after, depthAfter] = Node::Outermost(link->right, &Node::left);
        Link& neighbour = depthBefore > depthAfter ? *before : *after;
        link->entry = std::move(neighbour->entry);
        Node::Unlink(neighbour);
    } else {
        Node::Unlink(link);
    }
    --m_count;
    return true;
}

void SkDataStoreKeyTree::Clear()
{
    Straighten();
    while (m_root)
        Node::Unlink(m_root);
    m_count = 0;
}

void SkDataStoreKeyTree::Assign(std::vector<SkDataStoreIndexEntry> entries)
{
    Clear();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return AsText(a.key) < AsText(b.key); });
    const auto end =
        std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key == b.key; });
    Link* tail = &m_root;
    for (auto entry = entries.begin(); entry != end; ++entry, ++m_count) {
        *tail = std::make_unique<Node>();
        (*tail)->entry = std::move(*entry);
        tail = &(*tail)->right;
    }
    Balance();
}

// The method of Day, Stout and Warren: the shape that comes out depends on the number of keys alone.
void SkDataStoreKeyTree::Balance()
{
    Straighten();
    const std::size_t fullLevels = std::bit_floor(m_count + 1) - 1;
    RotateAlongSpine(m_count - fullLevels);
    for (std::size_t count = fullLevels / 2; count > 0; count /= 2)
        RotateAlongSpine(count);
}

void SkDataStoreKeyTree::Straighten()
{
    for (Link* link = &m_root; *link; link = &(*link)->right) {
        while ((*link)->left)
            Node::Rotate(*link, &Node::left, &Node::right);
    }
}

void SkDataStoreKeyTree::RotateAlongSpine(std::size_t count)
{
    for (Link* link = &m_root; count > 0; --count, link = &(*link)->right)
        Node::Rotate(*link, &Node::right, &Node::left);
}

std::vector<const SkDataStoreIndexEntry*> SkDataStoreKeyTree::InPreOrder() const
{
    std::vector<const SkDataStoreIndexEntry*> entries;
    entries.reserve(m_count);
    for (std::vector<const Node*> waiting{m_root.get()}; !waiting.empty();) {
        const Node* node = waiting.back();
        waiting.pop_back();
        if (node) {
            entries.push_back(&node->entry);
            waiting.push_back(node->right.get());
            waiting.push_back(node->left.get());
        }
    }
    return entries;
}
