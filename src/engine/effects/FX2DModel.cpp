#include "engine/effects/FX2DModel.h"

#include "engine/animation/EntitySearch.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/Engine.h"
#include "engine/device/Texture.h"
#include "engine/device/Viewport.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/scene/EntityEnumeration.h"

#include <algorithm>
#include <cmath>

SK_OBJECT_MODULE(CSkObjectModule_FX2D_Model, CSkFX2D_Model);

namespace {

constexpr std::uint32_t kViewportSize = 512;
constexpr std::uint32_t kClearDepthOnly = 2;
constexpr float kNearPlane = 1.0f;
constexpr float kFarPlane = 500.0f;
constexpr float kFieldOfView = 0.31415927f;

CSkVector3 Times(const CSkVector3& a, const CSkVector3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

float ParentScale(const CSkEntity& frame)
{
    return frame.GetParent() ? frame.GetParent()->GetScale(SkSpace::Local) : 1.0f;
}

} // namespace

CSkFX2D_Model::CSkFX2D_Model() : m_camera(SkNew<CSkCamera>())
{
    if (ISkEngine* engine = ISkEngine::GetInstance()) {
        m_viewport = engine->CreateViewport(0, 0, kViewportSize, kViewportSize);
        if (m_viewport) {
            m_viewport->SetClearFlags(kClearDepthOnly);
            m_viewport->SetClearColor(0);
            m_viewport->SetClearStencil(0);
            m_viewport->SetClearDepth(1.0f);
        }
    }
}

CSkFX2D_Model::~CSkFX2D_Model() = default;

bool CSkFX2D_Model::SetEntity(CSkEntity* entity)
{
    m_onEntityDisposed = {};
    m_entity = entity;
    m_skeleton = nullptr;
    if (entity) {
        m_onEntityDisposed = entity->GetDisposeEvent().Subscribe([this] { OnEntityDisposed(); });
        m_skeleton = SkEntity_FindHierarchyGR2(*entity);
    }
    m_frameChanged = true;
    return true;
}

void CSkFX2D_Model::OnEntityDisposed()
{
    // The reference goes with the subscription, and only once.
    m_onEntityDisposed = {};
    m_skeleton = nullptr;
    m_entity.Reset();
}

bool CSkFX2D_Model::SetOffset(const CSkVector3& offset)
{
    m_offset = offset;
    return true;
}

bool CSkFX2D_Model::SetZoom(float zoom)
{
    m_zoom = zoom;
    return true;
}

bool CSkFX2D_Model::SetFocusLinks(const char* first, const char* second, const CSkVector3& offsetFactors,
                                  float radiusFactor)
{
    if (!first || !second)
        return false;
    m_firstLink = first;
    m_secondLink = second;
    m_linkOffsetFactors = offsetFactors;
    m_linkRadiusFactor = radiusFactor;
    return true;
}

bool CSkFX2D_Model::SetFocusLinks(const char* first, const char* second, float offsetFactor, float radiusFactor)
{
    return SetFocusLinks(first, second, {offsetFactor, offsetFactor, offsetFactor}, radiusFactor);
}

void CSkFX2D_Model::SetDisplayRect(float left, float top, float right, float bottom)
{
    m_displayRect = SkRect{left, top, right, bottom};
}

void CSkFX2D_Model::SetMaskTexture(ISkTexture* texture)
{
    m_mask = texture;
}

void CSkFX2D_Model::MeasureFocus()
{
    if (m_frameChanged) {
        m_frameChanged = false;
        m_focus = {};
    }
    if (!m_entity)
        return;
    // Measured as it stands by itself: the placement of the last drawing would otherwise shrink what it measures.
    m_entity->ResetLocalTransform();
    m_focus = m_entity->GetWorldBounds();
    if (!m_firstLink || !m_secondLink)
        return;
    CSkEntity* first = SkEntity_FindLinkFrame(*m_entity, *m_firstLink);
    CSkEntity* second = SkEntity_FindLinkFrame(*m_entity, *m_secondLink);
    if (!first || !second)
        return;
    const bool titleToGround = *m_firstLink == kTitleLink && *m_secondLink == kGroundLink;
    const float s1 = titleToGround ? 1.0f : ParentScale(*first);
    const float s2 = titleToGround ? 1.0f : ParentScale(*second);
    const CSkVector3& t1 = first->GetTranslation(SkSpace::Local);
    const CSkVector3& t2 = second->GetTranslation(SkSpace::Local);
    const CSkVector3 span = t2 * s1 - t1 * s2;
    m_focus = {t1 * s1 + Times(span, m_linkOffsetFactors), span.Magnitude() * m_linkRadiusFactor};
}

void CSkFX2D_Model::Draw(CSkRendererNode_UI& renderer)
{
    MeasureFocus();
    const float length = m_viewDirection.Magnitude();
    const CSkVector3 view = length >= 0.00001f ? m_viewDirection / length : CSkVector3(0, 0, 1);
    m_camera->SetPosition(view * -2.0f);
    m_camera->SetTarget({});
    m_camera->SetUp(CSkVector3::UnitY());
    if (!m_entity || !m_displayRect || !m_viewport)
        return;

    // The lens is set before the fit, so that the fit measures this frame's view.
    const SkRect pixels = renderer.ScaleRect(*m_displayRect);
    const auto width = static_cast<std::uint32_t>(std::max(pixels.Width(), 0.0f));
    const auto height = static_cast<std::uint32_t>(std::max(pixels.Height(), 0.0f));
    if (width == 0 || height == 0)
        return;
    m_viewport->SetRect(static_cast<std::uint32_t>(std::max(pixels.left, 0.0f)),
                        static_cast<std::uint32_t>(std::max(pixels.top, 0.0f)), width, height, 0.0f, 1.0f);
    m_camera->SetPerspectiveFov(kNearPlane, kFarPlane, kFieldOfView,
                                static_cast<float>(width) / static_cast<float>(height));

    const CSkVector3 target = m_camera->GetInverseView().TransformPoint({0, 0, 2});
    float room = 1.0f;
    for (const CSkPlane4& plane : m_camera->GetFrustumPlanes())
        room = std::min(room, std::fabs(plane.Distance(target)));
    // A focus of no size is shown at the scale of one of a unit.
    const float fit = m_focus.radius > 0.00001f ? room / m_focus.radius : room;
    m_entity->SetLocalTransform(fit * m_zoom, {}, (m_offset - m_focus.center) * fit);

    const std::uint8_t maskId = renderer.NextMaskId();
    if (m_mask) {
        renderer.ClearViewport(*m_viewport);
        renderer.SetEffectType(sk2DFXTYPE_BLIT_MASK);
        renderer.SetColor(Sk2DColorKind::MaskId, maskId);
        renderer.SetTexture(m_mask.Get(), true);
        const SkRect source{0, 0, static_cast<float>(m_mask->GetLevelWidth(0)),
                            static_cast<float>(m_mask->GetLevelHeight(0))};
        renderer.Blit(source, *m_displayRect);
        m_entity->GetParameterBlock().SetParameter(skPARAMTYPE_STENCIL_TEST, true);
        m_entity->GetParameterBlock().SetParameter(skPARAMTYPE_STENCIL_REFERENCE, maskId);
    }

    renderer.PushViewport(*m_viewport);
    renderer.PushCamera(*m_camera);
    renderer.DrawEntity(*m_entity);
    renderer.PopCamera();
    renderer.PopViewport();

    if (m_mask) {
        m_entity->GetParameterBlock().RemoveParameter(skPARAMTYPE_STENCIL_TEST);
        m_entity->GetParameterBlock().RemoveParameter(skPARAMTYPE_STENCIL_REFERENCE);
    }
}
