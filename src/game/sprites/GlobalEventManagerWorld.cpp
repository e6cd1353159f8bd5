// The world's side of the event manager: ambience, random ambience, music and the positioned ambience of trigger
// volumes, as the zone and the triggers at the player's place choose them.

#include "game/sprites/GlobalEventManager.h"

#include "engine/math/MersenneTwister.h"
#include "engine/math/OBB.h"
#include "engine/sound/Audio.h"
#include "engine/sound/AudioLibrary.h"
#include "engine/sound/Symphony.h"
#include "engine/world/objects/Trigger.h"
#include "engine/world/zones/ZoneSettings.h"
#include "game/sprites/SettingValues.h"
#include "platform/text/Ascii.h"

#include <unordered_set>

namespace {

constexpr std::uint32_t kShortFadeMs = 250;
constexpr std::uint32_t kAmbienceFadeMs = 2000;
constexpr float kTimerPeriod = 1.0f;

bool Flag(const ISkObject& object, std::string_view name)
{
    const auto value = ReadNumberProperty(object, name);
    return value && *value != 0.0f;
}

float DistanceTo(const CSkWorld_Trigger& trigger, const CSkVector3& point)
{
    return trigger.GetTriggerBox().Distance(point);
}

CSkVector3 NearestPoint(const CSkWorld_Trigger& trigger, const CSkVector3& point)
{
    return trigger.GetTriggerBox().ClosestPoint(point);
}

} // namespace

void CSkGlobalEventManager::SetZoneSettings(CSkWorld_ZoneSettings* settings)
{
    m_zoneSettings = settings;
}

void CSkGlobalEventManager::SetTimeOfDay(std::int32_t index)
{
    m_timeOfDay = ((index % 4) + 4) % 4;
}

void CSkGlobalEventManager::SetMusicTrigger(CSkWorld_Trigger* trigger)
{
    m_musicTrigger = trigger;
    if (trigger)
        m_alwaysPlay = Flag(*trigger, CSkWorld_Trigger::kAlwaysTriggerMusic) ? 1 : 0;
}

void CSkGlobalEventManager::SetAmbienceTrigger(CSkWorld_Trigger* trigger)
{
    m_ambienceTrigger = trigger;
}

void CSkGlobalEventManager::SetSupplementAmbienceTrigger(CSkWorld_Trigger* trigger)
{
    m_supplementTrigger = trigger;
}

void CSkGlobalEventManager::SetRandomAmbienceTrigger(CSkWorld_Trigger* trigger)
{
    m_randomTrigger = trigger;
}

void CSkGlobalEventManager::ReleaseTriggerList()
{
    for (CSkWorld_Trigger* trigger : m_triggers)
        trigger->Release();
    m_triggers.clear();
}

void CSkGlobalEventManager::AddRefTriggerList()
{
    // Null entries from the world are dropped rather than referenced.
    std::erase(m_triggers, nullptr);
    for (CSkWorld_Trigger* trigger : m_triggers)
        trigger->AddRef();
}

namespace {

/// Fades out what the slot plays and starts the new ambience unless the same one already plays.
void ReplaceAmbience(CSkFusion_AudioLibrary* library, float volume, const std::string& name,
                     SkSampleDescriptor*& sample, std::string& playing)
{
    if (sample && platform::EqualsIgnoreCase(name, playing))
        return;
    CSkSymphony* symphony = SkFusion_GetSymphony();
    if (sample && symphony)
        symphony->FadeOutSound(sample, kAmbienceFadeMs);
    const char* found = library ? library->GetAudio("ambience", name) : nullptr;
    const std::string path = found ? found : name;
    sample = symphony && !path.empty() ? symphony->PlaySound(path, true, volume, kChannel_Ambience) : nullptr;
    playing = name;
}

} // namespace

void CSkGlobalEventManager::UpdateAmbience()
{
    std::string name;
    if (m_ambienceTrigger)
        name = ReadTextProperty(*m_ambienceTrigger, CSkWorld_Trigger::kAmbience[m_timeOfDay]);
    else if (m_zoneSettings)
        name = std::string(m_zoneSettings->GetAmbienceName());
    ReplaceAmbience(m_audioLibrary.Get(), m_settings.ambienceVolume, name, m_ambience, m_ambienceName);
}

void CSkGlobalEventManager::UpdateSupplementAmbience()
{
    std::string name;
    if (m_supplementTrigger)
        name = ReadTextProperty(*m_supplementTrigger, CSkWorld_Trigger::kSupplementAmbience[m_timeOfDay]);
    else if (m_zoneSettings)
        name = ReadTextProperty(*m_zoneSettings, CSkWorld_ZoneSettings::kLoopingAmbience);
    ReplaceAmbience(m_audioLibrary.Get(), m_settings.ambienceVolume, name, m_supplement, m_supplementName);
}

void CSkGlobalEventManager::UpdateRandomAmbience(float seconds)
{
    m_randomTimer -= seconds;
    if (!(m_randomTimer < 0.0f))
        return;
    float rate = 0.0f;
    std::string name;
    if (m_randomTrigger) {
        rate = ReadNumberProperty(*m_randomTrigger, CSkWorld_Trigger::kRandomAmbienceRate).value_or(0.0f);
        name = ReadTextProperty(*m_randomTrigger, CSkWorld_Trigger::kRandomAmbience[m_timeOfDay]);
    } else if (m_zoneSettings) {
        rate = ReadNumberProperty(*m_zoneSettings, CSkWorld_ZoneSettings::kRandomAmbienceRate).value_or(0.0f);
        name = ReadTextProperty(*m_zoneSettings, CSkWorld_ZoneSettings::kRandomAmbience);
    }
    const float draw = SkRandom_GetGlobalGenerator().GenerateFloat();
    const char* found = m_audioLibrary ? m_audioLibrary->GetAudio("random ambience", name) : nullptr;
    if (draw < rate && found) {
        if (CSkSymphony* symphony = SkFusion_GetSymphony())
            symphony->PlaySound(found, false, m_settings.ambienceVolume, kChannel_Ambience);
    }
    m_randomTimer = kTimerPeriod;
}

