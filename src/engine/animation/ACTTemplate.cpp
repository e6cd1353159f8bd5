#include "engine/animation/ACTTemplate.h"

#include "engine/animation/ACTEntity.h"
#include "engine/animation/ACTLists.h"
#include "engine/animation/ACTNodeTable.h"
#include "engine/core/ObjectFactory.h"

#include <algorithm>
#include <deque>

SK_OBJECT_MODULE(CSkObjectModule_ACTTemplate, CSkACTTemplate);

namespace {

using NodeTables = std::span<const std::unique_ptr<CSkACTNodeTable>>;

constexpr std::int32_t kVersion = 7;

/// The options that an ACT entity has from its parts.
void TakeOptions(CSkEntity& entity, const CSkEntity& part, bool keepLower)
{
    using enum SkEntityOption;
    for (const SkEntityOption option : {ReservedLevel, Reflection, CastsShadow, ReservedMode}) {
        const std::int32_t value = part.GetOption(option);
        entity.SetOption(option, keepLower ? std::min(value, entity.GetOption(option)) : value);
    }
}

/// False while no entity has the anchor's path, or the one that has lies in the part itself.
bool HangFromAnchor(CSkACTNodeTable& part, NodeTables tables)
{
    const std::string& anchor = *part.GetNode().GetAnchor();
    const CSkACTNodeTable* carrier = SkACT_FindNodeTable(tables, anchor);
    if (!carrier || !carrier->Find(anchor)->AddChild(part.GetRoot()))
        return false;
    part.RecomputePaths();
    return true;
}

/// Hangs the parts from their anchors, in as many rounds as it takes, since a path may run through a part that has yet
/// to be hung. Answers the roots that are left for the ACT entity.
std::vector<CSkEntity*> JoinParts(CSkACTEntity& entity, NodeTables tables)
{
    std::deque<CSkACTNodeTable*> waiting;
    for (const auto& table : tables)
        waiting.push_back(table.get());

    std::vector<CSkEntity*> roots;
    bool anyHung = false;
    for (std::size_t failuresInARow = 0; failuresInARow < waiting.size(); waiting.pop_front()) {
        CSkACTNodeTable* part = waiting.front();
        if (!part->GetNode().GetAnchor()) {
            roots.push_back(&part->GetRoot());
        } else if (HangFromAnchor(*part, tables)) {
            anyHung = true;
        } else {
            waiting.push_back(part);
            ++failuresInARow;
            continue;
        }
        failuresInARow = 0;
        TakeOptions(entity, part->GetRoot(), anyHung);
    }

    for (CSkACTNodeTable* part : waiting) {
        part->GetNode().ClearAnchor();
        roots.push_back(&part->GetRoot());
        TakeOptions(entity, part->GetRoot(), true);
    }
    return roots;
}

} // namespace

void CSkACTTemplate::CopyTo(CSkACTTemplate& copy)
{
    copy.m_nodes = SkACT_CloneList(m_nodes);
    copy.m_modifiers = SkACT_CloneList(m_modifiers);
    copy.m_motions = SkACT_CloneList(m_motions);
}

bool CSkACTTemplate::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    if (in.MarkedVersion() != kVersion)
        return in.Ok();
    in.BaseChunk(*this);

    const std::size_t nodeCount = in.Count(sizeof(SkGuidBytes));
    const std::size_t modifierCount = in.Count(sizeof(SkGuidBytes));
    const std::size_t motionCount = in.Count(sizeof(SkGuidBytes));
    auto nodes = SkACT_ReadList<CSkACTTemplateNode>(in, nodeCount);
    auto modifiers = SkACT_ReadList<CSkACTTemplateModifier>(in, modifierCount);
    auto motions = SkACT_ReadList<CSkACTMotion>(in, motionCount);
    std::string soundSetName = in.String();
    const auto [inheritance, cullingExemption, reserved] = in.Read<std::array<std::int32_t, 3>>();
    if (!in.Ok())
        return false;

    m_nodes = std::move(nodes);
    m_modifiers = std::move(modifiers);
    m_motions = std::move(motions);
    m_soundSetName = std::move(soundSetName);
    m_inheritance = inheritance;
    m_cullingExemption = cullingExemption;
    m_reserved = reserved;
    return true;
}

bool CSkACTTemplate::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.MarkedHeader(kClassGuid, kVersion).BaseChunk(*this);
    out.Count(m_nodes.size()).Count(m_modifiers.size()).Count(m_motions.size());
    SkACT_WriteList(out, m_nodes);
    SkACT_WriteList(out, m_modifiers);
    SkACT_WriteList(out, m_motions);
    return out.String(m_soundSetName).Write(m_inheritance).Write(m_cullingExemption).Write(m_reserved).Ok();
}

void CSkACTTemplate::AddMotionAlias(std::int32_t id, std::string_view name)
{
    m_motions.push_back(SkNew<CSkACTMotion>(id, name));
    m_motions.back()->m_alias = true;
}

CSkACTMotion* CSkACTTemplate::FindRealMotion(std::int32_t id) const
{
    for (const SkRef<CSkACTMotion>& motion : m_motions) {
        if (motion->GetId() == id && !motion->IsAlias())
            return motion.Get();
    }
    return nullptr;
}

CSkACTMotion* CSkACTTemplate::GetMotion(std::int32_t index) const
{
    if (index < 0 || index >= std::ssize(m_motions))
        return nullptr;
    CSkACTMotion* motion = m_motions[static_cast<std::size_t>(index)].Get();
    CSkACTMotion* real = motion->IsAlias() ? FindRealMotion(motion->GetId()) : nullptr;
    return real ? real : motion;
}

std::int32_t CSkACTTemplate::FindMotionIndex(std::string_view name) const
{
    const auto motion = std::ranges::find(m_motions, name, &CSkACTMotion::GetName);
    return motion == m_motions.end() ? -1 : static_cast<std::int32_t>(motion - m_motions.begin());
}

std::int32_t CSkACTTemplate::GetMotionId(std::string_view name) const
{
    const CSkACTMotion* motion = FindMotion(name);
    return motion ? motion->GetId() : kSkNoMotion;
}

bool CSkACTTemplate::Prepare(bool asynchronous)
{
    bool ready = true;
    for (const SkRef<CSkACTTemplateNode>& node : m_nodes)
        ready &= node->Prepare(asynchronous);
    for (const SkRef<CSkACTTemplateModifier>& modifier : m_modifiers)
        modifier->Prepare(asynchronous);
    return ready;
}

SkRef<CSkACTEntity> CSkACTTemplate::Instantiate()
{
    const auto entity = SkNew<CSkACTEntity>();
    entity->m_template = this;
    entity->SetResourceName(GetResourceName());

    auto& tables = entity->m_nodeTables;
    for (const SkRef<CSkACTTemplateNode>& node : m_nodes) {
        if (auto table = node->Instantiate())
            tables.push_back(std::move(table));
    }
    const std::vector<CSkEntity*> roots = JoinParts(*entity, tables);
    for (const SkRef<CSkACTTemplateModifier>& modifier : m_modifiers) {
        const auto& anchor = modifier->GetAnchor();
        if (const CSkACTNodeTable* table = anchor ? SkACT_FindNodeTable(tables, *anchor) : nullptr)
            modifier->Apply(*table);
    }
    for (CSkEntity* root : roots)
        entity->AddChild(*root);

    entity->SetObjectName(GetObjectName());
    entity->SetOption(SkEntityOption::Inheritance, m_inheritance);
    entity->SetOption(SkEntityOption::CullingExemption, m_cullingExemption);
    entity->Update(0.0f);
    return entity;
}
