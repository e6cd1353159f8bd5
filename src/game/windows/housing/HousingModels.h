#pragma once

struct lua_State;

/// The model view methods of the player house window: SetHanger, SetServantHire and SetServant.
void RegisterHouseModelMethods(lua_State* lua);
/// The model view method of the guild house window: SetGuildHouseBuilding.
void RegisterGuildHouseModelMethods(lua_State* lua);
