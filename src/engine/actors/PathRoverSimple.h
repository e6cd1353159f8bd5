#pragma once

#include "engine/pathfinding/PathRover.h"

class CSkFusion_Sojourner;

/// Answers the path system's questions against real geometry, either by walking a body there with a sojourner or by
/// testing a straight line at the height of a walker's middle. Main thread only.
class CSkPathRover_Simple : public ISkPathRover_Base {
public:
    SK_CLASS(CSkPathRover_Simple, ISkPathRover_Base);
    SK_CLASS_GUID(0xEF791660, 0xA69446B2, 0xB9D775DB, 0x6A0EFB2B);

    enum Mode : std::int32_t { kWalk = 0, kSegment = 1 };

    CSkPathRover_Simple();
    ~CSkPathRover_Simple() override;

    /// An entity, such as the terrain, or a collision object.
    void SetCollisionContainer(ISkObject& container) override;
    bool ProbeSegment(CSkVector3& point) override;
    bool CanTraverse(const CSkVector3& from, const CSkVector3& to) override;

    void SetMode(std::int32_t mode) { m_mode = mode; }
    std::int32_t GetMode() const { return m_mode; }

private:
    bool Walk(const CSkVector3& from, const CSkVector3& to);

    SkRef<ISkObject> m_container;
    std::int32_t m_mode = kWalk;
    SkRef<CSkFusion_Sojourner> m_sojourner;
};
