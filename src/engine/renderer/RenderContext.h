#pragma once

#include "engine/renderer/RendererNode.h"
#include "engine/renderer/ScissorRect.h"
#include "engine/scene/EntityEvents.h"

#include <functional>
#include <memory>

class CSkClipPlaneSet;
class CSkParameterBlock;
class ISkEngineResource;
class ISkMaterial;
class ISkMesh;
class ISkVertexAssembly;
class ISkViewport;
struct SkRenderBatch;

enum class SkRenderMode : std::int32_t {
    None = 0,
    Eventless = 2006, ///< Submitting raises none of the events that can veto.
};

/// The node that draws 3D scenes. Between Begin and the run of the graph it takes entity trees and single meshes, and
/// makes a batch of each mesh and material; when it runs it lights, sorts and draws them. Main thread only.
///
/// A batch keeps its entity, mesh, material, camera and clip planes alive. It copies the values of its parameters as it
/// is queued, but what those point at, and the matrices of the entity and the camera, are read when it is drawn.
///
/// A context without batches does nothing at all: it does not even clear its target.
class CSkRendererNode_RenderContext final : public CSkRendererNode {
public:
    SK_STREAMED_CLASS(CSkRendererNode_RenderContext, CSkRendererNode);

    /// Answers the material to draw with in place of the given one, or null to keep that.
    using MaterialOverride = std::function<ISkMaterial*(ISkMaterial&)>;

    CSkRendererNode_RenderContext();

    /// The context that draws the game's scene. Null before the renderer has started and after it has shut down.
    static CSkRendererNode_RenderContext* GetDefault() { return s_default; }
    /// For the engine's start-up. It lasts for as long as the context lives.
    void MakeDefault() { s_default = this; }

    /// Without a renderer nothing is queued.
    void SetRenderer(CSkRenderer* renderer) override { m_renderer = renderer; }
    CSkRenderer* GetRenderer() const { return m_renderer; }

    /// Drops what was queued and not drawn.
    void Begin() override;
    void Execute(SkExecutedNodes& executed) override;
    /// Also empties the stacks of cameras and clip planes.
    void End() override;

    /// A surface, a swap chain, a texture or a texture view; borrowed. The context then covers all of it, without a
    /// viewport override or a scissor rectangle, and clears it wholly, to transparent black and the far plane.
    void SetRenderTarget(ISkEngineResource* target);
    ISkEngineResource* GetRenderTarget() const { return m_target; }
    /// A viewport to use, with its own way of clearing, in place of the context's. Null ends that.
    void SetViewport(ISkViewport* viewport);
    /// The override, or else the context's own. Null before SetRenderTarget.
    ISkViewport* GetViewport() const;
    /// How the context's own viewport is cleared, with gfx::kClearTarget and its kin. False before SetRenderTarget.
    bool SetClear(std::uint32_t flags, std::uint32_t color, float depth);

    // What is on top of these stacks, and every parameter block, goes into the batches queued meanwhile. Popping an
    // empty stack changes nothing.

    /// Without a camera nothing is queued.
    void PushCamera(CSkCamera& camera);
    bool PopCamera();
    /// Null when the stack is empty.
    CSkCamera* GetCamera() const;
    void PushClipPlaneSet(CSkClipPlaneSet& planes);
    bool PopClipPlaneSet();
    /// Borrowed until it is popped. The blocks are merged after the entity's and the material's, the oldest last.
    void PushParameterBlock(const CSkParameterBlock& block);
    bool PopParameterBlock();
    void PushEventlessMode() { ++m_eventlessDepth; }
    SkRenderMode PopMode();
    void PushMaterialOverride(MaterialOverride substitute);
    void PopMaterialOverride();

    /// Culls the tree and queues what is left of it. A secondary pass, such as a reflection or a shadow, leaves
    /// CSkEntity::WasRendered alone. Event handlers may submit more, to this context too.
    void SubmitEntity(CSkEntity& root, bool secondaryPass = false);
    /// Queues one mesh, unculled. Without an entity it is in world space and gets no scene lighting.
    void SubmitMesh(CSkEntity* entity, ISkMesh& mesh, ISkMaterial& material);
    /// Drops what is queued, and makes room for a small scene.
    void ReserveBatches();

    /// For every entity that SubmitEntity reaches, before it is culled. A handler may veto it and its subtree.
    CSkEvent<SkCameraEventArgs>& GetPreSubmitEvent() { return m_preSubmitEvent; }
    /// After the entity's own camera event, and as able to veto. The entity is null for a mesh that has none.
    CSkEvent<SkCameraEventArgs>& GetSubmitEvent() { return m_submitEvent; }
    /// For an entity that is out of view or hidden.
    CSkEvent<SkCameraEventArgs>& GetCulledEvent() { return m_culledEvent; }

    /// The batches that wait to be drawn.
    std::size_t GetBatchCount() const;
    /// The calls of Begin so far, and what has been drawn since the last.
    std::uint32_t GetFrameCounter() const { return m_frameCounter; }
    std::uint32_t GetDrawCount() const { return m_drawCount; }
    std::uint32_t GetFaceCount() const { return m_faceCount; }

    SkScissorRect scissor;
    bool lightingEnabled = true; ///< Off, no light falls on any batch, not even ambient light.
    bool cullingEnabled = true;  ///< Off, hidden entities are drawn too.
    bool sortingEnabled = true;  ///< Off, batches are drawn as they came.
    bool skipDraw = false;       ///< Everything is done but the device's draw calls.

protected:
    ~CSkRendererNode_RenderContext() override;

private:
    struct State;

    void RecordDecalReceiver(CSkEntity& entity);
    bool Admit(CSkEntity& entity, CSkCamera& camera, bool secondaryPass);
    bool SurvivesCulling(CSkEntity& entity, const CSkCamera& camera, bool secondaryPass) const;
    bool Allows(CSkEvent<SkCameraEventArgs>& event, CSkCamera& camera, CSkEntity* entity);
    void AddBatch(CSkEntity* entity, ISkMesh& mesh, ISkMaterial& material, bool firstOfEntity);
    void MergeParameters(SkRenderBatch& batch);
    void SplitSkinnedBatch();

    void FitViewportToTarget();
    void SetupLighting();
    void SetupTransforms();
    void SetupInstances();
    void SetupTextures(const SkRenderBatch& batch, std::int32_t pass);
    void SelectRenderTarget();
    std::span<const std::uint32_t> ComputeSortOrder();
    std::span<const std::uint32_t> MoveBackgroundBack(std::span<const std::uint32_t> order);
    void DrawBatches();
    void DrawBatch(const SkRenderBatch& batch);
    void DrawPass(const SkRenderBatch& batch, ISkVertexAssembly& vertices, std::int32_t pass);

    static inline CSkRendererNode_RenderContext* s_default = nullptr;

    CSkRenderer* m_renderer = nullptr;
    ISkEngineResource* m_target = nullptr;
    std::int32_t m_eventlessDepth = 0;
    std::uint32_t m_frameCounter = 0;
    std::uint32_t m_drawCount = 0;
    std::uint32_t m_faceCount = 0;
    CSkEvent<SkCameraEventArgs> m_preSubmitEvent;
    CSkEvent<SkCameraEventArgs> m_submitEvent;
    CSkEvent<SkCameraEventArgs> m_culledEvent;
    std::unique_ptr<State> m_state;
};
