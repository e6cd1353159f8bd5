#pragma once

#include "engine/core/ByteReader.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sample {

class ScriptedServer;
struct GamePacket;

/// When the scripted server breaks the connection, once, so that the client's way back to the login screen can be
/// tried. The next login goes through.
enum class ZoneCut { None, Login, Loading, Play };

struct ZoneOptions {
    /// With a password, a login with another one is refused.
    std::optional<std::string> password;
    ZoneCut cut = ZoneCut::None;
    /// How long after its arrival in the world a cut in play comes.
    std::uint32_t playCutMs = 8000;
    /// The characters that the account has at the start, by name.
    std::vector<std::string> characters;
    /// Villagers added to the zone's own NPCs, wandering in an arc before the player's place of arrival, so that
    /// a crowd is in view from the start.
    int crowd = 0;
    /// How long the player camps after asking to log out, before the zone lets it go to the character screen.
    std::int32_t campSeconds = 5;
};

/// One unit of the zone as the server keeps it.
struct ZoneUnit {
    std::int32_t gItemId = 0;
    std::int32_t worldGuid = 0;
    std::int32_t objectId = 0;
    std::string name;
    float x = 0, y = 0, z = 0;
    float direction = 0; ///< Degrees.
    std::int32_t hp = 0;
    std::int32_t maxHp = 0;
    std::int32_t level = 1;
    /// Wanders round its home.
    bool wanders = false;
    /// Can be attacked, and then strikes back.
    bool fights = false;
    bool dead = false;
    /// Its side in the zone's table of camps.
    std::int32_t camp = 0;
    float homeX = 0, homeZ = 0;
    std::uint32_t nextMoveMs = 0;
};

/// The game servers behind the scripted proxy playing one small zone for the sample account: the master server
/// logs it in, lists, creates, deletes and selects its characters, and the zone server brings the chosen one into
/// a meadow with a few wandering NPCs, one wolf that fights back and dies, and a say channel that echoes every
/// line. It answers through a ScriptedServer, and needs Step once in a while for what it does by itself.
class ZoneScript {
public:
    static constexpr int kMasterServerId = 1;
    static constexpr int kZoneServerId = 2;
    static constexpr std::int32_t kPlayerGItemId = 5001;
    static constexpr std::int32_t kPlayerWorldGuid = 7001;
    /// The wolf that fights back.
    static constexpr std::int32_t kFighterGItemId = 6001;

    /// A character of the account: its key and its 1636-byte record.
    struct Character {
        std::int32_t key = 0;
        ByteBuffer record;
    };

    ZoneScript(ScriptedServer& server, ZoneOptions options = {});
    ZoneScript(const ZoneScript&) = delete;
    ZoneScript& operator=(const ZoneScript&) = delete;

    /// Does what is due at `nowMs`, a wrapping millisecond clock: the zone's entry, the NPCs' walks and the fight.
    void Step(std::uint32_t nowMs);

    const std::vector<Character>& Characters() const { return m_characters; }
    const std::vector<ZoneUnit>& Units() const { return m_units; }
    bool IsInWorld() const { return m_inWorld; }
    /// The player as it last reported itself.
    const ZoneUnit& Player() const { return m_player; }
    /// The lines that the player said, in their order.
    const std::vector<std::string>& SaidLines() const { return m_said; }

private:
    void OnEntered();
    std::vector<ByteBuffer> OnCharacterList(const GamePacket& request);
    /// The account's characters, one packet each, and the end of the list.
    std::vector<ByteBuffer> CharacterList() const;
    std::vector<ByteBuffer> OnCreate(const GamePacket& request);
    std::vector<ByteBuffer> OnDelete(const GamePacket& request);
    std::vector<ByteBuffer> OnSelect(const GamePacket& request);
    std::vector<ByteBuffer> OnClientDataRequest(const GamePacket& request);
    std::vector<ByteBuffer> OnLoadingDone(const GamePacket& request);
    std::vector<ByteBuffer> OnMoveReport(const GamePacket& request);
    std::vector<ByteBuffer> OnStartAttack(const GamePacket& request);
    std::vector<ByteBuffer> OnEndAttack(const GamePacket& request);
    std::vector<ByteBuffer> OnSay(const GamePacket& request);
    std::vector<ByteBuffer> OnLogout(const GamePacket& request);
    std::vector<ByteBuffer> OnCampStart(const GamePacket& request);
    std::vector<ByteBuffer> OnCampCancel(const GamePacket& request);

    void EnterZone(const Character& character);
    /// Back to the character screen, with or without letting go of the zone's server.
    void LeaveZone(bool disconnect);
    void SpawnUnits();
    void Wander(ZoneUnit& unit, std::uint32_t nowMs);
    void Fight(std::uint32_t nowMs);
    void SendZone(ByteView packet);
    /// Breaks the proxy connection when the options ask for a cut at this point, once.
    bool CutAt(ZoneCut point);
    Character* FindCharacter(std::int32_t key);
    ZoneUnit* FindUnit(std::int32_t gItemId);
    void AddCharacter(std::string_view name, std::int32_t job, std::int32_t sex);
    void UpdateCharacterCounts();

    ScriptedServer& m_server;
    ZoneOptions m_options;
    std::vector<Character> m_characters;
    std::int32_t m_nextKey = 101;
    /// Work that must follow the replies of the request that asked for it.
    std::deque<std::function<void()>> m_deferred;

    bool m_inWorld = false;
    std::int32_t m_currentKey = 0;
    int m_clientDataRequests = 0;
    std::optional<std::uint32_t> m_arrivedMs;
    std::uint32_t m_nowMs = 0;
    ZoneUnit m_player;
    std::vector<ZoneUnit> m_units;
    std::vector<std::string> m_said;

    std::int32_t m_attackTarget = 0;
    std::uint32_t m_nextSwingMs = 0;
    std::uint32_t m_removeCorpseMs = 0;
    /// When a camp that the player asked for ends.
    std::optional<std::uint32_t> m_campEndsMs;
};

/// The packets of the zone's entry and play, as the zone server writes them, so that tests can name their bytes.
namespace zone_packets {
ByteBuffer RoleSnapshot(const ZoneUnit& player, ByteView characterRecord);
ByteBuffer Spawn(const ZoneUnit& unit, bool isPlayer, std::int32_t dbid);
ByteBuffer Move(const ZoneUnit& unit, float toX, float toY, float toZ);
ByteBuffer AttackResult(std::int32_t attacker, std::int32_t target, std::int32_t damage);
ByteBuffer Vitals(const ZoneUnit& unit);
ByteBuffer Dead(const ZoneUnit& unit, std::int32_t killer);
ByteBuffer Say(std::int32_t speaker, std::string_view name, std::string_view text);
} // namespace zone_packets

} // namespace sample
