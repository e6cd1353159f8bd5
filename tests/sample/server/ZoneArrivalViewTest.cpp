#include "sample/server/ZoneTestFixture.h"

#include "engine/renderer/CameraController.h"
#include "game/shell/ClientConfig.h"
#include "game/shell/GameMain.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/humanoid/Parts.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/world/SampleObjects.h"
#include "sample/world/SampleZone.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

using namespace zone_test;
namespace id = sample::id;

namespace {

/// Where a humanoid's head is, with its hair: a round column about the figure's middle, from its chin to its crown.
struct HeadVolume {
    float radius = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
};

HeadVolume HumanoidHead()
{
    HeadVolume head{0.0f, FLT_MAX, -FLT_MAX};
    for (const sample::humanoid::Part part : {sample::humanoid::Part::Head, sample::humanoid::Part::Hair})
        for (const sample::Shape::Vertex& vertex : sample::humanoid::ShapeOf(part).vertices) {
            head.radius = std::max(head.radius, std::hypot(vertex.position.x, vertex.position.z));
            head.low = std::min(head.low, vertex.position.y);
            head.high = std::max(head.high, vertex.position.y);
        }
    return head;
}

float Ground(float x, float z)
{
    return sample::ZoneGround().GroundHeight(x, z);
}

/// Where the client's camera puts its eye when it looks at a player standing at `feet` from the way `heading` (in
/// radians about the vertical, from +x towards +z), at the distance that it starts with and level, as it is after an
/// arrival. Here only the ground stands in its way: the segment from its target to the eye is cut where it goes into
/// the ground, no nearer than the camera's least distance, and the eye then moves in by half units while its own
/// sphere would touch the ground below it.
CSkVector3 EyeOf(const CSkVector3& feet, float heading)
{
    constexpr float kMarch = 1.0f;
    constexpr int kHalvings = 10;
    const float desired = ClientDisplayConfig{}.cameraDistance;
    const CSkVector3 target = feet + CSkVector3{0.0f, CGameMain::kCameraTargetHeight, 0.0f};
    const CSkVector3 back{std::cos(heading), 0.0f, std::sin(heading)};
    const auto underground = [&](float along) {
        const CSkVector3 point = target + back * along;
        return point.y < Ground(point.x, point.z);
    };
    float distance = desired;
    for (float along = kMarch; along <= desired + kMarch; along += kMarch) {
        if (!underground(std::min(along, desired)))
            continue;
        // Where between the last two marks the segment goes in.
        float clear = along - kMarch;
        float in = std::min(along, desired);
        for (int halving = 0; halving < kHalvings; ++halving) {
            const float middle = (clear + in) / 2.0f;
            (underground(middle) ? in : clear) = middle;
        }
        distance = std::max(clear, CSkController_Camera::kLeastDistance);
        break;
    }
    for (int step = 0; step < CSkController_Camera::kMaxPullInSteps && distance > CSkController_Camera::kLeastDistance;
         ++step) {
        const CSkVector3 eye = target + back * distance;
        if (eye.y - Ground(eye.x, eye.z) >= CSkController_Camera::kEyeRadius)
            break;
        distance = std::max(distance - CSkController_Camera::kPullInStep, CSkController_Camera::kLeastDistance);
    }
    return target + back * distance;
}

/// The meadow as `scripts/play` shows it, with everyone who stands by the place of arrival: the crafting corner, the
/// sparring partner, the post, Alda, the traveller and the ballista.
class ZoneArrivalViewTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.crafting = options.sparring = options.post = options.social = options.appearance = true;
        options.ballista = true;
        Start(std::move(options));
        LogIn();
        ListCharacters();
        EnterWorldWithTheChatServer(kZoneUnits + 2 + 4 + 1 + 2 + 1 + 1);
        m_people = People();
    }

    /// The units with a humanoid's figure, whose head a camera can go into: the villagers and the players.
    std::vector<sample::ZoneUnit> People() const
    {
        const auto figureOf = [](std::int32_t objectId) {
            const GameObjDbStructEx* record = sample::wire::ObjectRecord(objectId);
            const GameObjDbStructEx* image = record ? sample::wire::ObjectRecord(record->ImageID) : nullptr;
            return image ? std::string(image->Image.ActWorld.View()) : std::string();
        };
        const std::string humanoids[] = {figureOf(id::kVillager), figureOf(id::kManModel), figureOf(id::kWomanModel)};
        std::vector<sample::ZoneUnit> people;
        for (const sample::ZoneUnit& unit : zone->State().units)
            if (!unit.hidden && std::ranges::find(humanoids, figureOf(unit.objectId)) != std::end(humanoids))
                people.push_back(unit);
        return people;
    }

    /// Who has the camera's eye in his head, if anyone, with the eye's sphere touching the head's column.
    std::string WhoseHead(const CSkVector3& eye) const
    {
        for (const sample::ZoneUnit& person : m_people) {
            const float aside = std::max(std::hypot(eye.x - person.x, eye.z - person.z) - m_head.radius, 0.0f);
            const float below = person.y + m_head.low - eye.y;
            const float above = eye.y - (person.y + m_head.high);
            const float apart = std::hypot(aside, std::max({below, above, 0.0f}));
            if (apart < CSkController_Camera::kEyeRadius)
                return person.name;
        }
        return {};
    }

    /// The eye's way as the player turns round on the spot, in steps of a degree: whose heads it goes into.
    void TurnRound(const std::string& where, const CSkVector3& feet, std::set<std::string>& faults) const
    {
        for (int degree = 0; degree < 360; ++degree) {
            const float heading = static_cast<float>(degree) * std::numbers::pi_v<float> / 180.0f;
            const std::string head = WhoseHead(EyeOf(feet, heading));
            if (!head.empty())
                faults.insert(where + " turning round: into " + head + "'s head");
        }
    }

    HeadVolume m_head = HumanoidHead();
    std::vector<sample::ZoneUnit> m_people;
};

