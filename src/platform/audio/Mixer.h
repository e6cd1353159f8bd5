#pragma once

#include "platform/audio/SoundFile.h"

namespace platform::audio {

constexpr int kOutputRate = 44100;

/// Plays a fixed number of voices on two speakers. Files are decoded as they play, on a thread of the mixer's own, and
/// a change of level is heard within a tenth of a second. Any thread; one mixer at a time.
class Mixer {
public:
    enum class Output {
        SoundCard,
        Loopback, ///< Nothing is heard, and time passes only in Render.
    };

    struct Playback {
        bool loop = false;
        bool mono = false; ///< Both channels are averaged first, for a sound that comes from one place.
        Stereo levels{1.0f, 1.0f};
        std::uint32_t fadeInMs = 0;
    };

    /// Null when there is no such output.
    static std::unique_ptr<Mixer> Open(Output output, std::size_t voiceCount);
    virtual ~Mixer() = default;

    /// Ends what the voice was playing. False, and the voice stays silent, when the bytes are not a sound.
    virtual bool Play(std::size_t voice, FileImage file, const Playback& playback) = 0;
    virtual void Stop(std::size_t voice) = 0;
    virtual bool IsPlaying(std::size_t voice) const = 0;

    virtual void SetLevels(std::size_t voice, Stereo levels) = 0;
    /// Moves a second volume, by which the levels are multiplied, from where it is to `target`.
    virtual void Ramp(std::size_t voice, float target, std::uint32_t milliseconds) = 0;
    /// The ramp's value in what has been played last.
    virtual float RampAt(std::size_t voice) const = 0;

    virtual void SetMasterVolume(float volume) = 0;

    /// The next frames of a loopback output, at kOutputRate.
    virtual void Render(std::span<Stereo> frames) = 0;
};

} // namespace platform::audio
