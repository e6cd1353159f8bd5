#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

class CSkMesh;
class ISkMesh;

/// As many bones as the skinning shaders have registers for.
inline constexpr std::uint32_t kSkMaxPaletteBones = 74;

/// One more than the highest blend index of the first morph target; 0 without blend indices.
std::uint32_t SkMesh_GetBoneCount(const ISkMesh& mesh);

/// Copies the triangles whose flag is set, with the vertices that they use, in their order. `subset` must have room
/// for them, and the source's format and channels. Only first morph targets take part. Answers the vertices copied.
std::uint32_t SkMesh_CopySubset(const ISkMesh& source, const std::vector<bool>& triangles, CSkMesh& subset);

/// Cuts a skinned triangle list into meshes of at most kSkMaxPaletteBones bones, and appends them. Their blend indices
/// are slots of a palette, which their one batch has as skPARAMTYPE_BONE_REMAP and skPARAMTYPE_BONE_COUNT.
/// A mesh without blend weights or indices gives none.
void SkMesh_SubdivideByBonePalette(const ISkMesh& source, std::vector<SkRef<CSkMesh>>& parts);
