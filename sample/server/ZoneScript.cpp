#include "sample/server/ZoneScript.h"

#include "engine/core/ByteWriter.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/world/SampleZone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace sample {
namespace {

// Packet ids, by the way they go.
enum ToClient : std::int32_t {
    kZoneConnected = 10,
    kZoneInfo = 11,
    kRoleData = 12,
    kZoneReady = 14,
    kAddToPartition = 20,
    kDelFromPartition = 21,
    kObjectMove = 23,
    kClientPosMark = 44,
    kRangeTalk = 151,
    kMasterHello = 200,
    kCharacterData = 205,
    kCharacterListEnd = 206,
    kCreateResult = 208,
    kDeleteResult = 212,
    kSelectResult = 218,
    kReturnToCharacterSelect = 220,
    kLoginResult = 222,
    kAttackResult = 421,
    kDead = 422,
    kSetVitals = 425,
    kSetMaxVitals = 426,
    kAttackNotify = 428,
    kSetTarget = 431,
    kAttackMode = 432,
    kCampDialog = 471,
    kCampEnd = 472,
    kClientData = 935,
};
enum FromClient : std::int32_t {
    kLogout = 15,
    kMoveReport = 24,
    kJumpReport = 34,
    kLoadingDone = 45,
    kClickPosition = 67,
    kCreateCharacter = 207,
    kDeleteCharacter = 211,
    kEnterWorld = 215,
    kCharacterListRequest = 223,
    kEnterWorldRetry = 244,
    kStartAttack = 420,
    kEndAttack = 427,
    kCampStart = 466,
    kCampCancel = 473,
    kClientDataRequest = 933,
    kSetLanguage = 992,
};

constexpr std::size_t kRecordSize = 1636;
constexpr int kClientDataTypes = 14;

// Fields of the character record that the server fills or reads.
constexpr std::size_t kRecordName = 4;
constexpr std::size_t kRecordZone = 36;
constexpr std::size_t kRecordModel = 68;
constexpr std::size_t kRecordLevel = 72;
constexpr std::size_t kRecordSex = 80;
constexpr std::size_t kRecordRace = 84;
constexpr std::size_t kRecordClass = 88;
constexpr std::size_t kRecordScales = 96;
constexpr std::size_t kRecordScaleCount = 15;
constexpr std::size_t kRecordHairColor = 112;
constexpr std::size_t kRecordSkinColor = 116;
constexpr std::size_t kRecordCountdown = 1624;

constexpr std::int32_t kPlayerModel = 1000;
constexpr float kPlayerSpeed = 50.0f;
constexpr float kWalkSpeed = 20.0f;
constexpr std::uint32_t kSwingMs = 1500;
constexpr std::uint32_t kCorpseMs = 15000;
/// More than two hours, so that the play-time notices stay quiet.
constexpr std::int32_t kPlayTimeSeconds = 36000;
/// Visible, targetable and on the ground.
constexpr std::uint32_t kUnitMode = 1u << 0 | 1u << 1 | 1u << 3;
// How a unit stands to the player, as its spawn shows it.
constexpr std::uint8_t kHostileToAttack = 0x02;
constexpr std::uint8_t kHostile = 0x04;

template <class T>
T ReadAt(ByteView bytes, std::size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

std::string TextAt(ByteView bytes, std::size_t offset, std::size_t size)
{
    if (offset >= bytes.size())
        return {};
    const auto field = bytes.subspan(offset, std::min(size, bytes.size() - offset));
    const auto end = std::ranges::find(field, std::uint8_t{0});
    return {field.begin(), end};
}

template <class T>
void WriteAt(ByteBuffer& bytes, std::size_t offset, const T& value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

void WriteTextAt(ByteBuffer& bytes, std::size_t offset, std::size_t size, std::string_view text)
{
    std::memset(bytes.data() + offset, 0, size);
    std::memcpy(bytes.data() + offset, text.data(), std::min(text.size(), size - 1));
}

ByteBuffer Only(std::int32_t id)
{
    return ByteWriter().Write(id).Take();
}

/// The zone's ground, made once: the server puts its units on it.
const SampleZone& Ground()
{
    static const auto zone = std::make_unique<SampleZone>();
    return *zone;
}

/// Where a character arrives: on the lake's shore, looking at the water.
void PlaceAtShore(ZoneUnit& unit)
{
    const SampleZone& zone = Ground();
    const CSkVector3 lake = zone.GetLakeCenter();
    unit.x = lake.x + zone.GetLakeRadius() + 80.0f;
    unit.z = lake.z;
    unit.y = zone.GroundHeight(unit.x, unit.z);
    unit.direction = 180.0f;
}

ZoneUnit MakeNpc(std::int32_t index, std::int32_t objectId, std::string_view name, float dx, float dz)
{
    ZoneUnit unit;
    PlaceAtShore(unit);
    unit.gItemId = ZoneScript::kFighterGItemId + index;
    unit.worldGuid = 8001 + index;
    unit.objectId = objectId;
    unit.name = name;
    unit.homeX = unit.x += dx;
    unit.homeZ = unit.z += dz;
    unit.y = Ground().GroundHeight(unit.x, unit.z);
    unit.maxHp = unit.hp = 120;
    unit.level = 2;
    unit.direction = static_cast<float>((index * 97) % 360);
    return unit;
}

} // namespace

namespace zone_packets {

ByteBuffer RoleSnapshot(const ZoneUnit& player, ByteView characterRecord)
{
    auto base = std::make_unique<RoleBaseBlock>();
    auto store = std::make_unique<PlayerStore>();
    std::memset(base.get(), 0, sizeof(RoleBaseBlock));
    std::memset(store.get(), 0, sizeof(PlayerStore));

    const auto job = std::clamp(ReadAt<std::int32_t>(characterRecord, kRecordClass), 0, 15);
    const std::string name = TextAt(characterRecord, kRecordName, 32);
    std::memcpy(base->RoleName, name.data(), std::min<std::size_t>(name.size(), sizeof base->RoleName - 1));
    base->ZoneValue = kMeadowZone;
    base->X = player.x;
    base->Y = player.y;
    base->Z = player.z;
    base->Dir = player.direction;
    base->Race = ReadAt<std::int32_t>(characterRecord, kRecordRace);
    base->Job = job;
    base->SubJob = -1;
    base->Sex = ReadAt<std::int32_t>(characterRecord, kRecordSex);
    base->HP = static_cast<float>(player.hp);
    base->MP = 100.0f;
    base->NpcClass.Header.Level = player.level;
    base->PvPGroupID = -1;

    store->Classes[job].Header.Level = player.level;
    store->BodyCount = 60;
    store->Money = 250;
    store->PlayTimeQuota = kPlayTimeSeconds;
    // The bag shows body slots 60 onwards, in order: a table that the client accepts as it stands.
    for (std::size_t position = 0; position < PlayerStore::kBagPositions; ++position)
        store->ClientData[position] = static_cast<std::uint8_t>(60 + position);

    ByteWriter out;
    out.Write(std::int32_t{kRoleData}).Write(*base).Zeros(4).Write(*store).Zeros(240);
    return out.Take();
}

ByteBuffer Spawn(const ZoneUnit& unit, bool isPlayer, std::int32_t dbid)
{
    ByteBuffer packet(224);
    WriteAt(packet, 0, std::int32_t{kAddToPartition});
    WriteAt(packet, 4, unit.gItemId);
    WriteAt(packet, 8, unit.worldGuid);
    WriteAt(packet, 12, unit.objectId);
    // Players go by the name in the packet; NPCs by the name of their record.
    if (isPlayer)
        WriteTextAt(packet, 16, 32, unit.name);
    WriteAt(packet, 48, kUnitMode);
    WriteAt(packet, 52, unit.maxHp);
    WriteAt(packet, 56, std::int32_t{100});
    WriteAt(packet, 68, unit.dead ? 0 : unit.hp);
    WriteAt(packet, 72, std::int32_t{100});
    WriteAt(packet, 84, isPlayer ? kPlayerSpeed : kWalkSpeed);
    WriteAt(packet, 88, unit.level);
    WriteAt(packet, 104, std::int32_t{isPlayer ? kWarriorClass : 0});
    WriteAt(packet, 192, unit.x);
    WriteAt(packet, 196, unit.y);
    WriteAt(packet, 200, unit.z);
    WriteAt(packet, 204, unit.direction);
    // A unit that fights back shows itself as a foe that may be attacked.
    if (unit.fights)
        packet[156] = kHostileToAttack | kHostile;
    WriteAt(packet, 208, isPlayer ? dbid : -1);
    WriteAt(packet, 216, unit.camp);
    return packet;
}

ByteBuffer Move(const ZoneUnit& unit, float toX, float toY, float toZ)
{
    const float direction = std::atan2(-(toZ - unit.z), toX - unit.x) * 180.0f / 3.14159265f;
    return ByteWriter()
        .Write(std::int32_t{kObjectMove})
        .Write(unit.gItemId)
        .Write(toX)
        .Write(toY)
        .Write(toZ)
        .Write(direction < 0 ? direction + 360.0f : direction)
        .Write(unit.x)
        .Write(unit.y)
        .Write(unit.z)
        .Write(std::int32_t{0})
        .Take();
}

ByteBuffer AttackResult(std::int32_t attacker, std::int32_t target, std::int32_t damage)
{
    constexpr std::int32_t kNormalHit = 3;
    return ByteWriter()
        .Write(std::int32_t{kAttackResult})
        .Write(attacker)
        .Write(target)
        .Write(damage)
        .Write(damage)
        .Write(kNormalHit)
        .Write(std::int32_t{0})
        .Take();
}

ByteBuffer Vitals(const ZoneUnit& unit)
{
    return ByteWriter()
        .Write(std::int32_t{kSetVitals})
        .Write(unit.gItemId)
        .Write(unit.hp)
        .Write(std::int32_t{100})
        .Zeros(8)
        .Take();
}

ByteBuffer Dead(const ZoneUnit& unit, std::int32_t killer)
{
    return ByteWriter()
        .Write(std::int32_t{kDead})
        .Write(unit.gItemId)
        .Write(killer)
        .Zeros(4)
        .Write(unit.x)
        .Write(unit.y)
        .Write(unit.z)
        .Zeros(4)
        .Write(killer)
        .Zeros(8)
        .Take();
}

ByteBuffer Say(std::int32_t speaker, std::string_view name, std::string_view text)
{
    ByteBuffer packet(604);
    WriteAt(packet, 0, std::int32_t{kRangeTalk});
    WriteAt(packet, 4, speaker);
    WriteAt(packet, 8, std::int32_t{kWarriorClass});
    WriteTextAt(packet, 12, 64, name);
    const std::string line(text.substr(0, 511));
    WriteAt(packet, 88, static_cast<std::int32_t>(line.size() + 1));
    WriteTextAt(packet, 92, 512, line);
    return packet;
}

} // namespace zone_packets

ZoneScript::ZoneScript(ScriptedServer& server, ZoneOptions options) : m_server(server), m_options(std::move(options))
{
    ServerScript& script = m_server.Script();
    script.credential = m_options.password;
    script.gameServers = {{kMasterServerId, "Master"}};
    RealmEntry realm;
    realm.name = "Meadowlands";
    realm.worldId = 1;
    realm.zoneLoads = {0.2f};
    realm.load = 0.2f;
    script.realms = {realm};
    script.account.lastWorldId = 1;
    script.account.country = "ENUS";
    script.realmText = "[Server1]\nWorldID=1\nName=Meadowlands\nLocation=Sample\nPVP=false\nNew=true\n";
    for (const std::string& name : m_options.characters)
        AddCharacter(name, kWarriorClass, 0);
    UpdateCharacterCounts();

    m_server.OnEntered([this] { OnEntered(); });
    const auto answer = [this](auto handler) {
        return [this, handler](const GamePacket& request) { return (this->*handler)(request); };
    };
    m_server.On(kCharacterListRequest, answer(&ZoneScript::OnCharacterList));
    m_server.On(kCreateCharacter, answer(&ZoneScript::OnCreate));
    m_server.On(kDeleteCharacter, answer(&ZoneScript::OnDelete));
    m_server.On(kEnterWorld, answer(&ZoneScript::OnSelect));
    m_server.On(kEnterWorldRetry, answer(&ZoneScript::OnSelect));
    m_server.On(kClientDataRequest, answer(&ZoneScript::OnClientDataRequest));
    m_server.On(kLoadingDone, answer(&ZoneScript::OnLoadingDone));
    m_server.On(kMoveReport, answer(&ZoneScript::OnMoveReport));
    m_server.On(kStartAttack, answer(&ZoneScript::OnStartAttack));
    m_server.On(kEndAttack, answer(&ZoneScript::OnEndAttack));
    m_server.On(kRangeTalk, answer(&ZoneScript::OnSay));
    m_server.On(kLogout, answer(&ZoneScript::OnLogout));
    m_server.On(kCampStart, answer(&ZoneScript::OnCampStart));
    m_server.On(kCampCancel, answer(&ZoneScript::OnCampCancel));
    // Heard and not answered.
    for (const int quiet : {kJumpReport, kClickPosition, kSetLanguage})
        m_server.On(quiet, [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
}

void ZoneScript::Step(std::uint32_t nowMs)
{
    m_nowMs = nowMs;
    while (!m_deferred.empty()) {
        const auto work = std::move(m_deferred.front());
        m_deferred.pop_front();
        work();
    }
    if (!m_inWorld || !m_arrivedMs)
        return;
    if (m_options.cut == ZoneCut::Play && nowMs - *m_arrivedMs >= m_options.playCutMs && CutAt(ZoneCut::Play))
        return;
    if (m_campEndsMs && static_cast<std::int32_t>(nowMs - *m_campEndsMs) >= 0) {
        m_campEndsMs.reset();
        SendZone(Only(kCampEnd));
        // The zone's server stays connected: the client counts a lost zone as a lost game and would log out of the
        // character screen a little later.
        LeaveZone(false);
        return;
    }
    for (ZoneUnit& unit : m_units)
        Wander(unit, nowMs);
    Fight(nowMs);
}

void ZoneScript::OnEntered()
{
    m_inWorld = false;
    m_arrivedMs.reset();
    m_server.SendGamePacket(kMasterServerId, Only(kMasterHello));
    m_server.SendGamePacket(kMasterServerId, ByteWriter().Write(std::int32_t{kLoginResult}).Write(0).Take());
}

std::vector<ByteBuffer> ZoneScript::OnCharacterList(const GamePacket&)
{
    if (CutAt(ZoneCut::Login))
        return {};
    return CharacterList();
}

std::vector<ByteBuffer> ZoneScript::CharacterList() const
{
    std::vector<ByteBuffer> replies;
    for (const Character& character : m_characters)
        replies.push_back(
            ByteWriter().Write(std::int32_t{kCharacterData}).Write(character.key).Bytes(character.record).Take());
    replies.push_back(ByteWriter().Write(std::int32_t{kCharacterListEnd}).Write(0).Take());
    return replies;
}

std::vector<ByteBuffer> ZoneScript::OnCreate(const GamePacket& request)
{
    constexpr std::size_t kRecordAt = 8;
    if (request.bytes.size() < kRecordAt + kRecordSize)
        return {};
    Character character{m_nextKey++,
                        ByteBuffer(request.bytes.begin() + kRecordAt, request.bytes.begin() + kRecordAt + kRecordSize)};
    WriteAt(character.record, 0, character.key);
    WriteTextAt(character.record, kRecordZone, 32, std::to_string(kMeadowZone));
    WriteAt(character.record, kRecordLevel, std::int32_t{1});
    m_characters.push_back(character);
    UpdateCharacterCounts();

    ByteWriter out;
    out.Write(std::int32_t{kCreateResult}).Write(character.key).Write(0).Bytes(character.record).Zeros(20).Zeros(4);
    return {out.Take()};
}

std::vector<ByteBuffer> ZoneScript::OnDelete(const GamePacket& request)
{
    const auto key = ReadAt<std::int32_t>(request.bytes, 4);
    Character* character = FindCharacter(key);
    if (character)
        WriteAt(character->record, kRecordCountdown, std::int32_t{86400});
    return {ByteWriter().Write(std::int32_t{kDeleteResult}).Write(character ? 0 : -1).Write(key).Take()};
}

std::vector<ByteBuffer> ZoneScript::OnSelect(const GamePacket& request)
{
    constexpr std::int32_t kNoSuchCharacter = -1;
    const auto key = ReadAt<std::int32_t>(request.bytes, 4);
    const Character* character = FindCharacter(key);
    if (!character)
        return {ByteWriter().Write(std::int32_t{kSelectResult}).Write(kNoSuchCharacter).Write(key).Take()};
    m_deferred.push_back([this, chosen = *character] { EnterZone(chosen); });
    return {ByteWriter().Write(std::int32_t{kSelectResult}).Write(0).Write(key).Take()};
}

void ZoneScript::EnterZone(const Character& character)
{
    m_player = {};
    m_player.gItemId = kPlayerGItemId;
    m_player.worldGuid = kPlayerWorldGuid;
    m_player.objectId = ReadAt<std::int32_t>(character.record, kRecordModel);
    if (m_player.objectId == 0)
        m_player.objectId = kPlayerModel;
    m_player.name = TextAt(character.record, kRecordName, 32);
    m_player.level = std::max(1, ReadAt<std::int32_t>(character.record, kRecordLevel));
    m_player.maxHp = m_player.hp = 200;
    m_player.camp = camp::kFolk;
    PlaceAtShore(m_player);
    m_clientDataRequests = 0;
    m_inWorld = true;
    m_arrivedMs.reset();
    m_attackTarget = 0;

    m_server.ConnectGameServer(kZoneServerId, "Zone");
    SendZone(ByteWriter()
                 .Write(std::int32_t{kZoneConnected})
                 .Write(m_player.gItemId)
                 .Write(m_player.worldGuid)
                 .Write(character.key)
                 .Take());
    m_units.clear();
    m_said.clear();
    m_currentKey = character.key;
    // The rest follows the client's requests for its stored interface data.
}

std::vector<ByteBuffer> ZoneScript::OnClientDataRequest(const GamePacket& request)
{
    // Nothing is stored for the sample's characters: an empty answer for each type.
    const auto type = ReadAt<std::int32_t>(request.bytes, 4);
    std::vector<ByteBuffer> replies{ByteWriter().Write(std::int32_t{kClientData}).Write(type).Write(0).Take()};
    if (++m_clientDataRequests != kClientDataTypes)
        return replies;
    if (CutAt(ZoneCut::Loading))
        return {};

    const Character* character = FindCharacter(m_currentKey);
    const ByteBuffer record = character ? character->record : ByteBuffer(kRecordSize);
    replies.push_back(zone_packets::RoleSnapshot(m_player, record));
    ByteBuffer zoneInfo(28);
    WriteAt(zoneInfo, 0, std::int32_t{kZoneInfo});
    WriteAt(zoneInfo, 4, static_cast<std::int16_t>(kMeadowZone));
    WriteAt(zoneInfo, 8, std::int32_t{id::kMeadowCamps});
    replies.push_back(zoneInfo);
    replies.push_back(Only(kZoneReady));
    replies.push_back(
        ByteWriter().Write(std::int32_t{kClientPosMark}).Write(m_player.x).Write(m_player.y).Write(m_player.z).Take());
    replies.push_back(zone_packets::Spawn(m_player, true, m_currentKey));
    return replies;
}

std::vector<ByteBuffer> ZoneScript::OnLoadingDone(const GamePacket&)
{
    if (!m_inWorld || m_arrivedMs)
        return {};
    m_arrivedMs = m_nowMs;
    SpawnUnits();
    // The player was shown on entering; once the client has arrived, the zone's units come into its view.
    std::vector<ByteBuffer> replies;
    for (const ZoneUnit& unit : m_units)
        replies.push_back(zone_packets::Spawn(unit, false, -1));
    return replies;
}

void ZoneScript::SpawnUnits()
{
    m_units.clear();
    // Straight ahead of where the player arrives, so that it is in view at once.
    ZoneUnit fighter = MakeNpc(0, id::kWolf, "Grey Wolf", -50.0f, 35.0f);
    fighter.fights = true;
    fighter.camp = camp::kBeasts;
    // Tougher than the others, so that a fight lasts a few swings.
    fighter.maxHp = fighter.hp = 200;
    m_units.push_back(fighter);
    ZoneUnit wolf = MakeNpc(1, id::kWolf, "Grey Wolf", 40.0f, 220.0f);
    wolf.wanders = true;
    m_units.push_back(wolf);
    ZoneUnit villager = MakeNpc(2, id::kVillager, "Villager", 160.0f, -120.0f);
    villager.wanders = true;
    m_units.push_back(villager);
    m_units.push_back(MakeNpc(3, id::kElder, "Elder Maren", 200.0f, 40.0f));
    // The crowd stands in rows of ten across the view, which looks down the negative x axis towards the lake, from
    // 70 units out, on the shore between the player and the water.
    constexpr int kRow = 10;
    for (int i = 0; i < std::max(m_options.crowd, 0); ++i) {
        const float angle = (static_cast<float>(i % kRow) / (kRow - 1) - 0.5f) * 1.4f;
        const float radius = 70.0f + 30.0f * static_cast<float>(i / kRow);
        ZoneUnit villager =
            MakeNpc(4 + i, id::kVillager, "Villager", -radius * std::cos(angle), radius * std::sin(angle));
        villager.wanders = true;
        m_units.push_back(villager);
    }
    for (ZoneUnit& unit : m_units)
        unit.nextMoveMs = m_nowMs + 2000 + static_cast<std::uint32_t>(unit.gItemId % 7) * 500;
}

void ZoneScript::Wander(ZoneUnit& unit, std::uint32_t nowMs)
{
    if (!unit.wanders || unit.dead || static_cast<std::int32_t>(nowMs - unit.nextMoveMs) < 0)
        return;
    // A walk to one of eight points round its home, chosen by the clock so that a run repeats.
    const int step = static_cast<int>((nowMs / 1000 + static_cast<std::uint32_t>(unit.gItemId)) % 8);
    const float angle = static_cast<float>(step) * 3.14159265f / 4.0f;
    const float toX = unit.homeX + 50.0f * std::cos(angle);
    const float toZ = unit.homeZ + 50.0f * std::sin(angle);
    const float toY = Ground().GroundHeight(toX, toZ);
    SendZone(zone_packets::Move(unit, toX, toY, toZ));
    const float distance = std::hypot(toX - unit.x, toZ - unit.z);
    unit.x = toX;
    unit.y = toY;
    unit.z = toZ;
    unit.nextMoveMs = nowMs + static_cast<std::uint32_t>(distance / kWalkSpeed * 1000.0f) + 3000;
}

std::vector<ByteBuffer> ZoneScript::OnMoveReport(const GamePacket& request)
{
    if (m_inWorld) {
        m_player.x = ReadAt<float>(request.bytes, 8);
        m_player.y = ReadAt<float>(request.bytes, 12);
        m_player.z = ReadAt<float>(request.bytes, 16);
        m_player.direction = ReadAt<float>(request.bytes, 20);
    }
    return {};
}

std::vector<ByteBuffer> ZoneScript::OnStartAttack(const GamePacket& request)
{
    constexpr std::int32_t kNotAttackable = 1;
    constexpr std::int32_t kNoTarget = 2;
    const auto target = ReadAt<std::int32_t>(request.bytes, 4);
    const ZoneUnit* unit = FindUnit(target);
    if (!unit || unit->dead)
        return {ByteWriter().Write(std::int32_t{kAttackNotify}).Write(0).Write(kNoTarget).Take()};
    if (!unit->fights)
        return {ByteWriter().Write(std::int32_t{kAttackNotify}).Write(0).Write(kNotAttackable).Take()};
    m_attackTarget = target;
    m_nextSwingMs = m_nowMs;
    return {ByteWriter().Write(std::int32_t{kAttackNotify}).Write(0).Write(0).Take(),
            ByteWriter().Write(std::int32_t{kSetTarget}).Write(target).Write(m_player.gItemId).Take(),
            ByteWriter().Write(std::int32_t{kAttackMode}).Write(target).Write(std::uint8_t{1}).Zeros(3).Take()};
}

std::vector<ByteBuffer> ZoneScript::OnEndAttack(const GamePacket&)
{
    m_attackTarget = 0;
    return {};
}

void ZoneScript::Fight(std::uint32_t nowMs)
{
    for (ZoneUnit& unit : m_units) {
        if (unit.dead && m_removeCorpseMs != 0 && static_cast<std::int32_t>(nowMs - m_removeCorpseMs) >= 0) {
            SendZone(ByteWriter().Write(std::int32_t{kDelFromPartition}).Write(0).Write(unit.worldGuid).Take());
            m_removeCorpseMs = 0;
        }
    }
    ZoneUnit* target = FindUnit(m_attackTarget);
    if (!target || target->dead || static_cast<std::int32_t>(nowMs - m_nextSwingMs) < 0)
        return;
    m_nextSwingMs = nowMs + kSwingMs;

    // The player's swing, then the wolf's answer while it still stands.
    const std::int32_t damage = 35 + static_cast<std::int32_t>(nowMs / kSwingMs % 3) * 5;
    target->hp = std::max(0, target->hp - damage);
    SendZone(zone_packets::AttackResult(m_player.gItemId, target->gItemId, damage));
    SendZone(zone_packets::Vitals(*target));
    if (target->hp == 0) {
        target->dead = true;
        m_attackTarget = 0;
        m_removeCorpseMs = nowMs + kCorpseMs;
        SendZone(zone_packets::Dead(*target, m_player.gItemId));
        SendZone(ByteWriter()
                     .Write(std::int32_t{kAttackMode})
                     .Write(target->gItemId)
                     .Write(std::uint8_t{0})
                     .Zeros(3)
                     .Take());
        return;
    }
    const std::int32_t bite = 12;
    m_player.hp = std::max(1, m_player.hp - bite);
    SendZone(zone_packets::AttackResult(target->gItemId, m_player.gItemId, bite));
    SendZone(zone_packets::Vitals(m_player));
}

std::vector<ByteBuffer> ZoneScript::OnSay(const GamePacket& request)
{
    const std::string text = TextAt(request.bytes, 92, 512);
    m_said.push_back(text);
    return {zone_packets::Say(m_player.gItemId, m_player.name, text)};
}

std::vector<ByteBuffer> ZoneScript::OnLogout(const GamePacket&)
{
    m_deferred.push_back([this] { LeaveZone(true); });
    return {};
}

std::vector<ByteBuffer> ZoneScript::OnCampStart(const GamePacket&)
{
    if (!m_inWorld || !m_arrivedMs || m_campEndsMs)
        return {};
    // The player sits down to camp, and leaves the zone for the character screen once the time has passed.
    m_campEndsMs = m_nowMs + static_cast<std::uint32_t>(m_options.campSeconds) * 1000;
    return {ByteWriter().Write(std::int32_t{kCampDialog}).Write(m_options.campSeconds).Take()};
}

std::vector<ByteBuffer> ZoneScript::OnCampCancel(const GamePacket&)
{
    // The client also sends it when the camp has ended, which changes nothing then.
    m_campEndsMs.reset();
    return {};
}

void ZoneScript::LeaveZone(bool disconnect)
{
    m_campEndsMs.reset();
    m_inWorld = false;
    m_arrivedMs.reset();
    m_units.clear();
    m_attackTarget = 0;
    m_server.SendGamePacket(kMasterServerId,
                            ByteWriter().Write(std::int32_t{kReturnToCharacterSelect}).Write(0).Take());
    // The client forgot the account's characters on entering the world: the character screen lists them again.
    for (const ByteBuffer& entry : CharacterList())
        m_server.SendGamePacket(kMasterServerId, entry);
    if (disconnect)
        m_server.DisconnectGameServer(kZoneServerId);
}

void ZoneScript::SendZone(ByteView packet)
{
    m_server.SendGamePacket(kZoneServerId, packet);
}

bool ZoneScript::CutAt(ZoneCut point)
{
    if (m_options.cut != point)
        return false;
    m_options.cut = ZoneCut::None;
    m_inWorld = false;
    m_arrivedMs.reset();
    m_server.Cut(Service::Proxy);
    return true;
}

ZoneScript::Character* ZoneScript::FindCharacter(std::int32_t key)
{
    const auto found = std::ranges::find(m_characters, key, &Character::key);
    return found != m_characters.end() ? &*found : nullptr;
}

ZoneUnit* ZoneScript::FindUnit(std::int32_t gItemId)
{
    const auto found = std::ranges::find(m_units, gItemId, &ZoneUnit::gItemId);
    return found != m_units.end() ? &*found : nullptr;
}

void ZoneScript::AddCharacter(std::string_view name, std::int32_t job, std::int32_t sex)
{
    Character character{m_nextKey++, ByteBuffer(kRecordSize)};
    WriteAt(character.record, 0, character.key);
    WriteTextAt(character.record, kRecordName, 32, name);
    WriteTextAt(character.record, kRecordZone, 32, std::to_string(kMeadowZone));
    WriteAt(character.record, kRecordModel, kPlayerModel + sex);
    WriteAt(character.record, kRecordLevel, std::int32_t{1});
    WriteAt(character.record, kRecordSex, sex);
    WriteAt(character.record, kRecordClass, job);
    std::memset(character.record.data() + kRecordScales, 100, kRecordScaleCount);
    WriteAt(character.record, kRecordHairColor, std::uint32_t{0xFF503010});
    WriteAt(character.record, kRecordSkinColor, std::uint32_t{0xFFE0B090});
    m_characters.push_back(std::move(character));
}

void ZoneScript::UpdateCharacterCounts()
{
    ByteBuffer& counts = m_server.Script().characterCounts;
    counts.assign(1, static_cast<std::uint8_t>(std::min<std::size_t>(m_characters.size(), 255)));
}

} // namespace sample
