#include "engine/pathfinding/PathHierarchy.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/ObjectFactory.h"
#include "engine/files/DataStore.h"
#include "engine/math/Intersect.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <cfloat>

namespace {

using Meets = CSkPathKeyQuadtree::Meets;

constexpr int kKeyLength = sizeof(std::int32_t);
constexpr float kLinkMargin = 0.1f;
/// How far from any node a path may start or end.
constexpr float kReach = 40.0f;

constexpr std::size_t kCacheBudget = 256;
constexpr std::size_t kLargeCacheBudget = 2048;
constexpr std::size_t kBucketsPerGraph = 4;

Meets Touching(const CSkAABB& shape)
{
    return [shape](const CSkAABB& box) { return SkIntersect_AABBAABB(shape, box); };
}

Meets Touching(const CSkVector3& point)
{
    return Touching(CSkAABB{point, point});
}

Meets Touching(const CSkSphere& shape)
{
    return [shape](const CSkAABB& box) { return SkIntersect_SphereAABB(shape, box); };
}

Meets Touching(const CSkSegment3& shape)
{
    return [shape](const CSkAABB& box) { return SkIntersect_SegmentAABB(shape, box); };
}

} // namespace

CSkPathHierarchy_DS::CSkPathHierarchy_DS()
    : m_cache(std::make_unique<Cache>(kBucketsPerGraph * kCacheBudget, kCacheBudget))
{}

CSkPathHierarchy_DS::~CSkPathHierarchy_DS() = default;

void CSkPathHierarchy_DS::Open(CSkDataStore_Base& store, const CSkAABB& bounds)
{
    m_store = &store;
    m_cache->Clear();
    m_modified.clear();
    m_keys = CSkPathKeyQuadtree(bounds);

    ReadHeader(store.CreateTable(SkPathTables::kHeader, kKeyLength));
    const int keyTable = store.CreateTable(SkPathTables::kGraphKeys, kKeyLength);
    m_graphTable = store.CreateTable(SkPathTables::kGraphs, kKeyLength);

    for (int position = 0; position < store.GetRecordCount(keyTable); ++position) {
        const auto record = store.RetrieveByIndex(keyTable, position);
        ByteReader in(record ? record->View() : ByteView());
        if (const auto entry = in.Read<SkPathKeyEntry>(); in.Ok())
            m_keys.Insert(entry);
        else
            platform::DebugPrint("[PATH] Record %d of the graph keys is damaged", position);
    }
}

bool CSkPathHierarchy_DS::Inflate(int table, std::int32_t key)
{
    const auto record = m_store ? m_store->Retrieve(table, BytesOf(key)) : nullptr;
    // A damaged record leaves the stream empty, which its reader reports.
    if (record)
        m_decompressor.DecompressRecord(*record, record->GetStreamSize(), m_inflated);
    return record != nullptr;
}

void CSkPathHierarchy_DS::ReadHeader(int table)
{
    m_headerEntries.clear();
    m_summaryNodes.clear();
    if (!Inflate(table, 0))
        return;

    SkChunkReader in(m_inflated);
    in.Read<std::int32_t>(); // version
    m_headerEntries.resize(in.Count(2 * sizeof(std::int32_t)));
    for (SkPathHeaderEntry& entry : m_headerEntries)
        entry = {in.Read<std::int32_t>(), in.Array<std::int32_t>()};
    m_summaryNodes = in.Array<SkPathNodeRecord>();
    if (!in.Ok()) {
        m_headerEntries.clear();
        platform::DebugOutput("[PATH] The header record is damaged");
    }
}

bool CSkPathHierarchy_DS::CopyTablesTo(CSkDataStore_Base& destination)
{
    bool ok = m_store != nullptr;
    for (const std::string_view name : {SkPathTables::kHeader, SkPathTables::kGraphKeys, SkPathTables::kGraphs}) {
        ok = ok && destination.CreateTable(name, kKeyLength) >= 0 &&
             (m_store->FindTable(name) == CSkDataStore_Base::kNoTable || m_store->CopyTable(destination, name));
    }
    return ok;
}

bool CSkPathHierarchy_DS::SetPathFinder(ISkPathFinder_Base* finder)
{
    if (finder)
        m_finder = finder;
    return finder != nullptr;
}

void CSkPathHierarchy_DS::ResetGraphCache()
{
    while (const auto graph = m_cache->Evict())
        Drop(*graph);
    m_cache = std::make_unique<Cache>(kBucketsPerGraph * kLargeCacheBudget, kLargeCacheBudget);
}

ISkPathGraph_Base* CSkPathHierarchy_DS::FindCachedGraph(std::int32_t key)
{
    if (const GraphRef* const cached = m_cache->Find(key))
        return cached->Get();
    const auto modified = m_modified.find(key);
    return modified != m_modified.end() ? modified->second.Get() : nullptr;
}

