// From batches to draw calls.

#include "engine/device/Engine.h"
#include "engine/device/EngineD3D.h"
#include "engine/device/SwapChain.h"
#include "engine/device/Texture.h"
#include "engine/device/TextureView.h"
#include "engine/device/VertexAssembly.h"
#include "engine/device/Viewport.h"
#include "engine/renderer/EntityLighting.h"
#include "engine/renderer/RenderContextState.h"
#include "engine/renderer/RenderTarget.h"
#include "engine/renderer/Renderer.h"
#include "engine/resources/InstanceManager.h"
#include "engine/shaders/Shader.h"

namespace {

constexpr CSkVector3 kUp = CSkVector3::UnitY();
constexpr CSkVector3 kForward = -CSkVector3::UnitZ();

const SkEntityLighting& Darkness()
{
    static const SkEntityLighting darkness = [] {
        SkEntityLighting lighting;
        lighting.ambient = {};
        return lighting;
    }();
    return darkness;
}

void SetLighting(CSkParameterCache& cache, const SkEntityLighting& lighting)
{
    cache.Set(skPARAMTYPE_AMBIENT_COLOR, &lighting.ambient);
    cache.Set(skPARAMTYPE_SH_COEFFICIENTS, lighting.irradiance.data());
    cache.Set(skPARAMTYPE_SPECULAR_DIRECTION, &lighting.sunDirection);
    cache.Set(skPARAMTYPE_SPECULAR_COLOR, lighting.sunColor);
}

/// The world matrix of a batch that is turned to the camera in world space.
CSkMatrix4x4 BillboardWorld(std::int32_t mode, const CSkMatrix4x4& world, const CSkMatrix4x4& view)
{
    const bool aboutUp = mode == skBILLBOARD_ABOUT_UP || mode == skBILLBOARD_ABOUT_UP_ADDED;
    const auto inWorld = [&](const CSkVector3& axis) { return world.TransformVector(axis).NormalizedOr(kForward); };
    CSkMatrix4x4 turned = aboutUp ? SkMath_RotationTowardAboutAxis(view, inWorld(kUp), inWorld(kForward))
                                  : SkMath_BuildBasisRotation(kUp, view, kForward);

    if (mode == skBILLBOARD_FULL_ADDED || mode == skBILLBOARD_ABOUT_UP_ADDED)
        turned = world * CSkMatrix4x4::Translation(-world.GetTranslation()) * turned;
    return turned.Translate(world.GetTranslation());
}

/// The sky, the clouds, and the silhouette of the distant land that the camera's extended range draws: what lies
/// behind everything else.
bool IsBackground(const SkRenderBatch& batch)
{
    return batch.shader->GetShaderLayer() < SkShaderLayer::kOrdinary || (batch.extendedRange && batch.opaque);
}

/// Whether the background can wait for the opaque batches: only when the depth buffer starts at the far plane, so
/// that a pixel that is still there after them is one that nothing covers.
bool StartsAtTheFarPlane(const ISkViewport* viewport)
{
    return viewport && (viewport->GetClearFlags() & gfx::kClearDepth) != 0 && viewport->GetClearDepth() == 1.0f;
}

std::uint32_t TextureKey(const SkRenderBatch& batch, std::int32_t sampler)
{
    const ISkBaseTexture* texture = batch.material->GetTexture(batch.shader->GetSamplerChannel(0, sampler));
    return texture ? texture->GetSerialNumber() : 0;
}

void SelectClipPlanes(ISkEngine& engine, const CSkClipPlaneSet* set)
{
    for (std::uint32_t index = 0; index < CSkClipPlaneSet::kPlaneCount; ++index) {
        const bool on = set && set->planes[index] != CSkPlane4();
        if (on)
            engine.SetClipPlane(index, set->planes[index]);
        engine.EnableClipPlane(index, on);
    }
}

ISkVertexAssembly* InstanceVertices(const SkRenderBatch& batch)
{
    ISkVertexDeclaration* declaration = batch.shader->GetVertexDeclaration();
    return declaration ? ISkEngine_InstanceManager::GetInstance()->GetVertexAssembly(*batch.mesh, *declaration)
                       : nullptr;
}

} // namespace

