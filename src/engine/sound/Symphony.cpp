#include "engine/sound/Symphony.h"

#include "engine/files/FileObj.h"
#include "engine/resources/ResourceManager.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <numbers>

using platform::audio::FileImage;
using platform::audio::Mixer;
using platform::audio::Stereo;

namespace {

constexpr std::uint32_t kDefaultFadeMs = 250;
constexpr float kFadedOut = 0.01f;
constexpr float kCacheSeconds = 300.0f;

constexpr float kMinDistance = 1.0f;
constexpr float kFalloff = 0.1f;
/// A sound this near has no direction.
constexpr float kAtListener = 0.01f;
/// Sounds start a little out of earshot too, since the listener may be coming nearer.
constexpr float kStartMargin = 1.1f;

} // namespace

bool CSkSymphony::Startup(Mixer::Output output)
{
    if (!m_mixer)
        m_mixer = Mixer::Open(output, kDescriptorCount);
    return m_mixer != nullptr;
}

bool CSkSymphony::Shutdown()
{
    m_mixer = nullptr;
    m_descriptors = {};
    m_cache.Clear();
    return true;
}

SkSampleDescriptor* CSkSymphony::PlaySample2D(std::string_view name, std::int32_t tag, float volume, bool loop)
{
    SkSampleDescriptor sample;
    sample.m_tag = tag;
    sample.m_volume = volume;
    sample.m_voiceVolume = volume;
    return Play(name, sample, loop);
}

SkSampleDescriptor* CSkSymphony::PlaySample3D(std::string_view name, std::int32_t tag, float volume, bool loop,
                                              const CSkVector3& position, bool listenerRelative)
{
    if (!((position - m_listenerPosition).Magnitude() < kStartMargin * kMaxDistance))
        return nullptr;

    SkSampleDescriptor sample;
    sample.m_tag = tag;
    sample.m_volume = volume;
    sample.m_is3D = true;
    sample.m_followsListener = listenerRelative;
    sample.m_position = position;
    return Play(name, sample, loop);
}

SkSampleDescriptor* CSkSymphony::Play(std::string_view name, SkSampleDescriptor sample, bool loop)
{
    if (!m_mixer || !(sample.m_image = FindFile(name)))
        return nullptr;

    const auto free = std::ranges::find(m_descriptors, nullptr, &SkSampleDescriptor::m_image);
    if (free == m_descriptors.end()) {
        platform::DebugOutput("SYMPHONY: No Sample Descriptors Available!\n");
        platform::DebugPrint("Cannot allocate sample descriptor while attempting to play %s.\n",
                             std::string(name).c_str());
        return nullptr;
    }

    // A file that cannot be played is a sound that has finished at once.
    *free = sample;
    if (!m_mixer->Play(VoiceOf(*free), sample.m_image, {loop, sample.m_is3D, LevelsOf(sample), kDefaultFadeMs}))
        platform::DebugPrint("SYMPHONY: %s is not a sound file", std::string(name).c_str());
    return &*free;
}

FileImage CSkSymphony::FindFile(std::string_view name)
{
    if (CachedFile* const cached = m_cache.Find(name)) {
        cached->idleSeconds = 0.0f;
        return cached->image;
    }

    ISkEngine_ResourceManager* const resources = ISkEngine_ResourceManager::GetInstance();
    const auto file = resources && !name.empty() ? resources->LoadStream(name) : nullptr;
    if (!file)
        return nullptr;
    std::vector<std::uint8_t> bytes(file->GetStreamSize());
    bytes.resize(file->Read(bytes.data(), bytes.size()));

    FileImage image = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    m_cache.Add(name, {image});
    return image;
}

template <class Visit>
bool CSkSymphony::ForEachInChain(SkSampleDescriptor* first, Visit visit)
{
    // Counted, since a chain may lead back into itself.
    SkSampleDescriptor* sample = first;
    for (std::size_t i = 0; i < kDescriptorCount && Owns(sample); ++i, sample = sample->chained)
        visit(*sample);
    return Owns(first);
}

bool CSkSymphony::FadeOutSound(SkSampleDescriptor* first, std::uint32_t milliseconds)
{
    return m_mixer && ForEachInChain(first, [&](SkSampleDescriptor& sample) {
               m_mixer->Ramp(VoiceOf(sample), 0.0f, &sample == first ? milliseconds : kDefaultFadeMs);
               sample.m_stopping = true;
           });
}

