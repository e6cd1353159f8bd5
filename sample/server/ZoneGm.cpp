#include "game/packets/login/GSrvConnectPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sample {
namespace {

using namespace wire;

enum FromClient : std::int32_t {
    kGmCommand = 154,
};

/// The game master's commands: "CreateObj" places an NPC of the database where the command says, "modify" sends a
/// unit's record, which the client sends back changed, and "delobj" takes a unit away. Both forms of the create
/// command are taken: the one that the chat's "?" carries ("CreateObj ...") and the object editor's ("? CreateObj").
/// The object editor also reads and writes the units' patrol paths and the map's flags; a player's report to the
/// game masters is kept.
class GmFeature final : public ZoneFeature {
public:
    /// The units that the commands place are numbered from here.
    static constexpr std::int32_t kFirstPlaced = ZoneScript::kFighterGItemId + 950;
    /// Flag groups are database objects above this id.
    static constexpr std::int32_t kLastNonGroupId = 779999;

    explicit GmFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(kGmCommand, [this](const GamePacket& request) {
            const auto length = ReadAt<std::int32_t>(request.bytes, 8);
            return OnCommand(TextAt(request.bytes, 12, length > 0 ? static_cast<std::size_t>(length) : 0));
        });
        m_zone.On(PG_GSrvConnect_CtoL_SaveGmObject::kPGId,
                  [this](const GamePacket& request) { return OnSaved(request.bytes); });
        m_zone.On(PG_GSrvConnect_CtoL_ObjPathRequest::kPGId,
                  [this](const GamePacket& request) { return Path(ReadAt<std::int32_t>(request.bytes, 4)); });
        m_zone.On(PG_GSrvConnect_CtoL_SaveObjPath::kPGId,
                  [this](const GamePacket& request) { return OnPathPoint(request.bytes); });
        m_zone.On(PG_GSrvConnect_CtoL_FlagListRequest::kPGId, [this](const GamePacket&) { return FlagList(); });
        m_zone.On(PG_GSrvConnect_CtoL_EditFlag::kPGId,
                  [this](const GamePacket& request) { return EditFlag(ReadAt<MapMarkerFlag>(request.bytes, 4)); });
        m_zone.On(PG_GSrvConnect_CtoL_DelFlag::kPGId, [this](const GamePacket& request) {
            return DeleteFlags(ReadAt<std::int32_t>(request.bytes, 4), ReadAt<std::int32_t>(request.bytes, 8),
                               Answer<PG_GSrvConnect_LtoC_DelFlagResult>);
        });
        m_zone.On(PG_GSrvConnect_CtoL_DelFlagGroup::kPGId, [this](const GamePacket& request) {
            return DeleteFlags(ReadAt<std::int32_t>(request.bytes, 4), std::nullopt,
                               Answer<PG_GSrvConnect_LtoC_DelFlagGroupResult>);
        });
        m_zone.On(PG_Other_CtoL_GmReport::kPGId, [this](const GamePacket& request) {
            const auto report = ReadAt<PG_Other_CtoL_GmReport>(request.bytes, 0);
            const auto text = [](const auto& field) { return std::string(field, strnlen(field, sizeof field)); };
            m_zone.State().gm.reports.push_back({text(report.first), text(report.second), text(report.third)});
            return std::vector<ByteBuffer>{};
        });
    }

private:
    /// The flags that the zone's scripts start with: three along the wolves' trail and one by the gate, round where
    /// the player stands.
    std::vector<MapMarkerFlag>& Flags()
    {
        std::optional<std::vector<MapMarkerFlag>>& flags = m_zone.State().gm.flags;
        if (!flags) {
            const ZoneUnit& player = m_zone.State().player;
            const auto flag = [&](std::int32_t group, std::int32_t index, float dx, float dz, float direction) {
                return MapMarkerFlag{group, index, player.x + dx, player.y, player.z + dz, direction, 0};
            };
            flags = std::vector<MapMarkerFlag>{
                flag(id::kWolfTrailFlags, 0, 20.0f, 10.0f, 90.0f),
                flag(id::kWolfTrailFlags, 1, 30.0f, 25.0f, 45.0f),
                flag(id::kWolfTrailFlags, 2, 40.0f, 35.0f, 0.0f),
                flag(id::kGatePostFlags, 0, -25.0f, 5.0f, 180.0f),
            };
        }
        return *flags;
    }

