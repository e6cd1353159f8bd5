#include "engine/collision/KdTree.h"

#include "engine/collision/TriangleSearch.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"

#include <bit>

namespace {

constexpr std::uint32_t kAxisBits = 3;
constexpr std::uint32_t kLeafTag = 3;

struct Split {
    static Split At(std::size_t axis, float value)
    {
        return {(std::bit_cast<std::uint32_t>(value) & ~kAxisBits) | static_cast<std::uint32_t>(axis)};
    }

    bool IsLeaf() const { return Axis() == kLeafTag; }
    std::size_t Leaf() const { return word >> 2; }
    std::size_t Axis() const { return word & kAxisBits; }
    float Value() const { return std::bit_cast<float>(word); }

    std::uint32_t word;
};

std::size_t Child(std::size_t node, bool high)
{
    return 2 * node + 1 + high;
}

CSkAABB Half(CSkAABB cell, std::size_t axis, float value, bool high)
{
    (high ? cell.min : cell.max)[axis] = value;
    return cell;
}

} // namespace

class SkKdTree::Builder {
public:
    Builder(SkKdTree& tree, const SkTriangleSource& triangles) : m_tree(tree), m_triangles(triangles) {}

    void BuildNode(std::size_t node, const std::vector<std::uint32_t>& numbers, int depth, const CSkAABB& cell)
    {
        m_tree.m_nodes.resize(std::max(m_tree.m_nodes.size(), node + 1));
        const auto split = numbers.size() > kLeafSize && depth < kMaxDepth ? ChooseSplit(numbers, cell) : std::nullopt;
        if (!split) {
            m_tree.m_nodes[node] = static_cast<std::uint32_t>(m_tree.LeafCount()) << 2 | kLeafTag;
            m_tree.AddLeaf(numbers);
            return;
        }

        m_tree.m_nodes[node] = split->word;
        const std::vector<Extent> extents = ExtentsOf(numbers, split->Axis());
        for (const bool high : {false, true}) {
            std::vector<std::uint32_t> side;
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                if (high ? extents[i].max >= split->Value() : extents[i].min < split->Value())
                    side.push_back(numbers[i]);
            }
            BuildNode(Child(node, high), side, depth + 1, Half(cell, split->Axis(), split->Value(), high));
        }
    }

private:
    static constexpr std::size_t kLeafSize = 100;
    static constexpr int kMaxDepth = 12;
    static constexpr std::size_t kCandidatesPerAxis = 100;
    static constexpr float kSameCoordinate = 0.00001f;

    /// What a triangle covers of one axis.
    struct Extent {
        float min, max;
    };
    enum class Side { Low, High, Both };

    std::vector<Extent> ExtentsOf(std::span<const std::uint32_t> numbers, std::size_t axis) const
    {
        std::vector<Extent> extents;
        extents.reserve(numbers.size());
        for (const std::uint32_t number : numbers) {
            SkTriangle triangle;
            m_triangles.Fetch(number, triangle);
            const auto [min, max] = std::minmax({triangle[0][axis], triangle[1][axis], triangle[2][axis]});
            extents.push_back({min, max});
        }
        return extents;
    }

    std::optional<Split> ChooseSplit(std::span<const std::uint32_t> numbers, const CSkAABB& cell) const
    {
        std::optional<Split> best;
        float bestScore = 0.0f;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            if (cell.Size()[axis] < kSameCoordinate)
                continue;
            const std::vector<Extent> extents = ExtentsOf(numbers, axis);
            float last = -FLT_MAX;
            for (std::size_t i = 0; i < extents.size(); i += extents.size() / kCandidatesPerAxis) {
                if (std::abs(extents[i].max - last) < kSameCoordinate)
                    continue;
                last = extents[i].max;
                if (const float score = EvaluateSplit(extents, cell, axis, last); score > bestScore) {
                    bestScore = score;
                    best = Split::At(axis, last);
                }
            }
        }
        return best;
    }

    static Side ClassifyTriangle(Extent extent, float value)
    {
        if (extent.max <= value && extent.min < value)
            return Side::Low;
        return extent.min >= value && extent.max > value ? Side::High : Side::Both;
    }

    /// What the split saves, in surface area times triangles.
    static float EvaluateSplit(std::span<const Extent> extents, const CSkAABB& cell, std::size_t axis, float value)
    {
        std::size_t low = 0;
        std::size_t high = 0;
        for (const Extent extent : extents) {
            const Side side = ClassifyTriangle(extent, value);
            low += side != Side::High;
            high += side != Side::Low;
        }
        if ((low == 0 && value <= cell.min[axis]) || (high == 0 && value >= cell.max[axis]))
            return -1.0f;

        const auto cost = [](const CSkAABB& box, std::size_t triangles) {
            const CSkVector3 size = box.Size();
            return 2.0f * (size.x * size.y + size.y * size.z + size.x * size.z) * static_cast<float>(triangles);
        };
        return cost(cell, extents.size()) -
               (cost(Half(cell, axis, value, false), low) + cost(Half(cell, axis, value, true), high));
    }

    SkKdTree& m_tree;
    const SkTriangleSource& m_triangles;
};

