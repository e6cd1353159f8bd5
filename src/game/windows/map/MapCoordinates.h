#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// A place in a world: the world file's name and the world x and z.
struct WorldPoint {
    std::string worldName;
    float x = 0.0f;
    float z = 0.0f;
};

/// A place on a world map: the map and its two ratios across the map's rectangle, from its top-left corner.
struct MapPoint {
    std::int32_t mapId = 0;
    float horizontal = 0.0f;
    float vertical = 0.0f;
};

/// The ratios of a world point on the map that `map` names, written into `map`. A point a little outside the
/// rectangle is pulled onto its border: above -0.2 and below 0.01 becomes 0.01, above 0.99 and below 1.2 becomes 0.99.
/// True when both ratios then lie in [0, 1]. False, writing nothing, for a map without a row or a point in another
/// world (the names compared exactly).
bool Func_TransformCoordinate_WorldToZone(const WorldPoint& world, MapPoint& map);

/// A rectangle of a texture, as coordinates from 0 to 1.
struct IconTexRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

/// The localised text of "ZONE_" and the name in upper case, or the name itself when the string table has none.
std::string GetLocalZoneName(std::string_view name);

/// The localised name of a map: map 400 is the default zone, any other the zone name of its row. Empty for a map
/// without a row.
std::string Func_GetLocalMapName(std::int32_t mapId);

/// The world point that map ratios name, written into `world`. False, writing nothing, for a map without a row.
bool Func_TransformCoordinate_MapToWorld(const MapPoint& map, WorldPoint& world);

/// The cells of the icon kinds 0..71 in the map icon strip, counted from 1; 0 for a kind without an icon.
inline constexpr int kMapIconKindCount = 72;
const std::int32_t* MapIconCellTable();

/// The rectangle of an icon kind's cell in the icon strip "Interface\Minimap\MinimapIcon". False with a rectangle of
/// zeros for a kind outside 0..71 or without a cell.
bool GetMapIconTexRect(int kind, IconTexRect& rect);
