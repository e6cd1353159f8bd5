#include "game/sprites/SettingValues.h"

#include "engine/core/Object.h"
#include "engine/core/PropertyValue.h"
#include "engine/core/Settings.h"

#include <type_traits>
#include <variant>

namespace {

std::optional<float> NumberOf(const SkPropertyValue& value)
{
    return std::visit(
        [](auto held) -> std::optional<float> {
            if constexpr (std::is_arithmetic_v<decltype(held)>)
                return static_cast<float>(held);
            else
                return std::nullopt;
        },
        value.GetVariant());
}

} // namespace

std::optional<float> ReadNumberSetting(std::string_view name)
{
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    SkPropertyValue value;
    if (!settings || !settings->GetSetting(name, value))
        return std::nullopt;
    return NumberOf(value);
}

std::optional<float> ReadNumberProperty(const ISkObject& object, std::string_view name)
{
    SkPropertyValue value;
    if (!object.GetProperty(name, value))
        return std::nullopt;
    return NumberOf(value);
}

std::string ReadTextProperty(const ISkObject& object, std::string_view name)
{
    SkPropertyValue value;
    if (!object.GetProperty(name, value))
        return {};
    const auto text = value.TryGet<const char*>();
    return text && *text ? std::string(*text) : std::string();
}
