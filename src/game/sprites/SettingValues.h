#pragma once

// Numbers and texts read from engine settings and object properties, whatever numeric kind they were stored as.

#include <optional>
#include <string>
#include <string_view>

class ISkObject;

/// Nothing when the setting is absent or is not a number.
std::optional<float> ReadNumberSetting(std::string_view name);
/// Nothing when the object has no such property or it is not a number.
std::optional<float> ReadNumberProperty(const ISkObject& object, std::string_view name);
/// Empty when the object has no such property or it is not a text.
std::string ReadTextProperty(const ISkObject& object, std::string_view name);
