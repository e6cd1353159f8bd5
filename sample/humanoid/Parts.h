#pragma once

#include "platform/gfx/Image.h"
#include "sample/models/Shape.h"

namespace sample::humanoid {

/// The slots of a paperdoll that the figure fills. Hands, legs and feet come as pairs. A helmet is worn over the hair
/// and only by a figure that its gear dresses.
enum class Part { Head, Hair, Torso, Hand, Belt, Leg, Foot, Helmet };

inline constexpr std::array kParts = {Part::Head, Part::Hair, Part::Torso, Part::Hand,
                                      Part::Belt, Part::Leg,  Part::Foot};
inline constexpr std::array kDressedParts = {Part::Head, Part::Hair, Part::Torso, Part::Hand,
                                             Part::Belt, Part::Leg,  Part::Foot,  Part::Helmet};

/// The figure's colours, as 0xAARRGGBB.
struct Look {
    std::uint32_t skin = 0xFFF4C49C;
    std::uint32_t hair = 0xFF9A4E22;
    std::uint32_t eyes = 0xFF2C7A6A;
    std::uint32_t tunic = 0xFF2F6FB8;
    std::uint32_t trim = 0xFFF0C85A;
    std::uint32_t scarf = 0xFFCE4238;
    std::uint32_t trousers = 0xFFD8CBA8;
    std::uint32_t leather = 0xFF7A4C2C;
    /// Hair that falls from the back of the head to the shoulders, beside the neck.
    bool longHair = false;
    /// Streaks combed through the hair, and paint under the eyes; none where 0.
    std::uint32_t streaks = 0;
    std::uint32_t facePaint = 0;
};

/// The name of the slot: "head", "hair" and so on.
std::string_view NameOf(Part part);
/// In the bind pose, and bound to the bones of MakeRig.
Shape ShapeOf(Part part, const Look& look = {});
/// Each part has a texture to itself.
platform::gfx::Image TextureOf(Part part, const Look& look = {});

} // namespace sample::humanoid
