#pragma once

#include "engine/device/Texture.h"

#include <string>
#include <vector>

class CSkDataStore_Base;

struct SkTextureListEntry {
    static constexpr float kDefaultScale = 24.0f;

    std::optional<std::string> name;
    float scale = kDefaultScale; ///< How often the texture repeats across a chunk.
    std::uint32_t lastUse = 0;   ///< The list's frame counter.
    bool modified = true;        ///< Whether the store's record is out of date.
    SkRef<ISkTexture> texture;
};

/// The world's palette of ground textures, which splat maps index. A texture is loaded when a chunk first uses it, and
/// let go when none has asked for it for long. Main thread only.
class CSkTextureList final : public ISkObject {
public:
    SK_CLASS(CSkTextureList, ISkObject);
    SK_CLASS_GUID(0x2AE2F39B, 0x53D74887, 0x8A59457A, 0x5475DC5F);

    static constexpr std::size_t kWorldEntryCount = 2048;
    static constexpr std::uint32_t kFramesPerSweep = 30;
    static constexpr std::uint32_t kIdleFrameLimit = 500;

    // Each entry has a record of its own, so the list has nothing to stream.
    bool SerializeFrom(ISkStream&) override { return true; }
    bool SerializeTo(ISkStream&) const override { return true; }

    /// Fills those of the present entries that the store has a record for.
    void LoadFromStore(CSkDataStore_Base& store);

    void SetAsynchronous(bool asynchronous) { m_asynchronous = asynchronous; }
    void SetAutomaticRelease(bool automatic) { m_automaticRelease = automatic; }

    void AddEntry(SkTextureListEntry entry) { m_entries.push_back(std::move(entry)); }
    std::size_t GetCount() const { return m_entries.size(); }
    /// Null outside the list.
    const SkTextureListEntry* GetEntry(std::size_t index) const;
    /// The entry takes the texture's name. Null clears both. False outside the list.
    bool SetEntryTexture(std::size_t index, ISkTexture* texture);
    /// Lets go of the entry's texture. Null clears the name. False outside the list.
    bool SetEntryName(std::size_t index, const char* name);

    /// The entry's texture, loaded if need be, which counts as a use. Null without a name, and outside the list.
    ISkTexture* UseTexture(std::size_t index);
    /// The default scale outside the list.
    float GetScale(std::size_t index) const;

    /// Once a frame. With automatic release, lets go of the textures that have gone unused.
    void Age();

private:
    void ReadEntry(std::size_t index, ISkStream& record);
    void ReadLegacyEntry(std::size_t index, ISkStream& record);

    bool m_asynchronous = false;
    bool m_automaticRelease = false;
    std::uint32_t m_frame = 0;
    std::vector<SkTextureListEntry> m_entries;
};
