#include "engine/world/zones/ZoneSettings.h"

#include "engine/core/ChunkWriter.h"

namespace {

constexpr float kFogFloor = 0.001f;

/// Colours, then the fog and the four angles: what every version and the older zone table store alike.
void ReadLights(SkChunkReader& in, CSkWorld_ZoneSettings& settings)
{
    settings.primaryLightColor = in.Read<std::uint32_t>();
    settings.secondaryLightColor = in.Read<std::uint32_t>();
    settings.ambientColor = in.Read<std::uint32_t>();
    settings.globalLightColor = in.Read<std::uint32_t>();
    settings.fogColor = in.Read<std::uint32_t>();
    settings.fogStart = in.Read<float>();
    settings.fogEnd = in.Read<float>();
    settings.primaryLightAzimuth = in.Read<float>();
    settings.primaryLightElevation = in.Read<float>();
    settings.globalLightAzimuth = in.Read<float>();
    settings.globalLightElevation = in.Read<float>();
}

void SkipBlock(SkChunkReader& in)
{
    in.Skip(static_cast<std::int64_t>(in.Count(1)));
}

void CopyText(std::optional<std::string>& text, const std::optional<std::string>& other)
{
    if (other)
        text = other;
}

} // namespace

bool CSkWorld_ZoneSettings::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    in.BaseChunk(*this);
    if (!in.Ok())
        return false;
    if (version < 1 || version > kVersion)
        return true;
    timeKey = in.Read<std::int32_t>();
    variantKey = in.Read<std::int32_t>();
    ReadLights(in, *this);
    if (version == 1) {
        in.Skip(4 * sizeof(std::int32_t));
        skyTexture = in.NullableString();
        SkipBlock(in);
        SkipBlock(in);
        environmentModel = in.NullableString();
        environmentModelSpeed = in.Read<float>();
        in.Skip(sizeof(std::int32_t));
        ambience = in.NullableString();
        music = in.NullableString();
        return in.Ok() && timeKey >= 0 && variantKey >= 0;
    }
    if (version >= 4)
        name = in.NullableString();
    skyTexture = in.NullableString();
    cloudCover = in.Read<float>();
    cloudSharpness = in.Read<float>();
    cloudColorA = in.Read<std::uint32_t>();
    cloudColorB = in.Read<std::uint32_t>();
    cloudBaseSize = in.Read<std::int32_t>();
    cloudLayerSizes = in.Read<CloudInts>();
    cloudLayerFrequencies = in.Read<CloudFloats>();
    cloudOctaveWeights = in.Read<CloudFloats>();
    cloudLayerSpeeds = in.Read<CloudFloats>();
    environmentModel = in.NullableString();
    environmentModelSpeed = in.Read<float>();
    ambience = in.NullableString();
    music = in.NullableString();
    if (version >= 3)
        musicRate = in.Read<float>();
    return in.Ok() && timeKey >= 0 && variantKey >= 0;
}

bool CSkWorld_ZoneSettings::SerializeTo(ISkStream& stream) const
{
    const auto nullable = [](const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; };
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(timeKey).Write(variantKey);
    out.Write(primaryLightColor).Write(secondaryLightColor).Write(ambientColor).Write(globalLightColor).Write(fogColor);
    out.Write(fogStart).Write(fogEnd).Write(primaryLightAzimuth).Write(primaryLightElevation);
    out.Write(globalLightAzimuth).Write(globalLightElevation);
    out.String(nullable(name)).String(nullable(skyTexture));
    out.Write(cloudCover).Write(cloudSharpness).Write(cloudColorA).Write(cloudColorB).Write(cloudBaseSize);
    out.Write(cloudLayerSizes).Write(cloudLayerFrequencies).Write(cloudOctaveWeights).Write(cloudLayerSpeeds);
    out.String(nullable(environmentModel)).Write(environmentModelSpeed);
    // These two are written as empty texts when there are none.
    out.String(GetAmbienceName()).String(GetMusicName()).Write(musicRate);
    return out.Ok();
}

bool CSkWorld_ZoneSettings::ReadLegacyFields(SkChunkReader& in, std::int32_t version)
{
    ReadLights(in, *this);
    in.Skip(4 * sizeof(std::int32_t));
    skyTexture = in.NullableString();
    SkipBlock(in);
    SkipBlock(in);
    if (version == 1) {
        in.Skip(sizeof(std::int32_t));
        return in.Ok();
    }
    environmentModel = in.NullableString();
    environmentModelSpeed = in.Read<float>();
    in.Skip(sizeof(std::int32_t));
    if (version >= 3) {
        ambience = in.NullableString();
        music = in.NullableString();
    }
    return in.Ok();
}

void CSkWorld_ZoneSettings::CopyFrom(const CSkWorld_ZoneSettings& other)
{
    primaryLightColor = other.primaryLightColor;
    secondaryLightColor = other.secondaryLightColor;
    ambientColor = other.ambientColor;
    globalLightColor = other.globalLightColor;
    fogColor = other.fogColor;
    fogStart = other.fogStart;
    fogEnd = other.fogEnd;
    primaryLightAzimuth = other.primaryLightAzimuth;
    primaryLightElevation = other.primaryLightElevation;
    globalLightAzimuth = other.globalLightAzimuth;
    globalLightElevation = other.globalLightElevation;
    skyTexture = other.skyTexture;
    cloudCover = other.cloudCover;
    cloudSharpness = other.cloudSharpness;
    cloudColorA = other.cloudColorA;
    cloudColorB = other.cloudColorB;
    cloudBaseSize = other.cloudBaseSize;
    cloudLayerSizes = other.cloudLayerSizes;
    cloudLayerFrequencies = other.cloudLayerFrequencies;
    cloudOctaveWeights = other.cloudOctaveWeights;
    cloudLayerSpeeds = other.cloudLayerSpeeds;
    environmentModel = other.environmentModel;
    environmentModelSpeed = other.environmentModelSpeed;
    CopyText(ambience, other.ambience);
    CopyText(music, other.music);
    musicRate = other.musicRate;
}

void CSkWorld_ZoneSettings::NormalizeFog()
{
    if (fogEnd <= 1.0f)
        return;
    fogStart = std::max(fogStart / kFogDistanceScale, kFogFloor);
    fogEnd = std::min(fogEnd / kFogDistanceScale, 1.0f);
}
