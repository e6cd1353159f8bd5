#pragma once

#include "engine/core/Object.h"
#include "engine/pathfinding/PathNode.h"

#include <unordered_set>

/// Searches along links, into other graphs too. One search at a time.
class ISkPathFinder_Base : public ISkObject {
public:
    SK_CLASS(ISkPathFinder_Base, ISkObject);
    SK_CLASS_GUID(0xC61F729D, 0x740B413D, 0x9BE65D5B, 0x6B0A8340);

    /// The most nodes that one search expands.
    virtual void SetMaxIterations(std::int32_t limit) = 0;
    /// Appends the nodes from the start to the goal, or leaves the list alone.
    virtual bool FindPath(SkPathNode& start, SkPathNode& goal, SkPathNodeList& path) = 0;
};

/// Heads for the goal greedily: it finds a way soon, rather than the shortest one.
class CSkPathFinder_AStar : public ISkPathFinder_Base {
public:
    SK_CLASS(CSkPathFinder_AStar, ISkPathFinder_Base);
    SK_CLASS_GUID(0x03A5C52A, 0xEAE743F8, 0xAE2C5A62, 0x280509CA);

    void SetMaxIterations(std::int32_t limit) override { m_maxIterations = limit; }
    bool FindPath(SkPathNode& start, SkPathNode& goal, SkPathNodeList& path) override;

private:
    struct SkPathSearchRecord {
        SkPathNode* node;
        std::size_t parent; ///< The start is record 0, and has none.
        float score;
    };

    void Open(const SkPathSearchRecord& record);
    std::size_t PopBest();
    float ScoreAt(std::size_t position) const { return m_records[m_heap[position]].score; }

    std::int32_t m_maxIterations = 1024;
    std::vector<SkPathSearchRecord> m_records;
    /// Of record numbers. Position 0 has the one child 1, and position i the children 2i and 2i + 1: this decides ties.
    std::vector<std::size_t> m_heap;
    std::unordered_set<const SkPathNode*> m_reached;
};