ISkPathGraph_Base* CSkPathHierarchy_DS::GetGraph(std::int32_t key)
{
    if (ISkPathGraph_Base* const cached = FindCachedGraph(key))
        return cached;
    if (!Inflate(m_graphTable, key))
        return nullptr;

    const auto graph = SkCast<ISkPathGraph_Base>(CSkObjectFactory::GetInstance().CreateObjectFromStream(m_inflated));
    if (!graph) {
        platform::DebugPrint("[PATH] Graph %d is damaged", key);
        return nullptr;
    }
    graph->SetCollisionObject(m_collisionObject);
    graph->SetPathFinder(m_finder.Get());
    PutInCache(key, graph);
    graph->BuildAllLinks();
    RelinkNeighbourhood(*graph);
    return graph.Get();
}

void CSkPathHierarchy_DS::AddGraph(ISkPathGraph_Base& graph)
{
    const std::int32_t key = graph.GetGraphID();
    const GraphRef replaced = FindCachedGraph(key);
    m_modified[key] = &graph;
    m_cache->Remove(key);
    if (replaced)
        Drop(replaced);

    m_keys.Remove(key);
    m_keys.Insert({key, graph.GetBounds()});
    graph.SetPathFinder(m_finder.Get());
    if (std::ranges::find(m_headerEntries, key, &SkPathHeaderEntry::key) == m_headerEntries.end()) {
        m_headerEntries.push_back({key, {}});
        m_summaryNodes.push_back({0, graph.GetBounds()});
    }

    PutInCache(key, &graph);
    RelinkNeighbourhood(graph);
}

bool CSkPathHierarchy_DS::MarkGraphModified(const ISkPathGraph_Base& graph)
{
    ISkPathGraph_Base* const cached = FindCachedGraph(graph.GetGraphID());
    if (cached)
        m_modified[graph.GetGraphID()] = cached;
    return cached != nullptr;
}

void CSkPathHierarchy_DS::PutInCache(std::int32_t key, GraphRef graph)
{
    while (m_cache->IsFull())
        Drop(*m_cache->Evict());
    m_cache->Add(key, std::move(graph));
}

void CSkPathHierarchy_DS::Drop(const GraphRef& graph)
{
    // Somebody else may keep it alive, but no search must wander into it.
    if (const auto kept = m_modified.find(graph->GetGraphID()); kept != m_modified.end() && kept->second == graph)
        return;
    graph->RemoveCrossLinks();
    for (std::size_t i = 0; i < graph->GetNodeCount(); ++i)
        graph->GetNode(i)->RemoveIncomingCrossLinks();
}

std::vector<CSkPathHierarchy_DS::GraphRef> CSkPathHierarchy_DS::LoadedNeighboursOf(const ISkPathGraph_Base& graph)
{
    std::vector<std::int32_t> keys;
    m_keys.Enumerate(Touching(SkPath_Expanded(graph.GetBounds(), kLinkMargin)), keys);

    std::vector<GraphRef> neighbours;
    for (const std::int32_t key : keys) {
        if (ISkPathGraph_Base* const other = FindCachedGraph(key); other && other->GetGraphID() != graph.GetGraphID())
            neighbours.emplace_back(other);
    }
    return neighbours;
}

void CSkPathHierarchy_DS::RelinkNeighbourhood(ISkPathGraph_Base& graph)
{
    std::vector<GraphRef> graphs = LoadedNeighboursOf(graph);
    graphs.emplace_back(&graph);
    for (const GraphRef& each : graphs) {
        each->RemoveCrossLinks();
        LinkWithNeighbours(*each);
    }
}

void CSkPathHierarchy_DS::LinkWithNeighbours(ISkPathGraph_Base& graph)
{
    SkPathNodeList border;
    SkPathNodeList opposite;
    for (const GraphRef& neighbour : LoadedNeighboursOf(graph)) {
        border.clear();
        graph.EnumerateNodesInBox(SkPath_Expanded(neighbour->GetBounds(), kLinkMargin), border);
        for (SkPathNode* const node : border) {
            opposite.clear();
            neighbour->EnumerateNodesInBox(SkPath_Expanded(node->box, kLinkMargin), opposite);
            for (SkPathNode* const target : opposite)
                node->LinkTo(*target, SkPathLink::Kind::AcrossGraphs, kLinkMargin);
        }
    }
}

template <class Visit>
void CSkPathHierarchy_DS::ForEachGraph(const Meets& meets, Visit visit)
{
    std::vector<std::int32_t> keys;
    m_keys.Enumerate(meets, keys);
    m_queried.clear();
    for (const std::int32_t key : keys) {
        if (ISkPathGraph_Base* const graph = GetGraph(key);
            graph && !SkCallAndContinue(visit, *m_queried.emplace_back(graph)))
            break;
    }
}

ISkPathGraph_Base* CSkPathHierarchy_DS::GetGraphAt(const CSkVector3& point)
{
    ISkPathGraph_Base* first = nullptr;
    ForEachGraph(Touching(point), [&](ISkPathGraph_Base& graph) { return (first = &graph) == nullptr; });
    return first;
}

void CSkPathHierarchy_DS::EnumerateGraphKeys(const CSkSphere& sphere, std::vector<std::int32_t>& keys) const
{
    m_keys.Enumerate(Touching(sphere), keys);
}

