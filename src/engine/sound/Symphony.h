#pragma once

#include "engine/core/Object.h"
#include "engine/core/TernaryStringTree.h"
#include "engine/math/Vector3.h"
#include "platform/audio/Mixer.h"

#include <array>

/// One of the player's voices, and the handle of what it plays. Once that has finished the voice plays other sounds, so
/// whoever keeps a handle listens for the sample-finished event.
class SkSampleDescriptor {
public:
    /// A follow-up that fades and stops with this one.
    SkSampleDescriptor* chained = nullptr;

private:
    friend class CSkSymphony;

    platform::audio::FileImage m_image; ///< Null while the voice is free.
    std::int32_t m_tag = 0;
    float m_volume = 0.0f;
    /// The voice's own level: a flat sound's volume, and for either kind what a tag's volume sets. It scales a placed
    /// sound's levels on top of the volume it was played with.
    float m_voiceVolume = 1.0f;
    bool m_stopping = false;
    bool m_is3D = false;
    bool m_followsListener = false;
    CSkVector3 m_position;
};

struct SkSampleEventArgs : SkEventArgs {
    SkSampleDescriptor* sample = nullptr;
};

/// Plays the game's sounds, flat or placed around a listener, and caches their files. Without a sound card nothing
/// plays and every operation answers false or null. Main thread only.
class CSkSymphony : public ISkObject {
public:
    SK_CLASS(CSkSymphony, ISkObject);
    SK_CLASS_GUID(0x6136F6FF, 0x768844E4, 0x9B1E91BE, 0x694C20AD);

    static constexpr std::size_t kDescriptorCount = 64;

    bool Startup(platform::audio::Mixer::Output output = platform::audio::Mixer::Output::SoundCard);
    bool Shutdown();
    /// Null without a sound card.
    platform::audio::Mixer* GetMixer() const { return m_mixer.get(); }

    // A sound fades in over a quarter of a second. The tag groups sounds for SetTagVolume.
    // Null when the file is missing or all voices are busy.

    SkSampleDescriptor* PlaySound(std::string_view name, bool loop, float volume, std::int32_t tag)
    {
        return PlaySample2D(name, tag, volume, loop);
    }
    SkSampleDescriptor* PlaySample2D(std::string_view name, std::int32_t tag, float volume, bool loop);
    /// Also null when it is well out of earshot. A listener-relative sound moves along with the listener.
    SkSampleDescriptor* PlaySample3D(std::string_view name, std::int32_t tag, float volume, bool loop,
                                     const CSkVector3& position, bool listenerRelative);

    // False for a handle that is not this player's.

    bool FadeOutSound(SkSampleDescriptor* sample, std::uint32_t milliseconds);
    bool StopSample(SkSampleDescriptor* sample);
    /// Heard from the next Update on.
    bool SetSamplePosition(SkSampleDescriptor* sample, const CSkVector3& position);

    bool SetMasterVolume(float volume);
    /// For the sounds that are playing now.
    bool SetTagVolume(std::int32_t tag, float volume);

    const CSkVector3& GetListenerPosition() const { return m_listenerPosition; }
    bool SetListenerPosition(const CSkVector3& position);
    bool SetListenerOrientation(const CSkVector3& face, const CSkVector3& up);
    /// Beyond this a sound is silent.
    float GetMaxDistance() const { return kMaxDistance; }

    /// Once a frame: frees the voices that have finished, places the others, and drops files unused for five minutes.
    bool Update(float seconds);
    /// Drops every file that is not playing.
    bool FlushCache();
    bool IsCached(std::string_view name) const { return m_cache.Contains(name); }

    CSkEvent<SkSampleEventArgs>& GetSampleFinishedEvent() { return m_sampleFinishedEvent; }

private:
    static constexpr float kMaxDistance = 480.0f;

    struct CachedFile {
        platform::audio::FileImage image;
        float idleSeconds = 0.0f;
    };

    SkSampleDescriptor* Play(std::string_view name, SkSampleDescriptor sample, bool loop);
    platform::audio::FileImage FindFile(std::string_view name);
    void EvictIdleFiles(float idleSeconds);
    platform::audio::Stereo LevelsOf(const SkSampleDescriptor& sample) const;
    bool IsPlaying(const SkSampleDescriptor& sample) const;
    bool Owns(const SkSampleDescriptor* sample) const;
    std::size_t VoiceOf(const SkSampleDescriptor& sample) const { return &sample - m_descriptors.data(); }

    template <class Visit>
    bool ForEachInChain(SkSampleDescriptor* first, Visit visit);

    CSkEvent<SkSampleEventArgs> m_sampleFinishedEvent;
    std::unique_ptr<platform::audio::Mixer> m_mixer;
    std::array<SkSampleDescriptor, kDescriptorCount> m_descriptors;
    CSkVector3 m_listenerPosition;
    CSkVector3 m_listenerRight;
    CSkTernaryStringTree<CachedFile> m_cache;
};
