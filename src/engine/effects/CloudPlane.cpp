#include "engine/effects/CloudPlane.h"

#include "engine/core/Numeric.h"
#include "engine/core/ObjectFactory.h"
#include "engine/effects/EffectMeshes.h"
#include "engine/math/MersenneTwister.h"
#include "engine/math/noise/Noise.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TexelChain.h"
#include "engine/resources/TextureProxy.h"
#include "engine/shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

SK_OBJECT_MODULE(CSkObjectModule_World_CloudPlane, CSkWorld_CloudPlane);

namespace {

constexpr std::int32_t kGridSide = CSkWorld_CloudPlane::kGridCells + 1;
constexpr std::int32_t kFirstSeed = 51;
constexpr std::uint32_t kDirectionSeed = 0x71C4812B;
constexpr std::int32_t kVertexRegister = 27;
constexpr std::int32_t kPixelRegister = 3;

/// The signs of scrolling differ from plane to plane, and repeat from run to run.
CSkMersenneTwister& DirectionGenerator()
{
    static CSkMersenneTwister generator(kDirectionSeed);
    return generator;
}

float RandomSign()
{
    return DirectionGenerator().GenerateFloat() < 0.5f ? 1.0f : -1.0f;
}

/// The GUID's four words, each as eight upper-case hexadecimal digits, joined by dashes.
std::string SkGUID_FormatHex(const CSkGUID& guid)
{
    const SkGuidBytes& bytes = guid.GetBytes();
    std::string text;
    for (std::size_t word = 0; word < 4; ++word) {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes.data() + 4 * word, sizeof value);
        char digits[9];
        for (int digit = 7; digit >= 0; --digit, value >>= 4)
            digits[digit] = "0123456789ABCDEF"[value & 0xF];
        digits[8] = 0;
        if (word > 0)
            text += '-';
        text += digits;
    }
    return text;
}

} // namespace

CSkWorld_CloudPlane::CSkWorld_CloudPlane() : m_material(SkEffect_MakeMaterial("skSHADER_CLOUD_DOME"))
{
    m_pixel[kCover] = 0.4f;
    m_pixel[kSharpness] = 0.96f;
    SetupLayers();
    BuildMesh(300.0f, 60.0f, 0.0f);

    CSkParameterBlock& parameters = m_material->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE, 0);
    parameters.SetParameter(skPARAMTYPE_VS_CONSTANTS_START, kVertexRegister);
    parameters.SetParameter(skPARAMTYPE_VS_CONSTANTS_COUNT, static_cast<std::int32_t>(m_vertex.size() / 4));
    parameters.SetParameter(skPARAMTYPE_VS_CONSTANTS, m_vertex.data());
    parameters.SetParameter(skPARAMTYPE_PS_CONSTANTS_START, kPixelRegister);
    parameters.SetParameter(skPARAMTYPE_PS_CONSTANTS_COUNT, static_cast<std::int32_t>(m_pixel.size() / 4));
    parameters.SetParameter(skPARAMTYPE_PS_CONSTANTS, m_pixel.data());

    m_mesh->UpdateBounds();
    SetLocalBounds(m_mesh->GetBounds());
    // The scales until the textures are baked: octave 2 already has those of the smallest.
    constexpr std::array kInitialScales = {1.0f, 2.0f, 8.0f, 8.0f, 8.0f, 8.0f, 8.0f, 8.0f};
    std::ranges::copy(kInitialScales, m_vertex.begin() + kScales);
    GetCameraEvent().RegisterHandler(GetGUID(), [this](SkCameraEventArgs&) { OnSubmit(); });
}

CSkWorld_CloudPlane::~CSkWorld_CloudPlane()
{
    ClearTextures();
}

SkRef<ISkObject> CSkWorld_CloudPlane::Clone(ISkObject*)
{
    return nullptr;
}

SkMeshPair CSkWorld_CloudPlane::GetMesh(std::size_t index)
{
    if (index != 0)
        return {};
    return {m_mesh.Get(), m_material.Get()};
}

