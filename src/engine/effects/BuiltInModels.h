#pragma once

// The small models that the editing aids show, made in code and shared through the resource manager.

#include "engine/core/Ref.h"

#include <string_view>

class CSkModel;

/// The names under which the resource manager keeps them: the owner's class GUID words, and for the move gizmo's
/// handles the handle's name.
namespace SkBuiltInModel {
inline constexpr std::string_view kTetrahedron = "0xF87B962F, 0x03784322, 0xA97B420C, 0xA6A5E577";
inline constexpr std::string_view kSelector = "0x34D71CEB, 0x801A4936, 0x90D4BEC0, 0xF61FE57F SELECTOR";
inline constexpr std::string_view kMoveXZ = "0x34D71CEB, 0x801A4936, 0x90D4BEC0, 0xF61FE57F MOVE_XZ";
inline constexpr std::string_view kMoveY = "0x34D71CEB, 0x801A4936, 0x90D4BEC0, 0xF61FE57F MOVE_Y";
inline constexpr std::string_view kRotateY = "0x34D71CEB, 0x801A4936, 0x90D4BEC0, 0xF61FE57F ROTATE_Y";
inline constexpr std::string_view kScale = "0x34D71CEB, 0x801A4936, 0x90D4BEC0, 0xF61FE57F SCALE";
} // namespace SkBuiltInModel

/// A copy of the model of that name, which is made and registered the first time it is asked for. The copies share
/// the meshes and have materials of their own. Null for a name that is none of the above.
SkRef<CSkModel> SkBuiltInModel_Get(std::string_view name);
