#pragma once

// The character window's Lua functions are written by topic; the window registers each table.

struct lua_State;

/// The values, points, life skills, titles and introduction.
void RegisterCharacterValueFunctions(lua_State* lua);
/// The wardrobe and the suit pages.
void RegisterWardrobeFunctions(lua_State* lua);
