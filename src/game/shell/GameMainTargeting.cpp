#include "game/shell/GameMain.h"

#include "engine/math/Matrix4x4.h"
#include "engine/renderer/Camera.h"
#include "game/sprites/RoleSprite.h"

#include <algorithm>
#include <vector>

namespace {

constexpr float kTargetReach = 200.0f;
constexpr float kFacingCone = 0.707f; ///< cosine of the half angle ahead in which targets count
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;

} // namespace

CRoleSprite* CGameMain::GetNextTarget(bool enemies, bool backwards)
{
    CRoleSprite* player = GetPlayerSprite();
    const CSkCamera* camera = GetCamera();
    if (player == nullptr || camera == nullptr)
        return nullptr;
    // Level and of unit length again: a camera that looks down would otherwise shrink the cone, and close it
    // altogether from 45 degrees down.
    CSkVector3 view = camera->GetTarget() - camera->GetPosition();
    view.y = 0.0f;
    view = view.NormalizedOr(CSkVector3{});
    const CSkVector3 origin = player->GetPosition();
    const bool onScreen = GetCameraSelectTarget();

    struct Candidate {
        float distance;
        CRoleSprite* sprite;
    };
    std::vector<Candidate> candidates;
    for (const auto& [id, sprite] : GetSpriteMap()) {
        if (sprite == nullptr || sprite == player || !sprite->IsTargetable() || !sprite->IsTabTarget() ||
            sprite->IsDead())
            continue;
        if (enemies ? !(sprite->CanAttack() && sprite->IsRenderable()) : (sprite->CanAttack() || sprite->IsEnemy()))
            continue;
        const CSkVector3 offset = sprite->GetPosition() - origin;
        const float distance = offset.Magnitude();
        if (distance >= kTargetReach)
            continue;
        if (onScreen) {
            const CSkVector3 inView = camera->GetView().TransformPoint(sprite->GetPosition());
            CSkVector3 screen;
            ProjectToScreen(sprite->GetPosition(), screen);
            if (!(inView.z > 0.0f && screen.x > 0.0f && screen.x < kScreenWidth && screen.y > 0.0f &&
                  screen.y < kScreenHeight))
                continue;
        } else {
            // A cone round the level view: a foe far above or below the player lies outside it.
            const CSkVector3 toward = offset.NormalizedOr(CSkVector3{});
            if (view.Dot(toward) <= kFacingCone || offset.y >= std::max(distance * 0.5f, 20.0f))
                continue;
        }
        const auto place = std::upper_bound(candidates.begin(), candidates.end(), distance,
                                            [](float d, const Candidate& c) { return d < c.distance; });
        candidates.insert(place, {distance, sprite});
    }

    CRoleSprite* current = player->GetTarget();
    if (candidates.empty())
        return current;
    if (candidates.size() == 1 || current == nullptr)
        return candidates.front().sprite;
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [current](const Candidate& c) { return c.sprite == current; });
    if (found == candidates.end())
        return candidates.front().sprite;
    const auto index = static_cast<std::size_t>(found - candidates.begin());
    const std::size_t count = candidates.size();
    return candidates[backwards ? (index + count - 1) % count : (index + 1) % count].sprite;
}
