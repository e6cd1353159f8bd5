#pragma once

#include "engine/core/Object.h"
#include "engine/renderer/plugins/PluginSubscriptions.h"

class CSkRendererNode_RenderContext;
struct SkCameraEventArgs;

/// Fades out and withholds the entities with SkEntityOption::DistanceCulling, the small ones nearer than the large, and
/// has those that are not seen updated seldom. The setting "vizCon:enable" switches it. Main thread only.
class CSkRendererPlugin_VizCon final : public ISkObject {
public:
    SK_CLASS(CSkRendererPlugin_VizCon, ISkObject);

    CSkRendererPlugin_VizCon();

    void RegisterHandlers(CSkRendererNode_RenderContext& context);

private:
    void OnEntityPreSubmit(const SkCameraEventArgs& event) const;

    std::int32_t m_enabled = 1;
    SkPluginSubscriptions m_subscriptions;
};
