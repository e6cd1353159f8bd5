#include "engine/resources/TextureAtlas.h"

#include "engine/device/Texture.h"
#include "engine/device/TextureView.h"
#include "engine/resources/TexelChain.h"

#include <algorithm>
#include <deque>
#include <optional>

namespace {

constexpr std::int32_t kNoCell = CSkTextureAtlas_Base::kNoEntry;
constexpr std::size_t kBoundBuckets = 16384;

/// Nothing unless the object is a texture or a texture view.
std::optional<SkLevelShape> PictureShapeOf(const ISkObject* object)
{
    if (const auto* view = SkCast<ISkTextureView>(object))
        return SkLevelShape{view->GetWidth(), view->GetHeight(), 1, view->GetSurfaceFormat()};
    if (const auto* texture = SkCast<ISkTexture>(object))
        return SkLevelShape{texture->GetLevelWidth(0), texture->GetLevelHeight(0), 1, texture->GetSurfaceFormat()};
    return std::nullopt;
}

/// The index that was freed last, or else that of a new element.
template <class Element>
std::int32_t TakeIndex(std::vector<Element>& elements, std::vector<std::int32_t>& freeIndices)
{
    if (freeIndices.empty()) {
        elements.emplace_back();
        return static_cast<std::int32_t>(elements.size() - 1);
    }
    const std::int32_t index = freeIndices.back();
    freeIndices.pop_back();
    return index;
}

/// Null for an index out of range and for an element that holds no object.
template <class Element>
const Element* FindOccupied(const std::vector<Element>& elements, std::int32_t index)
{
    return index >= 0 && index < std::ssize(elements) && elements[index].object ? &elements[index] : nullptr;
}

} // namespace

/// A rectangle of a page which, while it is in use, is a grid of equal cells, numbered row by row.
class SkAtlasBlock {
public:
    SkAtlasBlock(ISkTexture& page, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height)
        : m_page(page), m_x(x), m_y(y), m_width(width), m_height(height)
    {}

    std::uint32_t GetCellWidth() const { return m_cellWidth; }
    std::uint32_t GetCellHeight() const { return m_cellHeight; }
    bool IsEmpty() const { return m_freeCells.size() == m_cellCount; }

    bool HasFreeCell(std::uint32_t width, std::uint32_t height) const
    {
        return width == m_cellWidth && height == m_cellHeight && !m_freeCells.empty();
    }

    /// For an empty block, and a size that fits into it.
    void SetCellSize(std::uint32_t width, std::uint32_t height)
    {
        m_cellWidth = width;
        m_cellHeight = height;
        m_cellCount = (m_width / width) * (m_height / height);
        m_freeCells.clear();
        for (std::uint32_t cell = m_cellCount; cell-- > 0;)
            m_freeCells.push_back(static_cast<std::int32_t>(cell));
    }

    /// For a block with a free cell of the object's size. Answers the cell, or kNoCell.
    std::int32_t PlaceObject(ISkObject& object)
    {
        const std::int32_t cell = m_freeCells.back();
        if (auto* view = SkCast<ISkTextureView>(&object)) {
            view->SetTexture(&m_page);
            view->SetOrigin(CellX(cell), CellY(cell));
        } else if (auto* texture = SkCast<ISkTexture>(&object); !texture || !CopyIntoCell(*texture, cell)) {
            return kNoCell;
        }
        m_freeCells.pop_back();
        return cell;
    }

    void ReleaseCell(std::int32_t cell) { m_freeCells.push_back(cell); }

    void GetUV(std::int32_t cell, float u, float v, float du, float dv, float texels, float& outU, float& outV) const
    {
        const auto map = [texels](float own, float inset, std::uint32_t side, std::uint32_t origin,
                                  std::uint32_t page) {
            const auto pageSide = static_cast<float>(page);
            return static_cast<float>(side) / pageSide * own + static_cast<float>(origin) / pageSide +
                   inset * texels / pageSide;
        };
        outU = map(u, du, m_cellWidth, CellX(cell), m_page.GetLevelWidth(0));
        outV = map(v, dv, m_cellHeight, CellY(cell), m_page.GetLevelHeight(0));
    }

private:
    std::uint32_t Columns() const { return m_width / m_cellWidth; }
    std::uint32_t CellX(std::int32_t cell) const { return m_x + m_cellWidth * (std::uint32_t(cell) % Columns()); }
    std::uint32_t CellY(std::int32_t cell) const { return m_y + m_cellHeight * (std::uint32_t(cell) / Columns()); }

