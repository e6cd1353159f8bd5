#pragma once

#include "engine/core/WeakRef.h"
#include "engine/scene/Entity.h"

#include <span>
#include <string>
#include <vector>

class CSkACTTemplateNode;

/// The entities that one template node has made, by their paths. A path is the object names from the topmost ancestor
/// down to the entity, joined by '/', as they were while the parts were being put together.
class CSkACTNodeTable {
public:
    CSkACTNodeTable(CSkACTTemplateNode& node, CSkEntity& root);
    ~CSkACTNodeTable();

    CSkACTTemplateNode& GetNode() const { return *m_node; }
    CSkEntity& GetRoot() const { return *m_root; }

    /// The first with that path in any letter case. Null when there is none, or it is gone.
    CSkEntity* Find(std::string_view path) const;
    /// After the root has been given a parent.
    void RecomputePaths();

private:
    struct Entry {
        SkWeakRef<CSkEntity> entity;
        std::string path;
    };

    SkRef<CSkACTTemplateNode> m_node;
    SkRef<CSkEntity> m_root;
    std::vector<Entry> m_entries;
};

/// Depth first with the LAST child first, which decides between entities of one path.
std::vector<CSkEntity*> SkACT_ListSubtree(CSkEntity& root);

/// The first table that has the path, or null.
CSkACTNodeTable* SkACT_FindNodeTable(std::span<const std::unique_ptr<CSkACTNodeTable>> tables, std::string_view path);
