// Each case fills the target with one shader and answers the colour that its formula gives for the centre.

#include "ShaderRig.h"

#include "engine/core/Settings.h"
#include "engine/shaders/ShaderModes.h"
#include "engine/shaders/Viewpoint.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace SkTextureChannel;

namespace {

using Color = CSkColor4;

constexpr Color kBack = Color::FromARGB(ShaderRig::kBackground);
constexpr std::uint32_t kVertexArgb = 0xCCF0C890;
constexpr Color kVertex = Color::FromARGB(kVertexArgb);
constexpr Color kQuadColor{0.9f, 0.7f, 0.5f, 0.6f};

Color Lerp(const Color& from, const Color& to, float weight)
{
    return from + (to - from) * weight;
}

Color WithAlpha(const Color& color, float alpha)
{
    return {color.r, color.g, color.b, alpha};
}

Color Premultiplied(const Color& color)
{
    return WithAlpha(color * color.a, color.a);
}

Color BlendedByAlpha(const Color& color)
{
    return Lerp(kBack, color, color.a);
}

Color BlendedPremultiplied(const Color& color)
{
    return color + kBack * (1 - color.a);
}

float Dot(const CSkVector3& a, const CSkVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Color UseTexture(TestDraw& draw, std::int32_t channel, gfx::Color argb)
{
    draw.textures[channel] = gfx::Image(1, 1, argb);
    return Color::FromARGB(argb);
}

/// Sixteen different texels, whose centres lie at 1/8, 3/8, 5/8 and 7/8. Answers the one that should be hit.
Color UsePalette(TestDraw& draw, std::int32_t channel, std::uint32_t column, std::uint32_t row)
{
    gfx::Image& image = draw.textures[channel] = gfx::Image(4, 4);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            image.At(x, y) = 0xE0302000 + x * 0x400000 + y * 0x4000 + (0x40 + channel * 37 % 0xA0);
    return Color::FromARGB(image.At(column, row));
}

/// The diffuse texture times the vertex colour.
Color UseSurface(TestDraw& draw)
{
    draw.SetAll(&TestVertex::color, kVertexArgb);
    draw.SetAll(&TestVertex::uv, {0.625f, 0.875f});
    return UsePalette(draw, kDiffuse, 2, 3) * kVertex;
}

Color UseTint(TestDraw& draw)
{
    draw.Set(skPARAMTYPE_DIFFUSE_COLOR, 0x00E0F0C0u);
    draw.Set(skPARAMTYPE_ALPHA, 0.9f);
    draw.Set(skPARAMTYPE_ALPHA_MODIFIER, 0.8f);
    return WithAlpha(Color::FromARGB(0xE0F0C0), 0.72f);
}

/// A quarter of the way into the fog.
struct Fog {
    static constexpr std::uint32_t kArgb = 0xFF2040C0;

    explicit Fog(TestDraw& draw)
    {
        draw.Set(skPARAMTYPE_FOG_START, 5.0f);
        draw.Set(skPARAMTYPE_FOG_END, 25.0f);
        draw.Set(skPARAMTYPE_FOG_CONSTANT, 0.1f);
        draw.Set(skPARAMTYPE_FOG_COLOR, kArgb);
    }

    Color Over(const Color& color) const { return WithAlpha(Lerp(Color::FromARGB(kArgb), color, 0.75f), color.a); }
    Color OverPremultiplied(const Color& color) const { return Lerp(Color::FromARGB(kArgb) * color.a, color, 0.75f); }
};

/// Light from every source, with the sun 40 degrees off the line of sight.
struct Light {
    static constexpr Color kAmbient{0.2f, 0.25f, 0.3f, 0};
    static constexpr Color kHarmonics[9] = {
        {0.3f, 0.2f, 0.25f, 0}, {0.2f, 0, -0.1f, 0}, {0, 0.2f, 0.1f, 0},  {-0.15f, -0.1f, 0, 0}, {0.3f, 0, 0.1f, 0},
        {0, -0.25f, 0.2f, 0},   {0.1f, 0, 0.4f, 0},  {0.05f, 0.1f, 0, 0}, {0, 0.3f, -0.4f, 0},
    };
    static constexpr float kSunAngle = 0.6981317f;

    explicit Light(TestDraw& draw) : tint(UseTint(draw))
    {
        draw.Set(skPARAMTYPE_AMBIENT_COLOR, &kAmbient);
        draw.Set(skPARAMTYPE_SH_COEFFICIENTS, kHarmonics);
        draw.SetRegisters(skPARAMTYPE_SPECULAR_DIRECTION, {{0, 2 * std::sin(kSunAngle), -2 * std::cos(kSunAngle), 0}});
        draw.Set(skPARAMTYPE_SPECULAR_COLOR, 0xFF804020u);
        draw.Set(skPARAMTYPE_SELF_ILLUMINATION, 0.25f);
        draw.Set(skPARAMTYPE_SELF_ILLUMINATION_COLOR, 0xFFFF8000u);
    }

    Color Shade(const Color& light) const { return WithAlpha(Lerp(light, Color::FromARGB(0xFF8000), 0.25f), 1) * tint; }

    Color Diffuse(const CSkVector3& n = {0, 0, -1}) const
    {
        const float basis[9] = {
            1, n.x, n.y, n.z, n.x * n.z, n.z * n.y, n.y * n.x, 3 * n.z * n.z - 1, n.x * n.x - n.y * n.y};
        Color sum = kAmbient;
        for (int i = 0; i < 9; ++i)
            sum += kHarmonics[i] * basis[i];
        return Shade(sum);
    }

    /// Without alpha, to be added.
    Color Specular(float power) const
    {
        return Color::FromARGB(0x804020) * (3 * std::pow(std::cos(kSunAngle / 2), power));
    }

    Color tint;
};

Color FlatQuad(TestDraw& draw)
{
    draw.SetQuad(kQuadColor);
    return kQuadColor;
}

Color TexturedQuad(TestDraw& draw)
{
    return UseTexture(draw, kDiffuse, 0xC0FFE060) * FlatQuad(draw);
}

/// A texture of the target's size with a few lit texels about the centre, along one axis.
Color BlurredQuad(TestDraw& draw, bool vertical)
{
    constexpr gfx::Color kTexels[7] = {0xFFFFFFFF, 0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0xFF800000, 0x00008080, 0};
    constexpr float kWeights[7] = {0.006f, 0.061f, 0.242f, 0.383f, 0.242f, 0.061f, 0.006f};

    FlatQuad(draw);
    draw.Set(skPARAMTYPE_TEXTURE_WIDTH, 64);
    draw.Set(skPARAMTYPE_TEXTURE_HEIGHT, 64);
    draw.Set(skPARAMTYPE_FX_PARAM8, int(vertical));
    gfx::Image& image = draw.textures[kDiffuse] = gfx::Image(64, 64);
    Color sum;
    for (int i = 0; i < 7; ++i) {
        (vertical ? image.At(32, 29 + i) : image.At(29 + i, 32)) = kTexels[i];
        sum += Color::FromARGB(kTexels[i]) * kWeights[i];
    }
    return sum;
}

/// Six layers whose scales lead from (3/8, 3/8) to six different texels, with weights that add up to 2.
Color UseLayers(TestDraw& draw, int pass = 0)
{
    const std::int32_t first = kSplatLayers + 6 * pass;
    draw.pass = pass;
    draw.Set(skPARAMTYPE_SPLAT_LAYER_COUNT, 6 * (pass + 1));
    draw.Set(skPARAMTYPE_VS_CONSTANTS_START, 0);
    draw.Set(skPARAMTYPE_VS_CONSTANTS_COUNT, 6);
    draw.SetRegisters(skPARAMTYPE_VS_CONSTANTS, {{1, 1}, {3, 1}, {1, -1}, {5, 3}, {-1, 5}, {3, -1}});
    const Color a = UseTexture(draw, kSplatWeights + 2 * pass, 0xFF804020);
    const Color b = UseTexture(draw, kSplatWeights + 2 * pass + 1, 0xFF5E3090);
    return (UsePalette(draw, first, 1, 1) * a.r + UsePalette(draw, first + 1, 0, 1) * a.g +
            UsePalette(draw, first + 2, 1, 2) * a.b + UsePalette(draw, first + 3, 3, 0) * b.r +
            UsePalette(draw, first + 4, 2, 3) * b.g + UsePalette(draw, first + 5, 0, 2) * b.b) *
           0.5f;
}

Color FullTerrain(TestDraw& draw, int pass)
{
    const Light light(draw);
    draw.SetAll(&TestVertex::color, kVertexArgb);
    draw.SetAll(&TestVertex::uv, {0.375f, 0.375f});
    const Color albedo = UseLayers(draw, pass);
    return WithAlpha(Fog(draw).Over(albedo * light.Diffuse() * kVertex + light.Specular(32) * albedo.a), 1);
}

/// An upright wall in row 201, from column 200 to 202 and from height 509 to 511, which has its centre at 3/8 of the
/// weight maps.
void UsePackedWall(TestDraw& draw)
{
    draw.vertices[0].packedPosition = {200, 201, 2, 1};
    draw.vertices[1].packedPosition = {202, 201, 2, 1};
    draw.vertices[2].packedPosition = {202, 201, 1, 254};
    draw.vertices[3].packedPosition = {200, 201, 1, 254};
    draw.SetAll(&TestVertex::color, 0x00808000);
    draw.Set(skPARAMTYPE_TERRAIN_SPACING, 0.01f);
    draw.Set(skPARAMTYPE_TERRAIN_HEIGHT_BASE, -5.1f);
    draw.Set(skPARAMTYPE_TERRAIN_HEIGHT_STEP, 0.01f);
    draw.SetRegisters(skPARAMTYPE_SPLAT_UV_MODIFIER, {{0, 0, 0.375f / 2.01f, 0}});
    draw.SetMatrix(skPARAMTYPE_WORLD_TRANSFORM,
                   CSkMatrix4x4::Translation(TestDraw::kPlace - CSkVector3(2.01f, 0, 2.01f)));
}

Color PackedTerrain(TestDraw& draw, std::optional<int> technique)
{
    SkEngine_SetSettings(SkNew<CSkEngine_Settings>());
    if (technique)
        SkEngine_GetSettings()->SetSetting("terrain:splat technique", *technique);
    UsePackedWall(draw);
    const Light light(draw);
    const Color albedo = UseLayers(draw);
    gfx::Image& lightMap = draw.textures[kTerrainLightMap] = gfx::Image(1, 4, 0xFFFFFFFF);
    lightMap.At(0, 2) = 0xFF0020FF;

    Color color = albedo * light.Diffuse();
    if (technique.value_or(2) >= 2)
        color = (color + light.Specular(32) * albedo.a) * Color(0.75f, 0.75f + 32 / 255.0f, 1, 1);
    return WithAlpha(Fog(draw).Over(color), 1);
}

/// Light, gloss, glow and fog over `surface`.
Color LitMesh(TestDraw& draw, const Color& surface, const Color& lightMap = Color::White())
{
    const Light light(draw);
    const Color gloss = UseTexture(draw, kGloss, 0xFF80C0FF);
    const Color glow = UseTexture(draw, kGlow, 0xFF102030);
    const Color lit = surface * light.Diffuse();
    const Color color = WithAlpha((lit + gloss * light.Specular(16)) * lightMap + glow, lit.a);
    return BlendedPremultiplied(Fog(draw).OverPremultiplied(Premultiplied(color)));
}

Color DyedMesh(TestDraw& draw, gfx::Color maskArgb)
{
    UseSurface(draw);
    const Color diffuse = UsePalette(draw, kDiffuse, 2, 3);
    Color mask = UseTexture(draw, kDyeMask, maskArgb) * 2.55f;
    draw.dyes = {0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0xFF808000};
    mask.g = 0;

    const float grey = 0.30f * diffuse.r + 0.59f * diffuse.g + 0.11f * diffuse.b;
    const Color dyes = Color::FromARGB(draw.dyes[0]) * mask.r + Color::FromARGB(draw.dyes[2]) * mask.b +
                       Color::FromARGB(draw.dyes[3]) * mask.a;
    const Color dyed = Lerp(diffuse, diffuse * mask.r + dyes * grey, std::min(1.0f, mask.r + mask.b + mask.a));
    return LitMesh(draw, WithAlpha(dyed, diffuse.a) * kVertex);
}

/// The sky and the clouds ignore where the camera is.
void MoveAroundCamera(TestDraw& draw)
{
    draw.MoveVertices({0, 0, TestDraw::kDepth});
    static_cast<void>(Fog(draw));
}

Color Clouds(TestDraw& draw, float cover)
{
    constexpr Color kThin{0.1f, 0.15f, 0.2f, 0};
    constexpr Color kDense{0.7f, 0.6f, 0.4f, 0};
    constexpr float kWeights[8] = {0.3f, 0.2f, 0.15f, 0.1f, 0.09f, 0.07f, 0.05f, 0.04f};
    constexpr int kColumns[8] = {1, 2, 3, 0, 3, 1, 2, 3};

    MoveAroundCamera(draw);
    draw.SetAll(&TestVertex::color, kVertexArgb);
    draw.SetAll(&TestVertex::uv, {0.125f, 0.125f});
    draw.Set(skPARAMTYPE_VS_CONSTANTS_START, 27);
    draw.Set(skPARAMTYPE_VS_CONSTANTS_COUNT, 8);
    draw.SetRegisters(skPARAMTYPE_VS_CONSTANTS, {{0.25f, 0, 0, 0},
                                                 {0, 0, 0.125f, 0},
                                                 {0.75f, 0, 0.625f, 0},
                                                 {0.25f, 0, 0.5f, 0},
                                                 {1, 5, 7, 0.5f},
                                                 {1, 0.5f, 7, 3},
                                                 SkRegister_FromColor(kThin),
                                                 SkRegister_FromColor(kDense)});
    draw.Set(skPARAMTYPE_PS_CONSTANTS_START, 3);
    draw.Set(skPARAMTYPE_PS_CONSTANTS_COUNT, 3);
    draw.SetRegisters(skPARAMTYPE_PS_CONSTANTS, {{cover, 0.98f, 0, 0},
                                                 {kWeights[0], kWeights[1], kWeights[2], kWeights[3]},
                                                 {kWeights[4], kWeights[5], kWeights[6], kWeights[7]}});
    float noise = 0;
    for (int octave = 0; octave < 8; ++octave)
        noise += UsePalette(draw, kCloudOctaves + octave, kColumns[octave], 0).r * kWeights[octave];

    const float density = 1 - std::pow(0.98f, std::max(noise - cover, 0.0f) * 255);
    const Color cloud = WithAlpha(Lerp(kThin, kDense, density), density) * kVertex.a;
    return WithAlpha(BlendedPremultiplied(cloud), kBack.a - cloud.a);
}

/// A surface seen from low above it, whose four octaves scroll to four different texels.
struct Water {
    struct Camera final : ISkViewpoint {
        const CSkVector3& GetPosition() const override { return eye; }
        CSkVector3 eye = TestDraw::kPlace + CSkVector3(0, 14, -48);
    };

    explicit Water(TestDraw& draw) : fog(draw)
    {
        static const Camera camera;
        draw.parameters.SetCamera(&camera);
        draw.SetAll(&TestVertex::color, kVertexArgb);
        color = Light(draw).Shade(Light::kAmbient + Light::kHarmonics[0]) * kVertex;

        // The quad's centre is at x = 1, z = 3.
        draw.Set(skPARAMTYPE_FX_PARAM0, 2.0f);
        draw.SetRegisters(skPARAMTYPE_FX_PARAM1, {{0.375f, 0, 0.125f, 0}});
        draw.SetRegisters(skPARAMTYPE_FX_PARAM2, {{0.25f, 0.125f, 0.125f, 0}});
        draw.SetRegisters(skPARAMTYPE_FX_PARAM3, {{0.25f, 0, 0.375f, 0}});
        draw.SetRegisters(skPARAMTYPE_FX_PARAM4, {{0, 0.25f, 0.125f, 0}});
        draw.Set(skPARAMTYPE_FX_PARAM5, 0x80402010u);
        draw.Set(skPARAMTYPE_WATER_BUMP_FACTOR, 0.7f);
        octaves = (UsePalette(draw, kWaterBump, 3, 1) * 128 + UsePalette(draw, kWaterBump, 2, 2) * 64 +
                   UsePalette(draw, kWaterBump, 3, 0) * 32 + UsePalette(draw, kWaterBump, 0, 3) * 16) *
                  (1 / 255.0f);
    }

    float Fresnel() const
    {
        const CSkVector3 bump(octaves.r - 0.5f, octaves.b - 0.5f, octaves.g - 0.5f);
        const CSkVector3 normal = bump * (0.3f / std::sqrt(Dot(bump, bump))) + CSkVector3(0, 0.7f, 0);
        return 0.02037f + 0.97963f * std::pow(1 - std::clamp(Dot(normal, {0, 0.28f, -0.96f}), 0.0f, 1.0f), 5.0f);
    }

    Color Finish(const Color& surface) const { return BlendedByAlpha(WithAlpha(fog.Over(surface), color.a)); }

    Fog fog;
    Color color;
    Color octaves;
};

Color Effect(TestDraw& draw, const Color& surface)
{
    const Color color = surface * UseTint(draw);
    return BlendedPremultiplied(Fog(draw).OverPremultiplied(Premultiplied(color)));
}

/// Takes the quad's centre, in world space, to a texture coordinate by way of a w of 2.
CSkMatrix4x4 ProjectOnto(float u, float v)
{
    return {{2 * u, 0, 0, 0}, {0, v, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 0}};
}

Color Doodad(TestDraw& draw)
{
    constexpr CSkVector3 kNormal{0.48f, 0.6f, -0.64f};
    draw.SetAll(&TestVertex::normal, kNormal);
    draw.SetAll(&TestVertex::color, 0x01000000);
    draw.SetAll(&TestVertex::uv, {0.25f, 0.5f});
    std::vector<SkRegister> data(12);
    data[0] = {0.5f, 0.25f, 0, 0};
    data[9] = {1, 2, 3, 1};
    data[10] = {0, 0, 0, 1};
    data[11] = {1, 3, 0, 0};
    draw.SetInstances(2, data);
    const Color color = UsePalette(draw, kDiffuse, 2, 3) * Light(draw).Diffuse(kNormal);
    return Fog(draw).OverPremultiplied(color);
}

Color Label(TestDraw& draw, bool picture)
{
    const Color surface = UseSurface(draw);
    draw.Set(skPARAMTYPE_FX_PARAM0, 1.0f);
    draw.Set(skPARAMTYPE_FX_PARAM1, int(picture));
    static_cast<void>(Fog(draw));
    return picture ? surface : WithAlpha(surface, UsePalette(draw, kDiffuse, 2, 3).r * kVertex.a);
}

Color EditorShape(TestDraw& draw, SkAlphaMode mode)
{
    draw.SetAll(&TestVertex::color, kVertexArgb);
    draw.Set(skPARAMTYPE_BLEND_MODE, mode);
    return kVertex * UseTint(draw);
}

/// A white mesh under black fog, which shows the fog factor.
Color FogFactor(TestDraw& draw, float start, float end, float constant, float factor)
{
    draw.Set(skPARAMTYPE_FOG_START, start);
    draw.Set(skPARAMTYPE_FOG_END, end);
    draw.Set(skPARAMTYPE_FOG_CONSTANT, constant);
    draw.Set(skPARAMTYPE_FOG_COLOR, 0xFF000000u);
    return {factor, factor, factor, 1};
}

struct Case {
    const char* shader;
    Layout layout;
    Color (*setUp)(TestDraw&);
};

const Case kCases[] = {
    {"sk2DFXTYPE_FLAT", Layout::Prelit, [](TestDraw& d) { return BlendedByAlpha(FlatQuad(d)); }},
    {"sk2DFXTYPE_FLAT_MASKED", Layout::Prelit, [](TestDraw& d) { return BlendedByAlpha(FlatQuad(d)); }},
    {"sk2DFXTYPE_BLIT", Layout::Prelit,
     [](TestDraw& d) { return BlendedByAlpha(UsePalette(d, kDiffuse, 2, 2) * FlatQuad(d)); }},
    {"sk2DFXTYPE_BLIT_ADD", Layout::Prelit,
     [](TestDraw& d) {
         const Color color = TexturedQuad(d);
         return kBack + color * color.a;
     }},
    {"sk2DFXTYPE_BLIT_FILTER", Layout::Prelit,
     [](TestDraw& d) {
         // The centre pixel is 17/32 of the way from the second texel to the third, across and down.
         const Color texel = Lerp(UsePalette(d, kDiffuse, 1, 1), UsePalette(d, kDiffuse, 2, 2), 17 / 32.0f);
         return BlendedByAlpha(texel * FlatQuad(d));
     }},
    {"sk2DFXTYPE_TEXTBLIT_FILTER", Layout::Prelit,
     [](TestDraw& d) {
         return BlendedByAlpha(WithAlpha(FlatQuad(d), UseTexture(d, kDiffuse, 0x20A01010).r * kQuadColor.a));
     }},
    {"sk2DFXTYPE_BLIT_MASK", Layout::Prelit, [](TestDraw& d) { return BlendedByAlpha(TexturedQuad(d)); }},
    {"sk2DFXTYPE_BLIT_MASKED", Layout::Prelit, [](TestDraw& d) { return BlendedByAlpha(TexturedQuad(d)); }},
    {"sk2DFXTYPE_BLIT_LUMINANCE", Layout::Prelit,
     [](TestDraw& d) {
         const Color texel = UsePalette(d, kDiffuse, 2, 2);
         const float grey = (texel.r + texel.g + texel.b) * 0.33f;
         return BlendedByAlpha(Color(grey, grey, grey, texel.a) * FlatQuad(d));
     }},
    {"sk2DFXTYPE_BLIT_MASK_Z", Layout::Prelit,
     [](TestDraw& d) {
         TexturedQuad(d);
         return kBack;
     }},
    {"sk2DFXTYPE_DARKEN", Layout::Prelit, [](TestDraw& d) { return kBack * (Color::White() - FlatQuad(d)); }},
    {"sk2DFXTYPE_EXPONENTIATE", Layout::Prelit,
     [](TestDraw& d) {
         const Color c = TexturedQuad(d);
         return Color(std::pow(c.r, 8.0f), std::pow(c.g, 8.0f), std::pow(c.b, 8.0f), c.a);
     }},
    {"sk2DFXTYPE_GAUSSIAN", Layout::Prelit, [](TestDraw& d) { return BlurredQuad(d, false); }},
    {"sk2DFXTYPE_GAUSSIAN", Layout::Prelit, [](TestDraw& d) { return BlurredQuad(d, true); }},
    {"sk2DFXTYPE_DISTORTION", Layout::Prelit,
     [](TestDraw& d) {
         // The shift carries the centre into the top right texel.
         UseTexture(d, kDistortion, 0xFFFF0080);
         d.Set(skPARAMTYPE_FX_PARAM4, 0.8f);
         return UsePalette(d, kDiffuse, 3, 0) * FlatQuad(d);
     }},

    {"skSHADER_TERRAIN", Layout::Full, [](TestDraw& d) { return FullTerrain(d, 0); }},
    {"skSHADER_TERRAIN", Layout::Full, [](TestDraw& d) { return FullTerrain(d, 1); }},
    {"skSHADER_TERRAIN", Layout::Full,
     [](TestDraw& d) {
         // Without any weight the ground is black, and the fog still lies over it.
         FullTerrain(d, 0);
         UseTexture(d, kSplatWeights, 0);
         UseTexture(d, kSplatWeights + 1, 0);
         return Fog(d).Over({0, 0, 0, 1});
     }},
    {"skSHADER_TERRAIN_PACKED", Layout::Packed, [](TestDraw& d) { return PackedTerrain(d, 1); }},
    {"skSHADER_TERRAIN_PACKED", Layout::Packed, [](TestDraw& d) { return PackedTerrain(d, 2); }},
    {"skSHADER_TERRAIN_PACKED", Layout::Packed, [](TestDraw& d) { return PackedTerrain(d, std::nullopt); }},
    {"skSHADER_TERRAIN_PACKED", Layout::Packed,
     [](TestDraw& d) {
         // Without layers: neither light nor fog.
         PackedTerrain(d, 0);
         d.Set(skPARAMTYPE_SPLAT_LAYER_COUNT, 0);
         d.textures.clear();
         return Color::White();
     }},
    {"skSHADER_TERRAIN_PACKED", Layout::Packed,
     [](TestDraw& d) {
         PackedTerrain(d, 2);
         UseLayers(d, 1);
         return kBack;
     }},
    {"skSHADER_TERRAIN_PACKED_BACKDROP", Layout::Packed,
     [](TestDraw& d) {
         UsePackedWall(d);
         std::swap(d.vertices[1], d.vertices[3]);
         d.Set(skPARAMTYPE_FOG_COLOR, 0x802040C0u);
         return Color::FromARGB(0x802040C0);
     }},

    {"skSHADER_STATIC", Layout::Static,
     [](TestDraw& d) {
         const Color surface = UseSurface(d);
         d.SetAll(&TestVertex::uv, {0.125f, 0.25f});
         d.SetMatrix(skPARAMTYPE_UV_TRANSFORM, {{0, 3, 0, 0}, {2, 0, 0, 0}, {9, 9, 9, 9}, {0.125f, 0.5f, 0, 1}});
         d.SetAll(&TestVertex::lightMapUv, {0.875f, 0.625f});
         return LitMesh(d, surface, UsePalette(d, kLightMap, 3, 2));
     }},
    {"skSHADER_STATIC", Layout::Static, [](TestDraw& d) { return LitMesh(d, UseSurface(d)); }},
    {"skSHADER_STATIC", Layout::Static,
     [](TestDraw& d) {
         // Null lights give darkness, whatever was there before.
         for (const auto type :
              {skPARAMTYPE_AMBIENT_COLOR, skPARAMTYPE_SH_COEFFICIENTS, skPARAMTYPE_SPECULAR_DIRECTION})
             d.Set(type, static_cast<const void*>(nullptr));
         UseTexture(d, kGloss, 0xFFFFFFFF);
         return UseTexture(d, kGlow, 0xFF102030);
     }},
    {"skSHADER_SKIN", Layout::Skinned, [](TestDraw& d) { return LitMesh(d, UseSurface(d)); }},
    {"skSHADER_PAPERDOLL", Layout::Skinned, [](TestDraw& d) { return DyedMesh(d, 0x14286410); }},
    {"skSHADER_PAPERDOLL", Layout::Skinned, [](TestDraw& d) { return DyedMesh(d, 0x32140064); }},
    {"skSHADER_PAPERDOLL", Layout::Skinned, [](TestDraw& d) { return DyedMesh(d, 0); }},

    {"skSHADER_SKYDOME", Layout::Colored,
     [](TestDraw& d) {
         MoveAroundCamera(d);
         d.SetAll(&TestVertex::color, 0x00FF0000);
         d.Set(skPARAMTYPE_SKY_BLEND, 0.25f);
         return WithAlpha(Lerp(UsePalette(d, kSky + 1, 3, 0), UsePalette(d, kSky, 3, 0), 0.25f), 0.25f);
     }},
    {"skSHADER_CLOUD_DOME", Layout::Prelit, [](TestDraw& d) { return Clouds(d, 0.45f); }},
    {"skSHADER_CLOUD_DOME", Layout::Prelit, [](TestDraw& d) { return Clouds(d, 1.0f); }},
    {"skSHADER_WATER_FULL", Layout::Colored,
     [](TestDraw& d) {
         const Water water(d);
         const Color reflection = UseTexture(d, kReflection, 0xFFFFFFFF);

         // The ripple leans to the right, and so shifts the look-up from the edge in the middle onto the green half.
         gfx::Image& scene = d.textures[kRefraction] = gfx::Image(256, 1, 0xFF00FF00);
         std::fill_n(scene.pixels.begin(), 130, 0xFFFF0000);
         const Color refraction = Lerp({0, 1, 0, 1}, water.color, water.color.a);
         return water.Finish(Lerp(refraction, reflection, water.Fresnel()));
     }},
    {"skSHADER_WATER_MINIMAL", Layout::Colored,
     [](TestDraw& d) {
         const Water water(d);
         d.Set(skPARAMTYPE_WATER_WAVE_COLOR, 0xFF00FFFFu);
         return water.Finish(Lerp(water.color, {0, 1, 1, 1}, water.Fresnel()));
     }},
    {"skSHADER_WATER_LAVA", Layout::Colored,
     [](TestDraw& d) {
         const Water water(d);
         return water.Finish(water.octaves * water.color);
     }},

    {"skSHADER_NULL", Layout::Static,
     [](TestDraw& d) {
         LitMesh(d, UseSurface(d));
         return Color::White();
     }},
    {"skSHADER_FX2D_UIFX_DARKEN", Layout::Prelit,
     [](TestDraw& d) {
         for (TestVertex& vertex : d.vertices)
             vertex.position = vertex.position * (-2 / TestDraw::kHalfSize);
         d.SetAll(&TestVertex::color, 0x40FF8040);
         return kBack * 0.75f;
     }},
    {"skSHADER_PARTICLE_DOODAD", Layout::Full, [](TestDraw& d) { return BlendedPremultiplied(Doodad(d)); }},
    {"skSHADER_FX_GHOSTTRAIL", Layout::Prelit,
     [](TestDraw& d) {
         d.MoveVertices(TestDraw::kPlace);
         return Effect(d, UseSurface(d));
     }},
    {"skSHADER_FX_DECAL", Layout::Prelit,
     [](TestDraw& d) {
         UseSurface(d);
         d.MoveVertices(TestDraw::kPlace);
         d.SetMatrix(skPARAMTYPE_UV_TRANSFORM, ProjectOnto(0.875f, 0.375f));
         return Effect(d, UsePalette(d, kDiffuse, 3, 1) * kVertex);
     }},
    {"skSHADER_FX_DECALSHADOW", Layout::Colored,
     [](TestDraw& d) {
         d.MoveVertices(TestDraw::kPlace);
         d.SetAll(&TestVertex::color, kVertexArgb);
         d.SetMatrix(skPARAMTYPE_UV_TRANSFORM, ProjectOnto(0.875f, 0.375f));
         d.SetMatrix(skPARAMTYPE_CLAMP_TRANSFORM, ProjectOnto(0.625f, 0.125f));
         const Color shadow = UsePalette(d, kDiffuse, 3, 1) * UsePalette(d, kClampMask, 2, 0) * kVertex * UseTint(d);
         return BlendedPremultiplied(Fog(d).OverPremultiplied({0, 0, 0, shadow.r}));
     }},
    {"skSHADER_FX_LIGHTNING", Layout::Prelit,
     [](TestDraw& d) {
         UseSurface(d);
         return Effect(d, UsePalette(d, kDiffuse, 2, 3));
     }},
    {"skSHADER_FX_LIGHTNING", Layout::Prelit, [](TestDraw& d) { return FogFactor(d, 0, 0, 0, 1); }},
    {"skSHADER_FX_LIGHTNING", Layout::Prelit, [](TestDraw& d) { return FogFactor(d, 0, 0, 0.25f, 0.75f); }},
    {"skSHADER_FX_LIGHTNING", Layout::Prelit, [](TestDraw& d) { return FogFactor(d, 11, 11, 0, 1); }},
    {"skSHADER_FX_LIGHTNING", Layout::Prelit, [](TestDraw& d) { return FogFactor(d, 9, 9, 0, 0); }},
    {"skSHADER_FX_LIGHTNING", Layout::Prelit, [](TestDraw& d) { return FogFactor(d, 5, 25, 0.6f, 0.4f); }},
    {"skSHADER_FX_LIGHTNING", Layout::Prelit, [](TestDraw& d) { return FogFactor(d, 1, 2, 0, 0); }},
    {"skSHADER_WIDGET_LABEL", Layout::Prelit, [](TestDraw& d) { return Label(d, false); }},
    {"skSHADER_WIDGET_LABEL", Layout::Prelit, [](TestDraw& d) { return Label(d, true); }},
    {"skSHADER_EDITOR_TRANSLUCENT", Layout::Colored,
     [](TestDraw& d) { return BlendedByAlpha(EditorShape(d, skBLENDMODE_DEFAULT)); }},
    {"skSHADER_EDITOR_TRANSLUCENT", Layout::Colored,
     [](TestDraw& d) {
         const Color color = EditorShape(d, skBLENDMODE_ADD);
         return kBack + color * color.a;
     }},
    {"skSHADER_PARTICLE_SPRITEEX", Layout::Colored,
     [](TestDraw& d) {
         // The second sprite, in the cell whose centre is at (5/8, 7/8), oriented so that it stays as it stands.
         d.SelectCorners(1);
         d.SetInstances(2, {{0.05f, 0.05f, 1, 0},
                            {1, 1, 0, 0},
                            {1, 0, 0, 0},
                            {0, 1, 0, 0},
                            {0, 0, 1, 0},
                            {},
                            {},
                            {},
                            {},
                            {0, 0, 0, 1},
                            {12, 17, 0, 1},
                            SkRegister_FromColor(kQuadColor)});
         return Effect(d, UsePalette(d, kDiffuse, 2, 3) * kQuadColor);
     }},
    {"skSHADER_EDITOR_GRAPHVIS", Layout::Prelit,
     [](TestDraw& d) {
         UseSurface(d);
         d.SetAll(&TestVertex::color, (kVertexArgb & 0xFFFFFF) | 0x01000000);
         d.SetInstances(2, {{}, {}, {}, {1, 1, 1, 0}, {1, 2, 3, 0}});
         return BlendedPremultiplied(UsePalette(d, kDiffuse, 2, 3) * WithAlpha(kVertex, 1) * UseTint(d));
     }},
};

TEST(ShaderPixels, EveryShaderDrawsWhatItsFormulaSays)
{
    ShaderRig rig;
    std::set<std::string> shaders;

    // The second round runs backwards, so that each case also follows other states than in the first.
    constexpr std::size_t kCount = std::size(kCases);
    for (std::size_t step = 0; step < 2 * kCount; ++step) {
        const std::size_t index = step < kCount ? step : 2 * kCount - 1 - step;
        const Case& test = kCases[index];
        SCOPED_TRACE(testing::Message() << "case " << index << ", " << test.shader);

        TestDraw draw(test.shader, test.layout);
        const Color color = test.setUp(draw);
        const Picture picture = rig.Render(draw);
        EXPECT_THAT(picture.Centre(), IsNearColor(Pixel::FromFloats(color.r, color.g, color.b, color.a)));
        EXPECT_EQ(rig.Drawn(picture), color == kBack ? Picture::Box{} : ShaderRig::kWholeTarget);
        shaders.insert(test.shader);
    }
    SkEngine_SetSettings(nullptr);
    EXPECT_EQ(shaders.size(), 36u);
}

} // namespace
