// The model view methods of the house windows: the suit on a hanger, a servant for hire or of the house, and a
// building of the guild house.

#include "game/windows/housing/HousingModels.h"

#include "game/packets/NetGlobal.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/ModelDressing.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"
#include "ui/lua/Bindings.h"
#include "ui/widgets/Model.h"

#include <lua.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

/// The integer argument at the index, none when it is no number.
std::optional<std::int64_t> Integer(lua_State* lua, int index)
{
    return UiLuaInteger64(lua, index);
}

int Shown(lua_State* lua, bool shown)
{
    lua_pushboolean(lua, shown);
    return 1;
}

/// The model of the object's image, for a servant's head or hair; empty when it has none.
std::string_view PartModelOf(std::int32_t objectId)
{
    const GameObjDbStructEx* record = objectId != 0 ? CNetGlobal::GetObj(objectId) : nullptr;
    const GameObjDbStructEx* image = record ? CNetGlobal::GetObj(record->ImageID) : nullptr;
    return IsImage(image) ? image->Image.ActWorld.View() : std::string_view();
}

/// A servant wears the model of its NPC in the parts and colours of its image, then its own head, hair, their
/// colours (RGB, shown opaque) and body shape; whatever of those the servant leaves at 0 stays as the NPC has it.
bool ShowServant(CUiModel* model, const HouseServant& servant)
{
    if (servant.NpcObjectID == 0 || !ShowImageInModel(model, CNetGlobal::GetObj(servant.NpcObjectID)))
        return false;
    if (const std::string_view head = PartModelOf(servant.HeadObjectID); !head.empty())
        model->SetComponent("head", head);
    if (const std::string_view hair = PartModelOf(servant.HairObjectID); !hair.empty())
        model->SetComponent("hair", hair);
    if ((servant.SkinColor & 0xFFFFFFu) != 0)
        model->SetComponentColors("head", servant.SkinColor | 0xFF000000u, 0);
    if ((servant.HairColor & 0xFFFFFFu) != 0)
        model->SetComponentColors("hair", servant.HairColor | 0xFF000000u, 0);
    for (std::size_t part = 0; part < CRoleSprite::kBodyParts.size(); ++part)
        if (servant.BodyShape[part] != 0)
            model->SetBoneScale(CRoleSprite::kBodyParts[part], static_cast<float>(servant.BodyShape[part]) / 100.0f);
    return true;
}

/// model:SetHanger(house item id): a hanger of the house shows the suit it holds on a body of the player's sex, each
/// piece in the looks of its instance; an empty hanger shows the body in its underclothes.
int LuaModelSetHanger(lua_State* lua)
{
    CUiModel* model = CheckModelView(lua);
    const CHousesFrame* house = CHousesFrame::GetInstance();
    const std::optional<std::int64_t> itemDBID = Integer(lua, 2);
    if (!house || !itemDBID || *itemDBID < INT32_MIN || *itemDBID > INT32_MAX ||
        !house->IsHanger(static_cast<std::int32_t>(*itemDBID)))
        return Shown(lua, false);
    LoadDummyBody(model, CNetGlobal::GetPlayerRole().Attr().Values.Sex == 1);
    for (const HouseItem* piece : house->GetContainerItems(static_cast<std::int32_t>(*itemDBID)))
        DressModelWithItem(model, CNetGlobal::GetObj(piece->Item.ObjID), &piece->Item, true);
    return Shown(lua, model->GetModelEntity() != nullptr);
}

/// model:SetServantHire(index): the servant of that place in the hire list, counted from 1, in its model.
int LuaModelSetServantHire(lua_State* lua)
{
    CUiModel* model = CheckModelView(lua);
    const CHousesFrame* house = CHousesFrame::GetInstance();
    const std::optional<std::int64_t> index = Integer(lua, 2);
    if (!house || !index || *index < 1 || static_cast<std::uint64_t>(*index) > house->GetHireList().size())
        return Shown(lua, false);
    return Shown(lua, ShowServant(model, house->GetHireList()[static_cast<std::size_t>(*index - 1)].servant));
}

/// model:SetServant(index): the house's servant of that place, 1 to 6; an empty place shows nothing.
int LuaModelSetServant(lua_State* lua)
{
    CUiModel* model = CheckModelView(lua);
    const CHousesFrame* house = CHousesFrame::GetInstance();
    const std::optional<std::int64_t> index = Integer(lua, 2);
    if (!house || !index || *index < 1 || *index > kHouseServantPlaces)
        return Shown(lua, false);
    return Shown(lua, ShowServant(model, house->GetServant(static_cast<int>(*index - 1))));
}

/// model:SetGuildHouseBuilding(building id): a building of the shown guild house, by the id its records carry, in
/// the model of its kind.
int LuaModelSetGuildHouseBuilding(lua_State* lua)
{
    CUiModel* model = CheckModelView(lua);
    const CGuildHousesFrame* guild = CGuildHousesFrame::GetInstance();
    const std::optional<std::int64_t> buildingDBID = Integer(lua, 2);
    if (!guild || !buildingDBID || *buildingDBID < INT32_MIN || *buildingDBID > INT32_MAX)
        return Shown(lua, false);
    const auto found = guild->GetBuildings().find(static_cast<std::int32_t>(*buildingDBID));
    if (found == guild->GetBuildings().end())
        return Shown(lua, false);
    return Shown(lua, ShowImageInModel(model, CNetGlobal::GetObj(found->second.BuildingID)));
}

constexpr luaL_Reg kHouseModelMethods[] = {
    {"SetHanger", LuaModelSetHanger},
    {"SetServantHire", LuaModelSetServantHire},
    {"SetServant", LuaModelSetServant},
    {nullptr, nullptr},
};

constexpr luaL_Reg kGuildHouseModelMethods[] = {
    {"SetGuildHouseBuilding", LuaModelSetGuildHouseBuilding},
    {nullptr, nullptr},
};

} // namespace

void RegisterHouseModelMethods(lua_State* lua)
{
    UiLuaAddMethods(lua, "_uiLua.Model", kHouseModelMethods);
}

void RegisterGuildHouseModelMethods(lua_State* lua)
{
    UiLuaAddMethods(lua, "_uiLua.Model", kGuildHouseModelMethods);
}
