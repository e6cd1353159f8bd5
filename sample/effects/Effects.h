#pragma once

// Small models for the game's sprites to show: a glowing ball with the motions of a spell effect, and a dummy body
// with the attach points that characters have.
//
//     sample::PackageWriter package;
//     const std::string flash = sample::effects::AddEffect(package, "flash", 0xFFFFC040, 1.0f,
//                                                          {{"explode", 0.5f, false, {{61, 0.2f}}}});

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sample {
class PackageWriter;
}

namespace sample::effects {

struct EffectMotion {
    struct Event {
        std::int32_t id;
        float time;
    };

    std::string_view name;
    float duration; ///< Seconds; a looping motion repeats after it.
    bool loops;
    std::vector<Event> events;
};

/// "appear" (0.3 s), "idle" (looping), "disappear" (0.3 s) and "explode" (0.6 s, event 61 at 0.4 s).
std::span<const EffectMotion> SpellMotions();

/// A ball of that colour and radius, drawn at full brightness, with the motions; the answer is the model's path.
std::string AddEffect(PackageWriter& package, const std::string& name, std::uint32_t color, float radius,
                      std::span<const EffectMotion> motions);
/// The same at a path of the caller's, without its ".ros".
std::string AddEffectAt(PackageWriter& package, const std::string& stem, std::uint32_t color, float radius,
                        std::span<const EffectMotion> motions);

/// An arrow along its up axis with its foot at the origin, `length` long: a shaft and a head, white so that a tint
/// gives it its colour. The answer is the model's path, the stem with ".ros".
std::string AddPointer(PackageWriter& package, const std::string& stem, float length);

/// A flat disc of `radius` on the ground, in `color`: a mark of a place, such as where a spell is aimed.
std::string AddGroundMark(PackageWriter& package, const std::string& stem, std::uint32_t color, float radius);

/// A box of that height standing on the origin, with a link frame for every attach point: "p_top" on its top,
/// "p_down" at its feet, the two hit points at two thirds and one third of its height, the hands at its sides and
/// "p_shoot" in front. The answer is the model's path.
std::string AddDummy(PackageWriter& package, const std::string& name, std::uint32_t color, float height);

} // namespace sample::effects
