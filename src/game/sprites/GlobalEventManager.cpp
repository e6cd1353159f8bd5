#include "game/sprites/GlobalEventManager.h"

#include "engine/actors/Paperdoll.h"
#include "engine/actors/PaperdollTemplate.h"
#include "engine/animation/EntitySearch.h"
#include "engine/core/Settings.h"
#include "engine/effects/GhostTrailController.h"
#include "engine/math/MersenneTwister.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/CameraController.h"
#include "engine/scene/EntityContainer.h"
#include "engine/scene/EntityEvents.h"
#include "engine/sound/Audio.h"
#include "engine/sound/AudioLibrary.h"
#include "engine/sound/Symphony.h"
#include "engine/world/objects/Trigger.h"
#include "engine/world/zones/ZoneSettings.h"
#include "game/sprites/BaseSprite.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SettingValues.h"
#include "platform/files/Paths.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Ascii.h"

#include <algorithm>
#include <array>

namespace {

CSkGlobalEventManager* g_instance = nullptr;

constexpr std::uint32_t kShortFadeMs = 250;
constexpr std::uint32_t kMusicFadeMs = 2000;
constexpr const char* kFootstepSound = "sound\\common\\footstep\\footstep_generic.mp3";
constexpr const char* kDefaultBody = "hm_female";
constexpr float kShakeReach = 240.0f;

/// How a motion event is answered: handled ends it, otherwise other listeners hear it too.
constexpr bool kHandled = false;
constexpr bool kNotHandled = true;

/// What the audio settings keys set, in the order they are read.
struct AudioKey {
    const char* name;
    float CSkGlobalEventManager::AudioSettings::*field;
};

} // namespace

CSkGlobalEventManager::CSkGlobalEventManager()
{
    m_effects = SkNew<CSkEntity_Container_Impl>();
    m_spriteSounds.reserve(256);
    m_presentTriggers.reserve(256);
    m_playingTriggers.reserve(128);
    g_instance = this;
    ReloadAudioSettings();
    if (CSkSymphony* symphony = SkFusion_GetSymphony()) {
        m_onSampleFinished = symphony->GetSampleFinishedEvent().Subscribe(
            [this](SkSampleEventArgs& args) { OnSampleFinished(args.sample); });
    }
    if (CSkEngine_Settings* settings = SkEngine_GetSettings())
        m_onSettingsChanged =
            settings->Subscribe([this](std::string_view, const SkPropertyValue&) { ReloadAudioSettings(); });
}

CSkGlobalEventManager::~CSkGlobalEventManager()
{
    m_onSampleFinished.Reset();
    m_onSettingsChanged.Reset();
    m_spriteEntityHandlers.clear();
    m_spriteSounds.clear();
    m_effects.Reset();
    m_audioLibrary.Reset();
    m_camera.Reset();
    m_zoneSettings.Reset();
    m_musicTrigger.Reset();
    m_ambienceTrigger.Reset();
    m_supplementTrigger.Reset();
    m_randomTrigger.Reset();
    m_presentTriggers.clear();
    m_playingTriggers.clear();
    m_playingTriggerNames.clear();
    if (g_instance == this)
        g_instance = nullptr;
    m_keyed.clear();
    m_delayed.clear();
    m_groupedTriggers.clear();
    ReleaseTriggerList();
}

CSkGlobalEventManager* CSkGlobalEventManager::GetInstance()
{
    return g_instance;
}

void CSkGlobalEventManager::Update(float seconds)
{
    if (m_effects)
        m_effects->Update(seconds);
    UpdateAmbience();
    UpdateSupplementAmbience();
    UpdateRandomAmbience(seconds);
    UpdateMusic(seconds);
    UpdateDelayedSounds(seconds);
    UpdateTriggerSounds();
    if (CSkSymphony* symphony = SkFusion_GetSymphony())
        symphony->Update(seconds);
}

float CSkGlobalEventManager::GetChannelVolume(std::int32_t channel) const
{
    switch (channel) {
    case kChannel_Ambience: return m_settings.ambienceVolume;
    case kChannel_Music: return m_settings.musicVolume;
    case kChannel_Interface: return m_settings.interfaceVolume;
    default: return m_settings.effectsVolume;
    }
}

SkSampleDescriptor* CSkGlobalEventManager::PlaySound(const char* name, bool loop, float delay, std::int32_t channel,
                                                     std::uint32_t key)
{
    if (!name || !*name)
        return nullptr;
    if (delay > 0.0f) {
        m_delayed.push_back({name, {}, loop, false, delay});
        return nullptr;
    }
    CSkSymphony* symphony = SkFusion_GetSymphony();
    SkSampleDescriptor* sample =
        symphony ? symphony->PlaySound(name, loop, GetChannelVolume(channel), channel) : nullptr;
    if (sample && key != 0)
        m_keyed[key] = sample;
    return sample;
}