    template <class Result>
    static std::vector<ByteBuffer> Answer(bool done)
    {
        auto answer = NewRecord<Result>();
        answer.value = done ? 1 : 0;
        return {RecordBytes(answer)};
    }

    /// One packet for each point of the unit's path, or one with none.
    std::vector<ByteBuffer> Path(std::int32_t gItemId)
    {
        const auto found = m_zone.State().gm.paths.find(gItemId);
        std::vector<ByteBuffer> packets;
        auto packet = NewRecord<PG_GSrvConnect_LtoC_ObjPath>();
        packet.objectId = gItemId;
        if (found == m_zone.State().gm.paths.end() || found->second.empty()) {
            packet.pointIndex = -1;
            return {RecordBytes(packet)};
        }
        const std::vector<ObjPathPoint>& points = found->second;
        packet.pointCount = static_cast<std::int32_t>(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            packet.pointIndex = static_cast<std::int32_t>(i);
            packet.point = points[i];
            packets.push_back(RecordBytes(packet));
        }
        return packets;
    }

    /// A path comes a point to a packet, in order; the last one replaces the unit's path. A count of none clears it.
    std::vector<ByteBuffer> OnPathPoint(ByteView bytes)
    {
        const auto packet = ReadAt<PG_GSrvConnect_CtoL_SaveObjPath>(bytes, 0);
        ZoneGmEdits& gm = m_zone.State().gm;
        if (m_zone.FindUnit(packet.objectId) == nullptr)
            return {};
        if (packet.pointCount <= 0) {
            gm.paths.erase(packet.objectId);
            gm.incoming.clear();
            return {};
        }
        if (packet.pointIndex == 0)
            gm.incoming.clear();
        // A point out of its order spoils the path on its way: it is dropped.
        if (packet.pointIndex != static_cast<std::int32_t>(gm.incoming.size())) {
            gm.incoming.clear();
            return {};
        }
        gm.incoming.push_back(packet.point);
        if (static_cast<std::int32_t>(gm.incoming.size()) == packet.pointCount)
            gm.paths[packet.objectId] = std::exchange(gm.incoming, {});
        return {};
    }

    /// The groups in the order of their first flag, each with its flags.
    std::vector<ByteBuffer> FlagList()
    {
        std::vector<std::int32_t> groups;
        for (const MapMarkerFlag& flag : Flags())
            if (std::find(groups.begin(), groups.end(), flag.group) == groups.end())
                groups.push_back(flag.group);
        auto header = NewRecord<PG_GSrvConnect_LtoC_FlagList>();
        header.groupCount = static_cast<std::int32_t>(groups.size());
        ByteBuffer packet = RecordBytes(header);
        for (const std::int32_t group : groups) {
            std::vector<MapMarkerFlag> flags;
            std::copy_if(Flags().begin(), Flags().end(), std::back_inserter(flags),
                         [group](const MapMarkerFlag& flag) { return flag.group == group; });
            const auto count = static_cast<std::int32_t>(flags.size());
            const auto* countBytes = reinterpret_cast<const std::uint8_t*>(&count);
            packet.insert(packet.end(), countBytes, countBytes + sizeof count);
            const auto* flagBytes = reinterpret_cast<const std::uint8_t*>(flags.data());
            packet.insert(packet.end(), flagBytes, flagBytes + flags.size() * sizeof(MapMarkerFlag));
        }
        return {packet};
    }

    /// A flag of a group of the database's flags is placed, or moved when the group has its number.
    std::vector<ByteBuffer> EditFlag(const MapMarkerFlag& edited)
    {
        if (edited.group <= kLastNonGroupId || edited.index < 0)
            return Answer<PG_GSrvConnect_LtoC_EditFlagResult>(false);
        std::vector<MapMarkerFlag>& flags = Flags();
        const auto found = std::find_if(flags.begin(), flags.end(), [&](const MapMarkerFlag& flag) {
            return flag.group == edited.group && flag.index == edited.index;
        });
        if (found == flags.end())
            flags.push_back(edited);
        else
            *found = edited;
        return Answer<PG_GSrvConnect_LtoC_EditFlagResult>(true);
    }

