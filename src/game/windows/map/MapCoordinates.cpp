#include "game/windows/map/MapCoordinates.h"

#include "gamedata/database/ObjectDataClass.h"
#include "platform/os/DebugOutput.h"
#include "util/Format.h"

namespace {

float Snap(float ratio)
{
    if (ratio > -0.2f && ratio < 0.01f)
        return 0.01f;
    if (ratio > 0.99f && ratio < 1.2f)
        return 0.99f;
    return ratio;
}

bool OnMap(float ratio)
{
    return ratio >= 0.0f && ratio <= 1.0f;
}

} // namespace

bool Func_TransformCoordinate_WorldToZone(const WorldPoint& world, MapPoint& map)
{
    const WorldMapInfoStruct* row = GameData().GetWorldMapInfo(map.mapId);
    if (!row) {
        platform::DebugOutput(FormatText(
            "Func_TransformCoordinate_WorldToZone error , can't find WorldMapInfoStruct mapid = %d", map.mapId));
        return false;
    }
    if (world.worldName != row->WorldName.View())
        return false;
    const auto left = static_cast<float>(row->Left);
    const auto top = static_cast<float>(row->Top);
    // An empty rectangle gives NaN ratios, which lie on no map.
    map.horizontal = Snap((world.x - left) / (static_cast<float>(row->Right) - left));
    map.vertical = Snap((world.z - top) / (static_cast<float>(row->Bottom) - top));
    return OnMap(map.horizontal) && OnMap(map.vertical);
}

std::string GetLocalZoneName(std::string_view name)
{
    std::string key = "ZONE_";
    for (char c : name)
        key += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const char* text = GameData().GetString(key);
    if (!text || !*text)
        return std::string(name);
    return text;
}

std::string Func_GetLocalMapName(std::int32_t mapId)
{
    constexpr std::int32_t kDefaultMap = 400;
    if (mapId == kDefaultMap) {
        const char* text = GameData().GetString("ZONE_DEFAULT");
        return text && *text ? text : "default";
    }
    const WorldMapInfoStruct* row = GameData().GetWorldMapInfo(mapId);
    if (!row) {
        platform::DebugOutput(
            FormatText("Func_GetLocalMapName error , can't find WorldMapInfoStruct mapid = %d", mapId));
        return {};
    }
    return GetLocalZoneName(row->ZoneName.View());
}

bool Func_TransformCoordinate_MapToWorld(const MapPoint& map, WorldPoint& world)
{
    const WorldMapInfoStruct* row = GameData().GetWorldMapInfo(map.mapId);
    if (!row) {
        platform::DebugOutput(FormatText(
            "Func_TransformCoordinate_MapToWorld error , can't find WorldMapInfoStruct mapid = %d", map.mapId));
        return false;
    }
    const auto left = static_cast<float>(row->Left);
    const auto top = static_cast<float>(row->Top);
    world.worldName = std::string(row->WorldName.View());
    world.x = left + (static_cast<float>(row->Right) - left) * map.horizontal;
    world.z = top + (static_cast<float>(row->Bottom) - top) * map.vertical;
    return true;
}

const std::int32_t* MapIconCellTable()
{
    static constexpr std::int32_t kCells[kMapIconKindCount] = {
        0,  26, 28, 27, 30, 1,  2,  3,  4,  14,         // 0..9
        15, 16, 5,  33, 36, 6,  7,  11, 12, 8,          // 10..19
        9,  10, 17, 13, 22, 20, 21, 23, 19, 18,         // 20..29
        54, 55, 59, 60, 61, 0,  0,  0,  0,  0,          // 30..39
        0,  0,  25, 40, 40, 24, 34, 35, 0,  37,         // 40..49
        38, 39, 40, 30, 29, 31, 41, 44, 43, 42,         // 50..59
        45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 57, 58, // 60..71
    };
    return kCells;
}

bool GetMapIconTexRect(int kind, IconTexRect& rect)
{
    rect = {};
    if (kind < 0 || kind >= kMapIconKindCount)
        return false;
    const std::int32_t cell = MapIconCellTable()[kind];
    if (cell == 0)
        return false;
    constexpr float kStripWidth = 2048.0f;
    constexpr int kPitch = 17;
    constexpr int kCellWidth = 16;
    rect.left = static_cast<float>((cell - 1) * kPitch) / kStripWidth;
    rect.right = static_cast<float>((cell - 1) * kPitch + kCellWidth) / kStripWidth;
    rect.bottom = 1.0f;
    return true;
}