bool CSkSymphony::StopSample(SkSampleDescriptor* first)
{
    return !m_mixer || ForEachInChain(first, [&](SkSampleDescriptor& sample) { m_mixer->Stop(VoiceOf(sample)); });
}

bool CSkSymphony::SetSamplePosition(SkSampleDescriptor* sample, const CSkVector3& position)
{
    if (!m_mixer || !Owns(sample))
        return false;
    sample->m_position = position;
    return true;
}

bool CSkSymphony::SetMasterVolume(float volume)
{
    if (m_mixer)
        m_mixer->SetMasterVolume(volume);
    return m_mixer != nullptr;
}

bool CSkSymphony::SetTagVolume(std::int32_t tag, float volume)
{
    for (SkSampleDescriptor& sample : m_descriptors) {
        if (sample.m_tag == tag && IsPlaying(sample)) {
            sample.m_voiceVolume = volume;
            m_mixer->SetLevels(VoiceOf(sample), LevelsOf(sample));
        }
    }
    return m_mixer != nullptr;
}

bool CSkSymphony::SetListenerPosition(const CSkVector3& position)
{
    if (!m_mixer)
        return false;
    for (SkSampleDescriptor& sample : m_descriptors) {
        if (sample.m_followsListener)
            sample.m_position += position - m_listenerPosition;
    }
    m_listenerPosition = position;
    return true;
}

bool CSkSymphony::SetListenerOrientation(const CSkVector3& face, const CSkVector3& up)
{
    m_listenerRight = SkMath_CrossProduct(up, face).NormalizedOr({});
    return true;
}

bool CSkSymphony::Update(float seconds)
{
    if (!m_mixer)
        return false;

    for (SkSampleDescriptor& sample : m_descriptors) {
        if (!sample.m_image)
            continue;
        if (sample.m_stopping && m_mixer->RampAt(VoiceOf(sample)) <= kFadedOut)
            m_mixer->Stop(VoiceOf(sample));

        if (IsPlaying(sample)) {
            m_mixer->SetLevels(VoiceOf(sample), LevelsOf(sample));
            continue;
        }
        m_sampleFinishedEvent.Trigger({{}, &sample});
        sample = {};
        // Or the next sound on this voice would be stopped along with a stranger.
        for (SkSampleDescriptor& other : m_descriptors)
            other.chained = other.chained == &sample ? nullptr : other.chained;
    }

    bool anyIdle = false;
    m_cache.ForAllElements(
        [&](const std::string&, CachedFile& file) { anyIdle |= (file.idleSeconds += seconds) > kCacheSeconds; });
    if (anyIdle)
        EvictIdleFiles(kCacheSeconds);
    return true;
}

bool CSkSymphony::FlushCache()
{
    EvictIdleFiles(-1.0f);
    return m_mixer != nullptr;
}

void CSkSymphony::EvictIdleFiles(float idleSeconds)
{
    std::vector<std::string> evicted;
    m_cache.ForAllElements([&](const std::string& name, const CachedFile& file) {
        const auto playsIt = [&](const SkSampleDescriptor& sample) {
            return sample.m_image == file.image && IsPlaying(sample);
        };
        if (file.idleSeconds > idleSeconds && std::ranges::none_of(m_descriptors, playsIt))
            evicted.push_back(name);
    });
    for (const std::string& name : evicted)
        m_cache.Remove(name);
}

Stereo CSkSymphony::LevelsOf(const SkSampleDescriptor& sample) const
{
    const CSkVector3 offset = sample.m_position - m_listenerPosition;
    const float distance = offset.Magnitude();
    if (!sample.m_is3D)
        return {sample.m_voiceVolume, sample.m_voiceVolume};
    const float volume = sample.m_volume * sample.m_voiceVolume;
    if (distance <= kAtListener)
        return {volume, volume};
    if (distance > kMaxDistance)
        return {};

    // The inverse-distance law, shared between the speakers at constant power.
    const float level = volume * kMinDistance / (kMinDistance + kFalloff * std::max(distance - kMinDistance, 0.0f));
    const float pan = (offset.Dot(m_listenerRight) / distance + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    return {level * std::cos(pan), level * std::sin(pan)};
}

bool CSkSymphony::IsPlaying(const SkSampleDescriptor& sample) const
{
    return sample.m_image && m_mixer->IsPlaying(VoiceOf(sample));
}

bool CSkSymphony::Owns(const SkSampleDescriptor* sample) const
{
    return std::ranges::any_of(m_descriptors, [&](const SkSampleDescriptor& own) { return &own == sample; });
}
