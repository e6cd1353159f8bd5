#include "game/windows/housing/FurnitureLayout.h"

#include "engine/math/Scalar.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace furniture_layout {

std::optional<HouseItemLayout> AheadOfPlayer(const HouseItemLayout& layout)
{
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (!player)
        return std::nullopt;
    // The piece faces the player, who faced where it now stands.
    const CSkVector3& facing = player->GetFacing();
    const float length = std::hypot(facing.x, facing.z);
    const float dx = length > 1e-6f ? facing.x / length : 1.0f;
    const float dz = length > 1e-6f ? facing.z / length : 0.0f;
    const CSkVector3& at = player->GetPosition();
    HouseItemLayout placed = layout;
    placed.Flags |= HouseItemLayout::kPlaced;
    placed.Position[0] = at.x + dx * kPlaceAhead;
    placed.Position[1] = at.y;
    placed.Position[2] = at.z + dz * kPlaceAhead;
    placed.Up[0] = placed.Up[2] = 0.0f;
    placed.Up[1] = 1.0f;
    placed.Angle = std::atan2(dz, -dx);
    if (!IsFinite(placed))
        return std::nullopt;
    return placed;
}

std::optional<HouseItemLayout> Turned(const HouseItemLayout& layout, float radians)
{
    if (!(layout.Flags & HouseItemLayout::kPlaced) || !std::isfinite(radians) || !std::isfinite(layout.Angle))
        return std::nullopt;
    HouseItemLayout turned = layout;
    turned.Angle = std::fmod(layout.Angle + radians, kTwoPi);
    if (turned.Angle < 0.0f)
        turned.Angle += kTwoPi;
    return turned;
}

std::optional<HouseItemLayout> TakenUp(const HouseItemLayout& layout)
{
    if (!(layout.Flags & HouseItemLayout::kPlaced))
        return std::nullopt;
    HouseItemLayout taken = layout;
    taken.Flags &= ~HouseItemLayout::kPlaced;
    return taken;
}

std::optional<float> TurnArgument(lua_State* lua)
{
    if (lua_type(lua, 2) != LUA_TNUMBER)
        return std::nullopt;
    const double degrees = lua_tonumber(lua, 2);
    if (!std::isfinite(degrees))
        return std::nullopt;
    return static_cast<float>(std::fmod(degrees, 360.0) * kPi / 180.0);
}

bool IsFinite(const HouseItemLayout& layout)
{
    const float values[] = {layout.Position[0], layout.Position[1], layout.Position[2], layout.Up[0],
                            layout.Up[1],       layout.Up[2],       layout.Angle};
    return std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
}

} // namespace furniture_layout
