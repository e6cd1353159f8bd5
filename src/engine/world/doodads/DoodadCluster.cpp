#include "engine/world/doodads/DoodadCluster.h"

#include "engine/device/ShaderManager.h"
#include "engine/device/Texture.h"
#include "engine/math/MersenneTwister.h"
#include "engine/math/Scalar.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"
#include "engine/resources/ProxyMesh.h"
#include "engine/scene/Model.h"
#include "engine/shaders/ShaderModes.h"
#include "engine/world/doodads/DoodadTemplate.h"

#include <algorithm>
#include <cstring>
#include <numbers>

namespace {

constexpr std::uint32_t kMaxIndex = 65536;
constexpr std::int32_t kAtlasChannel = 1;

/// What the instancing shader reads before the doodads: the atlas, the phase and its series constants.
constexpr std::array<float, CSkDoodad_Cluster::kHeaderFloats> kHeader = {
    1.0f,
    1.0f,
    0.0f,
    0.0f, // atlas cell and phase, filled in
    256.0f,
    3.0f,
    33.0f,
    0.00041666668f, //
    0.0f,
    1.0f,
    0.0f,
    0.0f, //
    std::numbers::pi_v<float>,
    0.5f,
    kTwoPi,
    1.0f / kTwoPi, //
    1.0f,
    -0.5f,
    1.0f / 24.0f,
    -1.0f / 720.0f, // cosine series
    1.0f,
    -1.0f / 6.0f,
    1.0f / 120.0f,
    -1.0f / 5040.0f, // sine series
};

/// In [0, 1).
float UnitRandom()
{
    return static_cast<float>(SkRandom_GetGlobalGenerator().GenerateUInt32() >> 8) * 0x1p-24f;
}

} // namespace

struct CSkDoodad_Cluster::Batch {
    std::array<float, kHeaderFloats + kFloatsPerInstance * kInstancesPerBatch> constants{};
    SkRef<CSkProxyMesh> proxy = SkNew<CSkProxyMesh>();
    SkRef<CSkMaterial> material = SkNew<CSkMaterial>();
    std::uint32_t count = 0;
    std::vector<CSkVector3> points;
};

CSkDoodad_Cluster::CSkDoodad_Cluster()
{
    SetOption(SkEntityOption::BoundsFromChildren, 1);
}

CSkDoodad_Cluster::~CSkDoodad_Cluster() = default;

void CSkDoodad_Cluster::SetTemplate(CSkDoodad_Template& doodad)
{
    m_template = &doodad;
    m_mesh = nullptr;
    m_copyCount = 0;
    if (!doodad.GetMesh() || !doodad.GetMaterial())
        doodad.LoadMesh();
    if (doodad.GetMesh() && doodad.GetMaterial())
        BuildInstancedMesh(*doodad.GetMesh(), *doodad.GetMaterial());
    // Another count of copies splits the lists differently.
    for (InstanceList& list : m_lists)
        list.bounds.clear();
    m_dirty = true;
}