void CSkRendererNode_RenderContext::Execute(SkExecutedNodes& executed)
{
    Super::Execute(executed);
    ISkEngine* engine = ISkEngine::GetInstance();
    if (m_state->batches.empty() || !m_renderer || !engine || !ISkEngine_InstanceManager::GetInstance())
        return;

    const SkScopedSample sample(m_state->probes.flush);
    SetupLighting();
    SetupTransforms();
    SetupInstances();
    SelectRenderTarget();
    scissor.Select(*engine);
    if (ISkViewport* viewport = GetViewport())
        SkViewport_SelectAndClear(*engine, *viewport);
    DrawBatches();
    m_state->DropBatches();
}

void CSkRendererNode_RenderContext::SetupLighting()
{
    const SkScopedSample sample(m_state->probes.lighting);
    for (const SkRenderBatch& batch : m_state->batches) {
        if (!lightingEnabled) {
            SetLighting(*batch.parameters, Darkness());
        } else if (batch.entity) {
            const auto& [key, rotation, position] = batch.lighting;
            SetLighting(*batch.parameters,
                        m_renderer->GetEntityLighting(key, rotation.Conjugate().GetMatrix(), position));
        }
    }
}

void CSkRendererNode_RenderContext::SetupTransforms()
{
    const SkScopedSample sample(m_state->probes.transforms);
    const auto pooled = [this](const CSkMatrix4x4& matrix) { return &(m_state->matrices.Take() = matrix); };

    // By index, as a handler of the visualizer event could add to the list.
    for (std::size_t index = 0; index < m_state->batches.size(); ++index) {
        const SkRenderBatch& batch = m_state->batches[index];
        const CSkCamera& camera = *batch.camera;
        CSkParameterCache& cache = *batch.parameters;
        cache.Set(skPARAMTYPE_PROJECTION_TRANSFORM,
                  batch.extendedRange ? &camera.GetExtendedProjection() : &camera.GetProjection());
        if (batch.billboardMode > skBILLBOARD_ABOUT_UP_ADDED)
            continue;

        const CSkMatrix4x4* world = batch.world;
        const CSkMatrix4x4* view = &camera.GetView();
        if (batch.billboardMode == skBILLBOARD_VIEW_SPACE) {
            const CSkMatrix4x4 worldView = *world * *view;
            world = pooled(CSkMatrix4x4::Identity());
            view = pooled(SkMath_RotationTowardAboutAxis(worldView, kUp, kForward) * worldView);
        } else if (batch.billboardMode != skBILLBOARD_NONE) {
            world = pooled(BillboardWorld(batch.billboardMode, *world, *view));
        }
        cache.Set(skPARAMTYPE_WORLD_TRANSFORM, world);
        cache.Set(skPARAMTYPE_VIEW_TRANSFORM, view);

        if (batch.entity && batch.firstOfEntity && batch.billboardMode != skBILLBOARD_VIEW_SPACE)
            batch.entity->GetVisualizerEvent().Trigger({{}, world, view});
    }
}

void CSkRendererNode_RenderContext::SetupInstances()
{
    const SkScopedSample sample(m_state->probes.instancing);
    for (SkRenderBatch& batch : m_state->batches) {
        if (batch.mesh->GetNumVertices() == 0 || batch.mesh->GetNumPrimitives() == 0)
            continue;
        batch.vertices = InstanceVertices(batch);
        batch.indices = ISkEngine_InstanceManager::GetInstance()->GetIndexBuffer(*batch.mesh);
    }
}