    /// A group's flag of that number, or the whole group; whether there was any to delete.
    std::vector<ByteBuffer> DeleteFlags(std::int32_t group, std::optional<std::int32_t> index,
                                        std::vector<ByteBuffer> (*answer)(bool))
    {
        std::vector<MapMarkerFlag>& flags = Flags();
        const std::size_t before = flags.size();
        std::erase_if(
            flags, [&](const MapMarkerFlag& flag) { return flag.group == group && (!index || flag.index == *index); });
        return answer(flags.size() != before);
    }

    /// The words of a command separated by commas. The object editor quotes its texts: a field that begins with a
    /// quote runs to the next quote that ends the field, before a comma or the end, so a quoted name may hold commas
    /// and quotes. Any other quote is a letter, and every quote of a line that the maintenance window or the chat
    /// wrote, as they quote nothing.
    static std::vector<std::string> Fields(std::string_view text, bool quoted)
    {
        std::vector<std::string> fields;
        std::size_t at = 0;
        for (;;) {
            std::size_t end = text.find(',', at);
            std::string_view field = text.substr(at, end == std::string_view::npos ? end : end - at);
            if (quoted && field.starts_with('"'))
                for (std::size_t close = text.find('"', at + 1); close != std::string_view::npos;
                     close = text.find('"', close + 1))
                    if (close + 1 == text.size() || text[close + 1] == ',') {
                        field = text.substr(at + 1, close - at - 1);
                        end = close + 1 == text.size() ? std::string_view::npos : close + 1;
                        break;
                    }
            fields.emplace_back(field);
            if (end == std::string_view::npos)
                return fields;
            at = end + 1;
        }
    }

    static std::int32_t Int(std::string_view text)
    {
        std::int32_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }

    /// A number as C writes it: "0x" before hexadecimal digits.
    static std::uint32_t Word(std::string_view text)
    {
        std::uint32_t value = 0;
        const bool hex = text.starts_with("0x") || text.starts_with("0X");
        if (hex)
            text.remove_prefix(2);
        std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
        return value;
    }

    static float Float(const std::string& text)
    {
        float value = 0.0f;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }

    std::vector<ByteBuffer> OnCommand(std::string_view text)
    {
        if (!m_zone.State().inWorld)
            return {};
        // The object editor writes its commands with "? " in front; the chat's "?" sends them without.
        const bool fromEditor = text.starts_with("? ");
        if (fromEditor)
            text.remove_prefix(2);
        if (text.starts_with("CreateObj "))
            return Create(text.substr(10), fromEditor);
        if (text.starts_with("modify "))
            return Modify(Int(text.substr(7)));
        if (text.starts_with("delobj "))
            return Delete(Int(text.substr(7)));
        return {};
    }