void CSkGlobalEventManager::UpdateMusic(float seconds)
{
    m_musicTimer -= seconds;
    if (!(m_musicTimer < 0.0f) || !m_ambientMusic)
        return;
    std::string name;
    float rate = 0.0f;
    if (m_musicTrigger) {
        static constexpr std::string_view kMusic[4] = {CSkWorld_Trigger::kDawnMusic, CSkWorld_Trigger::kDayMusic,
                                                       CSkWorld_Trigger::kDuskMusic, CSkWorld_Trigger::kNightMusic};
        name = ReadTextProperty(*m_musicTrigger, kMusic[m_timeOfDay]);
        rate = ReadNumberProperty(*m_musicTrigger, CSkWorld_Trigger::kMusicRate)
                   .value_or(CSkWorld_Trigger::kDefaultMusicRate);
    } else if (m_zoneSettings) {
        name = std::string(m_zoneSettings->GetMusicName());
        rate = m_zoneSettings->GetMusicRate();
    }
    PlayMusic(name.c_str(), rate, false);
    m_musicTimer = kTimerPeriod;
}

void CSkGlobalEventManager::UpdateTriggerSounds()
{
    CSkSymphony* symphony = SkFusion_GetSymphony();
    const CSkVector3 listener = symphony ? symphony->GetListenerPosition() : CSkVector3{};
    const float hearing = symphony ? symphony->GetMaxDistance() : 0.0f;

    // All volumes of one grouped sound play as one, at the nearest of them.
    std::vector<CSkWorld_Trigger*> list;
    list.reserve(m_triggers.size());
    for (CSkWorld_Trigger* trigger : m_triggers) {
        if (!Flag(*trigger, CSkWorld_Trigger::kPositionalAmbienceGrouped)) {
            list.push_back(trigger);
            continue;
        }
        const std::string name = ReadTextProperty(*trigger, CSkWorld_Trigger::kPositionalAmbience);
        const float distance = DistanceTo(*trigger, listener);
        const auto found = m_groupedTriggers.find(name);
        if (found == m_groupedTriggers.end()) {
            const auto group = SkNew<CSkWorld_Trigger>();
            group->SetTriggerBox(trigger->GetTriggerBox());
            group->SetTriggerType(trigger->GetTriggerType());
            group->SetZoneID(trigger->GetZoneID());
            group->SetTriggerValue(trigger->GetTriggerValue());
            const auto entry = m_groupedTriggers.emplace(name, group).first;
            // The text is the map's own key, which lives as long as the group does.
            group->SetProperty(CSkWorld_Trigger::kPositionalAmbience, entry->first.c_str());
            group->SetProperty(CSkWorld_Trigger::kPositionalAmbienceGrouped, std::int32_t{1});
        } else if (DistanceTo(*found->second, listener) > distance) {
            found->second->SetTriggerBox(trigger->GetTriggerBox());
        }
        trigger->Release();
    }
    for (const auto& [name, group] : m_groupedTriggers) {
        group->AddRef();
        list.push_back(group.Get());
    }
    m_triggers = std::move(list);

    m_presentTriggers.clear();
    for (CSkWorld_Trigger* trigger : m_triggers)
        m_presentTriggers[trigger->GetGUID()] = trigger;

    for (CSkWorld_Trigger* trigger : m_triggers) {
        const auto playing = m_playingTriggers.find(trigger->GetGUID());
        if (playing == m_playingTriggers.end()) {
            if (!(DistanceTo(*trigger, listener) <= hearing))
                continue;
            const std::string name = ReadTextProperty(*trigger, CSkWorld_Trigger::kPositionalAmbience);
            const char* found = m_audioLibrary ? m_audioLibrary->GetAudio("ambience", name) : nullptr;
            const std::string path = found ? found : name;
            SkSampleDescriptor* sample = symphony && !path.empty()
                                             ? symphony->PlaySample3D(path, kChannel_Effects, m_settings.effectsVolume,
                                                                      true, NearestPoint(*trigger, listener), false)
                                             : nullptr;
            m_playingTriggers[trigger->GetGUID()] = sample;
            m_playingTriggerNames[trigger->GetGUID()] = name;
        } else if (playing->second && symphony) {
            symphony->SetSamplePosition(playing->second, NearestPoint(*trigger, listener));
        }
    }

    std::vector<CSkGUID> removed;
    for (const auto& [guid, sample] : m_playingTriggers) {
        const auto present = m_presentTriggers.find(guid);
        if (present != m_presentTriggers.end() && DistanceTo(*present->second, listener) <= hearing)
            continue;
        if (sample && symphony)
            symphony->FadeOutSound(sample, kShortFadeMs);
        removed.push_back(guid);
        const std::string name = present != m_presentTriggers.end()
                                     ? ReadTextProperty(*present->second, CSkWorld_Trigger::kPositionalAmbience)
                                     : std::string();
        const auto group = m_groupedTriggers.find(name);
        if (group != m_groupedTriggers.end() && group->second->GetGUID() == guid) {
            std::erase(m_triggers, group->second.Get());
            group->second->Release();
            m_presentTriggers.erase(guid);
            m_groupedTriggers.erase(group);
        }
    }
    for (const CSkGUID& guid : removed) {
        m_playingTriggers.erase(guid);
        m_playingTriggerNames.erase(guid);
    }
}