    bool CopyIntoCell(ISkTexture& texture, std::int32_t cell)
    {
        // The copy is made once, and a texture that is still loading would stay blank in it.
        if (texture.IsInvalidated())
            return false;
        const SkSurfaceFormat format = m_page.GetSurfaceFormat();
        const std::uint32_t levelCount = std::min(texture.GetLevelCount(), m_page.GetLevelCount());
        for (std::uint32_t level = 0; level < levelCount; ++level) {
            const SkScopedTexels from(texture, level);
            const SkScopedTexels page(m_page, level);
            if (!from || !page)
                return false;
            const SkLevelShape before{CellX(cell) >> level, CellY(cell) >> level, 1, format};
            std::uint8_t* corner = page.bits + std::size_t{page.rowPitch} * before.GetRowCount() + before.GetRowBytes();
            SkLevel_Copy({m_cellWidth >> level, m_cellHeight >> level, 1, format}, from, {corner, page.rowPitch});
        }
        return true;
    }

    ISkTexture& m_page;
    std::uint32_t m_x;
    std::uint32_t m_y;
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::uint32_t m_cellWidth = 0;
    std::uint32_t m_cellHeight = 0;
    std::uint32_t m_cellCount = 0;
    std::vector<std::int32_t> m_freeCells; ///< Taken from the back.
};

CSkTextureAtlas_Paged::CSkTextureAtlas_Paged() = default;

CSkTextureAtlas_Paged::~CSkTextureAtlas_Paged() = default;

bool CSkTextureAtlas_Paged::Initialize(ISkTexture* page, std::uint32_t blockWidth, std::uint32_t blockHeight,
                                       std::uint32_t reservedWidth, std::uint32_t reservedHeight)
{
    if (m_page || !page || blockWidth == 0 || blockHeight == 0)
        return false;
    m_page = page;
    m_pageFormat = page->GetSurfaceFormat();
    m_blockWidth = blockWidth;
    m_blockHeight = blockHeight;

    for (std::uint32_t y = 0; y + blockHeight <= page->GetLevelHeight(0); y += blockHeight) {
        for (std::uint32_t x = 0; x + blockWidth <= page->GetLevelWidth(0); x += blockWidth) {
            if (x < reservedWidth && y < reservedHeight)
                continue;
            m_blocks.push_back(std::make_unique<SkAtlasBlock>(*page, x, y, blockWidth, blockHeight));
            m_freeBlocks.push_back(m_blocks.back().get());
        }
    }
    return true;
}

const CSkTextureAtlas_Paged::SkAtlasPageEntry* CSkTextureAtlas_Paged::FindEntry(std::int32_t entry) const
{
    return FindOccupied(m_entries, entry);
}

std::uint32_t CSkTextureAtlas_Paged::GetEntryWidth(std::int32_t entry) const
{
    const SkAtlasPageEntry* found = FindEntry(entry);
    return found ? found->block->GetCellWidth() : kUnknownSide;
}

std::uint32_t CSkTextureAtlas_Paged::GetEntryHeight(std::int32_t entry) const
{
    const SkAtlasPageEntry* found = FindEntry(entry);
    return found ? found->block->GetCellHeight() : kUnknownSide;
}

bool CSkTextureAtlas_Paged::CanHold(const ISkObject* object) const
{
    const auto shape = PictureShapeOf(object);
    if (!shape)
        return true;
    const bool fillsBlock = shape->width == m_blockWidth && shape->height == m_blockHeight;
    return shape->format == m_pageFormat && shape->width <= m_blockWidth && shape->height <= m_blockHeight &&
           !fillsBlock;
}

SkAtlasBlock* CSkTextureAtlas_Paged::FindBlock(std::uint32_t width, std::uint32_t height)
{
    if (width == 0 || height == 0 || width > m_blockWidth || height > m_blockHeight)
        return nullptr;
    for (SkAtlasBlock* block : m_activeBlocks) {
        if (block->HasFreeCell(width, height))
            return block;
    }
    if (m_freeBlocks.empty())
        return nullptr;
    SkAtlasBlock* block = m_activeBlocks.emplace_back(m_freeBlocks.back());
    m_freeBlocks.pop_back();
    block->SetCellSize(width, height);
    return block;
}

