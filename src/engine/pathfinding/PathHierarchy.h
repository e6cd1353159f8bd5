#pragma once

#include "engine/core/LRUQueue.h"
#include "engine/core/ZlibDecompressor.h"
#include "engine/pathfinding/PathGraph.h"
#include "engine/pathfinding/PathKeyQuadtree.h"

class CSkDataStore_Base;

/// The tables of a world's data store that hold its paths. Their keys are four bytes.
namespace SkPathTables {
inline constexpr std::string_view kHeader = "pathds_header";       ///< One zlib record, under the key 0.
inline constexpr std::string_view kGraphKeys = "pathds_graphkeys"; ///< An SkPathKeyEntry for each graph.
inline constexpr std::string_view kGraphs = "pathds_graphs";       ///< The zlib record of each graph's stream.
} // namespace SkPathTables

/// All the path graphs of a world, which it loads as they are asked for and joins at their borders. Main thread only.
///
/// The graphs and nodes that it answers are borrowed, and valid until the next query.
class ISkPathHierarchy_Base : public ISkObject {
public:
    SK_CLASS(ISkPathHierarchy_Base, ISkObject);
    SK_CLASS_GUID(0x9F4EFE66, 0xB0FA4856, 0xAE108C94, 0xF8F482DC);

    static constexpr std::uint32_t kPickedMark = 0xFFFF9900;
    static constexpr std::uint32_t kNeighbourMark = 0xFFFFFF00;

    /// Borrowed, and passed on to the graphs that are loaded.
    virtual void SetCollisionObject(ISkObject* object) = 0;
    /// False for null.
    virtual bool SetPathFinder(ISkPathFinder_Base* finder) = 0;
    /// Decides which nodes are reachable; without one all are. The graphs do not get it.
    virtual void SetPathRover(ISkPathRover_Base* rover) = 0;

    /// In place of any graph with the same ID. Its own links must have been built.
    virtual void AddGraph(ISkPathGraph_Base& graph) = 0;
    /// Keeps the loaded graph of that ID in memory for good; nothing is written back. False when there is none.
    virtual bool MarkGraphModified(const ISkPathGraph_Base& graph) = 0;
    virtual ISkPathGraph_Base* GetGraph(std::int32_t key) = 0;
    virtual ISkPathGraph_Base* GetGraphAt(const CSkVector3& point) = 0;
    /// Appends, and loads nothing.
    virtual void EnumerateGraphKeys(const CSkSphere& sphere, std::vector<std::int32_t>& keys) const = 0;

    /// The node at the point, else the nearest within the radius among the graphs at the point.
    virtual SkPathNode* FindNode(const CSkVector3& point, float radius) = 0;
    virtual void EnumerateNodesOnSegment(const CSkSegment3& segment, SkPathNodeList& nodes) = 0;
    virtual SkPathNode* PickNode(const CSkSegment3& segment) = 0;
    /// Among the nodes that touch the sphere, from its centre.
    virtual SkPathNode* FindNearestReachableNode(const CSkSphere& sphere) = 0;
    virtual bool RemoveNodeOnSegment(const CSkSegment3& segment) = 0;
    /// Marks the picked node and those that it links to.
    virtual bool MarkNodeOnSegment(const CSkSegment3& segment) = 0;
    virtual void ClearAllNodeMarks() = 0;

    /// A search crosses only graphs that are loaded.
    virtual void LoadGraphs(const CSkAABB& box) = 0;
    /// Appends the start, a point for each border between nodes, and the end. Those points lie at the nodes' tops, not
    /// on the ground. Without a path the list becomes the end alone.
    virtual bool FindPathPoints(const CSkVector3& start, const CSkVector3& end, std::vector<CSkVector3>& points) = 0;
    virtual bool FindPath(SkPathNode& start, SkPathNode& goal, SkPathNodeList& path) = 0;
};

class CSkPathHierarchy_DS : public ISkPathHierarchy_Base {
public:
    SK_CLASS(CSkPathHierarchy_DS, ISkPathHierarchy_Base);
    SK_CLASS_GUID(0x843AE4AA, 0x72864D80, 0x8A0DC1BB, 0xAEB8FAAA);

    /// What the header record says of one graph. Kept, but no query needs it.
    struct SkPathHeaderEntry {
        std::int32_t key = 0;
        std::vector<std::int32_t> values;
    };

