#pragma once

#include "engine/math/Plane4.h"
#include "engine/scene/Entity.h"

/// A quadrilateral that scenes mark as an occluder. It works out the volume that it hides; no culling uses that.
class CSkEntity_AntiPortal final : public CSkEntity {
public:
    SK_STREAMED_CLASS(CSkEntity_AntiPortal, CSkEntity);
    SK_CLONEABLE();

    using Corners = std::array<CSkVector3, 4>;

    CSkEntity_AntiPortal();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// In the entity's own space.
    const Corners& GetCorners() const { return m_corners; }
    void SetCorners(const Corners& corners) { m_corners = corners; }

    /// In world space: through the eye and each edge, and then the quadrilateral's own. They are worked out whenever
    /// the entity's render event is raised.
    const std::array<CSkPlane4, 5>& GetPlanes() const { return m_planes; }

private:
    void OnCamera(const CSkCamera& camera);

    Corners m_corners;
    std::array<CSkPlane4, 5> m_planes;
};
