#include "engine/renderer/text/GlyphCache.h"

#include "engine/device/Texture.h"
#include "engine/renderer/text/FontType.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "platform/fonts/Font.h"

#include <algorithm>
#include <utility>

static_assert(SkGlyphCache::kColumns * SkGlyphCache::kCellWidth == CSkRendererNode_UI::kTextAtlasWidth);
static_assert(SkGlyphCache::kRows * SkGlyphCache::kCellHeight == CSkRendererNode_UI::kTextAtlasHeight);

SkGlyphCache::SkGlyphCache(ISkTexture& atlas, std::function<void()> onFlush)
    : m_atlas(&atlas), m_onFlush(std::move(onFlush))
{
    s_instance = this;
    MakeWhiteCell();
}

SkGlyphCache::~SkGlyphCache()
{
    s_instance = nullptr;
}

void SkGlyphCache::Place(CSkFontString& piece)
{
    const platform::TextExtent extent = piece.MeasureText();
    const std::int64_t width = std::int64_t(extent.width) * kGlyphHeight / extent.height;
    if (width < 1 || width > kColumns * kCellWidth)
        return;

    // At least one texel stays empty, or the filtering would show specks of the neighbour.
    const int cellCount = std::min(int(width) / kCellWidth + 1, kColumns);
    CSkFontTexture2* cells = Allocate(cellCount);
    if (!cells) {
        Flush(kRows / 3);
        if (piece.m_cells)
            return; // the flush callback has asked for it too
        cells = Allocate(cellCount);
    }
    if (!cells)
        return;

    cells->source.right = cells->source.left + float(width);
    cells->source.bottom = cells->source.top + kGlyphHeight;
    cells->piece = &piece;
    piece.m_cells = cells;
    Rasterize(*cells, piece, int(width));
}

CSkFontTexture2* SkGlyphCache::Allocate(int cellCount)
{
    for (int index = 0; index < kRows; ++index) {
        Row& row = m_rows[index];
        if (row.usedCells + cellCount > kColumns)
            continue;
        const int column = std::exchange(row.usedCells, row.usedCells + cellCount);
        const SkRect origin = SkRect().Moved(float(column * kCellWidth), float(index * kCellHeight));
        row.runs.push_back(std::make_unique<CSkFontTexture2>(CSkFontTexture2{
            .texture = m_atlas.Get(), .source = origin, .row = index, .firstColumn = column, .cellCount = cellCount}));
        return row.runs.back().get();
    }
    return nullptr;
}

void SkGlyphCache::Rasterize(const CSkFontTexture2& cells, const CSkFontString& piece, int width)
{
    const gfx::Image canvas = piece.GetFontType().GetFace().font->Render(piece.GetText());
    for (std::uint32_t level = 0; level < m_atlas->GetLevelCount(); ++level)
        Write(cells, level, m_resampler.Resample(canvas, width >> level, kGlyphHeight >> level));
}

void SkGlyphCache::Write(const CSkFontTexture2& cells, std::uint32_t level, const gfx::Image& picture)
{
    const SkLockedLevel locked = m_atlas->Lock(level);
    if (!locked)
        return;

    const std::uint32_t width = cells.cellCount * kCellWidth >> level;
    const std::uint32_t height = kCellHeight >> level;
    std::uint8_t* line =
        locked.bits + std::size_t(cells.row) * height * locked.rowPitch + (cells.firstColumn * kCellWidth >> level);
    for (std::uint32_t y = 0; y < height; ++y, line += locked.rowPitch) {
        for (std::uint32_t x = 0; x < width; ++x)
            line[x] = x < picture.width && y < picture.height ? std::uint8_t(picture.At(x, y)) : 0;
    }
    m_atlas->Unlock(level);
}

void SkGlyphCache::MakeWhiteCell()
{
    CSkFontTexture2* cell = Allocate(1);
    if (!cell)
        return;

    // Filtering mixes the edges of neighbouring cells. So the white stops short of the next cell, and only its middle
    // is drawn.
    for (std::uint32_t level = 0; level < m_atlas->GetLevelCount(); ++level)
        Write(*cell, level, gfx::Image((kCellWidth >> level) - 1, (kCellHeight >> level) - 1, 0xFFFFFFFF));
    cell->source = cell->source.Moved(kCellWidth / 2, kCellHeight / 2);
    m_whiteCell = cell;
}

void SkGlyphCache::FlushAll()
{
    if (m_flushing)
        return;
    m_nextRowToFlush = 0;
    Flush(kRows);
}

void SkGlyphCache::Flush(int rowCount)
{
    if (std::exchange(m_flushing, true))
        return;

    for (int i = 0; i < rowCount; ++i) {
        for (const auto& run : std::exchange(m_rows[m_nextRowToFlush], {}).runs) {
            if (run->piece)
                run->piece->LoseCells();
            else
                m_whiteCell = nullptr;
        }
        m_nextRowToFlush = (m_nextRowToFlush + 1) % kRows;
    }

    if (!m_whiteCell)
        MakeWhiteCell();
    if (m_onFlush)
        m_onFlush();
    m_flushing = false;
}
