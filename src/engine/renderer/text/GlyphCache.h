#pragma once

#include "engine/core/Ref.h"
#include "engine/renderer/text/FontString.h"
#include "engine/renderer/text/ImageResampler.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/// Divides the text atlas into rows of cells and rasterises pieces into them. When it is full it empties a third of its
/// rows, in rotation. Main thread only.
class SkGlyphCache {
public:
    static constexpr int kCellWidth = 16;
    static constexpr int kCellHeight = 32;
    /// A line of texels stays empty, to keep the rows apart.
    static constexpr int kGlyphHeight = kCellHeight - 1;
    static constexpr int kColumns = 128;
    static constexpr int kRows = 32;

    SkGlyphCache(ISkTexture& atlas, std::function<void()> onFlush);
    /// Pieces are not told.
    ~SkGlyphCache();

    /// Null outside SkFont_Initialize and SkFont_Shutdown, and when there was no interface renderer.
    static SkGlyphCache* GetInstance() { return s_instance; }

    /// Gives the piece cells, unless there is no room even after a flush.
    void Place(CSkFontString& piece);
    /// A source rectangle that is white all over; null when the atlas had no room for it.
    const CSkFontTexture2* GetWhiteCell() const { return m_whiteCell; }
    void FlushAll();

private:
    struct Row {
        std::vector<std::unique_ptr<CSkFontTexture2>> runs; ///< From the left, without gaps.
        int usedCells = 0;
    };

    /// Null when no row has that many free cells.
    CSkFontTexture2* Allocate(int cellCount);
    void Rasterize(const CSkFontTexture2& cells, const CSkFontString& piece, int width);
    /// Fills the cells at one level with the picture, and with black where it does not reach.
    void Write(const CSkFontTexture2& cells, std::uint32_t level, const platform::gfx::Image& picture);
    void MakeWhiteCell();
    void Flush(int rowCount);

    static inline SkGlyphCache* s_instance = nullptr;

    SkRef<ISkTexture> m_atlas;
    std::function<void()> m_onFlush;
    std::array<Row, kRows> m_rows;
    const CSkFontTexture2* m_whiteCell = nullptr;
    int m_nextRowToFlush = 0;
    bool m_flushing = false;
    CSkImageFX_Resampler_32 m_resampler;
};