    CSkPathHierarchy_DS();
    ~CSkPathHierarchy_DS() override;

    /// Makes the tables that the store lacks. Graphs outside the bounds are found by their keys only.
    void Open(CSkDataStore_Base& store, const CSkAABB& bounds);
    /// False when the destination would not take a record.
    bool CopyTablesTo(CSkDataStore_Base& destination);
    /// Drops the cached graphs, and from now on keeps 2048 in place of 256.
    void ResetGraphCache();
    /// Loads nothing.
    ISkPathGraph_Base* FindCachedGraph(std::int32_t key);
    /// The links from this graph into the loaded ones around it.
    void LinkWithNeighbours(ISkPathGraph_Base& graph);
    /// The links in both directions.
    void RelinkNeighbourhood(ISkPathGraph_Base& graph);

    std::span<const SkPathHeaderEntry> GetHeaderEntries() const { return m_headerEntries; }
    std::span<const SkPathNodeRecord> GetSummaryNodes() const { return m_summaryNodes; }

    void SetCollisionObject(ISkObject* object) override { m_collisionObject = object; }
    bool SetPathFinder(ISkPathFinder_Base* finder) override;
    void SetPathRover(ISkPathRover_Base* rover) override { m_rover = rover; }
    void AddGraph(ISkPathGraph_Base& graph) override;
    bool MarkGraphModified(const ISkPathGraph_Base& graph) override;
    ISkPathGraph_Base* GetGraph(std::int32_t key) override;
    ISkPathGraph_Base* GetGraphAt(const CSkVector3& point) override;
    void EnumerateGraphKeys(const CSkSphere& sphere, std::vector<std::int32_t>& keys) const override;
    SkPathNode* FindNode(const CSkVector3& point, float radius) override;
    void EnumerateNodesOnSegment(const CSkSegment3& segment, SkPathNodeList& nodes) override;
    SkPathNode* PickNode(const CSkSegment3& segment) override { return Pick(segment).node; }
    SkPathNode* FindNearestReachableNode(const CSkSphere& sphere) override;
    bool RemoveNodeOnSegment(const CSkSegment3& segment) override;
    bool MarkNodeOnSegment(const CSkSegment3& segment) override;
    void ClearAllNodeMarks() override;
    void LoadGraphs(const CSkAABB& box) override;
    bool FindPathPoints(const CSkVector3& start, const CSkVector3& end, std::vector<CSkVector3>& points) override;
    bool FindPath(SkPathNode& start, SkPathNode& goal, SkPathNodeList& path) override;

    virtual SkPathNode* FindFirstReachableNode(const CSkSphere& sphere);

private:
    using GraphRef = SkRef<ISkPathGraph_Base>;
    using Cache = CSkLRUQueue<std::int32_t, GraphRef>;

    struct Picked {
        ISkPathGraph_Base* graph = nullptr;
        SkPathNode* node = nullptr;
    };

    bool Inflate(int table, std::int32_t key);
    void ReadHeader(int table);
    void PutInCache(std::int32_t key, GraphRef graph);
    void Drop(const GraphRef& graph);
    std::vector<GraphRef> LoadedNeighboursOf(const ISkPathGraph_Base& graph);
    bool IsReachable(const CSkVector3& from, const SkPathNode& node) const;
    Picked Pick(const CSkSegment3& segment);

    /// Loads the graphs that a shape meets one after another, until `visit` answers false.
    template <class Visit>
    void ForEachGraph(const CSkPathKeyQuadtree::Meets& meets, Visit visit);

    SkRef<CSkDataStore_Base> m_store;
    int m_graphTable = -1;
    CSkPathKeyQuadtree m_keys;
    std::vector<SkPathHeaderEntry> m_headerEntries;
    std::vector<SkPathNodeRecord> m_summaryNodes;

    std::unique_ptr<Cache> m_cache;
    std::unordered_map<std::int32_t, GraphRef> m_modified;
    /// Those of the last query, so that loading one cannot destroy the nodes that were found in another.
    std::vector<GraphRef> m_queried;

    ISkObject* m_collisionObject = nullptr;
    SkRef<ISkPathFinder_Base> m_finder;
    SkRef<ISkPathRover_Base> m_rover;
    CSkZlibDecompressor m_decompressor;
    CSkMemoryStream m_inflated;
};