SkSampleDescriptor* CSkGlobalEventManager::Play3DSound(const char* name, const CSkVector3& position, bool loop,
                                                       float delay, std::int32_t channel, std::uint32_t key)
{
    if (!name || !*name)
        return nullptr;
    if (delay > 0.0f) {
        m_delayed.push_back({name, position, loop, true, delay});
        return nullptr;
    }
    CSkSymphony* symphony = SkFusion_GetSymphony();
    SkSampleDescriptor* sample =
        symphony ? symphony->PlaySample3D(name, channel, GetChannelVolume(channel), loop, position, false) : nullptr;
    if (sample && key != 0)
        m_keyed[key] = sample;
    return sample;
}

void CSkGlobalEventManager::StopSoundByKey(std::uint32_t key)
{
    const auto found = m_keyed.find(key);
    if (found == m_keyed.end())
        return;
    if (CSkSymphony* symphony = SkFusion_GetSymphony())
        symphony->FadeOutSound(found->second, kShortFadeMs);
    m_keyed.erase(found);
}

void CSkGlobalEventManager::StopAllKeyedSounds()
{
    if (CSkSymphony* symphony = SkFusion_GetSymphony()) {
        for (const auto& [key, sample] : m_keyed)
            symphony->FadeOutSound(sample, kShortFadeMs);
    }
    m_keyed.clear();
}

void CSkGlobalEventManager::PlayMusic(const char* name, float chance, bool loop)
{
    const std::string_view requested = name ? name : "";
    if (m_music) {
        if (!requested.empty() && !platform::EqualsIgnoreCase(requested, m_musicName))
            StopMusic();
        if (m_music)
            return;
    }
    if (!m_alwaysPlay && !(SkRandom_GetGlobalGenerator().GenerateFloat() < m_settings.musicFrequency * chance))
        return;
    const char* found = m_audioLibrary ? m_audioLibrary->GetAudio("music", requested) : nullptr;
    const std::string path = found ? found : std::string(requested);
    CSkSymphony* symphony = SkFusion_GetSymphony();
    m_music =
        symphony && !path.empty() ? symphony->PlaySound(path, loop, m_settings.musicVolume, kChannel_Music) : nullptr;
    m_musicName = std::string(requested);
    m_alwaysPlay = 0;
}

bool CSkGlobalEventManager::IsMusicPath(std::string_view path)
{
    static constexpr std::string_view kMusicFolder = "music";
    if (path.empty() || path.front() == '/' || path.front() == '\\' || (path.size() >= 2 && path[1] == ':'))
        return false;
    const std::optional<std::string> inside = platform::PathInside("", path);
    return inside && inside->size() > kMusicFolder.size() + 1 &&
           platform::StartsWithIgnoreCase(*inside, kMusicFolder) && (*inside)[kMusicFolder.size()] == '/';
}

void CSkGlobalEventManager::StopMusic()
{
    if (m_music) {
        if (CSkSymphony* symphony = SkFusion_GetSymphony())
            symphony->FadeOutSound(m_music, kMusicFadeMs);
    }
    m_music = nullptr;
}

void CSkGlobalEventManager::SetAmbientMusicEnabled(bool enabled)
{
    m_ambientMusic = enabled ? 1 : 0;
}

void CSkGlobalEventManager::RegisterSpriteEntity(CSkEntity* entity, IBaseSprite* sprite)
{
    if (!entity || !sprite)
        return;
    std::vector<SkSubscription>& handlers = m_spriteEntityHandlers[sprite];
    handlers.push_back(entity->GetDisposeEvent().Subscribe([this, sprite] { StopSpriteSounds(sprite); }));
    handlers.push_back(entity->GetTriggerEvent().Subscribe(
        [this, sprite](SkTriggerEventArgs& event) { return OnMotionEvent(sprite, event); }));
}

void CSkGlobalEventManager::AddSpriteSound(IBaseSprite* sprite, SkSampleDescriptor* sample)
{
    if (sprite && sample)
        m_spriteSounds[sprite].push_back(sample);
}

void CSkGlobalEventManager::StopSpriteSounds(IBaseSprite* sprite)
{
    const auto found = m_spriteSounds.find(sprite);
    if (found == m_spriteSounds.end())
        return;
    const std::vector<SkSampleDescriptor*> samples = std::move(found->second);
    m_spriteSounds.erase(found);
    CSkSymphony* symphony = SkFusion_GetSymphony();
    for (SkSampleDescriptor* sample : samples) {
        if (!symphony || !symphony->FadeOutSound(sample, kShortFadeMs))
            platform::DebugOutput("Failed.\n");
    }
}

