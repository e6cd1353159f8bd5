#pragma once

#include "engine/files/Pixels.h"
#include "platform/gfx/Image.h"

namespace sample {

/// The pixels of a texture as packages and DDS files hold them: level after level, the largest first.
struct MipChain {
    SkPixelKind kind = SkPixelKind::A8R8G8B8;
    int width = 0;
    int height = 0;
    int levelCount = 1;
    ByteBuffer bytes;
};

/// Asks MakeMipChain for every level down to 4 pixels on the longer side, which is as far as the client loads.
constexpr int kAllLevels = 0;

/// Shrinks and encodes a picture. SkPixelKind::Dxt1 makes it opaque first.
MipChain MakeMipChain(const platform::gfx::Image& picture, SkPixelKind kind = SkPixelKind::A8R8G8B8,
                      int levelCount = kAllLevels);

/// The contents of a loose ".dds" file. The client reads A8R8G8B8 and the block kinds from one.
ByteBuffer DdsFile(const MipChain& chain);

} // namespace sample
