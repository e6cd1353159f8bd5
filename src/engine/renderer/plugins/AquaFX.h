#pragma once

#include "engine/core/Object.h"
#include "engine/renderer/plugins/PluginSubscriptions.h"

#include <memory>

class CSkCamera;
class CSkEntity;
class CSkRendererNode;
class CSkRendererNode_RenderContext;
class CSkRendererNode_TextureCopy;
class ISkTexture;
struct SkCameraEventArgs;

/// Gives water its reflection and its refraction. Water is whatever has a shader that samples either channel. A frame
/// with water runs: a mirrored picture for each water plane, the scene without the water, a copy of that scene, the
/// water, and once more the particles and labels, which the water has covered.
///
/// Follows the setting "aquaFX:texture size". Main thread only.
class CSkRendererPlugin_AquaFX final : public ISkObject {
public:
    SK_CLASS(CSkRendererPlugin_AquaFX, ISkObject);

    /// Entities up to this size are left out of reflections.
    static constexpr float kMinReflectedRadius = 6.0f;

    CSkRendererPlugin_AquaFX();

    void RegisterHandlers(CSkRendererNode_RenderContext& context);
    /// The water planes that have been met since the frame began.
    std::size_t GetReflectionCount() const { return m_reflectionsUsed; }

private:
    struct Reflection;

    struct Overlay {
        SkRef<CSkEntity> entity;
        SkRef<CSkCamera> camera;
    };

    ~CSkRendererPlugin_AquaFX() override;

    void OnContextBegin(CSkRendererNode_RenderContext& scene);
    void OnEntitySubmit(SkCameraEventArgs& event);
    void OnContextPrepare(CSkRendererNode_RenderContext& scene);

    // Null when there is no target to be had.
    ISkTexture* ReflectionFor(CSkEntity& water, const CSkCamera& camera);
    ISkTexture* Refraction();
    void SubmitReflection(Reflection& reflection, CSkRendererNode_RenderContext& scene);

    std::int32_t m_textureSize = 256;

    // Of this frame
    bool m_waterSeen = false;
    ISkTexture* m_refraction = nullptr;
    std::vector<std::unique_ptr<Reflection>> m_reflections; ///< The first m_reflectionsUsed; the others are spare.
    std::size_t m_reflectionsUsed = 0;
    std::vector<SkRef<CSkEntity>> m_candidates;
    std::vector<Overlay> m_overlays;

    SkRef<CSkRendererNode> m_reflectionStage;
    SkRef<CSkRendererNode> m_refractionStage;
    SkRef<CSkRendererNode> m_surfaceStage;
    SkRef<CSkRendererNode_TextureCopy> m_copyNode;
    SkRef<CSkRendererNode_RenderContext> m_waterContext;
    SkRef<CSkRendererNode_RenderContext> m_afterWaterContext;
    SkPluginSubscriptions m_subscriptions;
};