void CSkGlobalEventManager::ForgetSprite(IBaseSprite* sprite)
{
    m_spriteEntityHandlers.erase(sprite);
    StopSpriteSounds(sprite);
}

void CSkGlobalEventManager::ReloadAudioSettings()
{
    static constexpr std::array<AudioKey, 6> kVolumes = {{
        {"audioFX:master volume", &AudioSettings::masterVolume},
        {"audioFX:ambience volume", &AudioSettings::ambienceVolume},
        {"audioFX:music volume", &AudioSettings::musicVolume},
        {"audioFX:sound fx volume", &AudioSettings::effectsVolume},
        {"audioFX:interface sfx volume", &AudioSettings::interfaceVolume},
        {"audioFX:music frequency", &AudioSettings::musicFrequency},
    }};
    if (const auto value = ReadNumberSetting("audioFX:sound fx enable"))
        m_settings.soundEnabled = *value != 0.0f;
    if (const auto value = ReadNumberSetting("audioFX:music enable"))
        m_settings.musicEnabled = *value != 0.0f;
    for (const AudioKey& key : kVolumes) {
        if (const auto value = ReadNumberSetting(key.name))
            m_settings.*key.field = *value;
    }
    if (CSkSymphony* symphony = SkFusion_GetSymphony()) {
        symphony->SetMasterVolume(m_settings.masterVolume);
        symphony->SetTagVolume(kChannel_Ambience, m_settings.ambienceVolume);
        symphony->SetTagVolume(kChannel_Music, m_settings.musicVolume);
        symphony->SetTagVolume(kChannel_Effects, m_settings.effectsVolume);
        symphony->SetTagVolume(kChannel_Interface, m_settings.interfaceVolume);
    }
}

void CSkGlobalEventManager::SetAudioLibrary(CSkFusion_AudioLibrary* library)
{
    if (library)
        m_audioLibrary = library;
}

void CSkGlobalEventManager::SetCamera(CSkController_Camera* camera)
{
    if (camera)
        m_camera = camera;
}

bool CSkGlobalEventManager::OnMotionEvent(IBaseSprite* sprite, SkTriggerEventArgs& event)
{
    if (!sprite->IsVisible())
        return kHandled;
    const bool isSound = event.eventId >= kEvent_Sound2D && event.eventId <= kEvent_BodySound3D;
    if (isSound && sprite->GetObjectClass() == kObjectClass_SpellObject &&
        sprite->GetSpriteType() >= kSpriteType_Effect && !static_cast<const CEffectSprite*>(sprite)->GetSoundFlag())
        return kNotHandled;

    CSkSymphony* symphony = SkFusion_GetSymphony();
    const std::string_view text = event.text ? event.text : "";
    const bool loop = event.parameter1 != 0;
    const auto bodySound = [&](std::string_view name) -> const char* {
        if (!m_audioLibrary || !event.entity)
            return nullptr;
        const ISkPaperdoll* paperdoll = SkEntity_FindAbove<ISkPaperdoll>(*event.entity);
        const CSkPaperdollTemplate* body = paperdoll ? paperdoll->GetPaperdollTemplate() : nullptr;
        const char* category = body && body->GetObjectName() ? body->GetObjectName() : kDefaultBody;
        return m_audioLibrary->GetAudio(category, name);
    };
    const auto play3D = [&](std::string_view name) {
        if (!symphony || name.empty() || !event.entity)
            return;
        SkSampleDescriptor* sample = symphony->PlaySample3D(name, kChannel_Effects, m_settings.effectsVolume, loop,
                                                            event.entity->GetTranslation(SkSpace::World), false);
        if (sample && loop)
            AddSpriteSound(sprite, sample);
    };

    switch (event.eventId) {
    case kEvent_StanceHint: sprite->SetCombatStance(kStance_MotionEvent); return kNotHandled;
    case kEvent_Footstep:
        if (symphony)
            symphony->PlaySample3D(kFootstepSound, kChannel_Effects, m_settings.effectsVolume, false,
                                   sprite->GetPosition(), true);
        return kHandled;
    case kEvent_WeaponTrail: StartWeaponTrail(event.entity, event.duration); return kHandled;
    case kEvent_Sheathe: sprite->SetCombatStance(kStance_Sheathe); return kHandled;
    case kEvent_Draw: sprite->SetCombatStance(kStance_Draw); return kHandled;
    case kEvent_BowDraw:
    case kEvent_BowShoot:
        if (sprite->GetSpriteType() == kSpriteType_Role)
            static_cast<CRoleSprite*>(sprite)->PlayWeaponMotion(event.eventId == kEvent_BowDraw ? "bow_draw"
                                                                                                : "bow_shoot");
        return kHandled;
    case kEvent_Sound2D:
        if (symphony && !text.empty()) {
            SkSampleDescriptor* sample = symphony->PlaySound(text, loop, m_settings.effectsVolume, kChannel_Effects);
            if (sample && loop)
                AddSpriteSound(sprite, sample);
        }
        return kHandled;
    case kEvent_BodySound2D:
        if (const char* path = bodySound(text); path && symphony)
            symphony->PlaySound(path, loop, m_settings.effectsVolume, kChannel_Effects);
        return kHandled;
    case kEvent_Sound3D: play3D(text); return kHandled;
    case kEvent_BodySound3D: {
        const float chance = event.parameter2 == 0 ? 100.0f : static_cast<float>(event.parameter2);
        if (chance >= 100.0f * SkRandom_GetGlobalGenerator().GenerateFloat()) {
            if (const char* path = bodySound(text))
                play3D(path);
        }
        return kHandled;
    }
    case kEvent_StopSounds: StopSpriteSounds(sprite); return kHandled;
    case kEvent_CameraShake: ShakeCamera(sprite); return kHandled;
    default: return kNotHandled;
    }
}

