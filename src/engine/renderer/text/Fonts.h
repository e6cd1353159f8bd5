#pragma once

// All text is drawn from one cache of rasterised pieces in the interface renderer's text atlas. A piece is a character
// or an Arabic word, as SkText_NextToken cuts them. Main thread only.

#include "engine/renderer/text/FontString.h"
#include "engine/renderer/text/FontType.h"

#include <functional>

/// After the renderer has started. `onFlush` is called whenever pieces have lost their cells, for those who keep
/// source rectangles of their own.
void SkFont_Initialize(std::function<void()> onFlush = {});
/// Before the renderer goes. Deletes every font and piece.
void SkFont_Shutdown();

/// Takes the cells from every piece. They get new ones as they are drawn.
void SkFontCache_FlushAll();
std::size_t SkFont_GetFaceCount();

/// Sets the interface renderer's effect and texture for CSkFontString::Draw.
void SkFont_SelectTextEffect();
/// Draws a text in display order, with a new line at each line feed. False without a font.
bool SkFont_DrawText(CSkFontType* font, float x, float y, std::uint32_t color, std::u16string_view text);
