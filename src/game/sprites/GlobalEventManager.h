#pragma once

#include "engine/core/Event.h"
#include "engine/core/GUID.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CSkController_Camera;
class CSkEntity;
class CSkEntity_Container_Impl;
class CSkFusion_AudioLibrary;
class CSkWorld_Trigger;
class CSkWorld_ZoneSettings;
class IBaseSprite;
class SkSampleDescriptor;
struct SkTriggerEventArgs;

/// Sound channels: the sound system's tag of a sample, each with a volume of its own.
enum SoundChannel : std::int32_t {
    kChannel_Effects = 0,
    kChannel_Ambience = 1,
    kChannel_Music = 2,
    kChannel_Interface = 3,
};

/// Times of day as the world's sound properties name them.
enum TimeOfDay : std::int32_t {
    kTimeOfDay_Dawn = 0,
    kTimeOfDay_Day = 1,
    kTimeOfDay_Dusk = 2,
    kTimeOfDay_Night = 3,
};

/// The one hub between the animated world and the sound system: it turns the motion events of every sprite's model
/// into sounds, weapon trails and camera shakes, plays every sound with the volume of its channel, keeps the music and
/// the ambience of the place where the player is, and owns the audio volume settings. Main thread only.
class CSkGlobalEventManager {
public:
    /// Motion-event kinds that the manager acts on.
    enum MotionEventKind : std::int32_t {
        kEvent_StanceHint = 1,
        kEvent_Footstep = 2,
        kEvent_WeaponTrail = 3,
        kEvent_Sheathe = 4,
        kEvent_Draw = 5,
        kEvent_BowDraw = 31,
        kEvent_BowShoot = 32,
        kEvent_Sound2D = 41,
        kEvent_BodySound2D = 42,
        kEvent_Sound3D = 43,
        kEvent_BodySound3D = 44,
        kEvent_StopSounds = 50,
        kEvent_CameraShake = 51,
    };

    struct AudioSettings {
        std::int32_t soundEnabled = 1;
        std::int32_t musicEnabled = 1;
        float masterVolume = 1.0f;
        float ambienceVolume = 0.5f;
        float musicVolume = 0.4f;
        float effectsVolume = 1.0f;
        float interfaceVolume = 1.0f;
        float musicFrequency = 1.0f;
    };

    CSkGlobalEventManager();
    CSkGlobalEventManager(const CSkGlobalEventManager&) = delete;
    CSkGlobalEventManager& operator=(const CSkGlobalEventManager&) = delete;
    virtual ~CSkGlobalEventManager();

    /// The instance, or null before the sprite system starts.
    static CSkGlobalEventManager* GetInstance();

    void Update(float seconds);

    /// With a delay the sound is queued and loses its channel and key. A non-zero key keeps the handle for
    /// StopSoundByKey, replacing what the key held. Null when nothing played or the sound was queued.
    SkSampleDescriptor* PlaySound(const char* name, bool loop, float delay, std::int32_t channel, std::uint32_t key);
    SkSampleDescriptor* Play3DSound(const char* name, const CSkVector3& position, bool loop, float delay,
                                    std::int32_t channel, std::uint32_t key);
    void StopSoundByKey(std::uint32_t key);
    void StopAllKeyedSounds();

    /// Starts a track unless one of that name plays; `chance` scales the music frequency.
    void PlayMusic(const char* name, float chance, bool loop);
    /// Whether a music path that a server or a string table names lies below the installation's music folder: a
    /// relative path whose first folder is "music", in any letter case, and that does not climb out of it.
    static bool IsMusicPath(std::string_view path);
    void StopMusic();
    void SetAmbientMusicEnabled(bool enabled);
    bool GetAmbientMusicEnabled() const { return m_ambientMusic != 0; }
    const std::string& GetMusicName() const { return m_musicName; }
    bool IsMusicPlaying() const { return m_music != nullptr; }

    /// Listens to the motion events and the disposal of a model that the sprite shows.
    void RegisterSpriteEntity(CSkEntity* entity, IBaseSprite* sprite);
    void AddSpriteSound(IBaseSprite* sprite, SkSampleDescriptor* sample);
    /// Fades out the looping sounds the sprite's motions started.
    void StopSpriteSounds(IBaseSprite* sprite);
    /// The sprite is going: its models are no longer heard, and its sounds fade out.
    void ForgetSprite(IBaseSprite* sprite);

