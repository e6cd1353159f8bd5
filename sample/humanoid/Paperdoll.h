#pragma once

// The figure as a paperdoll: a template whose parts the default assembly rule fills from a small catalogue, in two
// outfits, with dye layers on the torso and the legs.
//
//     sample::PackageWriter package;
//     const std::string path = sample::humanoid::AddPaperdoll(package);
//     const auto hero = resources.InstantiateEntity(path);      // a CSkPaperdoll
//     hero->SetComponent("torso", "cloth"); ... hero->BuildPaperdoll();

#include "engine/actors/PaperdollTemplate.h"
#include "sample/humanoid/Parts.h"

#include <string>

namespace sample {
class PackageWriter;
}

namespace sample::humanoid {

/// The outfits that every part has textures for.
inline constexpr std::string_view kCloth = "cloth";
inline constexpr std::string_view kLeather = "leather";
/// The styles of the hair and of the face that a player's figure can take besides its own.
inline constexpr std::string_view kStreakedHair = "streaked";
inline constexpr std::string_view kKeenFace = "keen";

/// The catalogue alone, with the composite template of the figure's parts.
SkRef<CSkPaperdollTemplate> MakePaperdollTemplate();
/// The template, its part models and their textures and dye layers. Answers the template's path.
std::string AddPaperdoll(PackageWriter& package);

/// A player's figure that its clothes dress: a skeleton with a paperdoll of its own below it, whose parts show the
/// figure as it is under the names that the game gives a bare body ("type01", "body000-001", and none), and as the
/// two outfits dress it, with a second style of its hair and of its face. Its hair takes the hair's colour. Answers
/// the path of its template.
std::string AddDressableCharacter(PackageWriter& package, const std::string& name, const Look& look = {});

} // namespace sample::humanoid