void CSkDoodad_Cluster::BuildInstancedMesh(ISkMesh& source, ISkMaterial& material)
{
    const ISkMorphTarget* from = source.GetMorphTarget(0);
    const std::uint32_t vertices = source.GetNumVertices();
    const std::uint32_t primitives = source.GetNumPrimitives();
    if (!from || vertices == 0 || primitives == 0)
        return;
    // 16-bit indices must reach the last copy.
    m_copyCount = std::min(kInstancesPerBatch, kMaxIndex / vertices);
    if (m_copyCount == 0)
        return;
    const std::uint32_t format = source.GetVertexFormat();
    auto mesh = SkNew<CSkMesh>();
    if (!mesh->Initialize(SkPrimitiveKind::TriangleList, m_copyCount * vertices, m_copyCount * primitives,
                          format | SkVertexFlags::kDiffuse)) {
        m_copyCount = 0;
        return;
    }
    ISkMorphTarget& to = *mesh->GetMorphTarget(0);
    std::vector<std::int32_t> channels;
    for (std::uint32_t index = 0; index < material.GetNumTextureChannels(); ++index) {
        const std::int32_t kind = material.GetTextureChannel(index);
        if (!from->GetChannel(kind).empty() && mesh->AddChannel(kind))
            channels.push_back(kind);
    }

    for (std::uint32_t copy = 0; copy < m_copyCount; ++copy) {
        const std::size_t first = static_cast<std::size_t>(copy) * vertices;
        if (format & SkVertexFlags::kPositions)
            std::ranges::copy(from->GetPositions().first(vertices), to.GetPositions().begin() + first);
        if (format & SkVertexFlags::kNormals)
            std::ranges::copy(from->GetNormals().first(vertices), to.GetNormals().begin() + first);
        // The alpha byte of a vertex's colour tells the shader which doodad it belongs to.
        const std::span<std::uint32_t> colors = to.GetDiffuse().subspan(first, vertices);
        for (std::uint32_t vertex = 0; vertex < vertices; ++vertex) {
            const std::uint32_t color = (format & SkVertexFlags::kDiffuse) ? from->GetDiffuse()[vertex] : 0xFFFFFFu;
            colors[vertex] = (color & 0xFFFFFFu) | copy << 24;
        }
        for (const std::int32_t kind : channels) {
            const std::size_t width = SkVertexChannel::FloatsPerVertex(kind);
            const std::span<const float> values = from->GetChannel(kind).first(width * vertices);
            std::ranges::copy(values, to.GetChannel(kind).begin() + static_cast<std::ptrdiff_t>(width * first));
        }
    }

    const std::span<const std::uint16_t> indices =
        source.GetIndices().first(std::min<std::size_t>(source.GetNumIndices(), source.GetIndices().size()));
    const std::span<std::uint16_t> target = mesh->GetTopology()->GetIndices();
    const std::size_t perCopy = std::min(indices.size(), target.size() / m_copyCount);
    for (std::uint32_t copy = 0; copy < m_copyCount; ++copy) {
        for (std::size_t index = 0; index < perCopy; ++index) {
            const std::uint32_t vertex = std::min<std::uint32_t>(indices[index], vertices - 1);
            target[copy * perCopy + index] = static_cast<std::uint16_t>(vertex + copy * vertices);
        }
    }
    mesh->GetTopology()->IncrementRevision();
    mesh->UpdateBounds();
    m_mesh = std::move(mesh);
    m_primitivesPerCopy = primitives;
}

void CSkDoodad_Cluster::AddInstances(std::int32_t key, std::span<const SkDoodadInstance> instances)
{
    TakeHolder(key, instances);
    m_dirty = true;
}

CSkDoodad_Cluster::InstanceList& CSkDoodad_Cluster::TakeHolder(std::int32_t key,
                                                               std::span<const SkDoodadInstance> instances)
{
    const auto holds = [&](const InstanceList& list) {
        return list.key == key && list.instances.size() == instances.size() &&
               (instances.empty() || std::memcmp(list.instances.data(), instances.data(), instances.size_bytes()) == 0);
    };
    // The region starts afresh whenever a chunk arrives, and then the same lists come back, mostly in the same order:
    // a spare holder that still has the list keeps the bounds of its batches.
    const std::size_t slot = m_listCount;
    std::size_t found = m_lists.size();
    for (std::size_t index = slot; index < m_lists.size(); ++index) {
        if (holds(m_lists[index])) {
            found = index;
            break;
        }
    }
    if (found == m_lists.size()) {
        // Else one that was not given since the clear before last, as its chunk has left; failing that, a new one.
        for (std::size_t index = m_lists.size(); index-- > slot;) {
            if (m_lists[index].given + 1 < m_clears) {
                found = index;
                break;
            }
        }
        if (found == m_lists.size())
            m_lists.emplace_back();
        InstanceList& fresh = m_lists[found];
        fresh.key = key;
        fresh.instances.assign(instances.begin(), instances.end());
        fresh.bounds.clear();
    }
    if (found != slot)
        std::swap(m_lists[slot], m_lists[found]);
    InstanceList& list = m_lists[slot];
    list.given = m_clears;
    ++m_listCount;
    return list;
}

void CSkDoodad_Cluster::ClearInstances()
{
    // Only a clear after lists were given starts another round, as the manager and the terrain may clear twice in a
    // row.
    if (m_listCount > 0)
        ++m_clears;
    m_listCount = 0;
    m_dirty = true;
}

bool CSkDoodad_Cluster::Update(float seconds)
{
    if (m_dirty)
        Rebuild();
    m_phase += seconds / kPhasePeriod * std::numbers::pi_v<float>;
    if (m_phase > kTwoPi)
        m_phase = std::fmod(m_phase, kTwoPi);
    // The manager updates its clusters more than once a frame, mostly with no time gone by.
    if (m_phase != m_batchPhase) {
        for (std::size_t index = 0; index < m_batchCount; ++index)
            m_batches[index]->constants[2] = m_phase;
        m_batchPhase = m_phase;
    }
    return CSkEntity::Update(seconds);
}

