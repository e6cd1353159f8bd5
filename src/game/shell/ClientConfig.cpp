#include "game/shell/ClientConfig.h"

#include "engine/core/Numeric.h"
#include "engine/core/Settings.h"
#include "platform/text/Ascii.h"
#include "platform/text/Numbers.h"
#include "util/Format.h"
#include "util/Ini.h"

#include <array>
#include <vector>

namespace {

enum class Kind { Integer, Switch, Float };

/// One key of the file that mirrors an engine setting.
struct SettingKey {
    const char* section;
    const char* key;
    const char* setting;
    Kind kind;
    float fallback;
};

// In the order of the file. The keys that the device base keeps itself are written between them by name.
constexpr std::array kHeadKeys{
    SettingKey{"display", "quality", "display:quality", Kind::Integer, 0},
    SettingKey{"ui", "ui scale mode", "uiscale:enable", Kind::Switch, 0},
    SettingKey{"ui", "ui scale", "ui:scale", Kind::Float, 1.0f},
};

constexpr std::array kDetailKeys{
    SettingKey{"visual detail", "terrain detail class", "terrain:detail class", Kind::Integer, 3},
    SettingKey{"visual detail", "sky detail", "gfx:sky detail", Kind::Integer, 1},
    SettingKey{"visual detail", "texture detail", "texture:max detail level", Kind::Integer, 4},
};

constexpr std::array kTailKeys{
    SettingKey{"visual detail", "splat detail", "terrain:splat detail", Kind::Integer, 3},
    SettingKey{"visual detail", "terrain shader detail", "terrain:splat technique", Kind::Integer, 2},
    SettingKey{"character detail", "paperdoll detail", "paperdoll:max mip level", Kind::Integer, 2},
    SettingKey{"visual detail", "rtlightmap enable", "RTLightMap:enable", Kind::Switch, 0},
    SettingKey{"visual detail", "rtlightmap size", "RTLightMap:texture size", Kind::Integer, 256},
    SettingKey{"visual detail", "shadow detail", "shadow:detail level", Kind::Integer, 3},
    SettingKey{"visual effects", "bloom", "glowFX:enable", Kind::Switch, 1},
    SettingKey{"visual effects", "water reflection", "gfx:water reflection", Kind::Switch, 1},
    SettingKey{"visual effects", "water refraction", "gfx:water refraction", Kind::Switch, 1},
    SettingKey{"visual effects", "distort fx", "distortFX:enable", Kind::Switch, 1},
    SettingKey{"visual effects", "specular highlight", "gfx:specular highlight", Kind::Switch, 0},
    SettingKey{"audio", "master volume", "audioFX:master volume", Kind::Float, 1.0f},
    SettingKey{"audio", "ambience volume", "audioFX:ambience volume", Kind::Float, 0.5f},
    SettingKey{"audio", "music volume", "audioFX:music volume", Kind::Float, 0.5f},
    SettingKey{"audio", "sound fx volume", "audioFX:sound fx volume", Kind::Float, 1.0f},
    SettingKey{"audio", "interface sfx volume", "audioFX:interface sfx volume", Kind::Float, 1.0f},
    SettingKey{"audio", "music frequency", "audioFX:music frequency", Kind::Float, 50.0f},
    SettingKey{"voice chat", "enable", "vivox:enable", Kind::Switch, 0},
    SettingKey{"voice chat", "mic mute", "vivox:mic mute", Kind::Switch, 0},
    SettingKey{"voice chat", "mic mode", "vivox:mic mode", Kind::Integer, 1},
    SettingKey{"voice chat", "capture device index", "vivox:capture device index", Kind::Integer, 1},
    SettingKey{"voice chat", "mic vol", "vivox:mic vol", Kind::Integer, 30},
    SettingKey{"voice chat", "mic sen", "vivox:mic sen", Kind::Integer, 25},
    SettingKey{"voice chat", "render device index", "vivox:render device index", Kind::Integer, 1},
    SettingKey{"voice chat", "speaker vol", "vivox:speaker vol", Kind::Integer, 30},
};

constexpr std::string_view kViewDistance = "world:view distance";
/// The file keeps the view distance less this.
constexpr float kViewDistanceOffset = 500.0f;
constexpr float kViewDistanceFallback = 2000.0f;

/// A setting's value as a number, whichever kind it was stored as; nothing when it does not exist.
std::optional<float> NumberOf(const CSkEngine_Settings& settings, std::string_view name)
{
    SkPropertyValue value;
    if (!settings.GetSetting(name, value))
        return std::nullopt;
    return std::visit(
        [](const auto& held) -> std::optional<float> {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_arithmetic_v<T>)
                return static_cast<float>(held);
            else
                return std::nullopt;
        },
        value.GetVariant());
}

