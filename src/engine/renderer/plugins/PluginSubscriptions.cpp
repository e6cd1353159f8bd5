#include "engine/renderer/plugins/PluginSubscriptions.h"

#include "engine/core/Settings.h"

#include <string>

void SkPluginSubscriptions::FollowSetting(std::string_view name, std::int32_t& value)
{
    CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (!settings)
        return;

    const auto take = [followed = std::string(name), &value](std::string_view changed, const SkPropertyValue& setting) {
        if (changed == followed)
            value = setting.TryGet<std::int32_t>().value_or(value);
    };
    if (SkPropertyValue present; settings->GetSetting(name, present))
        take(name, present);
    Add(settings->Subscribe(take));
}
