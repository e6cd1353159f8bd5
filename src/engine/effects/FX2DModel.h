#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Sphere.h"
#include "engine/scene/Entity.h"

#include <optional>
#include <string>

class CSkCamera;
class CSkHierarchy_GR2;
class CSkRendererNode_UI;
class ISkTexture;
class ISkViewport;

/// Shows a 3D entity (a character, a creature, an item) in a rectangle of the interface. It frames the entity by
/// itself: it fits a sphere on the entity into the view of a camera of its own, and draws it through the interface
/// renderer, inside a mask picture if it has one. The model widget owns one. Main thread only.
class CSkFX2D_Model : public CSkEntity {
public:
    SK_STREAMED_CLASS(CSkFX2D_Model, CSkEntity);

    /// The two link frames that name a character's head and feet measure it from its title to the ground.
    static constexpr const char* kTitleLink = "p_name_title";
    static constexpr const char* kGroundLink = "p_down";

    CSkFX2D_Model();

    /// Null lets go of the entity.
    bool SetEntity(CSkEntity* entity);
    CSkEntity* GetEntity() const { return m_entity.Get(); }
    bool SetOffset(const CSkVector3& offset);
    bool SetZoom(float zoom);
    /// Measures the entity between two link frames in place of its bounds. False, and nothing changes, when either
    /// name is null.
    bool SetFocusLinks(const char* first, const char* second, const CSkVector3& offsetFactors, float radiusFactor);
    bool SetFocusLinks(const char* first, const char* second, float offsetFactor, float radiusFactor);
    void SetViewDirection(const CSkVector3& direction) { m_viewDirection = direction; }
    /// In the interface renderer's virtual coordinates.
    void SetDisplayRect(float left, float top, float right, float bottom);
    /// Null for none.
    void SetMaskTexture(ISkTexture* texture);

    void Draw(CSkRendererNode_UI& renderer);

    const CSkSphere& GetFocusSphere() const { return m_focus; }
    CSkCamera& GetCamera() const { return *m_camera; }
    ISkViewport* GetViewport() const { return m_viewport.Get(); }

protected:
    ~CSkFX2D_Model() override;

private:
    void MeasureFocus();
    void OnEntityDisposed();

    SkRef<ISkTexture> m_mask;
    SkRef<CSkEntity> m_entity;
    SkSubscription m_onEntityDisposed;
    CSkVector3 m_offset;
    float m_zoom = 1.0f;
    CSkHierarchy_GR2* m_skeleton = nullptr;
    bool m_frameChanged = true;
    std::optional<std::string> m_firstLink;
    std::optional<std::string> m_secondLink;
    CSkVector3 m_linkOffsetFactors{0.5f, 0.5f, 0.5f};
    float m_linkRadiusFactor = 1.0f;
    CSkVector3 m_viewDirection{0, 0, 1};
    CSkSphere m_focus;
    std::optional<SkRect> m_displayRect;
    SkRef<ISkViewport> m_viewport;
    SkRef<CSkCamera> m_camera;
};