void CSkDoodad_Cluster::ReleaseBatches()
{
    m_batchCount = 0;
    RemoveAllChildren();
    for (std::size_t index = 0; index < m_modelCount; ++index)
        m_models[index]->ClearMeshes();
    m_modelCount = 0;
}

void CSkDoodad_Cluster::WriteHeader(Batch& batch) const
{
    std::ranges::copy(kHeader, batch.constants.begin());
    batch.constants[0] = 1.0f / static_cast<float>(m_template->GetAtlasColumns());
    batch.constants[1] = 1.0f / static_cast<float>(m_template->GetAtlasRows());
    batch.constants[2] = m_phase;
}

CSkDoodad_Cluster::Batch& CSkDoodad_Cluster::OpenBatch()
{
    if (m_batchCount == m_batches.size()) {
        auto batch = std::make_unique<Batch>();
        batch->material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_PARTICLE_DOODAD"));
        batch->material->GetParameterBlock().SetParameter(skPARAMTYPE_INSTANCE_DATA, batch->constants.data());
        m_batches.push_back(std::move(batch));
    }
    Batch& batch = *m_batches[m_batchCount++];
    batch.count = 0;
    batch.points.clear();
    batch.material->SetTexture(kAtlasChannel, m_template->GetTexture());
    WriteHeader(batch);
    return batch;
}

void CSkDoodad_Cluster::CloseBatch(Batch& batch, InstanceList& list, std::size_t index)
{
    batch.proxy->SetProxiedRange(*m_mesh, batch.count * m_primitivesPerCopy);
    if (index == list.bounds.size())
        list.bounds.push_back(SkMath_ComputeBoundingSphere(batch.points));
    batch.proxy->SetBounds(list.bounds[index]);
    batch.material->GetParameterBlock().SetParameter(skPARAMTYPE_INSTANCE_COUNT,
                                                     static_cast<std::int32_t>(batch.count));
}

void CSkDoodad_Cluster::Rebuild()
{
    ReleaseBatches();
    // Every batch opened here has the phase in its header.
    m_batchPhase = m_phase;
    if (!m_template)
        return;
    m_template->LoadTexture();
    if (!m_mesh || m_copyCount == 0)
        return;

    const std::int32_t columns = m_template->GetAtlasColumns();
    for (std::size_t which = 0; which < m_listCount; ++which) {
        InstanceList& list = m_lists[which];
        // The positions are only needed for bounds not yet known.
        const bool bounded = !list.bounds.empty();
        const std::size_t firstBatch = m_batchCount;
        Batch* open = nullptr;
        for (const SkDoodadInstance& instance : list.instances) {
            if (!open || open->count == m_copyCount) {
                if (open)
                    CloseBatch(*open, list, m_batchCount - 1 - firstBatch);
                open = &OpenBatch();
            }
            float* slot = open->constants.data() + kHeaderFloats + kFloatsPerInstance * open->count++;
            const CSkVector3& at = instance.translation;
            const CSkQuaternion& turn = instance.rotation;
            const float jitterA = (UnitRandom() - 0.5f) * instance.jitter;
            const float jitterB = (UnitRandom() - 0.5f) * instance.jitter;
            const std::array values = {at.x,
                                       at.y,
                                       at.z,
                                       instance.scale,
                                       turn.x,
                                       turn.y,
                                       turn.z,
                                       turn.w,
                                       static_cast<float>(instance.frame % columns),
                                       static_cast<float>(instance.frame / columns),
                                       jitterA,
                                       jitterB};
            std::ranges::copy(values, slot);
            if (!bounded)
                open->points.push_back(at);
        }
        if (open)
            CloseBatch(*open, list, m_batchCount - 1 - firstBatch);

        if (m_modelCount == m_models.size())
            m_models.push_back(SkNew<CSkModel>());
        CSkModel& model = *m_models[m_modelCount++];
        for (std::size_t index = firstBatch; index < m_batchCount; ++index)
            model.AddMesh(*m_batches[index]->proxy, *m_batches[index]->material);
        if (model.GetNumMeshes() > 0)
            AddChild(model);
    }
    m_dirty = false;
}

std::span<const float> CSkDoodad_Cluster::GetBatchConstants(std::size_t index) const
{
    const Batch& batch = *m_batches[index];
    return std::span(batch.constants).first(kHeaderFloats + kFloatsPerInstance * batch.count);
}

std::uint32_t CSkDoodad_Cluster::GetBatchInstanceCount(std::size_t index) const
{
    return m_batches[index]->count;
}

const ISkMesh& CSkDoodad_Cluster::GetBatchMesh(std::size_t index) const
{
    return *m_batches[index]->proxy;
}
