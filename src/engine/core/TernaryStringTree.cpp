#include "engine/core/TernaryStringTree.h"

namespace {

signed char CharacterAt(std::string_view key, std::size_t position)
{
    return position < key.size() ? static_cast<signed char>(key[position]) : 0;
}

} // namespace

std::uint32_t SkTernaryIndex::Find(std::string_view key) const
{
    std::size_t position = 0;
    for (std::uint32_t current = m_nodes.empty() ? kNone : 0; current != kNone;) {
        const Node& node = m_nodes[current];
        const signed char character = CharacterAt(key, position);
        if (character != node.split) {
            current = character < node.split ? node.low : node.high;
        } else if (character == 0) {
            return node.equal;
        } else {
            current = node.equal;
            ++position;
        }
    }
    return kNone;
}

std::uint32_t& SkTernaryIndex::Reach(std::string_view key)
{
    std::size_t position = 0;
    if (m_nodes.empty())
        m_nodes.push_back({.split = CharacterAt(key, position)});

    for (std::uint32_t current = 0;;) {
        Node& node = m_nodes[current];
        const signed char character = CharacterAt(key, position);
        if (character == node.split) {
            if (character == 0)
                return node.equal;
            ++position;
        }
        std::uint32_t Node::*link = &Node::equal;
        if (character != node.split)
            link = character < node.split ? &Node::low : &Node::high;
        if (node.*link == kNone) {
            m_nodes.push_back({.split = CharacterAt(key, position)});
            m_nodes[current].*link = static_cast<std::uint32_t>(m_nodes.size() - 1);
        }
        current = m_nodes[current].*link;
    }
}

// With a stack of its own, because the tree is as deep as its longest key, and keys come from files.
std::vector<std::uint32_t> SkTernaryIndex::SlotsInDescendingOrder() const
{
    struct Pending {
        std::uint32_t index;
        bool isSlot;
    };
    std::vector<std::uint32_t> slots;
    std::vector<Pending> stack;
    if (!m_nodes.empty())
        stack.push_back({0, false});

    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        if (next.index == kNone)
            continue;
        if (next.isSlot) {
            slots.push_back(next.index);
            continue;
        }
        const Node& node = m_nodes[next.index];
        stack.push_back({node.low, false});
        stack.push_back({node.equal, node.split == 0});
        stack.push_back({node.high, false});
    }
    return slots;
}
