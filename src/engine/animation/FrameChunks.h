#pragma once

#include "engine/core/ChunkReader.h"
#include "engine/scene/Entity.h"

/// Reads the children of a frame or hierarchy from before the container's chunk, and adds those that are entities.
void SkFrame_ReadChildren(SkChunkReader& in, std::int32_t count, CSkEntity& parent);
