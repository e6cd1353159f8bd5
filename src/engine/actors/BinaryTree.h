#pragma once

#include "engine/core/Exception.h"

#include <memory>
#include <string>
#include <string_view>

/// A map from text to owned values, as a plain binary search tree in byte order (case-sensitive). Balanced on demand;
/// the i-th entry is found by walking the tree in order. Main thread only.
template <class Value>
class CSkBinaryTree {
public:
    CSkBinaryTree() = default;
    CSkBinaryTree(const CSkBinaryTree&) = delete;
    CSkBinaryTree& operator=(const CSkBinaryTree&) = delete;
    CSkBinaryTree(CSkBinaryTree&&) noexcept = default;
    CSkBinaryTree& operator=(CSkBinaryTree&&) noexcept = default;
    ~CSkBinaryTree() { Clear(); }

    /// False, and the value is dropped, when the key is there already. An empty key joins only an empty tree.
    bool Insert(std::string_view key, std::unique_ptr<Value> value)
    {
        if (key.empty() && m_root)
            return false;
        std::unique_ptr<Node>* slot = &m_root;
        while (*slot) {
            const int order = key.compare((*slot)->key);
            if (order == 0)
                return false;
            slot = order < 0 ? &(*slot)->left : &(*slot)->right;
        }
        *slot = std::make_unique<Node>(std::string(key), std::move(value));
        ++m_count;
        return true;
    }

    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    /// Throws CSkArgumentOutOfRangeException for a key that is not there.
    Value& Get(std::string_view key) const
    {
        const Node* const node = Find(key);
        if (!node)
            throw CSkArgumentOutOfRangeException();
        return *node->value;
    }

    std::size_t Count() const { return m_count; }
    /// In ascending key order; throws CSkArgumentOutOfRangeException past the end.
    std::pair<const std::string&, Value&> EntryAt(std::size_t index) const
    {
        std::size_t seen = 0;
        const Node* const node = NthInOrder(m_root.get(), index, seen);
        if (!node)
            throw CSkArgumentOutOfRangeException();
        return {node->key, *node->value};
    }
    /// Calls `visit(key, value)` in ascending key order.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        Walk(m_root.get(), visit);
    }
    const std::string* RootKey() const { return m_root ? &m_root->key : nullptr; }
    int Height() const { return HeightOf(m_root.get()); }

    void Clear()
    {
        // Unlinked as a list, so that a long one does not recurse deeply.
        while (m_root) {
            if (m_root->left)
                RotateRight(m_root);
            else
                m_root = std::move(m_root->right);
        }
        m_count = 0;
    }

    /// Day, Stout and Warren's balance: the tree becomes a list along its right side, and then a tree again.
    void Balance()
    {
        std::size_t count = 0;
        for (std::unique_ptr<Node>* spine = &m_root; *spine;) {
            if ((*spine)->left) {
                RotateRight(*spine);
            } else {
                ++count;
                spine = &(*spine)->right;
            }
        }
        if (count == 0)
            return;
        std::size_t full = 1;
        while (full * 2 + 1 <= count)
            full = full * 2 + 1;
        Compress(count - full);
        for (std::size_t m = full; m > 1;) {
            m /= 2;
            Compress(m);
        }
    }

private:
    struct Node {
        Node(std::string k, std::unique_ptr<Value> v) : key(std::move(k)), value(std::move(v)) {}
        std::string key;
        std::unique_ptr<Value> value;
        std::unique_ptr<Node> left;
        std::unique_ptr<Node> right;
    };

    const Node* Find(std::string_view key) const
    {
        const Node* node = m_root.get();
        while (node) {
            const int order = key.compare(node->key);
            if (order == 0)
                return node;
            node = order < 0 ? node->left.get() : node->right.get();
        }
        return nullptr;
    }

    static const Node* NthInOrder(const Node* node, std::size_t index, std::size_t& seen)
    {
        if (!node)
            return nullptr;
        if (const Node* found = NthInOrder(node->left.get(), index, seen))
            return found;
        if (seen++ == index)
            return node;
        return NthInOrder(node->right.get(), index, seen);
    }

    template <class Visit>
    static void Walk(const Node* node, Visit& visit)
    {
        if (!node)
            return;
        Walk(node->left.get(), visit);
        visit(node->key, *node->value);
        Walk(node->right.get(), visit);
    }

    static int HeightOf(const Node* node)
    {
        return node ? 1 + std::max(HeightOf(node->left.get()), HeightOf(node->right.get())) : 0;
    }

    static void RotateRight(std::unique_ptr<Node>& top)
    {
        std::unique_ptr<Node> left = std::move(top->left);
        top->left = std::move(left->right);
        left->right = std::move(top);
        top = std::move(left);
    }

    static void RotateLeft(std::unique_ptr<Node>& top)
    {
        std::unique_ptr<Node> right = std::move(top->right);
        top->right = std::move(right->left);
        right->left = std::move(top);
        top = std::move(right);
    }

    /// Left rotations at every second node down the right side.
    void Compress(std::size_t rotations)
    {
        std::unique_ptr<Node>* spine = &m_root;
        for (std::size_t i = 0; i < rotations && *spine && (*spine)->right; ++i) {
            RotateLeft(*spine);
            spine = &(*spine)->right;
        }
    }

    std::unique_ptr<Node> m_root;
    std::size_t m_count = 0;
};
