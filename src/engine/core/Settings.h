#pragma once

#include "engine/core/Object.h"

class CSkPropertyContainer;

/// The engine's tunable options under case-sensitive keys such as "world:view distance". Main thread only.
class CSkEngine_Settings : public ISkObject {
public:
    SK_CLASS(CSkEngine_Settings, ISkObject);
    SK_CLASS_GUID("DB534F52-4777-7963-9E14-709DB68A2F48");

    using ChangeHandler = std::function<void(std::string_view name, const SkPropertyValue& value)>;

    CSkEngine_Settings();
    ~CSkEngine_Settings() override;

    /// Leaves `value` alone when there is no such setting.
    bool GetSetting(std::string_view name, SkPropertyValue& value) const;

    /// `fallback` when there is no such setting. Throws std::bad_variant_access when it is not a T.
    template <class T>
    T GetSettingOr(std::string_view name, T fallback) const
    {
        SkPropertyValue value;
        return GetSetting(name, value) ? value.Get<T>() : fallback;
    }

    /// Tells every listener, even when the value is the same. A text or an object is borrowed, not copied.
    bool SetSetting(std::string_view name, const SkPropertyValue& value);

    /// Listens to every change until the result is destroyed.
    SkSubscription Subscribe(ChangeHandler handler);
    /// A key that is already registered keeps its place and gets the new handler.
    void RegisterSettingChangeHandler(const CSkGUID& key, ChangeHandler handler);
    bool UnregisterSettingChangeHandler(const CSkGUID& key);

private:
    struct Change;

    SkRef<CSkPropertyContainer> m_values;
    CSkEvent<Change> m_changeEvent;
};

/// The settings of the running engine; null before its start-up and after its shutdown.
CSkEngine_Settings* SkEngine_GetSettings();
/// For start-up, shutdown and tests.
void SkEngine_SetSettings(SkRef<CSkEngine_Settings> settings);
