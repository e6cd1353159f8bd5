#include "engine/animation/ACTNodeTable.h"

#include "engine/animation/ACTTemplateNode.h"
#include "platform/text/Ascii.h"

namespace {

constexpr std::size_t kMaxPathLength = 2047;

void AppendPath(const CSkEntity& entity, std::string& path)
{
    if (const CSkEntity* parent = entity.GetParent()) {
        AppendPath(*parent, path);
        path += '/';
    }
    if (const char* name = entity.GetObjectName())
        path += name;
    if (path.size() > kMaxPathLength)
        path.resize(kMaxPathLength);
}

} // namespace

std::vector<CSkEntity*> SkACT_ListSubtree(CSkEntity& root)
{
    std::vector<CSkEntity*> entities;
    std::vector<CSkEntity*> waiting{&root};
    while (!waiting.empty()) {
        entities.push_back(waiting.back());
        waiting.pop_back();
        for (CSkEntity& child : entities.back()->Children())
            waiting.push_back(&child);
    }
    return entities;
}

CSkACTNodeTable::CSkACTNodeTable(CSkACTTemplateNode& node, CSkEntity& root) : m_node(&node), m_root(&root)
{
    const std::vector<CSkEntity*> entities = SkACT_ListSubtree(root);
    m_entries.resize(entities.size());
    for (std::size_t i = 0; i < entities.size(); ++i)
        m_entries[i].entity = entities[i];
    RecomputePaths();
}

CSkACTNodeTable::~CSkACTNodeTable() = default;

CSkEntity* CSkACTNodeTable::Find(std::string_view path) const
{
    for (const Entry& entry : m_entries) {
        if (entry.entity && platform::EqualsIgnoreCase(entry.path, path))
            return entry.entity.Get();
    }
    return nullptr;
}

void CSkACTNodeTable::RecomputePaths()
{
    for (Entry& entry : m_entries) {
        entry.path.clear();
        if (entry.entity)
            AppendPath(*entry.entity, entry.path);
    }
}

CSkACTNodeTable* SkACT_FindNodeTable(std::span<const std::unique_ptr<CSkACTNodeTable>> tables, std::string_view path)
{
    for (const auto& table : tables) {
        if (table->Find(path))
            return table.get();
    }
    return nullptr;
}
