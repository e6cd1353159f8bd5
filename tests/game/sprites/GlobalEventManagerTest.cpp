#include "game/sprites/GlobalEventManager.h"
#include "engine/core/Settings.h"
#include "engine/math/AABB.h"
#include "engine/math/OBB.h"
#include "engine/scene/Entity.h"
#include "engine/sound/Audio.h"
#include "engine/sound/Symphony.h"
#include "engine/world/objects/Trigger.h"
#include "engine/world/zones/ZoneSettings.h"
#include "game/sprites/BaseSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "sample/sounds/Sounds.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::audio::Mixer;
using platform::audio::Stereo;

namespace {

constexpr float kAmplitude = 0.5f;

/// The sprites with their event manager over a sound player that nobody hears, and two long tones to play.
class EventManagerTest : public testing::Test {
protected:
    EventManagerTest()
    {
        engine.AddFile("short.wav", sample::SoundFile(sample::Tone(441, 1, kAmplitude), sample::SoundFormat::Wav));
        for (const char* name : {"one.wav", "two.wav"})
            engine.AddFile(name, sample::SoundFile(sample::Tone(441, 20, kAmplitude), sample::SoundFormat::Wav));
        SkFusion_StartupAudio(Mixer::Output::Loopback);
        symphony = SkFusion_GetSymphony();
        SpriteSystem_Init();
        events = GetGlobalEventManager();
    }

    ~EventManagerTest() override
    {
        SpriteSystem_Shutdown();
        SkFusion_ShutdownAudio();
    }

    /// Runs the manager's frames, and answers how loud the output is in the last 20 ms; 1 is a tone at full volume.
    float After(float seconds)
    {
        std::vector<Stereo> frames(platform::audio::kOutputRate / 50);
        for (float time = 0.01f; time < seconds; time += 0.02f) {
            symphony->GetMixer()->Render(frames);
            events->Update(0.02f);
        }
        float power = 0.0f;
        for (const Stereo& frame : frames)
            power += frame.left * frame.left;
        return std::sqrt(power / (kAmplitude * kAmplitude / 2 * frames.size()));
    }

    static void Set(const char* name, float value) { SkEngine_GetSettings()->SetSetting(name, value); }