SkPathNode* CSkPathHierarchy_DS::FindNode(const CSkVector3& point, float radius)
{
    SkPathNode* node = nullptr;
    ForEachGraph(Touching(point),
                 [&](ISkPathGraph_Base& graph) { return (node = graph.FindNodeAt(point)) == nullptr; });
    if (!node && radius > 0.0f)
        ForEachGraph(Touching(point), [&](ISkPathGraph_Base& graph) {
            return (node = graph.FindNearestNode(point, radius)) == nullptr;
        });
    return node;
}

void CSkPathHierarchy_DS::EnumerateNodesOnSegment(const CSkSegment3& segment, SkPathNodeList& nodes)
{
    ForEachGraph(Touching(segment), [&](ISkPathGraph_Base& graph) { graph.EnumerateNodesOnSegment(segment, nodes); });
}

CSkPathHierarchy_DS::Picked CSkPathHierarchy_DS::Pick(const CSkSegment3& segment)
{
    Picked best;
    float nearest = FLT_MAX;
    ForEachGraph(Touching(segment), [&](ISkPathGraph_Base& graph) {
        if (const auto pick = graph.PickNode(segment); pick && pick->parameter < nearest) {
            best = {&graph, pick->node};
            nearest = pick->parameter;
        }
    });
    return best;
}

bool CSkPathHierarchy_DS::IsReachable(const CSkVector3& from, const SkPathNode& node) const
{
    return !m_rover || m_rover->CanTraverse(from, node.box.Center());
}

SkPathNode* CSkPathHierarchy_DS::FindNearestReachableNode(const CSkSphere& sphere)
{
    SkPathNodeList nodes;
    ForEachGraph(Touching(sphere), [&](ISkPathGraph_Base& graph) { graph.EnumerateNodesInSphere(sphere, nodes); });

    SkPathNode* best = nullptr;
    const auto distance = [&](const SkPathNode* node) {
        return SkMath_DistanceSquaredPointAABB(sphere.center, node->box);
    };
    for (SkPathNode* const node : nodes) {
        if ((!best || distance(node) < distance(best)) && IsReachable(sphere.center, *node))
            best = node;
    }
    return best;
}

SkPathNode* CSkPathHierarchy_DS::FindFirstReachableNode(const CSkSphere& sphere)
{
    SkPathNode* first = nullptr;
    ForEachGraph(Touching(sphere), [&](ISkPathGraph_Base& graph) {
        SkPathNodeList nodes;
        graph.EnumerateNodesInSphere(sphere, nodes);
        const auto found =
            std::ranges::find_if(nodes, [&](const SkPathNode* node) { return IsReachable(sphere.center, *node); });
        first = found != nodes.end() ? *found : nullptr;
        return first == nullptr;
    });
    return first;
}

bool CSkPathHierarchy_DS::RemoveNodeOnSegment(const CSkSegment3& segment)
{
    const auto [graph, node] = Pick(segment);
    if (!node)
        return false;
    graph->RemoveNode(node);
    graph->BuildAllLinks();
    RelinkNeighbourhood(*graph);
    return MarkGraphModified(*graph);
}

bool CSkPathHierarchy_DS::MarkNodeOnSegment(const CSkSegment3& segment)
{
    const auto [graph, node] = Pick(segment);
    if (!node)
        return false;
    graph->SetNodeMark(*node, kPickedMark);
    for (const SkPathLink& link : node->Links())
        graph->SetNodeMark(*link.target, kNeighbourMark);
    return true;
}

void CSkPathHierarchy_DS::ClearAllNodeMarks()
{
    m_cache->ForAllElements([](std::int32_t, const GraphRef& graph) { graph->ClearNodeMarks(); });
    for (const auto& [key, graph] : m_modified)
        graph->ClearNodeMarks();
}

void CSkPathHierarchy_DS::LoadGraphs(const CSkAABB& box)
{
    std::vector<std::int32_t> keys;
    m_keys.Enumerate(Touching(box), keys);
    for (const std::int32_t key : keys)
        GetGraph(key);
}

bool CSkPathHierarchy_DS::FindPathPoints(const CSkVector3& start, const CSkVector3& end,
                                         std::vector<CSkVector3>& points)
{
    const auto nodeNear = [&](const CSkVector3& point) {
        SkPathNode* const node = FindNode(point, 0.0f);
        return node ? node : FindFirstReachableNode({point, kReach});
    };
    SkPathNode* const first = nodeNear(start);
    const std::vector<GraphRef> startGraphs = std::move(m_queried);
    SkPathNode* const last = nodeNear(end);

    SkPathNodeList path;
    if (!first || !last || !FindPath(*first, *last, path)) {
        points = {end};
        return false;
    }

    points.push_back(start);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const auto crossing = path[i]->NearestPortalPoint(points.back(), *path[i + 1]);
        if (!crossing)
            break;
        points.push_back(*crossing);
    }
    points.push_back(end);
    return true;
}

bool CSkPathHierarchy_DS::FindPath(SkPathNode& start, SkPathNode& goal, SkPathNodeList& path)
{
    if (!m_finder)
        m_finder = SkNew<CSkPathFinder_AStar>();
    return m_finder->FindPath(start, goal, path);
}