void CSkTextureAtlas_Paged::RetireIfEmpty(SkAtlasBlock& block)
{
    if (block.IsEmpty()) {
        std::erase(m_activeBlocks, &block);
        m_freeBlocks.push_back(&block);
    }
}

std::int32_t CSkTextureAtlas_Paged::Insert(ISkObject* object, bool)
{
    const auto shape = PictureShapeOf(object);
    SkAtlasBlock* block = shape && shape->format == m_pageFormat ? FindBlock(shape->width, shape->height) : nullptr;
    if (!block)
        return kNoEntry;
    const std::int32_t cell = block->PlaceObject(*object);
    if (cell == kNoCell) {
        RetireIfEmpty(*block);
        return kNoEntry;
    }
    const std::int32_t entry = TakeIndex(m_entries, m_freeEntries);
    m_entries[entry] = {object, block, cell};
    return entry;
}

bool CSkTextureAtlas_Paged::Remove(std::int32_t entry)
{
    if (!FindEntry(entry))
        return false;
    const SkAtlasPageEntry removed = std::exchange(m_entries[entry], {});
    m_freeEntries.push_back(entry);
    removed.block->ReleaseCell(removed.cell);
    RetireIfEmpty(*removed.block);
    if (const auto view = SkCast<ISkTextureView>(removed.object))
        view->Invalidate();
    return true;
}

void CSkTextureAtlas_Paged::RemoveAll()
{
    for (std::int32_t entry = 0; entry < std::ssize(m_entries); ++entry)
        Remove(entry);
}

bool CSkTextureAtlas_Paged::GetEntryUV(std::int32_t entry, float u, float v, float du, float dv, float texels,
                                       float& outU, float& outV) const
{
    const SkAtlasPageEntry* found = FindEntry(entry);
    if (found)
        found->block->GetUV(found->cell, u, v, du, dv, texels, outU, outV);
    return found != nullptr;
}

struct CSkTextureAtlas_Aggregate::Page {
    SkRef<CSkTextureAtlas_Paged> atlas;
    std::deque<std::int32_t> placedSlots; ///< Oldest placement first.
};

CSkTextureAtlas_Aggregate::CSkTextureAtlas_Aggregate() : m_bound(kBoundBuckets, kMaxEntries) {}

CSkTextureAtlas_Aggregate::~CSkTextureAtlas_Aggregate()
{
    RemoveAll();
}

void CSkTextureAtlas_Aggregate::AddPage(CSkTextureAtlas_Paged& page)
{
    m_pages.emplace_back(std::make_unique<Page>())->atlas = &page;
}

const CSkTextureAtlas_Aggregate::SkAtlasSlot* CSkTextureAtlas_Aggregate::FindSlot(std::int32_t slot) const
{
    return FindOccupied(m_slots, slot);
}

ISkTexture* CSkTextureAtlas_Aggregate::GetEntryTexture(std::int32_t entry) const
{
    const SkAtlasSlot* slot = FindSlot(entry);
    if (!slot)
        return nullptr;
    return slot->page ? slot->page->atlas->GetEntryTexture(slot->pageEntry) : SkCast<ISkTexture>(slot->object.Get());
}

std::uint32_t CSkTextureAtlas_Aggregate::GetEntryWidth(std::int32_t entry) const
{
    const SkAtlasSlot* slot = FindSlot(entry);
    if (!slot)
        return kUnknownSide;
    if (slot->page)
        return slot->page->atlas->GetEntryWidth(slot->pageEntry);
    if (const ISkTexture* texture = GetEntryTexture(entry))
        return texture->GetLevelWidth(0);
    return SkIsKindOf<ISkTextureView>(slot->object.Get()) ? 0 : kUnknownSide;
}

std::uint32_t CSkTextureAtlas_Aggregate::GetEntryHeight(std::int32_t entry) const
{
    const SkAtlasSlot* slot = FindSlot(entry);
    if (!slot)
        return kUnknownSide;
    if (slot->page)
        return slot->page->atlas->GetEntryHeight(slot->pageEntry);
    if (const ISkTexture* texture = GetEntryTexture(entry))
        return texture->GetLevelHeight(0);
    return SkIsKindOf<ISkTextureView>(slot->object.Get()) ? 0 : kUnknownSide;
}

