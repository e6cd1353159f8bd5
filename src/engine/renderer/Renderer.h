#pragma once

#include "engine/core/ParameterBlock.h"
#include "engine/math/Vector3.h"
#include "engine/renderer/RendererNode.h"

#include <memory>

class CSkEntity;
class CSkSkinCache;
class ISkTexture;
class SkSceneLights;
struct CSkMatrix4x4;
struct SkEntityLighting;

/// The names under which the renderer keeps its own textures in the resource manager.
namespace SkSystemTexture {
inline constexpr std::string_view kNull = "SKSYSTEM_NULL";    ///< Opaque white.
inline constexpr std::string_view kBlack = "SKSYSTEM_BLACK";  ///< Transparent black.
inline constexpr std::string_view kClamp = "SKSYSTEM_CLAMP";  ///< White within a transparent border.
inline constexpr std::string_view kGrid = "SKSYSTEM_GRID1X1"; ///< Grey within a white border.
} // namespace SkSystemTexture

/// The root of all drawing: the graph of nodes, the parameters that every 3D batch inherits, and the scene's lights.
/// A frame is BeginFrame, the submissions to the nodes, and EndFrame, which draws. Main thread only.
class CSkRenderer final : public ISkObject {
public:
    SK_CLASS(CSkRenderer, ISkObject);
    SK_CLASS_GUID("C14D6BEC-4353-C770-7142-DA877B391A8F");

    CSkRenderer();

    /// The renderer that was made last, for as long as it lives.
    static CSkRenderer* GetInstance() { return s_instance; }

    /// Takes back the last frame's temporary render targets, and begins the graph.
    void BeginFrame();
    /// Runs the graph, ends it and detaches its transient nodes. Comes before ISkEngine::EndScene.
    void EndFrame();
    /// The calls of BeginFrame so far.
    std::uint32_t GetFrameCounter() const { return m_frameCounter; }

    CSkRendererNode& GetRootNode() { return *m_root; }
    /// Gives the node this renderer and makes it a child of the root.
    void AttachNode(CSkRendererNode& node);

    /// Merged into every 3D batch before anything else. The fog is set here.
    CSkParameterBlock& GetParameterBlock() { return m_parameters; }
    CSkSkinCache& GetSkinCache() { return *m_skinCache; }
    /// What a sampler of this SkTextureChannel reads when the material has nothing for it.
    ISkTexture& GetFallbackTexture(std::int32_t channel) const;

    /// Replaces the scene's lights by copies of those that the containers from `root` down list.
    void CollectLights(CSkEntity& root);
    /// Worked out at an entity's first request in a frame. The record keeps its address until EvictLighting drops it.
    const SkEntityLighting& GetEntityLighting(const CSkGUID& entity, const CSkMatrix4x4& worldToEntity,
                                              const CSkVector3& position);
    /// Drops the records that have not been asked for in 15 seconds. The function scheduler calls it.
    void EvictLighting();

    // What makes the highlights. The environment sets these.
    std::uint32_t sunColor = 0; ///< ARGB
    CSkVector3 sunDirection;

protected:
    ~CSkRenderer() override;

private:
    static inline CSkRenderer* s_instance = nullptr;

    SkRef<ISkTexture> m_nullTexture;
    SkRef<ISkTexture> m_blackTexture;
    SkRef<ISkTexture> m_clampTexture;
    SkRef<ISkTexture> m_gridTexture;
    SkRef<CSkRendererNode> m_root;
    SkRef<CSkSkinCache> m_skinCache;
    std::unique_ptr<SkSceneLights> m_lights;
    CSkParameterBlock m_parameters;
    std::uint32_t m_frameCounter = 0;
};
