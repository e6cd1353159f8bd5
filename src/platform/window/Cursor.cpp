#include "platform/window/Cursor.h"

#include "platform/window/Display.h"

#include <SDL.h>

#include <utility>

namespace platform {
namespace {

void UseCursor(SDL_Cursor* cursor)
{
    static SDL_Cursor* current = nullptr;
    SDL_SetCursor(cursor ? cursor : SDL_GetDefaultCursor());
    SDL_FreeCursor(std::exchange(current, cursor));
}

} // namespace

bool SetCursorImage(std::span<const std::uint32_t> pixels, Size size, Point hotSpot)
{
    const bool hotSpotInside = hotSpot.x >= 0 && hotSpot.x < size.width && hotSpot.y >= 0 && hotSpot.y < size.height;
    if (!hotSpotInside || pixels.size() < static_cast<std::size_t>(size.width) * size.height || !StartVideo())
        return false;
    // A window system without a cursor has nothing to show the picture on, and nothing to refuse.
    if (!SDL_GetDefaultCursor())
        return true;

    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), size.width, size.height, 32,
                                           size.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* cursor = picture ? SDL_CreateColorCursor(picture, hotSpot.x, hotSpot.y) : nullptr;
    SDL_FreeSurface(picture);
    if (cursor)
        UseCursor(cursor);
    return cursor != nullptr;
}

void ResetCursorImage()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        UseCursor(nullptr);
}

void ShowCursor(bool show)
{
    if (StartVideo())
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool IsCursorShown()
{
    return StartVideo() && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

} // namespace platform
