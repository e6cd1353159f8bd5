#pragma once

#include "engine/core/ByteReader.h"

namespace sample {

/// Mono samples from -1 to 1, at kSoundRate.
using Sound = std::vector<float>;
constexpr int kSoundRate = 22050;

Sound Tone(float hertz, float seconds, float amplitude);
/// A short dull thud.
Sound Footstep();
/// Gusts that loop without a seam.
Sound Wind();
/// A few bars of plucked notes.
Sound Melody();

enum class SoundFormat { Wav, Ogg, Mp3 };
/// Empty when the format cannot be written.
ByteBuffer SoundFile(const Sound& sound, SoundFormat format);

} // namespace sample
