#pragma once

#include "engine/core/Color4.h"
#include "engine/scene/Entity.h"

enum class SkLightType : std::int32_t {
    Point = 0,
    Spot = 1,
    Directional = 2,
    Ambient = 3,
};

/// A light as the renderer copies it.
struct SkLight {
    SkLightType type = SkLightType::Point;
    CSkColor4 diffuse = CSkColor4::White();
    CSkColor4 specular = CSkColor4::White();
    CSkVector3 position;
    CSkVector3 direction = CSkVector3::UnitY();
    float range = 1.0f;
    float falloff = 1.0f;
    float constantAttenuation = 0.0f;
    float linearAttenuation = 1.0f;
    float quadraticAttenuation = 0.0f;
    float innerConeAngle = 0.0f;
    float outerConeAngle = 0.0f;

    /// Whether it reaches everywhere.
    constexpr bool IsGlobal() const { return type == SkLightType::Directional || type == SkLightType::Ambient; }
};

/// A light in a scene. Lights are made at run time only: one is never streamed, and its clone is a plain entity.
class CSkEntity_Light : public CSkEntity {
public:
    SK_STREAMED_CLASS(CSkEntity_Light, CSkEntity);

    bool SerializeFrom(ISkStream&) override { return true; }
    bool SerializeTo(ISkStream&) const override { return true; }
    bool IsStreamed() const override { return false; }

    /// Call RefreshBounds after changing the type, the position or the range.
    SkLight& GetLight() { return m_light; }
    const SkLight& GetLight() const { return m_light; }
    void RefreshBounds();

private:
    SkLight m_light;
};
