#include "engine/world/water/WaterBodyDescriptor.h"

#include "engine/controllers/MaterialTextureController.h"
#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/Numeric.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Settings.h"
#include "engine/device/ShaderManager.h"
#include "engine/resources/Material.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_World_WaterBodyDescriptor, CSkWorld_WaterBodyDescriptor);

namespace {

constexpr std::int32_t kVersion = 5;
constexpr std::int32_t kDiscardedWords = 10;
constexpr std::int32_t kSkippedBlocks = 3;
constexpr std::int32_t kBumpChannel = 14;
constexpr std::uint32_t kWaterGlow = 0xFFFFFF;
constexpr std::uint32_t kPlainGlow = 0x808040;
constexpr float kDefaultSubmergedStrength = 0.05f;
constexpr std::int32_t kDefaultFrameRate = 30;
/// Each frame is a texture of its own; a count beyond this comes from a damaged record.
constexpr std::int32_t kMaxBumpFrames = 1024;

constexpr std::array kDefaultScales = {0.005f, 0.01f, 0.02f, 0.04f};
constexpr std::array kDefaultWeights = {0.5f, 0.25f, 0.15f, 0.1f};
constexpr float kDefaultBumpFactor = 0.85f;

/// Keys 1 / rate apart, named "name_0", "name_1" and so on.
void FillBumpTrack(CSkAnimTrack_String& track, const ISkObject& body, std::string_view nameProperty,
                   std::string_view rateProperty, std::string_view countProperty)
{
    const std::optional<const char*> name = body.FindProperty<const char*>(nameProperty);
    if (!name || !*name)
        return;
    const std::int32_t rate = body.FindProperty<std::int32_t>(rateProperty).value_or(kDefaultFrameRate);
    const std::int32_t count = std::min(body.FindProperty<std::int32_t>(countProperty).value_or(1), kMaxBumpFrames);
    const float interval = rate > 0 ? 1.0f / static_cast<float>(rate) : 0.0f;
    for (std::int32_t frame = 0; frame < count; ++frame)
        track.InsertKeyWithValue(static_cast<float>(frame) * interval,
                                 std::string(*name) + "_" + std::to_string(frame));
}

bool SkipBlocks(SkChunkReader& in)
{
    for (std::int32_t block = 0; block < kSkippedBlocks; ++block) {
        const auto length = in.Read<std::int32_t>();
        if (!in.Require(length >= 0) || !in.Skip(length))
            return false;
    }
    return true;
}

} // namespace

CSkWorld_WaterBodyDescriptor::CSkWorld_WaterBodyDescriptor() : m_submergedBump("texture name")
{
    SetProperty(SkWaterProperty::kBumpFrameRate, kDefaultFrameRate);
    SetProperty(SkWaterProperty::kBumpFrameCount, std::int32_t{1});
    for (std::size_t layer = 0; layer < 4; ++layer) {
        SetProperty(SkWaterProperty::kBumpScale[layer], kDefaultScales[layer]);
        SetProperty(SkWaterProperty::kBumpWeight[layer], kDefaultWeights[layer]);
    }
    SetProperty(SkWaterProperty::kBumpFactor, kDefaultBumpFactor);
    BuildMaterial();
}

CSkWorld_WaterBodyDescriptor::~CSkWorld_WaterBodyDescriptor() = default;

float CSkWorld_WaterBodyDescriptor::FloatProperty(std::string_view name, float fallback) const
{
    return FindProperty<float>(name).value_or(fallback);
}

bool CSkWorld_WaterBodyDescriptor::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid);
    if (!in.Ok())
        return false;
    const bool known = version >= 1 && version <= kVersion;
    if (version >= 2)
        in.BaseChunk(*this);
    const CSkGUID id = in.Guid();
    if (!in.Ok())
        return false;
    if (!known) {
        m_id = id;
        return true;
    }

    SkWaterSurfaceType surfaceType = m_surfaceType;
    SkUnderwaterFog fog = m_fog;
    if (version >= 3)
        surfaceType = in.Read<SkWaterSurfaceType>();
    const auto kind = in.Read<SkWaterKind>();
    if (version <= 4) {
        in.Skip(std::int64_t{kDiscardedWords} * 4);
        SkipBlocks(in);
    }
    if (version >= 4) {
        fog.color = in.Read<std::uint32_t>();
        fog.constant = in.Read<float>();
        fog.start = in.Read<float>();
        fog.end = in.Read<float>();
    }
    if (!in.Ok())
        return false;
    m_id = id;
    m_surfaceType = surfaceType;
    m_kind = kind;
    m_fog = fog;
    BuildMaterial();
    return true;
}

bool CSkWorld_WaterBodyDescriptor::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Guid(m_id);
    out.Write(m_surfaceType).Write(m_kind);
    out.Write(m_fog.color).Write(m_fog.constant).Write(m_fog.start).Write(m_fog.end);
    return out.Ok();
}