class SkKdTree::Walk {
public:
    Walk(SkKdTree& tree, SkTriangleSearch& search, Marks marks) : m_tree(tree), m_search(search), m_marks(marks) {}

    /// Near side first, over the part of the line from t0 to t1.
    void AlongLine(std::size_t node, float t0, float t1)
    {
        const auto split = t0 - kSlack <= m_search.Reach() ? Enter(node) : std::nullopt;
        if (!split)
            return;

        const float origin = m_search.Line().origin[split->Axis()];
        const float direction = m_search.Line().direction[split->Axis()];
        const bool startsHigh = !(origin < split->Value());
        const float t = direction != 0.0f ? (split->Value() - origin) / direction : -1.0f;
        if (t < 0.0f || t > t1 + kSlack || (t == 0.0f && direction > 0.0f)) {
            AlongLine(Child(node, startsHigh), t0, t1);
        } else if (t < t0 - kSlack) {
            AlongLine(Child(node, !startsHigh), t0, t1);
        } else {
            AlongLine(Child(node, startsHigh), t0, t);
            AlongLine(Child(node, !startsHigh), t, t1);
        }
    }

    /// `nearest` is the point of the node's cell that is nearest to the sphere's centre.
    void AroundSphere(std::size_t node, CSkVector3 nearest)
    {
        const auto split = Enter(node);
        if (!split)
            return;

        const CSkSphere& sphere = m_search.Sphere();
        const bool centerIsHigh = !(sphere.center[split->Axis()] < split->Value());
        AroundSphere(Child(node, centerIsHigh), nearest);
        nearest[split->Axis()] = split->Value();
        if ((nearest - sphere.center).SquaredMagnitude() < sphere.radius * sphere.radius)
            AroundSphere(Child(node, !centerIsHigh), nearest);
    }

    void ThroughBox(std::size_t node, const CSkAABB& cell)
    {
        const auto split = Enter(node);
        if (!split)
            return;

        for (const bool high : {false, true}) {
            const CSkAABB half = Half(cell, split->Axis(), split->Value(), high);
            if (m_search.Meets(half))
                ThroughBox(Child(node, high), half);
        }
    }

private:
    static constexpr float kSlack = 0.0001f;

    /// Searches a leaf; answers the split of an inner node.
    std::optional<Split> Enter(std::size_t node)
    {
        if (node >= m_tree.m_nodes.size() || m_search.IsDone())
            return std::nullopt;
        const Split split{m_tree.m_nodes[node]};
        if (!split.IsLeaf())
            return split;

        for (const std::uint32_t number : m_tree.Leaf(split.Leaf())) {
            if (m_search.IsDone())
                break;
            if (m_marks == Marks::Ignored || Mark(number))
                m_search.Test(number);
        }
        return std::nullopt;
    }

    /// False when it was marked already.
    bool Mark(std::uint32_t number)
    {
        if (number >= m_tree.m_marks.size() || m_tree.m_marks[number])
            return false;
        m_tree.m_marks[number] = true;
        return true;
    }

