#include "engine/sound/Audio.h"

#include "engine/sound/AudioLibrary.h"
#include "engine/sound/Symphony.h"

namespace {

SkRef<CSkSymphony> g_symphony;
SkRef<CSkFusion_AudioLibrary> g_library;

} // namespace

bool SkFusion_StartupAudio(platform::audio::Mixer::Output output)
{
    if (!g_symphony) {
        g_symphony = SkNew<CSkSymphony>();
        g_symphony->Startup(output);
    }
    if (!g_library)
        g_library = SkNew<CSkFusion_AudioLibrary>();
    return true;
}

bool SkFusion_ShutdownAudio()
{
    if (g_symphony)
        g_symphony->Shutdown();
    g_symphony = nullptr;
    g_library = nullptr;
    return true;
}

CSkSymphony* SkFusion_GetSymphony()
{
    return g_symphony.Get();
}

CSkFusion_AudioLibrary* SkFusion_GetAudioLibrary()
{
    return g_library.Get();
}