void CSkWorld_WaterBodyDescriptor::Update(float seconds)
{
    if (m_bumpAnimation)
        m_bumpAnimation->Update(seconds);
    if (!m_material)
        return;
    CSkParameterBlock& parameters = m_material->GetParameterBlock();
    const std::optional<SkParameterValue> time = parameters.GetParameter(skPARAMTYPE_FX_PARAM0);
    parameters.SetParameter(skPARAMTYPE_FX_PARAM0, (time ? time->AsFloat() : 0.0f) + seconds);

    std::uint32_t weights = 0;
    for (std::size_t layer = 0; layer < m_bumpLayers.size(); ++layer) {
        m_bumpLayers[layer] = {FloatProperty(SkWaterProperty::kBumpScrollX[layer]),
                               FloatProperty(SkWaterProperty::kBumpScrollY[layer]),
                               FloatProperty(SkWaterProperty::kBumpScale[layer]), 0.0f};
        parameters.ShareParameter(static_cast<SkParameterType>(skPARAMTYPE_FX_PARAM1 + layer),
                                  m_bumpLayers[layer].data());
        const float weight = FloatProperty(SkWaterProperty::kBumpWeight[layer]);
        weights = weights << 8 | (static_cast<std::uint32_t>(FloatToInt(weight * 255.0f)) & 0xFF);
    }
    parameters.SetParameter(skPARAMTYPE_FX_PARAM5, weights);
}

std::string_view CSkWorld_WaterBodyDescriptor::ChooseShader() const
{
    if (m_kind == SkWaterKind::Lava)
        return "skSHADER_WATER_LAVA";
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    const bool reflection = settings && settings->GetSettingOr("gfx:water reflection", 0) != 0;
    const bool refraction = settings && settings->GetSettingOr("gfx:water refraction", 0) != 0;
    const bool full = FindProperty<std::int32_t>(SkWaterProperty::kFullShader).value_or(0) != 0;
    return reflection && refraction && full ? "skSHADER_WATER_FULL" : "skSHADER_WATER_MINIMAL";
}

void CSkWorld_WaterBodyDescriptor::BuildMaterial()
{
    RetireMaterial();
    m_material = SkNew<CSkMaterial>();
    m_material->GetParameterBlock().SetParameter(skPARAMTYPE_TWO_SIDED, true);
    switch (m_surfaceType) {
    case SkWaterSurfaceType::Water:
    case SkWaterSurfaceType::Unflagged: BuildWaterMaterial(); break;
    case SkWaterSurfaceType::Plain: BuildPlainMaterial(); break;
    }
}

void CSkWorld_WaterBodyDescriptor::RetireMaterial()
{
    if (m_bumpAnimation)
        m_bumpAnimation->SetTarget(nullptr);
    m_material.Reset();
}

void CSkWorld_WaterBodyDescriptor::BuildWaterMaterial()
{
    CSkMaterial& material = *m_material;
    material.SetShader(CSkEngine_ShaderManager::GetShader(ChooseShader()));
    CSkParameterBlock& parameters = material.GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_SELF_ILLUMINATION_COLOR, kWaterGlow);
    parameters.SetParameter(skPARAMTYPE_SELF_ILLUMINATION, FloatProperty(SkWaterProperty::kSelfIllumination));

    m_bumpAnimation = SkNew<CSkController_MaterialTexture>();
    if (CSkAnimTrack_String* track = m_bumpAnimation->GetTrack(0).As<std::string>())
        FillBumpTrack(*track, *this, SkWaterProperty::kBumpName, SkWaterProperty::kBumpFrameRate,
                      SkWaterProperty::kBumpFrameCount);
    m_bumpAnimation->SetLoopTime(0.0f);
    m_bumpAnimation->SetTextureChannel(kBumpChannel);
    m_bumpAnimation->SetTarget(&material);
    m_bumpAnimation->RecomputeDuration();

    const CSkColor4 wave = FindProperty<CSkColor4>(SkWaterProperty::kWaveColor).value_or(CSkColor4::White());
    parameters.SetParameter(skPARAMTYPE_WATER_WAVE_COLOR, wave.GetARGB());
    parameters.SetParameter(skPARAMTYPE_WATER_BUMP_FACTOR, FloatProperty(SkWaterProperty::kBumpFactor));

    m_submergedBump.Clear();
    FillBumpTrack(m_submergedBump, *this, SkWaterProperty::kSubmergedBumpName, SkWaterProperty::kSubmergedBumpFrameRate,
                  SkWaterProperty::kSubmergedBumpFrameCount);
}

void CSkWorld_WaterBodyDescriptor::BuildPlainMaterial()
{
    CSkMaterial& material = *m_material;
    material.SetProperty("material:materialType", "Standard Material");
    CSkParameterBlock& parameters = material.GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, 0);
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE, 0);
    parameters.SetParameter(skPARAMTYPE_SELF_ILLUMINATION_COLOR, kPlainGlow);
    parameters.SetParameter(skPARAMTYPE_SELF_ILLUMINATION, 1.0f);
}

float CSkWorld_WaterBodyDescriptor::GetSubmergedBumpStrength() const
{
    return FloatProperty(SkWaterProperty::kSubmergedBumpStrength, kDefaultSubmergedStrength);
}

float CSkWorld_WaterBodyDescriptor::GetDamageFactor() const
{
    return FloatProperty(SkWaterProperty::kDamageFactor);
}
