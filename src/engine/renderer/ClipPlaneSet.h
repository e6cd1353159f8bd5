#pragma once

#include "engine/core/Object.h"
#include "engine/math/Plane4.h"

/// The user clip planes of the batches that a render context queues while the set is on top of its stack.
class CSkClipPlaneSet final : public ISkObject {
public:
    SK_CLASS(CSkClipPlaneSet, ISkObject);

    static constexpr std::uint32_t kPlaneCount = 6;

    /// In clip space; the positive side is kept. A plane of all zeros, as they start, is switched off.
    std::array<CSkPlane4, kPlaneCount> planes;
};