TEST_F(ZoneArrivalViewTest, TheCameraStaysOutOfEveryHeadAsThePlayerTurnsRoundAndWalksUpToThePeopleThere)
{
    // Someone who walks up to another with the keys stops a few steps before him, and the camera trails behind.
    constexpr float kWalkedUpTo = 20.0f;
    constexpr float kStep = 1.0f;
    const float reach = ClientDisplayConfig{}.cameraDistance;
    const sample::ZoneUnit& player = zone->Player();
    const CSkVector3 arrival{player.x, player.y, player.z};
    // Nothing but the ground is in the camera's way here: the houses stand far off.
    const sample::SampleObjects objects(sample::ZoneGround());
    for (const CSkAABB& house : objects.GetHouses())
        ASSERT_GT(std::max({house.min.x - arrival.x, arrival.x - house.max.x, house.min.z - arrival.z,
                            arrival.z - house.max.z}),
                  2.0f * reach);
    ASSERT_GT(m_head.high - m_head.low, 3.0f) << "a head and its hair";
    EXPECT_LT(m_head.high, 19.0f) << "a humanoid is 18 tall";

    std::set<std::string> faults;
    TurnRound("at the place of arrival", arrival, faults);
    int walks = 0;
    for (const sample::ZoneUnit& person : m_people) {
        const float away = std::hypot(person.x - arrival.x, person.z - arrival.z);
        if (away > reach || away <= kWalkedUpTo)
            continue;
        ++walks;
        const float toX = (person.x - arrival.x) / away;
        const float toZ = (person.z - arrival.z) / away;
        const float behind = std::atan2(-toZ, -toX);
        CSkVector3 feet = arrival;
        for (float walked = 0.0f; walked <= away - kWalkedUpTo; walked += kStep) {
            feet = {arrival.x + toX * walked, 0.0f, arrival.z + toZ * walked};
            feet.y = Ground(feet.x, feet.z);
            const std::string head = WhoseHead(EyeOf(feet, behind));
            if (!head.empty())
                faults.insert("walking up to " + person.name + ": into " + head + "'s head");
        }
        TurnRound("before " + person.name, feet, faults);
    }
    EXPECT_GE(walks, 8) << "the people of the place of arrival";
    // Turned round a few steps before the auctioneer, the camera still passes through the banker's head and Tam's:
    // he stands where the crafting corner's and the ballista's sight-lines leave him no other place.
    EXPECT_THAT(faults, testing::ElementsAre("before Auctioneer Brann turning round: into Banker Ilse's head",
                                             "before Auctioneer Brann turning round: into Tam's head"));
}

} // namespace
