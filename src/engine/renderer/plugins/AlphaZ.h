#pragma once

#include "engine/core/Object.h"
#include "engine/renderer/plugins/DerivedMaterials.h"
#include "engine/renderer/plugins/PluginSubscriptions.h"

struct SkCameraEventArgs;

/// Keeps a fading body from showing its own insides: while a registered entity is translucent, its depth is drawn
/// first, so that only its nearest surface is blended. Main thread only.
class CSkRendererPlugin_AlphaZ final : public ISkObject {
public:
    SK_CLASS(CSkRendererPlugin_AlphaZ, ISkObject);

    CSkRendererPlugin_AlphaZ();

    /// The one that registered its handlers last, for as long as it lives.
    static CSkRendererPlugin_AlphaZ* GetInstance() { return s_instance; }

    void RegisterHandlers(CSkRendererNode_RenderContext& context);
    /// Lasts for as long as the entity lives.
    void RegisterEntity(CSkEntity& entity);
    std::size_t GetEntityCount() const { return m_entities.size(); }

private:
    ~CSkRendererPlugin_AlphaZ() override;

    void OnEntitySubmit(const SkCameraEventArgs& event);

    static inline CSkRendererPlugin_AlphaZ* s_instance = nullptr;

    std::unordered_map<const CSkEntity*, SkSubscription> m_entities; ///< Each with the listener for its end.
    SkDerivedMaterials m_depthOnly;
    SkPluginSubscriptions m_subscriptions;
};

/// Registers every renderable of the subtree, when there is such a plug-in.
void SkEntity_RegisterAlphaZ(CSkEntity& root);