    void ReloadAudioSettings();
    const AudioSettings& GetAudioSettings() const { return m_settings; }
    /// The volume of a channel; any unknown channel is a sound-effect one.
    float GetChannelVolume(std::int32_t channel) const;

    void SetAudioLibrary(CSkFusion_AudioLibrary* library);
    CSkFusion_AudioLibrary* GetAudioLibrary() const { return m_audioLibrary.Get(); }
    void SetCamera(CSkController_Camera* camera);

    // The world's side, handed over once a second by the shell's environment update.
    void SetZoneSettings(CSkWorld_ZoneSettings* settings);
    /// Stored modulo 4.
    void SetTimeOfDay(std::int32_t index);
    std::int32_t GetTimeOfDay() const { return m_timeOfDay; }
    void SetMusicTrigger(CSkWorld_Trigger* trigger);
    void SetAmbienceTrigger(CSkWorld_Trigger* trigger);
    void SetSupplementAmbienceTrigger(CSkWorld_Trigger* trigger);
    void SetRandomAmbienceTrigger(CSkWorld_Trigger* trigger);
    /// The 3D-ambience triggers of the loaded world; the world fills it between ReleaseTriggerList and
    /// AddRefTriggerList.
    std::vector<CSkWorld_Trigger*>& GetTriggerList() { return m_triggers; }
    void ReleaseTriggerList();
    void AddRefTriggerList();

    const std::string& GetAmbienceName() const { return m_ambienceName; }
    const std::string& GetSupplementAmbienceName() const { return m_supplementName; }
    /// The number of 3D ambience sounds being played or tried.
    std::size_t GetPlayingTriggerCount() const { return m_playingTriggers.size(); }

private:
    struct DelayedSound {
        std::string name;
        CSkVector3 position;
        bool loop = false;
        bool positioned = false;
        float delay = 0.0f;
    };

    bool OnMotionEvent(IBaseSprite* sprite, SkTriggerEventArgs& event);
    void StartWeaponTrail(CSkEntity* entity, float duration);
    void ShakeCamera(IBaseSprite* sprite);
    void OnSampleFinished(SkSampleDescriptor* sample);

    void UpdateAmbience();
    void UpdateSupplementAmbience();
    void UpdateRandomAmbience(float seconds);
    void UpdateMusic(float seconds);
    void UpdateDelayedSounds(float seconds);
    void UpdateTriggerSounds();

    CSkGUID m_guid;
    SkRef<CSkEntity_Container_Impl> m_effects;
    SkRef<CSkFusion_AudioLibrary> m_audioLibrary;
    SkRef<CSkController_Camera> m_camera;
    std::unordered_map<IBaseSprite*, std::vector<SkSampleDescriptor*>> m_spriteSounds;
    std::map<IBaseSprite*, std::vector<SkSubscription>> m_spriteEntityHandlers;
    AudioSettings m_settings;
    std::int32_t m_ambientMusic = 1;
    std::int32_t m_timeOfDay = kTimeOfDay_Dawn;

    SkRef<CSkWorld_ZoneSettings> m_zoneSettings;
    SkRef<CSkWorld_Trigger> m_musicTrigger;
    SkRef<CSkWorld_Trigger> m_ambienceTrigger;
    SkRef<CSkWorld_Trigger> m_supplementTrigger;
    SkRef<CSkWorld_Trigger> m_randomTrigger;
    std::vector<CSkWorld_Trigger*> m_triggers;
    std::map<std::string, SkRef<CSkWorld_Trigger>> m_groupedTriggers;
    std::unordered_map<CSkGUID, CSkWorld_Trigger*> m_presentTriggers;
    std::unordered_map<CSkGUID, SkSampleDescriptor*> m_playingTriggers;
    std::unordered_map<CSkGUID, std::string> m_playingTriggerNames;

    SkSampleDescriptor* m_music = nullptr;
    std::string m_musicName;
    std::int32_t m_alwaysPlay = 1;
    SkSampleDescriptor* m_ambience = nullptr;
    std::string m_ambienceName;
    SkSampleDescriptor* m_supplement = nullptr;
    std::string m_supplementName;
    float m_randomTimer = 0.0f;
    float m_musicTimer = 0.0f;

    std::list<DelayedSound> m_delayed;
    std::map<std::uint32_t, SkSampleDescriptor*> m_keyed;

    SkSubscription m_onSampleFinished;
    SkSubscription m_onSettingsChanged;
};
