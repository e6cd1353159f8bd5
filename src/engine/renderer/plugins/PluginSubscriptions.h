#pragma once

#include "engine/core/Event.h"

#include <string_view>
#include <vector>

/// What a plug-in listens to. It all ends when this goes.
class SkPluginSubscriptions {
public:
    void Add(SkSubscription subscription) { m_subscriptions.push_back(std::move(subscription)); }
    void Clear() { m_subscriptions.clear(); }

    /// Keeps `value` equal to an integer setting of the engine, while there is such a setting.
    void FollowSetting(std::string_view name, std::int32_t& value);

private:
    std::vector<SkSubscription> m_subscriptions;
};