    RunningEngine engine;
    CSkSymphony* symphony = nullptr;
    CSkGlobalEventManager* events = nullptr;
};

TEST_F(EventManagerTest, ADelayedSoundPlaysLaterAsAnEffectAndLosesItsKey)
{
    Set("audioFX:interface sfx volume", 0.2f);
    Set("audioFX:sound fx volume", 0.9f);
    EXPECT_EQ(events->PlaySound("short.wav", false, 0.5f, kChannel_Interface, 7), nullptr);
    EXPECT_NEAR(After(0.3f), 0.0f, 0.01f);
    EXPECT_NEAR(After(0.6f), 0.9f, 0.05f);
    events->StopSoundByKey(7);
    EXPECT_NEAR(After(0.2f), 0.9f, 0.05f);
    EXPECT_NEAR(After(1.0f), 0.0f, 0.01f);

    ASSERT_NE(events->PlaySound("one.wav", false, 0.0f, kChannel_Interface, 8), nullptr);
    EXPECT_NEAR(After(0.6f), 0.2f, 0.03f);
    events->StopSoundByKey(8);
    EXPECT_NEAR(After(0.5f), 0.0f, 0.01f);
}

TEST_F(EventManagerTest, MusicStartsOnceAndThenByItsChance)
{
    Set("audioFX:music frequency", 0.0f);
    events->PlayMusic("one.wav", 1.0f, true);
    EXPECT_TRUE(events->IsMusicPlaying());
    EXPECT_NEAR(After(0.6f), 0.4f, 0.03f);

    events->PlayMusic("ONE.WAV", 1.0f, true);
    EXPECT_EQ(events->GetMusicName(), "one.wav");
    events->PlayMusic("two.wav", 1.0f, true);
    EXPECT_FALSE(events->IsMusicPlaying());
    EXPECT_NEAR(After(2.5f), 0.0f, 0.01f);

    Set("audioFX:music frequency", 1.0f);
    events->PlayMusic("two.wav", 2.0f, true);
    EXPECT_TRUE(events->IsMusicPlaying());
    EXPECT_EQ(events->GetMusicName(), "two.wav");
}

TEST_F(EventManagerTest, ZoneMusicWaitsForTheAmbientMusicSwitch)
{
    const auto zone = SkNew<CSkWorld_ZoneSettings>();
    zone->music = "one.wav";
    events->SetZoneSettings(zone.Get());
    events->SetAmbientMusicEnabled(false);
    After(1.5f);
    EXPECT_FALSE(events->IsMusicPlaying());

    events->SetAmbientMusicEnabled(true);
    events->Update(0.02f);
    EXPECT_TRUE(events->IsMusicPlaying());
    EXPECT_EQ(events->GetMusicName(), "one.wav");

    // The server's command to stop stops it, and with the switch off it does not come back.
    events->StopMusic();
    events->SetAmbientMusicEnabled(false);
    EXPECT_NEAR(After(3.0f), 0.0f, 0.01f);
    EXPECT_FALSE(events->IsMusicPlaying());
}

TEST_F(EventManagerTest, ASpritesLoopingMotionSoundEndsWithItsModelOrOnRequest)
{
    IBaseSprite sprite(true);
    sprite.Show();
    const auto entity = SkNew<CSkEntity>();
    entity->SetTranslation(symphony->GetListenerPosition());
    events->RegisterSpriteEntity(entity.Get(), &sprite);
    const auto motionEvent = [&](std::int32_t kind) {
        SkTriggerEventArgs args;
        args.entity = entity.Get();
        args.eventId = kind;
        args.parameter1 = 1;
        args.text = "one.wav";
        entity->GetTriggerEvent().Trigger(args);
    };

    sprite.Hide();
    motionEvent(CSkGlobalEventManager::kEvent_Sound3D);
    EXPECT_NEAR(After(0.4f), 0.0f, 0.01f);

    sprite.Show();
    motionEvent(CSkGlobalEventManager::kEvent_Sound3D);
    EXPECT_GT(After(0.4f), 0.3f);
    motionEvent(CSkGlobalEventManager::kEvent_StopSounds);
    EXPECT_NEAR(After(0.4f), 0.0f, 0.01f);

    // A looping sound of a model that goes fades out with it.
    motionEvent(CSkGlobalEventManager::kEvent_Sound2D);
    EXPECT_GT(After(0.4f), 0.3f);
    entity->GetDisposeEvent().Trigger();
    EXPECT_NEAR(After(0.4f), 0.0f, 0.01f);
}

TEST_F(EventManagerTest, AmbienceFollowsTheZoneAndTheTimeOfDay)
{
    const auto zone = SkNew<CSkWorld_ZoneSettings>();
    zone->ambience = "one.wav";
    events->SetZoneSettings(zone.Get());
    EXPECT_NEAR(After(0.6f), 0.5f, 0.03f);
    EXPECT_EQ(events->GetAmbienceName(), "one.wav");

    const auto trigger = SkNew<CSkWorld_Trigger>();
    trigger->SetProperty(CSkWorld_Trigger::kAmbience[kTimeOfDay_Day], "ONE.wav");
    trigger->SetProperty(CSkWorld_Trigger::kAmbience[kTimeOfDay_Dusk], "two.wav");
    events->SetAmbienceTrigger(trigger.Get());
    events->SetTimeOfDay(kTimeOfDay_Day + 4);
    EXPECT_NEAR(After(0.1f), 0.5f, 0.03f);
    EXPECT_EQ(events->GetAmbienceName(), "one.wav");

    events->SetTimeOfDay(kTimeOfDay_Dusk);
    events->Update(0.0f);
    EXPECT_EQ(events->GetAmbienceName(), "two.wav");
    // The day's ambience fades out over two seconds while the dusk's fades in.
    EXPECT_GT(After(0.6f), 0.55f);
    EXPECT_NEAR(After(2.0f), 0.5f, 0.03f);
}

TEST_F(EventManagerTest, GroupedTriggerVolumesPlayOneSoundAtTheNearest)
{
    const auto volume = [](const CSkVector3& centre, bool grouped) {
        const auto trigger = SkNew<CSkWorld_Trigger>();
        CSkOBB box;
        box.SetFromAABB(CSkAABB::FromCenter(centre, {5.0f, 5.0f, 5.0f}));
        trigger->SetTriggerBox(box);
        trigger->SetProperty(CSkWorld_Trigger::kPositionalAmbience, "one.wav");
        trigger->SetProperty(CSkWorld_Trigger::kPositionalAmbienceGrouped, std::int32_t{grouped ? 1 : 0});
        trigger->SetTriggerType(skTRIGGER_POSITIONAL_AMBIENCE);
        return trigger;
    };
    const auto nearer = volume({20.0f, 0.0f, 0.0f}, true);
    const auto farther = volume({100.0f, 0.0f, 0.0f}, true);
    const auto unheard = volume({5000.0f, 0.0f, 0.0f}, false);
    const auto refill = [&] {
        events->ReleaseTriggerList();
        events->GetTriggerList() = {nearer.Get(), farther.Get(), unheard.Get()};
        events->AddRefTriggerList();
    };
    refill();
    events->Update(0.02f);
    EXPECT_EQ(events->GetPlayingTriggerCount(), 1u);
    refill();
    events->Update(0.02f);
    EXPECT_EQ(events->GetPlayingTriggerCount(), 1u);
    // The group outlives its members until its sound stops, which it does out of earshot.
    events->ReleaseTriggerList();
    events->Update(0.02f);
    EXPECT_EQ(events->GetPlayingTriggerCount(), 1u);
    symphony->SetListenerPosition({3000.0f, 0.0f, 0.0f});
    events->Update(0.02f);
    EXPECT_EQ(events->GetPlayingTriggerCount(), 0u);
    symphony->SetListenerPosition({});
    refill();
    events->Update(0.02f);
    EXPECT_EQ(events->GetPlayingTriggerCount(), 1u);
}

} // namespace
