#pragma once

#include "engine/core/GUID.h"
#include "engine/math/Quaternion.h"

#include <vector>

/// One placement of a doodad, as a chunk stores it.
struct SkDoodadInstance {
    std::uint16_t frame = 0; ///< The cell of the template's atlas, counted along its rows.
    std::uint16_t reserved = 0;
    float scale = 1.0f;
    CSkQuaternion rotation;
    CSkVector3 translation; ///< In world space.
    float jitter = 0.0f;    ///< The range of the two random values that the shader is given.
};
static_assert(sizeof(SkDoodadInstance) == 40);

/// The placements of one template on one chunk. CSkDoodad_Cluster is what draws them.
struct CSkWorld_DoodadCluster {
    CSkGUID templateId = CSkGUID::Null();
    std::vector<SkDoodadInstance> instances;
};
