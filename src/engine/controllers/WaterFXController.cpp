#include "engine/controllers/WaterFXController.h"

#include "engine/controllers/MaterialTextureController.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Settings.h"
#include "engine/device/ShaderManager.h"
#include "engine/resources/Material.h"
#include "engine/scene/EntityEnumeration.h"
#include "engine/shaders/Shader.h"

#include <string>

SK_OBJECT_MODULE(CSkObjectModule_Controller_WaterFX, CSkController_WaterFX);

namespace {

constexpr std::int32_t kVersion = 1;
/// More pages than any flip-book has; a count from a file is held to it.
constexpr std::int32_t kMaxPages = 1024;
constexpr std::array kLayerValuesA = {0.03f, 0.06f, 0.12f, 0.24f};
constexpr std::array kLayerValuesB = {0.5f, 0.25f, 0.15f, 0.1f};

/// A setting that is missing, or not a number, counts as 0.
std::int32_t IntegerSetting(std::string_view name)
{
    SkPropertyValue value;
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (!settings || !settings->GetSetting(name, value))
        return 0;
    if (const auto integer = value.TryGet<std::int32_t>())
        return *integer;
    if (const auto number = value.TryGet<float>())
        return *number != 0.0f;
    return 0;
}

struct StoredLayerValues {
    float valueA;
    float valueB;
    std::int32_t valueC;
    std::int32_t valueD;
};

} // namespace

CSkController_WaterFX::CSkController_WaterFX()
{
    for (std::size_t index = 0; index < kLayerCount; ++index) {
        m_layers[index].valueA = kLayerValuesA[index];
        m_layers[index].valueB = kLayerValuesB[index];
    }
}

CSkController_WaterFX::~CSkController_WaterFX() = default;

void CSkController_WaterFX::CopyTo(CSkController_WaterFX& copy)
{
    copy.m_minimalShader = m_minimalShader;
    copy.m_values = m_values;
    copy.m_layers = m_layers;
    copy.m_rebuild = true;
}

bool CSkController_WaterFX::SetTarget(ISkObject* target)
{
    if (!BindTarget(m_target, target))
        return false;
    m_onTargetDisposed = m_target->GetDisposeEvent().Subscribe([this] { ForgetSurface(); });
    return true;
}

bool CSkController_WaterFX::SerializeFrom(ISkStream& stream)
{
    static_assert(sizeof(SurfaceValues) == 28 && sizeof(StoredLayerValues) == 16);
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid, GetClassGUID());
    if (!in.BaseChunk(*this) || version != kVersion)
        return in.Ok();

    const bool minimal = in.Flag();
    const auto values = in.Read<SurfaceValues>();
    std::array<Layer, kLayerCount> layers = m_layers;
    for (Layer& layer : layers)
        layer.count = in.Read<std::int32_t>();
    for (Layer& layer : layers)
        layer.name = in.String();
    for (Layer& layer : layers) {
        const auto stored = in.Read<StoredLayerValues>();
        layer.valueA = stored.valueA;
        layer.valueB = stored.valueB;
        layer.valueC = stored.valueC;
        layer.valueD = stored.valueD;
    }
    if (!in.Ok())
        return false;
    m_minimalShader = minimal;
    m_values = values;
    m_layers = std::move(layers);
    m_rebuild = true;
    return true;
}

bool CSkController_WaterFX::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Flag(m_minimalShader).Write(m_values);
    for (const Layer& layer : m_layers)
        out.Write(layer.count);
    // An unnamed layer is written as the empty name, so that it reads back as one.
    for (const Layer& layer : m_layers)
        out.String(std::string_view(layer.name));
    for (const Layer& layer : m_layers)
        out.Write(StoredLayerValues{layer.valueA, layer.valueB, layer.valueC, layer.valueD});
    return out.Ok();
}

bool CSkController_WaterFX::Update(float seconds)
{
    if (m_rebuild)
        Rebuild();
    if (m_flipBook)
        m_flipBook->Update(seconds);
    if (m_target && IsEnabled() && m_age >= m_startTime && m_water) {
        std::vector<ISkMaterial*> materials;
        SkEntity_EnumerateMaterials(*m_target, materials);
        for (ISkMaterial* material : materials) {
            if (material != m_water.Get())
                m_water->Clone(material);
        }
    }
    return Super::Update(seconds);
}

void CSkController_WaterFX::Rebuild()
{
    m_rebuild = false;
    m_water = SkNew<CSkMaterial>();
    const bool full =
        !m_minimalShader && IntegerSetting("gfx:water reflection") != 0 && IntegerSetting("gfx:water refraction") != 0;
    m_water->SetShader(CSkEngine_ShaderManager::GetShader(full ? "skSHADER_WATER_FULL" : "skSHADER_WATER_MINIMAL"));

    m_flipBook = SkNew<CSkController_MaterialTexture>();
    const Layer& pages = m_layers[kFlipBookLayer];
    if (!pages.name.empty()) {
        CSkAnimTrack_String* names = m_flipBook->GetTrackByName("texture name").As<std::string>();
        for (std::int32_t page = 0; names && page < std::min(pages.count, kMaxPages); ++page) {
            const int key = names->InsertKey(static_cast<float>(page) * kFrameTime);
            names->SetKeyValue(key, pages.name + "_" + std::to_string(page));
        }
    }
    m_flipBook->SetLoopTime(0.0f);
    m_flipBook->SetTarget(m_water.Get());
    m_flipBook->SetTextureChannel(SkTextureChannel::kWaterBump);
    m_flipBook->RecomputeDuration();
}

void CSkController_WaterFX::ForgetSurface()
{
    m_onTargetDisposed = {};
    for (Layer& layer : m_layers)
        layer.name.clear();
    m_water.Reset();
    m_flipBook.Reset();
}
