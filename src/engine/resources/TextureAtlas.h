#pragma once

#include "engine/core/LRUQueue.h"
#include "engine/core/Object.h"
#include "engine/device/DeviceTypes.h"

#include <memory>
#include <vector>

class ISkTexture;
class SkAtlasBlock;

/// Packs small pictures into large textures, so that they can be drawn without changing the texture. A texture is
/// copied into its place; a texture view is pointed at it. Main thread only.
class CSkTextureAtlas_Base : public ISkObject {
public:
    SK_CLASS(CSkTextureAtlas_Base, ISkObject);
    SK_CLASS_GUID(0xc1c870d1, 0x81db48d4, 0x9961406b, 0x5d7f097c);

    static constexpr std::int32_t kNoEntry = -1;
    /// The width and height of an entry that does not exist.
    static constexpr std::uint32_t kUnknownSide = 4;

    virtual ISkTexture* GetPageTexture() const = 0;
    /// The texture to draw the entry from.
    virtual ISkTexture* GetEntryTexture(std::int32_t entry) const = 0;
    virtual std::uint32_t GetEntryWidth(std::int32_t entry) const = 0;
    virtual std::uint32_t GetEntryHeight(std::int32_t entry) const = 0;

    /// Whether its kind, format and size allow it, however full the atlas is.
    virtual bool CanHold(const ISkObject* object) const = 0;
    /// The new entry, which keeps a reference to the object; or kNoEntry.
    virtual std::int32_t Insert(ISkObject* object, bool evict) = 0;
    virtual bool Remove(std::int32_t entry) = 0;
    virtual void RemoveAll() = 0;

    /// Maps (u, v) of the entry's own picture into its texture, and moves it by (du, dv) times `texels` texels.
    virtual bool GetEntryUV(std::int32_t entry, float u, float v, float du, float dv, float texels, float& outU,
                            float& outV) const = 0;
};

/// One page, divided into equal blocks. A block in use is divided into cells of one size, and an entry takes a cell.
class CSkTextureAtlas_Paged final : public CSkTextureAtlas_Base {
public:
    SK_CLASS(CSkTextureAtlas_Paged, CSkTextureAtlas_Base);
    SK_CLASS_GUID(0x65ebe69d, 0xda674ba1, 0x8802ce07, 0x82e719e4);

    CSkTextureAtlas_Paged();

    /// Once only. Blocks that start inside the reserved rectangle, at the top left, are left alone.
    bool Initialize(ISkTexture* page, std::uint32_t blockWidth, std::uint32_t blockHeight,
                    std::uint32_t reservedWidth = 0, std::uint32_t reservedHeight = 0);

    ISkTexture* GetPageTexture() const override { return m_page.Get(); }
    ISkTexture* GetEntryTexture(std::int32_t) const override { return m_page.Get(); }
    std::uint32_t GetEntryWidth(std::int32_t entry) const override;
    std::uint32_t GetEntryHeight(std::int32_t entry) const override;
    /// A picture must have the page's format, and fit into a block without filling it.
    bool CanHold(const ISkObject* object) const override;
    /// A page never evicts.
    std::int32_t Insert(ISkObject* object, bool evict = false) override;
    /// A texture view loses its texture.
    bool Remove(std::int32_t entry) override;
    void RemoveAll() override;
    bool GetEntryUV(std::int32_t entry, float u, float v, float du, float dv, float texels, float& outU,
                    float& outV) const override;

private:
    struct SkAtlasPageEntry {
        SkRef<ISkObject> object; ///< Null while the entry is free.
        SkAtlasBlock* block = nullptr;
        std::int32_t cell = kNoEntry;
    };

    ~CSkTextureAtlas_Paged() override;

    /// A block with a free cell of this size, or null.
    SkAtlasBlock* FindBlock(std::uint32_t width, std::uint32_t height);
    void RetireIfEmpty(SkAtlasBlock& block);
    const SkAtlasPageEntry* FindEntry(std::int32_t entry) const;

    std::uint32_t m_blockWidth = 0;
    std::uint32_t m_blockHeight = 0;
    SkRef<ISkTexture> m_page;
    SkSurfaceFormat m_pageFormat = SkSurfaceFormat::Unknown;
    std::vector<std::unique_ptr<SkAtlasBlock>> m_blocks;
    std::vector<SkAtlasBlock*> m_activeBlocks; ///< In the order of their first use.
    std::vector<SkAtlasBlock*> m_freeBlocks;
    std::vector<SkAtlasPageEntry> m_entries;
    std::vector<std::int32_t> m_freeEntries;
};

/// Several pages behind one table of entries. When they are full it evicts what was placed longest ago, but nothing
/// that has been used in the present frame. An entry without a place stays, and a texture is then drawn from itself.
class CSkTextureAtlas_Aggregate final : public CSkTextureAtlas_Base {
public:
    SK_CLASS(CSkTextureAtlas_Aggregate, CSkTextureAtlas_Base);
    SK_CLASS_GUID(0x833db671, 0x66fb4488, 0x88323d81, 0x30826b1c);

    /// Beyond this many entries, a new one replaces the one that has been unused longest.
    static constexpr std::size_t kMaxEntries = 4096;

    CSkTextureAtlas_Aggregate();

    void AddPage(CSkTextureAtlas_Paged& page);
    void AdvanceFrame() { ++m_frame; }

    ISkTexture* GetPageTexture() const override { return nullptr; }
    ISkTexture* GetEntryTexture(std::int32_t entry) const override;
    std::uint32_t GetEntryWidth(std::int32_t entry) const override;
    std::uint32_t GetEntryHeight(std::int32_t entry) const override;
    /// Every texture, and a texture view that suits one of the pages.
    bool CanHold(const ISkObject* object) const override;
    /// An object that has an entry keeps it, and counts as used in this frame. When no place can be found the entry
    /// stays without one, or with `evict` is given up.
    std::int32_t Insert(ISkObject* object, bool evict) override;
    /// Entries cannot be removed one by one.
    bool Remove(std::int32_t) override { return false; }
    void RemoveAll() override;
    bool GetEntryUV(std::int32_t entry, float u, float v, float du, float dv, float texels, float& outU,
                    float& outV) const override;

private:
    struct Page;

    struct SkAtlasSlot {
        std::uint32_t lastUsedFrame = 0;
        SkRef<ISkObject> object; ///< Null while the slot is free.
        Page* page = nullptr;    ///< Null while the object has no place.
        std::int32_t pageEntry = kNoEntry;
    };

    ~CSkTextureAtlas_Aggregate() override;

    std::int32_t BindSlot(ISkObject& object);
    void FreeSlot(std::int32_t slot);
    bool Place(std::int32_t slot, Page& page);
    void Unplace(SkAtlasSlot& slot);
    /// False when the page is empty, or what it has held longest has been used in this frame.
    bool EvictOldest(Page& page);
    const SkAtlasSlot* FindSlot(std::int32_t slot) const;

    std::uint32_t m_frame = 0;
    std::vector<std::unique_ptr<Page>> m_pages;
    std::vector<SkAtlasSlot> m_slots;
    std::vector<std::int32_t> m_freeSlots;
    CSkLRUQueue<CSkGUID, std::int32_t> m_bound; ///< The slot of each object, by the time of its last use.
};
