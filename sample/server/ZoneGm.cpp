#include "game/packets/login/GSrvConnectPackets.h"
#include "game/packets/world/MovePackets.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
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
class GmFeature final : public ZoneFeature {
public:
    /// The units that the commands place are numbered from here.
    static constexpr std::int32_t kFirstPlaced = ZoneScript::kFighterGItemId + 950;

    explicit GmFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(kGmCommand, [this](const GamePacket& request) {
            const auto length = ReadAt<std::int32_t>(request.bytes, 8);
            return OnCommand(TextAt(request.bytes, 12, length > 0 ? static_cast<std::size_t>(length) : 0));
        });
        m_zone.On(PG_GSrvConnect_CtoL_SaveGmObject::kPGId,
                  [this](const GamePacket& request) { return OnSaved(request.bytes); });
        m_zone.On(PG_GSrvConnect_CtoL_ObjPathRequest::kPGId, [this](const GamePacket& request) {
            // The sample's units walk no path: one answer with none.
            auto path = NewRecord<PG_GSrvConnect_LtoC_ObjPath>();
            path.objectId = ReadAt<std::int32_t>(request.bytes, 4);
            path.pointIndex = -1;
            return std::vector<ByteBuffer>{RecordBytes(path)};
        });
    }

private:
    /// The words of a command separated by commas, each without its quotes.
    static std::vector<std::string> Fields(std::string_view text)
    {
        std::vector<std::string> fields;
        std::string field;
        for (const char c : text) {
            if (c == ',') {
                fields.push_back(field);
                field.clear();
            } else if (c != '"') {
                field += c;
            }
        }
        fields.push_back(field);
        return fields;
    }

    static std::int32_t Int(std::string_view text)
    {
        std::int32_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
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
        if (text.starts_with("? "))
            text.remove_prefix(2);
        if (text.starts_with("CreateObj "))
            return Create(text.substr(10));
        if (text.starts_with("modify "))
            return Modify(Int(text.substr(7)));
        if (text.starts_with("delobj "))
            return Delete(Int(text.substr(7)));
        return {};
    }

    /// "id,name,x,y,z,direction,...": a unit of that object, at the place given, or where the player stands when
    /// the place is left empty.
    std::vector<ByteBuffer> Create(std::string_view arguments)
    {
        const std::vector<std::string> fields = Fields(arguments);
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
        const bool placed = !fields[2].empty() && !fields[4].empty();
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
        return {zone_packets::Spawn(unit, false, -1)};
    }

    std::vector<ByteBuffer> Modify(std::int32_t gItemId)
    {
        const ZoneUnit* unit = m_zone.FindUnit(gItemId);
        if (unit == nullptr)
            return {};
        auto answer = NewRecord<PG_GSrvConnect_LtoC_GmObjectData>();
        GmObjectRecord& record = answer.record;
        record.GItemID = unit->gItemId;
        record.objectId = unit->objectId;
        record.x = unit->x;
        record.y = unit->y;
        record.z = unit->z;
        record.direction = unit->direction;
        record.axis[1] = 1.0f;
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
        return {RecordBytes(gone)};
    }

    /// The changed record: the unit walks to its new place and takes its new name.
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
        return {walk};
    }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeGmFeature(ZoneScript& zone)
{
    return std::make_unique<GmFeature>(zone);
}

} // namespace sample
