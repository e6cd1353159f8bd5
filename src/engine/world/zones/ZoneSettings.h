#pragma once

#include "engine/core/Object.h"

#include <array>
#include <optional>
#include <string>

class SkChunkReader;

/// Time-of-day periods, as the zone settings and the game's sounds count them.
enum SkZonePeriod : std::int32_t {
    skZONE_DAWN = 0,
    skZONE_DAY = 1,
    skZONE_DUSK = 2,
    skZONE_NIGHT = 3,
};

/// The atmosphere of a zone in one period of the day: lights, fog, sky, clouds, an environment model, ambience and
/// music. Main thread only.
class CSkWorld_ZoneSettings final : public ISkObject {
public:
    SK_CLASS(CSkWorld_ZoneSettings, ISkObject);
    SK_CLASS_GUID(0x4F7B3D5E, 0x605748CD, 0x83444D10, 0xC6FC5225);

    // Named properties that the game's sounds read.
    static constexpr std::string_view kLoopingAmbience = "CSkWorld_ZoneSettings:Looping Ambience";
    static constexpr std::string_view kRandomAmbience = "CSkWorld_ZoneSettings:Random Ambience";
    static constexpr std::string_view kRandomAmbienceRate = "CSkWorld_ZoneSettings:Random Ambience Occurrence Rate";

    /// Fog distances are turned into fractions of this much of the view distance.
    static constexpr float kFogDistanceScale = 1600.0f;
    static constexpr std::size_t kCloudLayers = 8;
    using CloudInts = std::array<std::int32_t, kCloudLayers>;
    using CloudFloats = std::array<float, kCloudLayers>;

    /// Damaged when a key is negative.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// Everything but the keys, the fog constant and the name. A text that the other lacks stays as it was, but for
    /// the sky texture and the environment model.
    void CopyFrom(const CSkWorld_ZoneSettings& other);
    /// Fog distances above 1 become fractions of kFogDistanceScale; fractions stay.
    void NormalizeFog();

    std::int32_t timeKey = 0;
    std::int32_t variantKey = 0;
    // Colours are packed ARGB.
    std::uint32_t primaryLightColor = 0xFF777777;
    std::uint32_t secondaryLightColor = 0xFF202020; ///< Times 0.8 for each of the two secondary lights.
    std::uint32_t ambientColor = 0xFF101010;
    std::uint32_t globalLightColor = 0xFF303030; ///< The renderer's own light.
    std::uint32_t fogColor = 0xFF707070;
    float fogConstant = 0.0f; ///< Never stored.
    float fogStart = 400.0f;
    float fogEnd = 1200.0f;
    // Angles are radians.
    float primaryLightAzimuth = 0.2617994f; ///< The secondary lights stand a third and two thirds of a turn on.
    float primaryLightElevation = 0.6108653f;
    float globalLightAzimuth = 0.2617994f;
    float globalLightElevation = 0.2617994f;
    std::optional<std::string> name;
    std::optional<std::string> skyTexture;
    float cloudCover = 0.45f;
    float cloudSharpness = 0.96f;
    std::uint32_t cloudColorA = 0xFF000000;
    std::uint32_t cloudColorB = 0xFFFFFFFF;
    std::int32_t cloudBaseSize = 1024;
    CloudInts cloudLayerSizes{1024, 512, 128, 128, 128, 128, 128, 128};
    CloudFloats cloudLayerFrequencies{0.01f, 0.02f, 0.04f, 0.08f, 0.16f, 0.32f, 0.64f, 0.96f};
    CloudFloats cloudOctaveWeights{0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.015625f, 0.0078125f, 0.00390625f};
    CloudFloats cloudLayerSpeeds{0.002f, 0.002f, 0.002f, 0.002f, 0.0025f, 0.0025f, 0.0025f, 0.0025f};
    std::optional<std::string> environmentModel; ///< Shown in place of the sky dome.
    float environmentModelSpeed = 1.0f;
    std::optional<std::string> ambience;
    std::optional<std::string> music;
    float musicRate = 1.0f;

    /// Empty for none.
    std::string_view GetAmbienceName() const { return ambience ? std::string_view(*ambience) : std::string_view(); }
    std::string_view GetMusicName() const { return music ? std::string_view(*music) : std::string_view(); }
    float GetMusicRate() const { return musicRate; }

    /// Reads what the older zone table keeps of a period, after its keys and name.
    bool ReadLegacyFields(SkChunkReader& in, std::int32_t version);

private:
    static constexpr std::int32_t kVersion = 4;
};
