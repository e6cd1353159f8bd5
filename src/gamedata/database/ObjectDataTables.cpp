#include "gamedata/database/ObjectDataClass.h"

namespace {

const char* TextAt(const std::vector<std::string>& texts, int index)
{
    const std::string* text = EntryAt(texts, index);
    return text ? text->c_str() : nullptr;
}

} // namespace

const MotionRow* ObjectDataClass::FindMotion(std::int32_t id) const
{
    for (const MotionRow& row : m_tables.motions) {
        if (row.ID == id)
            return &row;
    }
    return nullptr;
}

const char* ObjectDataClass::GetGuildFlagInsigniaType(int index) const
{
    return TextAt(m_tables.guildFlagInsignias, index);
}

const char* ObjectDataClass::GetGuildFlagBannerType(int index) const
{
    return TextAt(m_tables.guildFlagBanners, index);
}

std::int32_t ObjectDataClass::GetCraftTableValue(std::int32_t itemId, int variant) const
{
    const ProductVariantRow* row = EntryFor(m_tables.productVariants, itemId);
    return row ? ValueOr(EntryAt(std::span(row->VariantID), variant - 1LL)) : 0;
}

std::span<const std::uint32_t> ObjectDataClass::GetSkinColorTable(int race) const
{
    return SpanOf(EntryAt(m_tables.skinColors, race));
}

std::span<const std::uint32_t> ObjectDataClass::GetHairColorTable(int race) const
{
    return SpanOf(EntryAt(m_tables.hairColors, race));
}

ObjectDataClass::WorldMapIndex& ObjectDataClass::GetWorldMapIndex()
{
    if (m_worldMapIndex)
        return *m_worldMapIndex;

    m_worldMapIndex = std::make_unique<WorldMapIndex>();
    for (const WorldMapInfoStruct& row : m_tables.worldMaps) {
        const bool needsZone = row.Type != WorldMapType::World && row.Type != WorldMapType::City;
        if (needsZone && !GetObj(ObjectIdFrom(kZoneIdBase, row.MapID)))
            continue;
        WorldMapWorld& world = GetOrAddWorld(row.WorldID);
        if (row.Type < WorldMapType::World)
            continue;
        if (row.Type == WorldMapType::World)
            world.mainRow = &row;
        else
            world.rowsByType[row.Type].push_back(&row);
        m_worldMapIndex->byName[row.ZoneName] = &row;
        m_worldMapIndex->byId[row.MapID] = &row;
    }
    return *m_worldMapIndex;
}

const WorldMapInfoStruct* ObjectDataClass::GetWorldMapInfo(std::int32_t mapId)
{
    return ValueOr(EntryFor(GetWorldMapIndex().byId, mapId));
}

const WorldMapInfoStruct* ObjectDataClass::GetWorldMapRowByName(std::string_view zoneName)
{
    return ValueOr(EntryFor(GetWorldMapIndex().byName, zoneName));
}

int ObjectDataClass::GetWorldCount()
{
    return static_cast<int>(GetWorldMapIndex().worlds.size());
}

const WorldMapWorld& ObjectDataClass::GetWorld(int index)
{
    const auto& worlds = GetWorldMapIndex().worlds;
    if (const WorldMapWorld* world = EntryAt(worlds, index))
        return *world;
    return worlds.empty() ? GetOrAddWorld(0) : worlds.front();
}

WorldMapWorld& ObjectDataClass::GetOrAddWorld(std::int32_t worldId)
{
    auto& worlds = GetWorldMapIndex().worlds;
    for (WorldMapWorld& world : worlds) {
        if (world.id == worldId)
            return world;
    }
    WorldMapWorld& added = worlds.emplace_back();
    added.id = worldId;
    return added;
}
