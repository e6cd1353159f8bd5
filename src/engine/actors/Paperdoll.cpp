#include "engine/actors/Paperdoll.h"

#include "engine/actors/PaperdollTemplate.h"
#include "engine/animation/EntitySearch.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/Settings.h"
#include "engine/core/Stream.h"
#include "engine/scene/CompositeModel.h"
#include "engine/scene/CompositeModelTemplate.h"

#include <algorithm>
#include <lua.h>

namespace {

constexpr std::string_view kMipLevelSetting = "paperdoll:max mip level";
constexpr std::int32_t kStreamVersion = 1;

} // namespace

void SkPaperdollPartQuery::Reset()
{
    const bool wasLoaded = loaded;
    *this = {};
    loaded = wasLoaded;
}

CSkPaperdoll::CSkPaperdoll() : m_components(1), m_builtModels(1), m_colors(1), m_queries(1)
{
    ReadMipLevel(false);
    if (CSkEngine_Settings* const settings = SkEngine_GetSettings())
        m_onSettings = settings->Subscribe([this](std::string_view, const SkPropertyValue&) { ReadMipLevel(true); });
}

CSkPaperdoll::~CSkPaperdoll()
{
    m_onSettings.Reset();
    if (m_composite)
        m_composite->DetachFromParent();
    if (m_lua)
        lua_close(m_lua);
}

/// A copy is a plain body: no template, no components.
void CSkPaperdoll::CopyTo(CSkPaperdoll&) {}

void CSkPaperdoll::ReadMipLevel(bool rebuildOnChange)
{
    std::int32_t level = 0;
    SkPropertyValue value;
    if (const CSkEngine_Settings* const settings = SkEngine_GetSettings();
        settings && settings->GetSetting(kMipLevelSetting, value))
        level = value.TryGet<std::int32_t>().value_or(0);
    level = std::min(level, kMaxMipLevel);
    const bool changed = level != m_maxMipLevel;
    m_maxMipLevel = level;
    if (m_composite)
        m_composite->SetTextureDetail(std::max(m_maxMipLevel, m_secondMipLevel));
    if (rebuildOnChange && changed)
        m_rebuildRequested = true;
}

bool CSkPaperdoll::InRange(std::int32_t index) const
{
    return m_template && index >= 0 && static_cast<std::size_t>(index) < m_template->GetNumParts();
}

void CSkPaperdoll::GrowArrays()
{
    const std::size_t parts = m_template ? m_template->GetNumParts() : 0;
    if (m_components.size() < parts) {
        m_components.resize(parts);
        m_builtModels.resize(parts);
        m_colors.resize(parts);
        m_queries.resize(parts);
    }
}

std::string CSkPaperdoll::GetComponentByIndex(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_components.size() ? m_components[index] : std::string();
}

bool CSkPaperdoll::SetComponentByIndex(std::int32_t index, std::string_view component)
{
    if (!InRange(index))
        return false;
    GrowArrays();
    m_components[index] = component;
    return true;
}

bool CSkPaperdoll::GetComponentColorsByIndex(std::int32_t index, Flags& flags, Colors& colors) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_colors.size())
        return false;
    flags = m_colors[index].flags;
    colors = m_colors[index].colors;
    return true;
}

bool CSkPaperdoll::SetComponentColorsByIndex(std::int32_t index, const Flags& flags, const Colors& colors)
{
    if (!InRange(index))
        return false;
    GrowArrays();
    for (std::size_t layer = 0; layer < flags.size(); ++layer)
        m_colors[index].flags[layer] = flags[layer] != 0;
    m_colors[index].colors = colors;
    return true;
}

bool CSkPaperdoll::SetComponentColorOverride(std::int32_t index, std::int32_t source)
{
    if (!InRange(index))
        return false;
    GrowArrays();
    m_colors[index].colorOverride = source;
    return true;
}

std::string CSkPaperdoll::GetComponent(std::string_view part) const
{
    return m_template ? GetComponentByIndex(m_template->GetPartIndex(part)) : std::string();
}

bool CSkPaperdoll::SetComponent(std::string_view part, std::string_view component)
{
    return m_template && SetComponentByIndex(m_template->GetPartIndex(part), component);
}

bool CSkPaperdoll::GetComponentColors(std::string_view part, Flags& flags, Colors& colors) const
{
    return m_template && GetComponentColorsByIndex(m_template->GetPartIndex(part), flags, colors);
}