void CSkWorld_CloudPlane::SetupLayers()
{
    std::int32_t size = kBaseSize;
    float frequency = 0.01f;
    float weight = 0.5f;
    for (std::size_t index = 0; index < kLayerCount; ++index) {
        Layer& layer = m_layers[index];
        layer.size = size;
        layer.frequency = frequency;
        layer.weight = weight;
        layer.speed = 0.0f;
        layer.directionU = RandomSign();
        layer.directionV = RandomSign();
        m_pixel[kWeights + index] = weight;
        if (index < 3)
            size /= 2;
        frequency *= 2.0f;
        weight *= 0.5f;
    }
    ClearTextures();
}

void CSkWorld_CloudPlane::BuildMesh(float width, float peakHeight, float baseHeight)
{
    constexpr auto kVertexCount = static_cast<std::uint32_t>(kGridSide * kGridSide);
    constexpr auto kTriangleCount = static_cast<std::uint32_t>(2 * kGridCells * kGridCells);
    m_mesh = SkEffect_MakeMesh(SkPrimitiveKind::TriangleList, kVertexCount, kTriangleCount, true);
    ISkMorphTarget& target = *m_mesh->GetMorphTarget(0);
    const std::span<CSkVector3> positions = target.GetPositions();
    const std::span<std::uint32_t> colors = target.GetDiffuse();
    const std::span<CSkVector2> texCoords = target.GetTexCoords();
    const std::span<std::uint16_t> indices = m_mesh->GetTopology()->GetIndices();

    const float half = width / 2.0f;
    const float step = width / static_cast<float>(kGridCells);
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
    std::size_t index = 0;
    for (std::int32_t i = 0; i < kGridSide; ++i) {
        for (std::int32_t j = 0; j < kGridSide; ++j) {
            const float a = 2.0f * static_cast<float>(j) / kGridCells - 1.0f;
            const float b = 2.0f * static_cast<float>(i) / kGridCells - 1.0f;
            const float x = static_cast<float>(j) * step - half;
            const float z = static_cast<float>(i) * step - half;
            const float y =
                (peakHeight - baseHeight) * std::cos(std::fabs(a) * kHalfPi) * std::cos(std::fabs(b) * kHalfPi) +
                baseHeight;
            const std::size_t vertex = static_cast<std::size_t>(i * kGridSide + j);
            positions[vertex] = {x, y, z};
            texCoords[vertex] = {(a + 1.0f) / 2.0f, (b + 1.0f) / 2.0f};
            // Opaque but for the outermost ring, so the clouds fade out at the edge of the grid.
            const float edge = std::min(std::max(std::fabs(x), std::fabs(z)) / half, 1.0f);
            const float alpha = 1.0f - std::pow(0.9f, 1024.0f * (1.0f - edge));
            colors[vertex] = static_cast<std::uint32_t>(FloatToInt(alpha * 255.0f)) << 24 | 0xFFFFFF;

            if (i < kGridCells && j < kGridCells) {
                const auto corner = static_cast<std::uint16_t>(vertex);
                for (const std::int32_t offset : {0, 1, kGridSide, 1, kGridSide + 1, kGridSide})
                    indices[index++] = static_cast<std::uint16_t>(corner + offset);
            }
        }
    }
}

void CSkWorld_CloudPlane::SetColor0(std::uint32_t argb)
{
    const CSkColor4 color = CSkColor4::FromARGB(argb);
    std::ranges::copy(std::array{color.r, color.g, color.b, color.a}, m_vertex.begin() + kColor0);
}

void CSkWorld_CloudPlane::SetColor1(std::uint32_t argb)
{
    const CSkColor4 color = CSkColor4::FromARGB(argb);
    std::ranges::copy(std::array{color.r, color.g, color.b, color.a}, m_vertex.begin() + kColor1);
}

void CSkWorld_CloudPlane::SetOctaveWeights(std::span<const float> weights)
{
    for (std::size_t index = 0; index < kLayerCount && index < weights.size(); ++index)
        m_pixel[kWeights + index] = m_layers[index].weight = weights[index];
}