void CSkGlobalEventManager::StartWeaponTrail(CSkEntity* entity, float duration)
{
    if (!entity || !m_effects)
        return;
    const auto trail = SkNew<CSkController_GhostTrail>();
    trail->SetTrailMode(0);
    trail->SetSampleLifetime(duration);
    trail->SetCurvePointCount(64);
    trail->SetAnchorNames("effect01", "effect02");
    trail->SetTrailTexture("texture\\fx\\weapon_trail\\blade_flash");
    trail->SetDistortionTexture("texture\\common\\caustic_2");
    trail->SetDistortion(1);
    trail->SetFadeOutStart(duration);
    trail->SetFadeOutLength(0.5f);
    trail->SetStartTime(0.0f);
    trail->SetDuration(duration + 0.5f);
    trail->SetLoopTime(-1.0f);
    trail->SetLifetime(duration + 2.0f);
    // The trail hangs in the nearest container at or above the event's entity.
    CSkEntity* anchor = entity;
    while (anchor && !SkIsKindOf<ISkEntity_Container_Mutable>(anchor))
        anchor = anchor->GetParent();
    if (!anchor || !trail->SetTarget(anchor))
        return;
    m_effects->AddChild(*trail);
}

void CSkGlobalEventManager::ShakeCamera(IBaseSprite* sprite)
{
    if (!m_camera)
        return;
    auto* camera = SkCast<CSkCamera>(m_camera->GetTarget());
    if (!camera)
        return;
    const float distance = (camera->GetPosition() - sprite->GetPosition()).Magnitude();
    const float strength = std::max(1.0f - distance / kShakeReach, 0.0f);
    camera->StartShake(strength * 25.0f, 300.0f, 10.0f);
}

void CSkGlobalEventManager::OnSampleFinished(SkSampleDescriptor* sample)
{
    // A finished sample's voice plays other sounds next: no handle may outlive it.
    if (!sample)
        return;
    if (sample == m_music)
        m_music = nullptr;
    if (sample == m_ambience)
        m_ambience = nullptr;
    if (sample == m_supplement)
        m_supplement = nullptr;
    std::erase_if(m_keyed, [sample](const auto& entry) { return entry.second == sample; });
    for (auto& [sprite, samples] : m_spriteSounds)
        std::erase(samples, sample);
    for (auto& [guid, playing] : m_playingTriggers) {
        if (playing == sample)
            playing = nullptr;
    }
}

void CSkGlobalEventManager::UpdateDelayedSounds(float seconds)
{
    CSkSymphony* symphony = SkFusion_GetSymphony();
    for (auto entry = m_delayed.begin(); entry != m_delayed.end();) {
        if (entry->delay >= 0.0f) {
            entry->delay -= seconds;
            ++entry;
            continue;
        }
        if (symphony) {
            if (entry->positioned)
                symphony->PlaySample3D(entry->name, kChannel_Effects, m_settings.effectsVolume, entry->loop,
                                       entry->position, false);
            else
                symphony->PlaySound(entry->name, entry->loop, m_settings.effectsVolume, kChannel_Effects);
        }
        entry = m_delayed.erase(entry);
    }
}
