#include "engine/effects/HierarchyCoupler.h"

#include "engine/animation/HierarchyGR2.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MorphTarget.h"

#include <array>

SK_OBJECT_MODULE(CSkObjectModule_HierarchyCoupler, CSkHierarchyCoupler);

namespace {

constexpr std::size_t kBoneTable = 256;
constexpr float kNoWeight = 0.00001f;

} // namespace

CSkHierarchyCoupler::CSkHierarchyCoupler()
{
    GetDisposeEvent().RegisterHandler(GetGUID(), [this] { OnDispose(); });
}

CSkHierarchyCoupler::~CSkHierarchyCoupler() = default;

bool CSkHierarchyCoupler::Couple(CSkEntity& entity, CSkEntity& hierarchy, std::int32_t bone)
{
    m_entity = &entity;
    m_hierarchy = &hierarchy;
    m_bone = bone;
    entity.UpdateWorldTransform();
    m_offset = entity.GetLocalTransformMatrix();
    if (auto* skeleton = SkCast<CSkHierarchy_GR2>(&hierarchy))
        m_onPose = skeleton->GetPoseEvent().Subscribe([this](SkEntityEventArgs&) { OnPoseUpdated(); });
    m_onEntityDisposed = entity.GetDisposeEvent().Subscribe([this] { OnDispose(); });
    m_onHierarchyDisposed = hierarchy.GetDisposeEvent().Subscribe([this] { OnDispose(); });
    m_self = this;
    return true;
}

void CSkHierarchyCoupler::OnPoseUpdated()
{
    auto* skeleton = SkCast<CSkHierarchy_GR2>(m_hierarchy);
    if (!skeleton || !m_entity || m_bone < 0 || m_bone >= skeleton->GetNumBones())
        return;
    const std::span<const CSkMatrix4x4> bones = skeleton->GetBoneWorldMatrices();
    if (static_cast<std::size_t>(m_bone) >= bones.size())
        return;
    m_entity->ResetLocalTransform();
    m_entity->Transform(m_offset * bones[static_cast<std::size_t>(m_bone)], SkTransformMode::ParentSpace);
}

void CSkHierarchyCoupler::OnDispose()
{
    m_onPose = {};
    m_onEntityDisposed = {};
    m_onHierarchyDisposed = {};
    m_entity = nullptr;
    m_hierarchy = nullptr;
    // The last thing: this may be the reference that keeps the coupler.
    const SkRef<CSkHierarchyCoupler> self = std::move(m_self);
}

std::int32_t SkSkin_FindDominantBone(std::span<ISkMesh* const> meshes, const CSkVector3& point, float radius)
{
    std::array<float, kBoneTable> weights{};
    for (ISkMesh* mesh : meshes) {
        const ISkMorphTarget* target = mesh ? mesh->GetMorphTarget(0) : nullptr;
        if (!target || !(radius > 0.0f))
            continue;
        const std::span<const CSkVector3> positions = target->GetPositions();
        const std::span<const SkBlendIndices> bones = target->GetBlendIndices();
        const std::span<const SkBlendWeights> influences = target->GetBlendWeights();
        const std::size_t count = std::min({positions.size(), bones.size(), influences.size()});
        for (std::size_t vertex = 0; vertex < count; ++vertex) {
            const float distance = (positions[vertex] - point).Magnitude();
            if (distance >= radius)
                continue;
            const float nearness = (radius - distance) / radius;
            for (std::size_t influence = 0; influence < 4; ++influence) {
                const std::uint16_t bone = bones[vertex][influence];
                if (influences[vertex][influence] >= kNoWeight && bone < kBoneTable)
                    weights[bone] += nearness * influences[vertex][influence];
            }
        }
    }
    std::int32_t best = -1;
    for (std::size_t bone = 0; bone < kBoneTable; ++bone) {
        if (weights[bone] > kNoWeight && (best < 0 || weights[bone] > weights[static_cast<std::size_t>(best)]))
            best = static_cast<std::int32_t>(bone);
    }
    return best;
}
