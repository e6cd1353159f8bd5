#pragma once

#include "engine/core/Settings.h"
#include "engine/device/ShaderManager.h"
#include "engine/renderer/plugins/PortalContainer.h"
#include "engine/shaders/Shader.h"
#include "support/scene/TestScene.h"

using sample::Shape;

inline constexpr gfx::Color kBackground = TestScene::kBackground;
inline constexpr gfx::Color kWhite = 0xFFFFFFFF;
inline constexpr gfx::Color kRed = 0xFFFF0000;
inline constexpr gfx::Color kGreen = 0xFF00FF00;
inline constexpr gfx::Color kBlue = 0xFF0000FF;

inline void SetSetting(std::string_view name, std::int32_t value)
{
    SkEngine_GetSettings()->SetSetting(name, value);
}

/// Still water.
inline CSkModel& AddWater(TestScene& scene, const Shape& surface, float height, gfx::Color color = 0xC0000000)
{
    const auto material = TestScene::Material();
    material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_WATER_FULL"));
    material->SetTexture(SkTextureChannel::kWaterBump, TestScene::Texture(gfx::Image(4, 4, 0xFF8080FF)).Get());
    constexpr std::uint32_t kFirstOctaveOnly = 0xFF000000;
    material->GetParameterBlock().SetParameter(skPARAMTYPE_FX_PARAM5, kFirstOctaveOnly);
    CSkModel& water = scene.Add(surface.Colored(color), *material, {0, height, 0});
    const float plane[] = {0, 1, 0, -height};
    water.GetParameterBlock().SetParameter(skPARAMTYPE_WATER_PLANE, plane);
    return water;
}

/// A square opening across the z axis, for a cell that lies towards `facing` (1 or -1) of it.
inline CSkContainer_Portal::Portal Doorway(const CSkVector3& centre, float side, float facing, std::int32_t target)
{
    const CSkVector3 x{side / 2, 0, 0};
    const CSkVector3 y{0, side / 2, 0};
    return {{0, 0, facing}, {centre - x + y, centre + x + y, centre + x - y, centre - x - y}, target};
}
