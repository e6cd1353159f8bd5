#include "sample/sounds/Sounds.h"

#include "engine/math/MersenneTwister.h"
#include "platform/files/FileSystem.h"
#include "platform/files/TemporaryFile.h"

#include <cmath>
#include <numbers>

#include <sndfile.h>

namespace sample {
namespace {

constexpr float kTurn = 2 * std::numbers::pi_v<float>;

template <class Wave>
Sound Generate(float seconds, Wave wave)
{
    Sound sound(static_cast<std::size_t>(seconds * kSoundRate));
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = wave(static_cast<float>(i) / kSoundRate);
    return sound;
}

/// Noise without its highs: the smaller `brightness`, the duller.
auto Rumble(float brightness)
{
    return [brightness, random = CSkMersenneTwister(1), level = 0.0f]() mutable {
        return level += brightness * (2 * random.GenerateFloat() - 1 - level);
    };
}

} // namespace

Sound Tone(float hertz, float seconds, float amplitude)
{
    return Generate(seconds, [&](float t) { return amplitude * std::sin(kTurn * hertz * t); });
}

Sound Footstep()
{
    return Generate(0.2f, [noise = Rumble(0.15f)](float t) mutable {
        return (2 * noise() + 0.4f * std::sin(kTurn * 70 * t)) * std::exp(-25 * t);
    });
}

Sound Wind()
{
    constexpr float kSeconds = 8;
    return Generate(kSeconds, [noise = Rumble(0.03f)](float t) mutable {
        return noise() * (1 - 0.4f * std::cos(kTurn * t / kSeconds) - 0.2f * std::cos(3 * kTurn * t / kSeconds));
    });
}

Sound Melody()
{
    constexpr float kBeat = 0.5f;
    static constexpr int kSemitones[] = {0, 7, 12, 10, 7, 3, 5, 7, 0, 7, 15, 12, 10, 7, 3, 0};
    return Generate(kBeat * std::size(kSemitones) + 2, [](float t) {
        float sum = 0;
        for (float age = t; const int semitones : kSemitones) {
            const float phase = kTurn * 220 * std::exp2(static_cast<float>(semitones) / 12) * age;
            if (age >= 0)
                sum +=
                    0.25f * std::exp(-2.5f * age) * (std::sin(phase) + 0.4f * std::exp(-4 * age) * std::sin(2 * phase));
            age -= kBeat;
        }
        return sum;
    });
}

ByteBuffer SoundFile(const Sound& sound, SoundFormat format)
{
    constexpr int kCodes[] = {+SF_FORMAT_WAV | SF_FORMAT_PCM_16, +SF_FORMAT_OGG | SF_FORMAT_VORBIS,
                              +SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III};
    SF_INFO info{0, kSoundRate, 1, kCodes[static_cast<int>(format)], 0, 0};
    const platform::TemporaryFile temporary("sound");
    SNDFILE* const file = sf_open(temporary.Path().c_str(), SFM_WRITE, &info);
    if (!file)
        return {};
    sf_writef_float(file, sound.data(), std::ssize(sound));
    sf_close(file);
    return platform::ReadWholeFile(temporary.Path()).value_or(ByteBuffer());
}

} // namespace sample
