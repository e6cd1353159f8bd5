#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace platform::audio {

/// The bytes of a WAV, Ogg or MP3 file, shared by all who play it.
using FileImage = std::shared_ptr<const std::vector<std::uint8_t>>;

/// One moment of sound, or a level for each speaker.
struct Stereo {
    float left = 0.0f;
    float right = 0.0f;
};

/// Decodes a sound file piece by piece. One thread at a time.
class SoundFile {
public:
    /// Null when the bytes are not a sound.
    static std::unique_ptr<SoundFile> Open(FileImage image);
    virtual ~SoundFile() = default;

    virtual int SampleRate() const = 0;
    /// The number of frames read; 0 at the end. Mono goes to both sides, and channels past the second are dropped.
    virtual std::size_t Read(std::span<Stereo> frames) = 0;
    virtual bool Rewind() = 0;
};

} // namespace platform::audio