bool CSkPaperdoll::SetComponentColors(std::string_view part, const Flags& flags, const Colors& colors)
{
    return m_template && SetComponentColorsByIndex(m_template->GetPartIndex(part), flags, colors);
}

SkPaperdollPartQuery* CSkPaperdoll::GetPartQuery(std::int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < m_queries.size() ? &m_queries[index] : nullptr;
}

const SkPaperdollColors* CSkPaperdoll::GetColors(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_colors.size() ? &m_colors[index] : nullptr;
}

CSkEntity* CSkPaperdoll::GetBuiltModel(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_builtModels.size() ? m_builtModels[index].Get() : nullptr;
}

void CSkPaperdoll::ResetForBuild()
{
    for (SkRef<CSkEntity>& model : m_builtModels)
        model = nullptr;
    for (SkPaperdollPartQuery& query : m_queries) {
        query.Reset();
        query.loaded = false;
    }
    m_buildPending = true;
    m_buildStage = -1;
}

std::int32_t CSkPaperdoll::BuildPaperdoll()
{
    ResetForBuild();
    m_queued = false;
    return Build(false);
}

bool CSkPaperdoll::QueueBuild()
{
    ResetForBuild();
    m_queued = true;
    return true;
}

bool CSkPaperdoll::Update(float seconds)
{
    if (m_buildPending)
        Build(m_queued);
    if (std::exchange(m_rebuildRequested, false))
        BuildPaperdoll();
    return CSkEntity::Update(seconds);
}

bool CSkPaperdoll::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const CSkGUID guid = in.Guid();
    if (!in.Ok() || guid != kClassGuid) {
        if (in.Ok())
            stream.Seek(-static_cast<std::int64_t>(sizeof(SkGuidBytes)), SkSeekOrigin::Current);
        return false;
    }
    in.Read<std::int32_t>();
    return in.BaseChunk(*this);
}

bool CSkPaperdoll::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    return out.Guid(kClassGuid).Write(kStreamVersion).BaseChunk(*this).Ok();
}

SkRef<CSkPaperdoll> SkPaperdoll_CreateFromTemplate(CSkPaperdollTemplate& paperdollTemplate,
                                                   std::string_view resourceName)
{
    const auto paperdoll = SkNew<CSkPaperdoll>();
    paperdoll->m_template = &paperdollTemplate;
    paperdoll->LoadAssemblyRule();
    if (!resourceName.empty())
        paperdoll->SetResourceName(resourceName);
    if (CSkCompositeModelTemplate* const body = paperdollTemplate.GetCompositeTemplate()) {
        paperdoll->m_composite = CSkCompositeModel::CreateFromTemplate(*body);
        paperdoll->m_composite->SetTextureDetail(std::max(paperdoll->m_maxMipLevel, paperdoll->m_secondMipLevel));
        paperdoll->AddChild(*paperdoll->m_composite);
    }
    return paperdoll;
}

std::string CSkPaperdoll_Placeholder::GetComponent(std::string_view part) const
{
    const auto record = m_parts.find(part);
    return record != m_parts.end() ? record->second.component : std::string();
}

bool CSkPaperdoll_Placeholder::SetComponent(std::string_view part, std::string_view component)
{
    if (part.empty() || component.empty())
        return false;
    m_parts[std::string(part)].component = component;
    return true;
}

bool CSkPaperdoll_Placeholder::GetComponentColors(std::string_view part, Flags& flags, Colors& colors) const
{
    const auto record = m_parts.find(part);
    if (record == m_parts.end())
        return false;
    flags = record->second.flags;
    colors = record->second.colors;
    return true;
}

bool CSkPaperdoll_Placeholder::SetComponentColors(std::string_view part, const Flags& flags, const Colors& colors)
{
    Record& record = m_parts[std::string(part)];
    record.flags = flags;
    record.colors = colors;
    return true;
}

std::int32_t CSkPaperdoll_Placeholder::BuildPaperdoll()
{
    m_buildRequested = true;
    return 1;
}

bool CSkPaperdoll_Placeholder::QueueBuild()
{
    m_buildRequested = true;
    return true;
}

ISkPaperdoll* SkEntity_FindPaperdoll(CSkEntity& root)
{
    return SkEntity_FindBreadthFirst<ISkPaperdoll>(root);
}
