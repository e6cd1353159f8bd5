#include "sample/humanoid/Motions.h"

#include "engine/animation/MotionSettings.h"

namespace sample::humanoid {

namespace {

// A pose reads: the hips' shift; the turns of hips, chest and head; the left and right arm; the left and right foot.
// clang-format off

constexpr Foot kLeftPlanted{0.35f, 0, 0.35f, 0, 12};
constexpr Foot kRightPlanted{-0.3f, 0, 0.35f, 0, 16};

constexpr Pose kStanding{{0, -0.12f, 0}, {0, 4, 0}, {-2, -2, 0}, {1, -2, 0},
                         {-4, 2, 18, -10}, {-2, 3, 22, -25}, kLeftPlanted, kRightPlanted};

constexpr Pose kLying{{-3.6f, -6.85f, 0}, {-88, 0, 0}, {4, 0, 3}, {10, 28, 0},
                      {-8, 42, 14, -30, 70}, {-8, 62, 18, -30, 75}, {1.6f, 0, 0.7f, 30, 22}, {3.1f, -0.2f, 0.9f, 70, 25}};

/// A step with the left foot, in equal parts, and then the same with the right.
std::vector<Key> Gait(float duration, std::initializer_list<Pose> step)
{
    std::vector<Key> keys;
    for (std::size_t i = 0; i <= 2 * step.size(); ++i) {
        const Pose& pose = step.begin()[i % step.size()];
        const float time = duration * static_cast<float>(i) / static_cast<float>(2 * step.size());
        keys.push_back({time, i / step.size() == 1 ? pose.Mirrored() : pose});
    }
    return keys;
}

/// Breathes twice, shifting its weight and looking about.
Motion Idle()
{
    return {"stand_idle01", true, {
        {0.0f, kStanding},
        {1.0f, {{0, -0.08f, -0.25f}, {0, 2, 2}, {-5, -4, -4}, {-1, -18, 3},
                {-7, 6, 24, -10}, {-5, 5, 26, -25}, kLeftPlanted, kRightPlanted}},
        {2.0f, {{0, -0.24f, 0}, {1, 4, 0}, {2, -2, 0}, {1, -10, 0},
                {0, 1, 16, -10}, {2, 2, 20, -25}, kLeftPlanted, kRightPlanted}},
        {3.0f, {{0, -0.1f, 0.25f}, {0, 6, -2}, {-5, 1, 4}, {-2, 14, -4},
                {-7, 5, 23, -10}, {-5, 7, 28, -25}, kLeftPlanted, kRightPlanted}},
        {4.0f, kStanding},
    }, {}};
}

Motion Walk()
{
    return {"walk_forward", true, Gait(1.0f, {
        {{0, -0.42f, 0}, {2, 7, 0}, {1, -14, 0}, {-2, 6, 0},
         {-24, 2, 14, -10}, {24, 0, 32, -20}, {2.3f, 0.2f, 0, 20, 5}, {-2.3f, 0.55f, 0, -28, 5}},
        {{0, -0.3f, -0.12f}, {2, 4, 2}, {2, -9, -2}, {-2, 4, 0},
         {-15, 3, 14, -10}, {15, 1, 28, -20}, {1.15f, 0, 0, 0, 5}, {-2.2f, 1.2f, 0, -50, 5}},
        {{0, -0.06f, -0.2f}, {2, 0, 3}, {1, 0, -3}, {-2, 0, 0},
         {0, 3, 20, -15}, {0, 3, 18, -15}, {0, 0, 0, 0, 5}, {-0.1f, 0.85f, 0, -18, 5}},
        {{0, -0.15f, -0.12f}, {2, -4, 2}, {0, 9, -2}, {-2, -4, 0},
         {16, 1, 28, -20}, {-16, 3, 14, -10}, {-1.15f, 0.05f, 0, -3, 5}, {1.9f, 0.45f, 0, 10, 5}},
    }), {{kFootstepEvent, 0.05f}, {kFootstepEvent, 0.55f}}};
}

Motion Run()
{
    return {"run_forward", true, Gait(2.0f / 3, {
        {{0.3f, -0.5f, 0}, {9, 10, 0}, {6, -26, 0}, {-11, 14, 0},
         {-52, 8, 68, -10}, {42, -4, 88, -30}, {2.4f, 0.2f, -0.15f, 14}, {-3.9f, 3.1f, 0, -95}},
        {{0.3f, -0.9f, -0.15f}, {11, 4, 3}, {9, -10, -3}, {-14, 5, 0},
         {-24, 10, 72, -10}, {12, 4, 82, -25}, {0, 0, -0.25f, 0}, {-1.9f, 3.0f, 0, -80}},
        {{0.3f, -0.35f, -0.1f}, {10, -5, 2}, {6, 14, -2}, {-12, -8, 0},
         {20, 2, 84, -25}, {-30, 10, 70, -10}, {-2.6f, 0.85f, -0.2f, -38}, {1.4f, 2.5f, 0, -30}},
        {{0.3f, 0.2f, 0}, {8, -11, 0}, {3, 29, 0}, {-9, -16, 0},
         {48, -5, 92, -30}, {-58, 8, 64, -10}, {-4.2f, 2.3f, -0.1f, -78}, {3.4f, 1.8f, -0.1f, 10}},
    }), {{kFootstepEvent, 0.03f}, {kFootstepEvent, 0.36f}}};
}

/// Winds up over the right shoulder, and cuts down as it steps in.
Motion Slash()
{
    constexpr Foot lunge{2.9f, 0, 0.4f, 0, 5};
    constexpr Foot pushing{-0.3f, 0.35f, 0.35f, -20, 16};
    return {"1h_attack01", false, {
        {0.0f, kStanding},
        {0.27f, {{-0.5f, -0.3f, 0.3f}, {-3, 20, 0}, {-12, 28, -6}, {10, -42, 0},
                 {55, 12, 45, 0}, {150, 22, 70, 5}, {1.0f, 1.1f, 0.35f, 10, 10}, kRightPlanted}},
        {0.4f, {{1.3f, -0.95f, 0}, {8, -10, 0}, {10, -18, 4}, {-12, 24, 0},
                {-20, 22, 55, 0}, {95, 4, 14, -50}, lunge, pushing}},
        {0.53f, {{1.6f, -1.3f, -0.1f}, {13, -18, 0}, {16, -26, 6}, {-20, 36, 0},
                 {-45, 26, 45, 0}, {58, -22, 8, -62}, lunge, pushing}},
        {0.77f, {{0.7f, -0.5f, 0}, {5, -6, 0}, {6, -10, 2}, {-8, 14, 0},
                 {-20, 12, 32, -5}, {24, -2, 24, -42}, {1.6f, 0.6f, 0.4f, -5, 8}, kRightPlanted}},
        {1.0f, kStanding},
    }, {{kHitEvent, 0.4f}, {kSkMotionEndEvent, 0.9f}}};
}

Motion Punch()
{
    constexpr Foot step{2.0f, 0, 0.4f, 0, 5};
    return {"unarmed_attack01", false, {
        {0.0f, kStanding},
        {0.2f, {{-0.3f, -0.5f, 0.2f}, {2, 20, 0}, {2, 24, 0}, {0, -40, 0},
                {50, 0, 85, 0}, {-35, 20, 115, 0}, {1.0f, 0.7f, 0.35f, 5, 10}, kRightPlanted}},
        {0.33f, {{1.1f, -0.8f, 0}, {8, -16, 0}, {8, -28, 0}, {-12, 40, 0},
                 {-15, 12, 110, 0}, {98, 22, 4, 0, -60}, step, {-0.3f, 0.35f, 0.35f, -20, 16}}},
        {0.55f, {{0.6f, -0.55f, 0}, {4, -6, 0}, {4, -12, 0}, {-6, 16, 0},
                 {5, 6, 80, 0}, {40, 10, 75, -5, -20}, {1.4f, 0.4f, 0.4f, 0, 8}, kRightPlanted}},
        {0.8f, kStanding},
    }, {{kHitEvent, 0.33f}, {kSkMotionEndEvent, 0.7f}}};
}

/// Steps round on the spot while its body turns, to its left or to its right: the foot on that side goes out and
/// turns, and the other follows.
Motion Shuffle(std::string_view name, bool toLeft)
{
    const Foot& leadRest = toLeft ? kLeftPlanted : kRightPlanted;
    const Foot& trailRest = toLeft ? kRightPlanted : kLeftPlanted;
    const float turn = toLeft ? -1.0f : 1.0f;
    const auto pose = [&](float shiftUp, float hips, const Foot& lead, const Foot& trail) {
        Pose step = kStanding;
        step.shift.up = shiftUp;
        step.hips.right = turn * hips;
        step.chest.right = turn * hips * 0.5f;
        step.head.right = turn * hips * 0.5f;
        step.leftFoot = toLeft ? lead : trail;
        step.rightFoot = toLeft ? trail : lead;
        return step;
    };
    return {name, false, {
        {0.0f, kStanding},
        {0.12f, pose(-0.25f, 5, {leadRest.ahead - 0.1f, 0.9f, 0.6f, 10, 28}, trailRest)},
        {0.25f, pose(-0.2f, 9, {leadRest.ahead, 0, 0.6f, 0, 26}, {trailRest.ahead, 0.7f, 0.2f, 10, -4})},
        {0.38f, pose(-0.15f, 5, leadRest, {trailRest.ahead, 0, 0.3f, 0, 8})},
        {0.5f, kStanding},
    }, {{kSkMotionEndEvent, 0.45f}}};
}

/// Treads water, upright: the arms scull out at the sides and the legs pedal below.
Motion SwimIdle()
{
    return {"swim_idle", true, {
        {0.0f, {{0, -0.6f, 0}, {4, 0, 0}, {-2, 0, 0}, {-6, 0, 0},
                {10, 62, 35, -10, 20}, {-10, 62, 35, -10, 20}, {0.9f, 2.4f, 0.5f, -20, 10}, {-0.7f, 0.9f, 0.5f, -20, 10}}},
        {0.8f, {{0, -0.4f, 0}, {4, 0, 0}, {-2, 0, 0}, {-6, 0, 0},
                {-10, 70, 30, 10, 20}, {10, 70, 30, 10, 20}, {-0.7f, 0.9f, 0.5f, -20, 10}, {0.9f, 2.4f, 0.5f, -20, 10}}},
        {1.6f, {{0, -0.6f, 0}, {4, 0, 0}, {-2, 0, 0}, {-6, 0, 0},
                {10, 62, 35, -10, 20}, {-10, 62, 35, -10, 20}, {0.9f, 2.4f, 0.5f, -20, 10}, {-0.7f, 0.9f, 0.5f, -20, 10}}},
    }, {}};
}

/// Lies in the water and swims a breaststroke: the arms reach ahead, sweep out and back to the chest, and shoot ahead
/// again as the legs kick and close.
Motion SwimForward()
{
    constexpr Shift kLow{0, -1.5f, 0};
    constexpr Turn kProne{75, 0, 0};
    constexpr Turn kChest{5, 0, 0};
    constexpr Turn kLookAhead{-55, 0, 0};
    constexpr Foot kLeftStretched{-7.3f, 7.0f, 0.1f, -70, 0};
    constexpr Foot kRightStretched{-7.3f, 7.0f, 0.1f, -70, 0};
    return {"swim_forward", true, {
        {0.0f, {kLow, kProne, kChest, kLookAhead, {158, 30, 10, 0}, {158, 30, 10, 0}, kLeftStretched, kRightStretched}},
        {0.35f, {kLow, kProne, kChest, kLookAhead, {110, 55, 35, 0}, {110, 55, 35, 0}, kLeftStretched, kRightStretched}},
        {0.6f, {kLow, kProne, kChest, kLookAhead, {70, 25, 110, 0}, {70, 25, 110, 0},
                {-4.2f, 6.8f, 1.2f, -20, 30}, {-4.2f, 6.8f, 1.2f, -20, 30}}},
        {0.85f, {kLow, kProne, kChest, kLookAhead, {140, 12, 45, 0}, {140, 12, 45, 0},
                 {-6.6f, 6.2f, 1.5f, -60, 10}, {-6.6f, 6.2f, 1.5f, -60, 10}}},
        {1.2f, {kLow, kProne, kChest, kLookAhead, {158, 30, 10, 0}, {158, 30, 10, 0}, kLeftStretched, kRightStretched}},
    }, {}};
}

constexpr Pose kStruck{{-0.7f, -0.35f, 0}, {-5, 8, 0}, {-18, 8, 4}, {-16, 6, 0},
                       {28, 26, 50, 0}, {22, 30, 45, -10}, {0.35f, 0.15f, 0.35f, 15, 12}, kRightPlanted};

Motion Hurt()
{
    return {"hurt", false, {{0.0f, kStanding}, {0.1f, kStruck}, {0.5f, kStanding}}, {{kSkMotionEndEvent, 0.4f}}};
}

/// Reels, sags at the knees, falls on its back and bounces once.
Motion Death()
{
    constexpr Foot steppedBack{-1.5f, 0, 0.5f, 0, 18};
    return {"death", false, {
        {0.0f, kStanding},
        {0.13f, kStruck},
        {0.5f, {{-1.1f, -1.5f, 0.2f}, {6, 8, 0}, {22, -8, -5}, {24, -8, 6},
                {18, 2, 30, -10}, {14, 4, 22, -30}, kLeftPlanted, steppedBack}},
        {0.8f, {{-2.7f, -4.2f, 0.1f}, {-38, 4, 0}, {16, 0, 0}, {18, 0, 0},
                {62, 24, 35, 0, 10}, {70, 30, 30, -20, 10}, {0.6f, 0.2f, 0.5f, 20, 15}, {-0.2f, 0.5f, 0.6f, 15, 20}}},
        {1.0f, {{-3.5f, -6.85f, 0}, {-88, 0, 0}, {4, 0, 0}, {16, 4, 0},
                {35, 44, 30, -10, 40}, {42, 55, 30, -20, 40}, {1.8f, 1.8f, 0.6f, 60, 18}, {2.3f, 2.6f, 0.8f, 80, 22}}},
        {1.15f, {{-3.6f, -6.5f, 0}, {-85, 0, 0}, {10, 0, 2}, {18, 12, 0},
                 {0, 44, 22, -20, 60}, {2, 60, 24, -30, 65}, {1.7f, 0.5f, 0.7f, 40, 20}, {2.9f, 0.9f, 0.9f, 75, 25}}},
        {1.4f, kLying},
    }, {{kSkMotionEndEvent, 1.35f}}};
}

// clang-format on

} // namespace

std::span<const Motion> Motions()
{
    static const std::array motions = {
        Idle(),
        Walk(),
        Run(),
        Slash(),
        Punch(),
        Hurt(),
        Death(),
        Motion{"dead", true, {{0, kLying}, {0.5f, kLying}}, {}},
        SwimIdle(),
        SwimForward(),
        Shuffle("shuffle_left", true),
        Shuffle("shuffle_right", false),
    };
    return motions;
}

} // namespace sample::humanoid