/// Runs as the pass is drawn: only a shader that has the batch's parameters knows its passes and samplers.
void CSkRendererNode_RenderContext::SetupTextures(const SkRenderBatch& batch, std::int32_t pass)
{
    const SkScopedSample sample(m_state->probes.textures);
    const std::int32_t samplers = batch.shader->GetNumSamplers(pass);
    for (std::int32_t sampler = 0; sampler < samplers; ++sampler) {
        const std::int32_t channel = batch.shader->GetSamplerChannel(pass, sampler);
        ISkBaseTexture* texture = batch.material->GetTexture(channel);
        if (!texture || texture->IsInvalidated())
            texture = &m_renderer->GetFallbackTexture(channel);

        const auto stage = static_cast<std::uint32_t>(sampler);
        if (ISkBaseTexture* instance = ISkEngine_InstanceManager::GetInstance()->InstanceTexture(*texture))
            instance->Select(stage);
        else
            ISkEngine::GetInstance()->ClearTexture(stage);
    }
}

void CSkRendererNode_RenderContext::SelectRenderTarget()
{
    if (auto* swapChain = SkCast<ISkSwapChain>(m_target)) {
        swapChain->SelectAsRenderTarget(0);
    } else if (auto* texture = SkCast<ISkTexture>(m_target)) {
        texture->SelectLevelAsRenderTarget(0, 0);
    } else if (auto* surface = SkCast<ISkSurface>(m_target)) {
        surface->SelectAsRenderTarget(0);
    } else if (auto* view = SkCast<ISkTextureView>(m_target); view && view->GetTexture()) {
        view->GetTexture()->SelectLevelAsRenderTarget(0, 0);
        SetViewport(view->GetViewport());
    }
    FitViewportToTarget();
}

std::span<const std::uint32_t> CSkRendererNode_RenderContext::ComputeSortOrder()
{
    const SkScopedSample sample(m_state->probes.sorting);
    auto& lists = m_state->sortKeys;
    for (std::vector<std::uint32_t>& list : lists)
        list.clear();

    for (const SkRenderBatch& batch : m_state->batches) {
        const std::array<std::uint32_t, State::kSortKeyCount> keys = {
            static_cast<std::uint32_t>(batch.shader->GetShaderLayer()),
            std::bit_cast<std::uint32_t>(batch.depthKey),
            static_cast<std::uint32_t>(batch.shader->GetShaderPriority()),
            batch.shader->GetSerialNumber(),
            static_cast<std::uint32_t>(batch.material->GetPriority()),
            TextureKey(batch, 0),
            TextureKey(batch, 1),
        };
        for (std::size_t index = 0; index < keys.size(); ++index)
            lists[index].push_back(keys[index]);
    }

    for (auto list = lists.rbegin(); list != lists.rend(); ++list)
        m_state->sorter.SortUInt32(*list, list != lists.rbegin());
    return m_state->sorter.GetRanks();
}

// Drawn first, the background would be shaded all over and then mostly covered. Drawn after the opaque batches with
// its depth pinned to the far plane, where the depth buffer started, it reaches only the pixels that nothing opaque
// covers. It still comes before the first batch of the ordinary layer that is not opaque, so that everything that
// does not hide it lies over it as before: the same picture for less work.
std::span<const std::uint32_t> CSkRendererNode_RenderContext::MoveBackgroundBack(std::span<const std::uint32_t> order)
{
    const std::vector<SkRenderBatch>& batches = m_state->batches;
    std::vector<std::uint32_t>& moved = m_state->drawOrder;
    std::vector<std::uint32_t>& background = m_state->background;
    moved.clear();
    background.clear();
    bool placed = false;
    const auto place = [&] {
        m_state->backgroundSpan = {moved.size(), moved.size() + background.size()};
        moved.insert(moved.end(), background.begin(), background.end());
        placed = true;
    };
    for (std::size_t index = 0; index < batches.size(); ++index) {
        const std::uint32_t rank = order.empty() ? static_cast<std::uint32_t>(index) : order[index];
        const SkRenderBatch& batch = batches[rank];
        if (!placed && IsBackground(batch)) {
            background.push_back(rank);
            continue;
        }
        const std::int32_t layer = batch.shader->GetShaderLayer();
        if (!placed && (layer > SkShaderLayer::kOrdinary || (layer == SkShaderLayer::kOrdinary && !batch.opaque)))
            place();
        moved.push_back(rank);
    }
    if (!placed)
        place();
    return moved;
}