    /// "id,name,x,y,z,direction,count,plot,plot type,quest,mode,PID": a unit of that object, at the place given, or
    /// where the player stands when the place is left empty. The object editor has no place boxes and always writes
    /// 0, 0, 0, which from it means where the player stands too; typed in the chat or the maintenance window, 0, 0
    /// is the map's corner like any other place.
    std::vector<ByteBuffer> Create(std::string_view arguments, bool fromEditor)
    {
        const std::vector<std::string> fields = Fields(arguments, fromEditor);
        if (fields.size() < 6 || Int(fields[0]) <= 0)
            return {};
        ZoneState& state = m_zone.State();
        ZoneUnit unit;
        // The first free number from the placed units' own: other units of the zone carry numbers of their own
        // far above them. The pet's and the partner's are kept for them even while they are away, or the one called
        // would share its number with a placed unit.
        unit.gItemId = kFirstPlaced;
        while (m_zone.FindUnit(unit.gItemId) || unit.gItemId == ZoneScript::kCubGItemId ||
               unit.gItemId == ZoneScript::kFoxGItemId)
            ++unit.gItemId;
        unit.worldGuid = 8000 + unit.gItemId - ZoneScript::kFighterGItemId;
        unit.objectId = Int(fields[0]);
        unit.name = fields[1] == "-" ? std::string() : fields[1];
        // The height is taken from the ground below in any case: only x and z tell where.
        const bool placed = !fields[2].empty() && !fields[4].empty() &&
                            !(fromEditor && Float(fields[2]) == 0.0f && Float(fields[4]) == 0.0f);
        unit.x = placed ? Float(fields[2]) : state.player.x;
        unit.z = placed ? Float(fields[4]) : state.player.z;
        unit.y = placed ? Float(fields[3]) : state.player.y;
        unit.direction = Float(fields[5]);
        unit.homeX = unit.x;
        unit.homeZ = unit.z;
        // The boxes hold whole numbers: the unit stands on the ground there.
        PlaceOnGround(unit);
        unit.maxHp = unit.hp = 100;
        state.units.push_back(unit);
        if (fields.size() >= 12) {
            GmObjectRecord kept{};
            const auto text = [&](char(&field)[64], const std::string& value) {
                if (value != "-")
                    std::strncpy(field, value.c_str(), sizeof field - 1);
            };
            text(kept.plotName, fields[7]);
            text(kept.plotType, fields[8]);
            kept.questId = Int(fields[9]);
            kept.mode = Word(fields[10]);
            kept.PID = Int(fields[11]);
            kept.axis[1] = 1.0f;
            state.gm.records[unit.gItemId] = kept;
        }
        return {zone_packets::Spawn(unit, false, -1)};
    }

    std::vector<ByteBuffer> Modify(std::int32_t gItemId)
    {
        const ZoneUnit* unit = m_zone.FindUnit(gItemId);
        if (unit == nullptr)
            return {};
        auto answer = NewRecord<PG_GSrvConnect_LtoC_GmObjectData>();
        GmObjectRecord& record = answer.record;
        const auto kept = m_zone.State().gm.records.find(gItemId);
        if (kept != m_zone.State().gm.records.end()) {
            record = kept->second;
        } else {
            record.axis[1] = 1.0f;
        }
        record.GItemID = unit->gItemId;
        record.objectId = unit->objectId;
        record.x = unit->x;
        record.y = unit->y;
        record.z = unit->z;
        record.direction = unit->direction;
        std::memset(record.name, 0, sizeof record.name);
        std::strncpy(record.name, unit->name.c_str(), sizeof record.name - 1);
        return {RecordBytes(answer)};
    }

    std::vector<ByteBuffer> Delete(std::int32_t gItemId)
    {
        std::vector<ZoneUnit>& units = m_zone.State().units;
        const auto found = std::find_if(units.begin(), units.end(),
                                        [gItemId](const ZoneUnit& unit) { return unit.gItemId == gItemId; });
        if (found == units.end())
            return {};
        auto gone = NewRecord<PG_Move_LtoC_DelFromPartition>();
        gone.WorldGUID = found->worldGuid;
        units.erase(found);
        m_zone.State().gm.records.erase(gItemId);
        m_zone.State().gm.paths.erase(gItemId);
        return {RecordBytes(gone)};
    }

    /// The changed record: the unit walks to its new place and takes its new name; the rest of the record is kept
    /// for the next "modify".
    std::vector<ByteBuffer> OnSaved(ByteView bytes)
    {
        const auto saved = ReadAt<GmObjectRecord>(bytes, 4);
        ZoneUnit* unit = m_zone.FindUnit(saved.GItemID);
        if (unit == nullptr)
            return {};
        const std::string name(saved.name, strnlen(saved.name, sizeof saved.name));
        if (!name.empty())
            unit->name = name;
        const ByteBuffer walk = zone_packets::Move(*unit, saved.x, saved.y, saved.z);
        unit->x = unit->homeX = saved.x;
        unit->y = saved.y;
        unit->z = unit->homeZ = saved.z;
        unit->direction = saved.direction;
        m_zone.State().gm.records[saved.GItemID] = saved;
        return {walk};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeGmFeature(ZoneScript& zone)
{
    return std::make_unique<GmFeature>(zone);
}

} // namespace sample
