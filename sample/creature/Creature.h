#pragma once

// A boar: a second kind of body, on four legs, to ride or to hunt. It stands on the origin, faces -z and is 10 units
// tall, with the motions that an actor asks a creature for.
//
//     sample::PackageWriter package;
//     const std::string path = sample::creature::AddBoar(package, "boar");
//     const SkRef<CSkEntity> boar = resources.InstantiateEntity(path);

#include "engine/animation/ACTTemplate.h"
#include "engine/animation/HierarchyGR2.h"

#include <cstdint>
#include <span>
#include <string>

namespace sample {
class PackageWriter;
}

namespace sample::creature {

/// "stand_idle01", "walk_forward", "run_forward", "death", "dead" and its bite, "unarmed_attack01".
std::span<const std::string_view> MotionNames();

/// The colour of its bristles, unless another coat is asked for.
inline constexpr std::uint32_t kBoarCoat = 0xFF5A4030;

/// With its body bound to the bones, in a coat of that colour.
SkRef<CSkHierarchy_GR2> MakeBoarSkeleton(std::uint32_t coat = kBoarCoat);
/// Its motions' animations and its template; the template's path is the answer. Each name is a figure of its own,
/// so that beasts of one body may wear coats of their own.
std::string AddBoar(PackageWriter& package, const std::string& name, std::uint32_t coat = kBoarCoat);

} // namespace sample::creature