    SkKdTree& m_tree;
    SkTriangleSearch& m_search;
    const Marks m_marks;
};

SkKdTree::SkKdTree(const SkTriangleSource& triangles, std::vector<std::uint32_t> numbers)
    : m_bounds(triangles.BoundsOf(numbers))
{
    Builder(*this, triangles).BuildNode(0, numbers, 1, m_bounds);
}

std::span<const std::uint32_t> SkKdTree::Leaf(std::size_t leaf) const
{
    if (leaf >= LeafCount())
        return {};
    return std::span(m_numbers).subspan(m_leafStarts[leaf], m_leafStarts[leaf + 1] - m_leafStarts[leaf]);
}

void SkKdTree::AddLeaf(std::span<const std::uint32_t> numbers)
{
    m_numbers.insert(m_numbers.end(), numbers.begin(), numbers.end());
    m_leafStarts.push_back(static_cast<std::uint32_t>(m_numbers.size()));
}

void SkKdTree::Answer(const CSkCollisionQuery& query, SkTriangleSearch& search, std::size_t triangleCount, Marks marks)
{
    if (search.AnswerPick(m_bounds) || search.AnswerFlagSet() || !search.Meets(m_bounds))
        return;

    using Shape = SkTriangleSearch::Shape;
    if (search.GetShape() == Shape::None || query.type == SkQueryType::RayUserFlagSet ||
        query.type == SkQueryType::SegmentFlagNearest)
        marks = Marks::Ignored;
    if (marks != Marks::Ignored) {
        m_marks.resize(triangleCount);
        if (query.clearMarks)
            m_marks.assign(triangleCount, false);
    }

    Walk walk(*this, search, marks == Marks::Used ? Marks::Used : Marks::Ignored);
    switch (search.GetShape()) {
    case Shape::None: search.TestAll(triangleCount); break;
    case Shape::Ray: walk.AlongLine(0, 0.0f, FLT_MAX); break;
    case Shape::Segment: walk.AlongLine(0, 0.0f, 1.0f); break;
    case Shape::Sphere: walk.AroundSphere(0, search.Sphere().center); break;
    case Shape::Box: walk.ThroughBox(0, m_bounds); break;
    }
}

SkKdTree::Counts SkKdTree::GetCounts() const
{
    return {static_cast<std::int32_t>(m_nodes.size()), static_cast<std::int32_t>(LeafCount())};
}

template <class Number>
SkKdTree SkKdTree::Read(SkChunkReader& in, const CSkAABB& bounds, Counts counts)
{
    SkKdTree tree;
    tree.m_bounds = bounds;
    tree.m_nodes = in.Array<std::uint32_t>(counts.nodes);
    in.Expect(counts.leaves, sizeof(std::int32_t));
    for (std::int32_t leaf = 0; leaf < counts.leaves && in.Ok(); ++leaf) {
        const std::vector<Number> numbers = in.Array<Number>();
        tree.AddLeaf(std::vector<std::uint32_t>(numbers.begin(), numbers.end()));
    }
    return tree;
}

template <class Number>
void SkKdTree::Write(SkChunkWriter& out) const
{
    out.Elements(m_nodes);
    for (std::size_t leaf = 0; leaf < LeafCount(); ++leaf)
        out.Array(std::vector<Number>(Leaf(leaf).begin(), Leaf(leaf).end()));
}

template SkKdTree SkKdTree::Read<std::uint16_t>(SkChunkReader&, const CSkAABB&, Counts);
template SkKdTree SkKdTree::Read<std::uint32_t>(SkChunkReader&, const CSkAABB&, Counts);
template void SkKdTree::Write<std::uint16_t>(SkChunkWriter&) const;
template void SkKdTree::Write<std::uint32_t>(SkChunkWriter&) const;

std::int64_t SkKdTree::GetMemoryFootprint() const
{
    return static_cast<std::int64_t>(4 * m_nodes.size() + 16 * LeafCount() + 2 * m_numbers.size());
}
