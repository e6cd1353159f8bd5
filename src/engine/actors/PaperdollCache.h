#pragma once

#include "engine/core/Object.h"
#include "engine/core/TernaryStringTree.h"

#include <optional>

class CSkModel;
class CSkPaperdoll;

/// A model in the memory cache, or a file that was missed, and how long ago it was asked for.
struct SkPaperdollCacheEntry {
    float age = 0.0f;
    SkRef<CSkModel> model;
};

/// Keeps the finished model of each appearance in a file named after it, and hands out copies, so that characters who
/// look alike are assembled once. Recently used models also stay in memory for half a minute. Main thread only.
class CSkPaperdollCache : public ISkObject {
public:
    SK_CLASS(CSkPaperdollCache, ISkObject);
    SK_CLASS_GUID(0xEE975CDD, 0xC6534D9B, 0xAC0A77DB, 0xF887C1A2);

    static constexpr std::size_t kMaxKeyLength = 2047;
    static constexpr float kSweepSeconds = 5.0f;
    static constexpr float kExpirySeconds = 30.0f;

    void SetCacheFolder(std::string_view folder) { m_folder = folder; }
    const std::string& GetCacheFolder() const { return m_folder; }

    /// The base text, then for each part "#", its component, "~" and its dyes. Nothing when it would be too long.
    static std::optional<std::string> BuildKey(std::string_view base, const CSkPaperdoll& paperdoll);
    /// The digest of the key, as the file is named within the folder.
    static std::string FileNameOf(std::string_view key);

    /// Writes the paperdoll's merged model to its file. False when there is nothing to write or it cannot be written.
    bool StorePaperdoll(std::string_view base, CSkPaperdoll& paperdoll);
    /// A copy of the cached model, or null; a miss is remembered too.
    SkRef<CSkModel> GetCachedPaperdoll(std::string_view base, const CSkPaperdoll& paperdoll);
    /// False when there is no such file. While it loads the model stays null; then it is a copy, or null when the file
    /// was unusable.
    bool GetCachedPaperdollAsync(std::string_view base, const CSkPaperdoll& paperdoll, SkRef<CSkModel>& model);
    /// Ages the memory cache and drops what has been unused for half a minute.
    void Update(float seconds);

    bool IsInMemory(std::string_view fileName) const { return m_memory.Contains(fileName); }

private:
    SkRef<CSkModel> ReadModel(ISkStream& stream, std::string_view key) const;
    std::string PathOf(std::string_view fileName) const;

    std::string m_folder;
    CSkTernaryStringTree<SkPaperdollCacheEntry> m_memory;
    float m_accumulated = 0.0f;
};
