#include "game/shell/GameMain.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/math/Quaternion.h"
#include "engine/renderer/Camera.h"
#include "engine/scene/Entity.h"
#include "game/sprites/RoleSprite.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kSeatPrefix = "p_sit_chair";
constexpr float kUprightSeat = 0.9848f; ///< cosine of the tilt of about 10 degrees that a seat may have
constexpr float kSeatRayReach = 1000.0f;
constexpr float kSitReach = 20.0f;
constexpr std::int32_t kSitAction = 159;

void CollectNodes(CSkEntity& entity, std::vector<CSkEntity*>& nodes)
{
    nodes.push_back(&entity);
    for (CSkEntity& child : entity.Children())
        CollectNodes(child, nodes);
}

} // namespace

bool IsSeatNode(const CSkEntity& node)
{
    const char* name = node.GetObjectName();
    if (name == nullptr || !std::string_view(name).starts_with(kSeatPrefix))
        return false;
    const CSkVector3 up = node.GetRotation(SkSpace::World).TransformVector(CSkVector3::UnitY());
    return up.Dot(CSkVector3::UnitY()) >= kUprightSeat;
}

CSkEntity* CGameMain::ChooseFurnitureSeat(CSkEntity* furniture)
{
    CRoleSprite* player = GetPlayerSprite();
    if (furniture == nullptr || player == nullptr)
        return nullptr;
    std::vector<CSkEntity*> nodes;
    CollectNodes(*furniture, nodes);

    // Where the mouse points on the furniture, when it points at it at all.
    std::optional<CSkVector3> pointed;
    if (const CSkCamera* camera = GetCamera()) {
        const CSkVector3 clip = CSkCamera::ScreenToClip(GetMouseX(), GetMouseY(), static_cast<int>(GetClientWidth()),
                                                        static_cast<int>(GetClientHeight()));
        const CSkVector3 world = camera->ViewToWorld(camera->ClipToViewDirection(clip));
        const CSkVector3 direction = (world - camera->GetPosition()).NormalizedOr(camera->GetForward());
        CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between(world, world + direction * kSeatRayReach));
        furniture->QueryCollision(query);
        if (query.hit)
            pointed = query.point;
    }
    const CSkVector3 from = pointed ? *pointed : player->GetPosition();
    CSkEntity* chosen = nullptr;
    float best = 0.0f;
    for (CSkEntity* node : nodes) {
        if (!IsSeatNode(*node))
            continue;
        const float score = (node->GetTranslation(SkSpace::World) - from).Magnitude();
        if (chosen == nullptr || score < best) {
            chosen = node;
            best = score;
        }
    }
    return chosen;
}

bool CGameMain::FindFurnitureSeat(CSkEntity* furniture, float* distance)
{
    const CSkEntity* seat = ChooseFurnitureSeat(furniture);
    if (seat == nullptr)
        return false;
    if (distance != nullptr)
        *distance = (seat->GetTranslation(SkSpace::World) - GetPlayerSprite()->GetPosition()).Magnitude();
    return true;
}

bool CGameMain::SitOnFurniture(CSkEntity* furniture)
{
    const CSkEntity* seat = ChooseFurnitureSeat(furniture);
    if (seat == nullptr)
        return false;
    const CSkVector3 place = seat->GetTranslation(SkSpace::World);
    if ((place - GetPlayerSprite()->GetPosition()).Magnitude() > kSitReach)
        return false;
    SitAt(place, seat->GetRotation(SkSpace::World).TransformVector({0.0f, 0.0f, -1.0f}), kSitAction);
    return true;
}

void CGameMain::SitAt(const CSkVector3& position, const CSkVector3& facing, std::int32_t actionId)
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    player->SetFacing(facing, true, true);
    player->SetPosition(position);
    SyncPlayerMovement(true, true);
    player->PlayAction(actionId);
    SendActionState();
}
