#include "engine/pathfinding/PathFinder.h"

#include <algorithm>

namespace {

constexpr float kGreed = 1.25f;

float Estimate(const SkPathNode& from, const SkPathNode& goal)
{
    constexpr CSkVector3 kAxisWeights{1.0f, 4.0f, 1.0f};
    return kGreed * ((goal.box.Center() - from.box.Center()) * kAxisWeights).SquaredMagnitude();
}

/// The start's own estimate weighs a height difference as any other: it is popped first whatever it holds.
float StartEstimate(const SkPathNode& start, const SkPathNode& goal)
{
    return kGreed * (goal.box.Center() - start.box.Center()).SquaredMagnitude();
}

} // namespace

bool CSkPathFinder_AStar::FindPath(SkPathNode& start, SkPathNode& goal, SkPathNodeList& path)
{
    m_records.clear();
    m_heap.clear();
    m_reached.clear();

    Open({&start, 0, StartEstimate(start, goal)});
    for (std::int32_t iteration = 0; iteration < m_maxIterations && !m_heap.empty(); ++iteration) {
        const std::size_t best = PopBest();
        if (m_records[best].node == &goal) {
            const auto first = std::ssize(path);
            for (std::size_t record = best; record != 0; record = m_records[record].parent)
                path.push_back(m_records[record].node);
            path.push_back(&start);
            std::reverse(path.begin() + first, path.end());
            return true;
        }
        for (const SkPathLink& link : m_records[best].node->Links())
            Open({link.target, best, link.weight + Estimate(*link.target, goal)});
    }
    return false;
}

void CSkPathFinder_AStar::Open(const SkPathSearchRecord& record)
{
    if (!m_reached.insert(record.node).second)
        return;
    m_heap.push_back(m_records.size());
    m_records.push_back(record);
    for (std::size_t at = m_heap.size() - 1; ScoreAt(at / 2) > ScoreAt(at); at /= 2)
        std::swap(m_heap[at / 2], m_heap[at]);
}

std::size_t CSkPathFinder_AStar::PopBest()
{
    const std::size_t best = m_heap.front();
    m_heap.front() = m_heap.back();
    m_heap.pop_back();

    for (std::size_t at = 0, child = 1; child < m_heap.size(); at = child, child *= 2) {
        if (at > 0 && child + 1 < m_heap.size() && ScoreAt(child + 1) < ScoreAt(child))
            ++child;
        if (!(ScoreAt(at) > ScoreAt(child)))
            break;
        std::swap(m_heap[at], m_heap[child]);
    }
    return best;
}
