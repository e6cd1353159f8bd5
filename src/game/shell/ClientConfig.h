#pragma once

// The engine settings that "client.config.ini" keeps between runs, and the graphics presets of "devices.ini".

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class CIni;
class CSkEngine_Settings;

/// What the device base itself keeps of the file: the display sizes and its own options.
struct ClientDisplayConfig {
    std::int32_t windowedWidth = 1024;
    std::int32_t windowedHeight = 768;
    std::int32_t fullScreenWidth = 1024;
    std::int32_t fullScreenHeight = 768;
    bool windowed = false;
    float cameraDistance = 70.0f;
    std::int32_t debaseTexture = 0;
    std::int32_t disableMemoryWarning = 0;
};

/// Writes every key, each setting's current value or its fallback when it does not exist.
void WriteClientConfigFile(const CIni& ini, const CSkEngine_Settings& settings, const ClientDisplayConfig& display);
/// Reads every key, with the current value as its default where the setting or option exists, into the settings and
/// `display`. True when the file has a "display" section.
bool ReadClientConfigFile(const CIni& ini, CSkEngine_Settings& settings, ClientDisplayConfig& display);

/// The preset of each card, by its vendor id text followed by its device id text, lower-cased. The first line of a
/// card wins; lines of other than four fields are ignored.
std::map<std::string, std::int32_t> ReadDevicePresets(std::string_view text);
/// The card's preset, or 5 when it is not listed.
std::int32_t FindDevicePreset(const std::map<std::string, std::int32_t>& presets, std::uint32_t vendorId,
                              std::uint32_t deviceId);
/// Sets the preset's detail settings (none for a number outside 1 to 6) and those that every preset shares.
void ApplyDevicePresetSettings(CSkEngine_Settings& settings, std::int32_t preset, std::uint64_t physicalBytes);
