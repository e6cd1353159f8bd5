#pragma once

// The figure as a paperdoll: a template whose parts the default assembly rule fills from a small catalogue, in two
// outfits, with dye layers on the torso and the legs.
//
//     sample::PackageWriter package;
//     const std::string path = sample::humanoid::AddPaperdoll(package);
//     const auto hero = resources.InstantiateEntity(path);      // a CSkPaperdoll
//     hero->SetComponent("torso", "cloth"); ... hero->BuildPaperdoll();

#include "engine/actors/PaperdollTemplate.h"

#include <string>

namespace sample {
class PackageWriter;
}

namespace sample::humanoid {

/// The outfits that every part has textures for.
inline constexpr std::string_view kCloth = "cloth";
inline constexpr std::string_view kLeather = "leather";

/// The catalogue alone, with the composite template of the figure's parts.
SkRef<CSkPaperdollTemplate> MakePaperdollTemplate();
/// The template, its part models and their textures and dye layers. Answers the template's path.
std::string AddPaperdoll(PackageWriter& package);

} // namespace sample::humanoid