void CSkWorld_CloudPlane::OnSubmit()
{
    if (m_textures.empty()) {
        const auto noise = SkNew<CSkNoise_Perlin>();
        BuildNoiseTextures(*noise);
    }
    for (std::size_t index = 0; index < m_textureSizes.size() && index < kLayerCount; ++index) {
        if (m_textureSizes[index] > 0)
            m_vertex[kScales + index] = static_cast<float>(kBaseSize) / static_cast<float>(m_textureSizes[index]);
    }
}

void CSkWorld_CloudPlane::BuildNoiseTextures(CSkNoise_Base& noise)
{
    ClearTextures();
    for (std::size_t index = 0; index < kLayerCount; ++index)
        BakeLayer(noise, index);
}

void CSkWorld_CloudPlane::BakeLayer(CSkNoise_Base& noise, std::size_t index)
{
    const Layer& layer = m_layers[index];
    if (noise.GetClassType() == CSkNoise_Perlin::kType) {
        // Kept as the noise's own seed too, so that a written noise says which octave it last made.
        auto& perlin = static_cast<CSkNoise_Perlin&>(noise);
        const std::int32_t seed = kFirstSeed + static_cast<std::int32_t>(index);
        perlin.SetSeed(seed);
        perlin.Reseed(seed);
    }

    const auto texture = SkNew<CSkTexture_Proxy>();
    const auto size = static_cast<std::uint32_t>(std::max(layer.size, 1));
    texture->Allocate(size, size, 1, SkSurfaceFormat::L8);
    texture->SetTextureName("skWORLD_CLOUD_NOISE_TEXTURE: " + SkGUID_FormatHex(texture->GetGUID()));
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
        resources->AddTexture(texture.Get());
    m_textures.push_back(texture);
    m_textureWeights.push_back(layer.weight);
    m_textureSizes.push_back(static_cast<std::int32_t>(size));
    m_pixel[kWeights + index] = layer.weight;

    // Four samples shifted by the period, blended by the distance to each, make the texture tile seamlessly.
    const float period = layer.frequency * static_cast<float>(size);
    if (const SkScopedTexels texels(*texture, 0u); texels && period != 0.0f) {
        for (std::uint32_t y = 0; y < size; ++y) {
            std::uint8_t* row = texels.bits + static_cast<std::size_t>(y) * texels.rowPitch;
            const float sy = layer.frequency * static_cast<float>(y);
            for (std::uint32_t x = 0; x < size; ++x) {
                const float sx = layer.frequency * static_cast<float>(x);
                const float value = (noise.Evaluate(sx, sy, 0.0f) * (period - sx) * (period - sy) +
                                     noise.Evaluate(sx - period, sy, 0.0f) * sx * (period - sy) +
                                     noise.Evaluate(sx - period, sy - period, 0.0f) * sx * sy +
                                     noise.Evaluate(sx, sy - period, 0.0f) * (period - sx) * sy) /
                                    (period * period);
                row[x] = static_cast<std::uint8_t>(FloatToInt(255.0f * std::clamp((value + 1.0f) / 2.0f, 0.0f, 1.0f)));
            }
        }
    }
    m_material->SetTexture(SkTextureChannel::kCloudOctaves + static_cast<std::int32_t>(index), texture.Get());
}

void CSkWorld_CloudPlane::ClearTextures()
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    for (const SkRef<CSkTexture_Proxy>& texture : m_textures) {
        if (resources)
            resources->RemoveTexture(texture.Get());
    }
    m_textures.clear();
    m_textureWeights.clear();
    m_textureSizes.clear();
}

bool CSkWorld_CloudPlane::Update(float seconds)
{
    if (!Super::Update(seconds))
        return false;
    for (std::size_t index = 0; index < kLayerCount; ++index) {
        const Layer& layer = m_layers[index];
        float& u = m_vertex[2 * index];
        float& v = m_vertex[2 * index + 1];
        u = std::fmod(u + seconds * layer.speed * layer.directionU, 1.0f);
        v = std::fmod(v + seconds * layer.speed * layer.directionV, 1.0f);
    }
    return true;
}