bool CSkTextureAtlas_Aggregate::GetEntryUV(std::int32_t entry, float u, float v, float du, float dv, float texels,
                                           float& outU, float& outV) const
{
    const SkAtlasSlot* slot = FindSlot(entry);
    if (!slot)
        return false;
    if (slot->page)
        return slot->page->atlas->GetEntryUV(slot->pageEntry, u, v, du, dv, texels, outU, outV);
    outU = u;
    outV = v;
    if (const ISkTexture* texture = GetEntryTexture(entry)) {
        outU += du * texels / static_cast<float>(std::max(texture->GetLevelWidth(0), 1u));
        outV += dv * texels / static_cast<float>(std::max(texture->GetLevelHeight(0), 1u));
    }
    return true;
}

bool CSkTextureAtlas_Aggregate::CanHold(const ISkObject* object) const
{
    if (!SkIsKindOf<ISkTextureView>(object))
        return SkIsKindOf<ISkTexture>(object);
    return std::ranges::any_of(m_pages, [object](const auto& page) { return page->atlas->CanHold(object); });
}

std::int32_t CSkTextureAtlas_Aggregate::Insert(ISkObject* object, bool evict)
{
    const std::int32_t slot = object ? BindSlot(*object) : kNoEntry;
    if (slot == kNoEntry || m_slots[slot].page)
        return slot;

    for (const auto& page : m_pages) {
        if (page->atlas->CanHold(object) && Place(slot, *page))
            return slot;
    }
    // No amount of room helps a texture that is still loading.
    const auto* texture = SkCast<ISkTexture>(object);
    const bool wantsRoom = texture ? !texture->IsInvalidated() : SkIsKindOf<ISkTextureView>(object);
    for (const auto& page : m_pages) {
        while (wantsRoom && page->atlas->CanHold(object) && EvictOldest(*page)) {
            if (Place(slot, *page))
                return slot;
        }
    }

    if (!evict)
        return slot;
    FreeSlot(slot);
    return kNoEntry;
}

void CSkTextureAtlas_Aggregate::RemoveAll()
{
    for (const auto& page : m_pages) {
        page->atlas->RemoveAll();
        page->placedSlots.clear();
    }
    m_bound.Clear();
    m_freeSlots.clear();
    m_slots.clear();
}

std::int32_t CSkTextureAtlas_Aggregate::BindSlot(ISkObject& object)
{
    if (const std::int32_t* known = m_bound.Find(object.GetGUID())) {
        m_slots[*known].lastUsedFrame = m_frame;
        return *known;
    }
    if (m_bound.IsFull()) {
        std::int32_t oldest = kNoEntry;
        m_bound.ForAllElements([&oldest](const CSkGUID&, std::int32_t slot) {
            oldest = slot;
            return false;
        });
        if (m_slots[oldest].lastUsedFrame == m_frame)
            return kNoEntry;
        FreeSlot(oldest);
    }
    const std::int32_t slot = TakeIndex(m_slots, m_freeSlots);
    m_slots[slot] = {m_frame, &object};
    m_bound.Add(object.GetGUID(), slot);
    return slot;
}

void CSkTextureAtlas_Aggregate::FreeSlot(std::int32_t slot)
{
    if (Page* page = m_slots[slot].page) {
        std::erase(page->placedSlots, slot);
        Unplace(m_slots[slot]);
    }
    m_bound.Remove(m_slots[slot].object->GetGUID());
    m_slots[slot] = {};
    m_freeSlots.push_back(slot);
}

bool CSkTextureAtlas_Aggregate::Place(std::int32_t slot, Page& page)
{
    const std::int32_t entry = page.atlas->Insert(m_slots[slot].object.Get());
    if (entry == kNoEntry)
        return false;
    m_slots[slot].page = &page;
    m_slots[slot].pageEntry = entry;
    page.placedSlots.push_back(slot);
    return true;
}

void CSkTextureAtlas_Aggregate::Unplace(SkAtlasSlot& slot)
{
    std::exchange(slot.page, nullptr)->atlas->Remove(std::exchange(slot.pageEntry, kNoEntry));
}

bool CSkTextureAtlas_Aggregate::EvictOldest(Page& page)
{
    if (page.placedSlots.empty() || m_slots[page.placedSlots.front()].lastUsedFrame == m_frame)
        return false;
    Unplace(m_slots[page.placedSlots.front()]);
    page.placedSlots.pop_front();
    return true;
}
