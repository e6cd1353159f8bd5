#include "engine/core/Settings.h"

#include <gtest/gtest.h>

TEST(Settings, StoresShallowValuesUnderExactKeys)
{
    const auto settings = SkNew<CSkEngine_Settings>();
    settings->SetSetting("ui:scale", 1.0f);
    settings->SetSetting("ui:scale", 2.0f);
    EXPECT_EQ(settings->GetSettingOr("ui:scale", 0.0f), 2.0f);
    EXPECT_EQ(settings->GetSettingOr("UI:scale", 7.0f), 7.0f);
    EXPECT_THROW(settings->GetSettingOr("ui:scale", 0), std::bad_variant_access);

    const char text[] = "borrowed";
    settings->SetSetting("ui:font", text);
    EXPECT_EQ(settings->GetSettingOr<const char*>("ui:font", nullptr), text);
}

TEST(Settings, TellsListenersInOrderAfterStoring)
{
    const auto settings = SkNew<CSkEngine_Settings>();
    std::string calls;
    const auto note = [&](char letter) {
        return [&, letter](std::string_view name, const SkPropertyValue& value) {
            EXPECT_EQ(settings->GetSettingOr(name, 0), value.Get<std::int32_t>());
            calls += letter;
        };
    };
    const CSkGUID first;
    const CSkGUID second;
    settings->RegisterSettingChangeHandler(first, note('a'));
    settings->RegisterSettingChangeHandler(second, note('b'));
    const SkSubscription third = settings->Subscribe(note('c'));
    settings->RegisterSettingChangeHandler(first, note('A'));
    settings->SetSetting("gfx:water reflection", 1);
    EXPECT_TRUE(settings->UnregisterSettingChangeHandler(second));
    EXPECT_FALSE(settings->UnregisterSettingChangeHandler(second));
    settings->SetSetting("gfx:water reflection", 1);
    EXPECT_EQ(calls, "AbcAc");
}
