#pragma once

#include "engine/core/Object.h"
#include "engine/renderer/plugins/DerivedMaterials.h"
#include "engine/renderer/plugins/PluginSubscriptions.h"

struct SkCameraEventArgs;

/// Softens the edges of hair, leaves and the like. A material with skPARAMTYPE_ALPHA_Z is drawn twice: solid where it
/// is all but opaque, and blended everywhere else. Main thread only.
class CSkRendererPlugin_BlendFX final : public ISkObject {
public:
    SK_CLASS(CSkRendererPlugin_BlendFX, ISkObject);

    CSkRendererPlugin_BlendFX();

    void RegisterHandlers(CSkRendererNode_RenderContext& context);
    std::size_t GetCloneCount() const { return m_blended.GetCount(); }

private:
    void OnEntitySubmit(const SkCameraEventArgs& event);

    SkDerivedMaterials m_blended;
    SkPluginSubscriptions m_subscriptions;
};
