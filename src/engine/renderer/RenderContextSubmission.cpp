// From entities to batches.

#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/math/Intersect.h"
#include "engine/renderer/RenderContextState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/SkinCache.h"
#include "engine/renderer/plugins/PortalContainer.h"
#include "engine/scene/Renderable.h"
#include "engine/shaders/ShaderModes.h"

#include <algorithm>

namespace {

constexpr CSkMatrix4x4 kIdentity = CSkMatrix4x4::Identity();
/// Opaque batches have the key 0. No translucent batch has a key nearer to that than this.
constexpr float kLeastDepthKey = 0.00001f;

bool UsesExtendedRange(const CSkEntity& entity, const CSkCamera& camera)
{
    return entity.HasOption(SkEntityOption::AlternateProjection) && camera.IsExtendedRangeEnabled();
}

bool IsInView(CSkEntity& entity, const CSkCamera& camera)
{
    if (entity.HasOption(SkEntityOption::NoFrustumCulling) || entity.HasOption(SkEntityOption::CullingExemption))
        return true;
    const SkFrustum& frustum =
        UsesExtendedRange(entity, camera) ? camera.GetExtendedFrustumPlanes() : camera.GetFrustumPlanes();
    return SkIntersect_SphereFrustum(entity.GetWorldBounds(), frustum);
}

SkRenderBatch::LightingRoot LightingRootOf(CSkEntity& entity)
{
    CSkEntity* root = &entity;
    while (root->GetParent() && root->HasOption(SkEntityOption::LitWithParent))
        root = root->GetParent();
    return {root->GetGUID(), root->GetRotation(SkSpace::World), root->GetWorldBounds().center};
}

/// The outermost ancestor's block first, and the entity's last.
void MergeLineage(CSkParameterCache& cache, const CSkEntity* entity)
{
    if (!entity)
        return;
    MergeLineage(cache, entity->GetParent());
    SkRenderParameters_MergeBlock(cache, entity->GetParameterBlock());
}

/// Sorted by its bits, the key puts opaque batches first, then translucent ones from far to near, and last those that
/// asked for a negative key, from near to far. Also tells whether the batch counts as opaque.
void SetDepthKey(SkRenderBatch& batch)
{
    const CSkParameterCache& cache = *batch.parameters;
    const auto isOn = [&](SkParameterType type) { return cache.Get(type).value_or(0).AsBool(); };
    const auto factor = [&](SkParameterType type) { return cache.Get(type).value_or(1.0f).AsFloat(); };

    batch.opaque = true;
    batch.depthKey = 0.0f;
    if (isOn(skPARAMTYPE_FORCE_OPAQUE)) {
        batch.depthKey = kLeastDepthKey;
        return;
    }
    const bool translucent =
        factor(skPARAMTYPE_ALPHA) * factor(skPARAMTYPE_ALPHA_MODIFIER) < 1.0f || isOn(skPARAMTYPE_TRANSLUCENT);
    if (!translucent)
        return;
    batch.opaque = false;
    if (!batch.entity || isOn(skPARAMTYPE_NO_DEPTH_SORT))
        return;

    const float depth =
        batch.camera->GetViewProjection().TransformPointProjective(batch.entity->GetWorldBounds().center).z;
    batch.depthKey = isOn(skPARAMTYPE_SORT_BEFORE_OPAQUE) ? std::min(0.0f, -depth) - kLeastDepthKey
                                                          : std::max(0.0f, 1.0f - depth) + kLeastDepthKey;
}

/// The matrices that deform the entity's meshes. A frame hierarchy wins over a GR2 skeleton, even a nearer one.
std::optional<std::span<const CSkMatrix4x4>> FindSkinningMatrices(const CSkEntity* entity)
{
    if (!entity || !entity->HasOption(SkEntityOption::Skinned))
        return std::nullopt;
    const CSkHierarchy_GR2* skeleton = nullptr;
    for (CSkEntity* ancestor = entity->GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (auto* frames = SkCast<CSkFrameHierarchy>(ancestor))
            return frames->GetSkinMatrices();
        if (!skeleton)
            skeleton = SkCast<CSkHierarchy_GR2>(ancestor);
    }
    return skeleton ? std::optional(skeleton->GetSkinningMatrices()) : std::nullopt;
}

} // namespace

