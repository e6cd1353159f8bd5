#pragma once

#include "engine/core/Object.h"
#include "engine/core/TernaryStringTree.h"

struct lua_State;

/// The sound files that may be played for each key. Main thread only.
class CSkFusion_AudioRegistry : public ISkObject {
public:
    SK_CLASS(CSkFusion_AudioRegistry, ISkObject);
    SK_CLASS_GUID(0xD0AE6B60, 0x3A4840BC, 0xB7E63E07, 0x8A5BD167);

    /// A file that is added twice is chosen twice as often.
    bool AddEntry(std::string_view key, std::string_view fileName);
    /// Null for an unknown key. Valid until the next AddEntry.
    const char* GetRandomEntry(std::string_view key) const;

private:
    CSkTernaryStringTree<std::vector<std::string>> m_entries;
};

/// A registry for each category, such as "music" or a character's voice. Scripts fill it, and names must match exactly.
/// Main thread only.
class CSkFusion_AudioLibrary : public ISkObject {
public:
    SK_CLASS(CSkFusion_AudioLibrary, ISkObject);
    SK_CLASS_GUID(0x7EB54FEC, 0xE74947D1, 0x9796F019, 0xB6803AAE);

    bool AssociateAudio(std::string_view category, std::string_view key, std::string_view fileName);
    /// One of the files at random, or null. Valid until the next AssociateAudio.
    const char* GetAudio(std::string_view category, std::string_view key) const;

private:
    CSkTernaryStringTree<SkRef<CSkFusion_AudioRegistry>> m_registries;
};

/// Lets scripts write `SkFusion_GetAudioLibrary():AssociateAudio(category, key, file)`.
void SkFusion_BindAudioLibrary(lua_State* lua);

/// A state for the sound configuration, which comes from the resource folder: plain Lua and the audio bindings, with
/// no files, processes, modules or loaders. The caller closes it.
lua_State* SkFusion_NewAudioState();
/// Runs sound configuration text; its errors are of no consequence to the game, and leave the stack as it was.
bool SkFusion_RunAudioScript(lua_State* lua, std::string_view text, const char* chunkName);