std::string TextOf(Kind kind, float value)
{
    switch (kind) {
    // An integer setting is held as a float when it is read back, and the largest come back beyond the int's range.
    case Kind::Integer: return std::to_string(FloatToInt(value));
    case Kind::Switch: return value != 0.0f ? "1" : "0";
    case Kind::Float: return FormatText("%f", static_cast<double>(value));
    }
    return {};
}

void WriteKey(const CIni& ini, const SettingKey& key, const CSkEngine_Settings& settings)
{
    ini.WriteString(key.section, key.key, TextOf(key.kind, NumberOf(settings, key.setting).value_or(key.fallback)));
}

void ReadKey(const CIni& ini, const SettingKey& key, CSkEngine_Settings& settings)
{
    const float current = NumberOf(settings, key.setting).value_or(key.fallback);
    if (key.kind == Kind::Float) {
        settings.SetSetting(key.setting, static_cast<float>(ini.GetDouble(key.section, key.key, current)));
        return;
    }
    std::int32_t value = ini.GetInt(key.section, key.key, FloatToInt(current));
    if (key.kind == Kind::Switch)
        value = value != 0;
    settings.SetSetting(key.setting, value);
}

void WriteInteger(const CIni& ini, const char* section, const char* key, std::int32_t value)
{
    ini.WriteString(section, key, std::to_string(value));
}

} // namespace

void WriteClientConfigFile(const CIni& ini, const CSkEngine_Settings& settings, const ClientDisplayConfig& display)
{
    WriteInteger(ini, "display", "windowed width", display.windowedWidth);
    WriteInteger(ini, "display", "windowed height", display.windowedHeight);
    WriteInteger(ini, "display", "fullscreen width", display.fullScreenWidth);
    WriteInteger(ini, "display", "fullscreen height", display.fullScreenHeight);
    ini.WriteString("display", "windowed mode", display.windowed ? "1" : "0");
    for (const SettingKey& key : kHeadKeys)
        WriteKey(ini, key, settings);
    const float viewDistance = NumberOf(settings, kViewDistance).value_or(kViewDistanceFallback);
    ini.WriteString("visual detail", "view distance", TextOf(Kind::Float, viewDistance - kViewDistanceOffset));
    ini.WriteString("visual detail", "camera distance", TextOf(Kind::Float, display.cameraDistance));
    for (const SettingKey& key : kDetailKeys)
        WriteKey(ini, key, settings);
    ini.WriteString("visual detail", "debase texture", display.debaseTexture ? "1" : "0");
    ini.WriteString("visual detail", "disable memory warning", display.disableMemoryWarning ? "1" : "0");
    for (const SettingKey& key : kTailKeys)
        WriteKey(ini, key, settings);
}

