#include "engine/core/Settings.h"

#include "engine/core/PropertyContainer.h"

namespace {

constinit SkRef<CSkEngine_Settings> g_settings;

auto ListenerFor(CSkEngine_Settings::ChangeHandler handler)
{
    return [handler = std::move(handler)](const auto& change) { handler(change.name, change.value); };
}

} // namespace

struct CSkEngine_Settings::Change : SkEventArgs {
    std::string_view name;
    SkPropertyValue value;
};

CSkEngine_Settings::CSkEngine_Settings() : m_values(SkNew<CSkPropertyContainer>()) {}

CSkEngine_Settings::~CSkEngine_Settings() = default;

bool CSkEngine_Settings::GetSetting(std::string_view name, SkPropertyValue& value) const
{
    return m_values->GetProperty(name, value);
}

bool CSkEngine_Settings::SetSetting(std::string_view name, const SkPropertyValue& value)
{
    const bool stored = m_values->SetProperty(name, value);
    m_changeEvent.Trigger({{}, name, value});
    return stored;
}

SkSubscription CSkEngine_Settings::Subscribe(ChangeHandler handler)
{
    return m_changeEvent.Subscribe(ListenerFor(std::move(handler)));
}

void CSkEngine_Settings::RegisterSettingChangeHandler(const CSkGUID& key, ChangeHandler handler)
{
    m_changeEvent.RegisterHandler(key, ListenerFor(std::move(handler)));
}

bool CSkEngine_Settings::UnregisterSettingChangeHandler(const CSkGUID& key)
{
    return m_changeEvent.UnregisterHandler(key);
}

CSkEngine_Settings* SkEngine_GetSettings()
{
    return g_settings.Get();
}

void SkEngine_SetSettings(SkRef<CSkEngine_Settings> settings)
{
    g_settings = std::move(settings);
}