void CSkRendererNode_RenderContext::SubmitEntity(CSkEntity& root, bool secondaryPass)
{
    const SkScopedSample sample(m_state->probes.submit);
    const SkRef<CSkCamera> camera = GetCamera();
    if (!camera)
        return;
    RecordDecalReceiver(root);

    // What is on the stack already belongs to a submission whose event handler has called this one.
    std::vector<SkRef<CSkEntity>>& stack = m_state->traversal;
    const std::size_t outerSize = stack.size();
    stack.emplace_back(&root);
    while (stack.size() > outerSize) {
        const SkRef<CSkEntity> entity = std::move(stack.back());
        stack.pop_back();
        if (!Admit(*entity, *camera, secondaryPass))
            continue;

        for (CSkEntity& child : entity->Children())
            stack.emplace_back(&child);
        if (auto* portals = SkCast<CSkContainer_Portal>(entity.Get()))
            portals->UpdateVisibility(*camera);
        if (auto* renderable = SkCast<ISkEntity_Renderable>(entity.Get())) {
            for (std::size_t index = 0; index < renderable->GetNumMeshes(); ++index) {
                if (const SkMeshPair pair = renderable->GetMesh(index))
                    AddBatch(renderable, *pair.mesh, *pair.material, index == 0);
            }
        }
    }
}

void CSkRendererNode_RenderContext::SubmitMesh(CSkEntity* entity, ISkMesh& mesh, ISkMaterial& material)
{
    const SkScopedSample sample(m_state->probes.submit);
    const SkRef<CSkCamera> camera = GetCamera();
    if (!camera)
        return;
    if (entity)
        RecordDecalReceiver(*entity);

    const bool entityAllows = !entity || Allows(entity->GetCameraEvent(), *camera, entity);
    const bool contextAllows = Allows(m_submitEvent, *camera, entity);
    if (entityAllows && contextAllows)
        AddBatch(entity, mesh, material, true);
}

void CSkRendererNode_RenderContext::RecordDecalReceiver(CSkEntity& entity)
{
    if (!entity.HasOption(SkEntityOption::DecalReceiver))
        return;
    m_state->decalReceivers.push_back(&entity);
    m_state->decalReceiverReferences.emplace_back(&entity);
}

bool CSkRendererNode_RenderContext::Admit(CSkEntity& entity, CSkCamera& camera, bool secondaryPass)
{
    if (!Allows(m_preSubmitEvent, camera, &entity))
        return false;
    if (!SurvivesCulling(entity, camera, secondaryPass)) {
        m_culledEvent.Trigger({{}, this, &camera, &entity});
        return false;
    }
    return Allows(entity.GetCameraEvent(), camera, &entity) && Allows(m_submitEvent, camera, &entity);
}

bool CSkRendererNode_RenderContext::SurvivesCulling(CSkEntity& entity, const CSkCamera& camera,
                                                    bool secondaryPass) const
{
    const bool inView = !cullingEnabled || IsInView(entity, camera);
    if (!secondaryPass)
        entity.SetRendered(inView);
    const bool hidden = entity.HasOption(SkEntityOption::Hidden) || entity.HasOption(SkEntityOption::DistanceCulled);
    return inView && !(cullingEnabled && hidden);
}

bool CSkRendererNode_RenderContext::Allows(CSkEvent<SkCameraEventArgs>& event, CSkCamera& camera, CSkEntity* entity)
{
    if (m_eventlessDepth > 0)
        return true;
    SkCameraEventArgs args{{}, this, &camera, entity};
    event.Trigger(args);
    return args.render;
}