bool ReadClientConfigFile(const CIni& ini, CSkEngine_Settings& settings, ClientDisplayConfig& display)
{
    display.windowedWidth = ini.GetInt("display", "windowed width", display.windowedWidth);
    display.windowedHeight = ini.GetInt("display", "windowed height", display.windowedHeight);
    display.fullScreenWidth = ini.GetInt("display", "fullscreen width", display.fullScreenWidth);
    display.fullScreenHeight = ini.GetInt("display", "fullscreen height", display.fullScreenHeight);
    display.windowed = ini.GetInt("display", "windowed mode", display.windowed) != 0;
    for (const SettingKey& key : kHeadKeys)
        ReadKey(ini, key, settings);

    const float viewDistance = NumberOf(settings, kViewDistance).value_or(kViewDistanceFallback);
    const double stored = ini.GetDouble("visual detail", "view distance", viewDistance);
    settings.SetSetting(kViewDistance, static_cast<float>(stored) + kViewDistanceOffset);
    display.cameraDistance =
        static_cast<float>(ini.GetDouble("visual detail", "camera distance", display.cameraDistance));
    for (const SettingKey& key : kDetailKeys)
        ReadKey(ini, key, settings);
    display.debaseTexture = ini.GetInt("visual detail", "debase texture", display.debaseTexture) != 0;
    display.disableMemoryWarning =
        ini.GetInt("visual detail", "disable memory warning", display.disableMemoryWarning) != 0;
    for (const SettingKey& key : kTailKeys) {
        const std::string_view setting = key.setting;
        // The light map is never switched on from the file, and its size is not read back.
        if (setting == "RTLightMap:enable")
            settings.SetSetting(key.setting, std::int32_t{0});
        else if (setting != "RTLightMap:texture size")
            ReadKey(ini, key, settings);
    }
    return ini.IsSectionExist("display");
}

std::map<std::string, std::int32_t> ReadDevicePresets(std::string_view text)
{
    std::map<std::string, std::int32_t> presets;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty())
            continue;
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find(',', start);
            fields.push_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        if (fields.size() != 4)
            continue;
        const std::string key = platform::AsciiLower(std::string(fields[0]) + std::string(fields[1]));
        presets.emplace(key, platform::ParseInt(fields[3]));
    }
    return presets;
}

std::int32_t FindDevicePreset(const std::map<std::string, std::int32_t>& presets, std::uint32_t vendorId,
                              std::uint32_t deviceId)
{
    constexpr std::int32_t kDefaultPreset = 5;
    const auto found = presets.find(FormatText("0x%04x0x%04x", vendorId, deviceId));
    return found == presets.end() ? kDefaultPreset : found->second;
}

void ApplyDevicePresetSettings(CSkEngine_Settings& settings, std::int32_t preset, std::uint64_t physicalBytes)
{
    struct Row {
        const char* setting;
        std::array<std::int32_t, 6> values;
    };
    // Preset 1 to 6 in the columns.
    constexpr std::array kRows{
        Row{"terrain:detail class", {0, 0, 2, 3, 3, 3}},    Row{"shadow:detail level", {0, 0, 1, 2, 3, 3}},
        Row{"terrain:splat detail", {0, 0, 1, 3, 3, 3}},    Row{"terrain:splat technique", {0, 0, 0, 0, 2, 2}},
        Row{"gfx:sky detail", {0, 0, 1, 1, 1, 1}},          Row{"gfx:water reflection", {0, 0, 0, 0, 1, 1}},
        Row{"gfx:water refraction", {0, 0, 0, 0, 1, 1}},    Row{"glowFX:enable", {0, 0, 0, 0, 1, 1}},
        Row{"paperdoll:max mip level", {2, 1, 1, 1, 1, 0}},
    };
    constexpr std::array<float, 6> kViewDistances{1000, 1250, 1500, 1750, 2000, 2300};

    if (preset >= 1 && preset <= 6) {
        const std::size_t column = static_cast<std::size_t>(preset - 1);
        if (preset == 5)
            settings.SetSetting("display:quality", std::int32_t{2});
        settings.SetSetting(kViewDistance, kViewDistances[column]);
        for (const Row& row : kRows)
            settings.SetSetting(row.setting, row.values[column]);
    }
    settings.SetSetting("distortFX:enable", std::int32_t{1});
    settings.SetSetting("texture:max detail level", std::int32_t{physicalBytes >= 1'000'000'000 ? 4 : 3});
    settings.SetSetting("texture:min texture size", std::int32_t{256});
    settings.SetSetting("audioFX:ambience volume", 0.5f);
    settings.SetSetting("audioFX:music volume", 0.5f);
    settings.SetSetting("audioFX:sound fx volume", 1.0f);
    settings.SetSetting("audioFX:interface sfx volume", 1.0f);
}
