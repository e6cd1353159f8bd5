#include "engine/renderer/ScissorRect.h"

#include "engine/core/Numeric.h"
#include "engine/device/Engine.h"

void SkScissorRect::Select(ISkEngine& engine) const
{
    const platform::Rect pixels{FloatToInt(left), FloatToInt(top), FloatToInt(right), FloatToInt(bottom)};
    engine.SetScissorRect(right > left && bottom > top ? &pixels : nullptr);
}
