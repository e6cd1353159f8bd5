#pragma once

#include "platform/audio/Mixer.h"

class CSkFusion_AudioLibrary;
class CSkSymphony;

/// Makes the sound player and the audio library. A machine without a sound card is not an error.
bool SkFusion_StartupAudio(platform::audio::Mixer::Output output = platform::audio::Mixer::Output::SoundCard);
bool SkFusion_ShutdownAudio();

// Null outside start-up and shutdown.
CSkSymphony* SkFusion_GetSymphony();
CSkFusion_AudioLibrary* SkFusion_GetAudioLibrary();