void CSkRendererNode_RenderContext::AddBatch(CSkEntity* entity, ISkMesh& mesh, ISkMaterial& material,
                                             bool firstOfEntity)
{
    State& state = *m_state;
    ISkMaterial* substitute = nullptr;
    if (!state.materialOverrides.empty() && state.materialOverrides.back())
        substitute = state.materialOverrides.back()(material);

    // It joins the list only when it is complete, as the entity's event handlers may queue batches of their own.
    SkRenderBatch batch;
    batch.entity = entity;
    batch.mesh = &mesh;
    batch.material = substitute ? substitute : &material;
    batch.camera = GetCamera();
    batch.clipPlanes = state.clipPlaneSets.empty() ? nullptr : state.clipPlaneSets.back();
    batch.firstOfEntity = firstOfEntity;
    if (!m_renderer || !batch.camera || !batch.material->GetShader())
        return;

    if (entity) {
        batch.lighting = LightingRootOf(*entity);
        batch.billboardMode = entity->GetOption(SkEntityOption::Billboard);
        batch.extendedRange = UsesExtendedRange(*entity, *batch.camera);
        if (firstOfEntity) {
            entity->GetRenderEvent().Trigger({{}, batch.camera.Get()});
            entity->GetDecalEvent().Trigger({{}, state.decalReceivers});
        }
    }
    batch.world = entity ? &entity->GetWorldTransformMatrix() : &kIdentity;
    MergeParameters(batch);
    SetDepthKey(batch);

    const auto bones = FindSkinningMatrices(entity);
    if (bones) {
        batch.material->SetSkinned(true);
        batch.parameters->Set(skPARAMTYPE_BONE_COUNT, static_cast<std::int32_t>(bones->size()));
        batch.parameters->Set(skPARAMTYPE_BONE_MATRICES, bones->data());
    }
    // Only now, because a material that has just become skinned chooses anew.
    batch.shader = batch.material->GetShader();
    if (!batch.shader)
        return;
    state.batches.push_back(std::move(batch));
    if (bones)
        SplitSkinnedBatch();
}

void CSkRendererNode_RenderContext::MergeParameters(SkRenderBatch& batch)
{
    CSkParameterCache& cache = m_state->caches.Take();
    cache.Clear();
    batch.parameters = &cache;

    SkRenderParameters_MergeBlock(cache, m_renderer->GetParameterBlock());
    MergeLineage(cache, batch.entity.Get());
    SkRenderParameters_MergeBlock(cache, batch.material->GetParameterBlock());
    std::for_each(m_state->parameterBlocks.rbegin(), m_state->parameterBlocks.rend(),
                  [&](const CSkParameterBlock* block) { SkRenderParameters_MergeBlock(cache, *block); });

    const std::int32_t blendMode = cache.Get(skPARAMTYPE_BLEND_MODE).value_or(0).AsInt();
    const bool known = blendMode >= skBLENDMODE_ADD && blendMode <= skBLENDMODE_ADD_OVER;
    cache.Set(skPARAMTYPE_BLEND_MODE, known ? blendMode : skBLENDMODE_DEFAULT);
    cache.Set(skPARAMTYPE_ALPHA, cache.Get(skPARAMTYPE_ALPHA).value_or(1.0f));
    cache.SetCamera(batch.camera.Get());
}

/// Turns the last batch into one for each piece of its mesh that a shader has bones enough for.
void CSkRendererNode_RenderContext::SplitSkinnedBatch()
{
    const SkScopedSample sample(m_state->probes.skinning);
    std::vector<SkRenderBatch>& batches = m_state->batches;
    const std::span<const SkRef<CSkMesh>> pieces = m_renderer->GetSkinCache().GetSubdividedMesh(*batches.back().mesh);
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        if (index > 0) {
            batches.push_back(batches.back());
            batches.back().firstOfEntity = false;
        }
        batches.back().mesh = pieces[index];
    }
}