void CSkRendererNode_RenderContext::DrawBatches()
{
    const std::vector<SkRenderBatch>& batches = m_state->batches;
    auto* engine = SkCast<CSkEngineD3D>(ISkEngine::GetInstance());
    const bool backgroundLast = sortingEnabled && engine && engine->GetDevice() && StartsAtTheFarPlane(GetViewport());
    std::span<const std::uint32_t> order = sortingEnabled ? ComputeSortOrder() : CSkRadixSort::Ranks();
    m_state->backgroundSpan = {};
    if (backgroundLast)
        order = MoveBackgroundBack(order);
    const auto [backgroundBegin, backgroundEnd] = m_state->backgroundSpan;

    const CSkClipPlaneSet* clipPlanes = nullptr;
    std::optional<gfx::Viewport> scene;
    for (std::size_t index = 0; index < batches.size(); ++index) {
        const SkRenderBatch& batch = batches[order.empty() ? index : order[index]];
        if (index == 0 || batch.clipPlanes != clipPlanes) {
            clipPlanes = batch.clipPlanes.Get();
            SelectClipPlanes(*ISkEngine::GetInstance(), clipPlanes);
        }
        const bool background = index >= backgroundBegin && index < backgroundEnd;
        if (background && !scene) {
            scene = engine->GetDevice()->CurrentViewport();
            gfx::Viewport farPlane = *scene;
            farPlane.minZ = farPlane.maxZ = 1.0f;
            engine->SetViewport(farPlane);
        } else if (!background && scene) {
            engine->SetViewport(*scene);
            scene.reset();
        }
        m_state->drawingBackground = background;
        if (batch.vertices && batch.indices)
            DrawBatch(batch);
    }
    if (scene)
        engine->SetViewport(*scene);
    m_state->drawingBackground = false;
}

void CSkRendererNode_RenderContext::DrawBatch(const SkRenderBatch& batch)
{
    const State::Probes& probes = m_state->probes;
    ISkVertexAssembly* vertices = batch.vertices;
    if (float weight = 0.0f; batch.parameters->Read(skPARAMTYPE_MORPH_WEIGHT, weight)) {
        // Entities that share the mesh each have a pose of their own, which must reach the device before their draw.
        const SkScopedSample sample(probes.morphing);
        batch.mesh->UpdateMorph(weight);
        vertices = InstanceVertices(batch);
        if (!vertices)
            return;
    }

    probes.parameters.Begin();
    m_state->subsetParameters.Clear();
    batch.shader->SetDefaultParameters();
    batch.shader->SetParameters(*batch.parameters);
    probes.parameters.End();

    const SkScopedSample sample(probes.passes);
    for (std::int32_t pass = 0; pass < batch.shader->GetNumPasses(); ++pass) {
        SetupTextures(batch, pass);
        DrawPass(batch, *vertices, pass);
    }
}

void CSkRendererNode_RenderContext::DrawPass(const SkRenderBatch& batch, ISkVertexAssembly& vertices, std::int32_t pass)
{
    const ISkMesh& mesh = *batch.mesh;
    for (std::uint32_t subset = 0; const std::optional<SkPrimitiveRange> range = mesh.GetBatch(subset); ++subset) {
        const SkScopedSample sample(m_state->probes.render);
        if (const CSkParameterBlock* block = mesh.GetBatchParameters(subset))
            SkRenderParameters_MergeBlock(m_state->subsetParameters, *block);
        batch.shader->SetParameters(m_state->subsetParameters);

        batch.shader->BeginPass(pass);
        if (auto* engine = SkCast<CSkEngineD3D>(ISkEngine::GetInstance()); engine && m_state->drawingBackground)
            engine->SetRenderState(gfx::RenderState::DepthFunc, gfx::Compare::LessEqual);
        if (!skipDraw && vertices.Select() && batch.indices->Select()) {
            const SkScopedSample deviceSample(m_state->probes.device);
            m_faceCount += ISkEngine::GetInstance()->DrawIndexed(mesh.GetNumVertices(), range->count, range->start,
                                                                 mesh.GetPrimitiveType());
        }
        ++m_drawCount;
        batch.shader->EndPass(pass);
    }
}
