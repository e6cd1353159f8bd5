#include "engine/renderer/plugins/VizCon.h"

#include "engine/math/Distance.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/RenderContext.h"
#include "engine/scene/Entity.h"

#include <algorithm>

namespace {

/// The last two are parts of the camera's far distance.
struct SizeClass {
    float radiusAbove;
    float visibleBelow;
    float fadeBand;
};

constexpr SizeClass kSizeClasses[] = {
    {150.0f, 1.0f, 0.05f}, {125.0f, 0.9f, 0.05f}, {100.0f, 0.75f, 0.05f}, {50.0f, 0.625f, 0.05f},
    {25.0f, 0.4f, 0.05f},  {12.5f, 0.2f, 0.025f}, {6.25f, 0.15f, 0.013f}, {0.0f, 0.125f, 0.01f},
};

// In seconds.
constexpr float kSeenUpdateInterval = 0.033f;
constexpr float kUnseenUpdateInterval = 5.0f;

const SizeClass& ClassOf(float radius)
{
    return *std::find_if(std::begin(kSizeClasses), std::end(kSizeClasses) - 1,
                         [radius](const SizeClass& size) { return radius > size.radiusAbove; });
}

bool IsExempt(const CSkEntity& entity)
{
    for (const CSkEntity* link = &entity; link; link = link->GetParent()) {
        const std::int32_t exemption = link->GetOption(SkEntityOption::CullingExemption);
        if (exemption == 1 || exemption == 2)
            return true;
    }
    return false;
}

void Show(CSkEntity& entity, float fade)
{
    entity.GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA_MODIFIER, fade);
    entity.SetOption(SkEntityOption::DistanceCulled, false);
}

void FadeByDistance(CSkEntity& entity, const CSkCamera& camera)
{
    const CSkSphere& bounds = entity.GetWorldBounds();
    const SizeClass& size = ClassOf(bounds.radius);
    const float distance = SkMath_DistancePointSphere(camera.GetPosition(), bounds) / camera.GetFarPlane();
    if (distance < size.visibleBelow)
        Show(entity, std::min((size.visibleBelow - distance) / size.fadeBand, 1.0f));
    else
        entity.SetOption(SkEntityOption::DistanceCulled, true);
}

} // namespace

CSkRendererPlugin_VizCon::CSkRendererPlugin_VizCon()
{
    m_subscriptions.FollowSetting("vizCon:enable", m_enabled);
}

void CSkRendererPlugin_VizCon::RegisterHandlers(CSkRendererNode_RenderContext& context)
{
    m_subscriptions.Add(
        context.GetPreSubmitEvent().Subscribe([this](SkCameraEventArgs& event) { OnEntityPreSubmit(event); }));
}

void CSkRendererPlugin_VizCon::OnEntityPreSubmit(const SkCameraEventArgs& event) const
{
    CSkEntity& entity = *event.entity;
    if (!entity.HasOption(SkEntityOption::DistanceCulling))
        return;
    if (!m_enabled) {
        Show(entity, 1.0f);
        return;
    }

    if (!IsExempt(entity))
        FadeByDistance(entity, *event.camera);
    entity.SetUpdateInterval(entity.WasRendered() ? kSeenUpdateInterval : kUnseenUpdateInterval);
}
