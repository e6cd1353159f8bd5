#include "engine/core/ByteReader.h"
#include "engine/core/ByteWriter.h"
#include "gamedata/role/RoleBlocks.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Ascii.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"
#include "util/BlockPacking.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace sample {
namespace {

using namespace wire;

enum ToClient : std::int32_t {
    kZoneConnected = 10,
    kZoneInfo = 11,
    kZoneReady = 14,
    kClientPosMark = 44,
    kMasterHello = 200,
    kCreateResult = 208,
    kDeleteResult = 212,
    kSelectResult = 218,
    kLoginResult = 222,
    kEnterWorldQueue = 224,
    kRecoverResult = 227,
    kNameChangeResult = 243,
    kCharacterLimit = 247,
    kKeptName = 249,
    kSecondPasswordRequest = 250,
    kSecondPasswordResult = 252,
    kVoiceAccount = 257,
    kItemPasswordRequest = 3300,
    kItemPasswordResult = 3302,
    kClientData = 935,
    kPurchasePasswordResult = 885,
};
enum FromClient : std::int32_t {
    kCreateCharacter = 207,
    kDeleteCharacter = 211,
    kEnterWorld = 215,
    kCharacterListRequest = 223,
    kRecoverCharacter = 225,
    kChangeName = 240,
    kSetSecondPassword = 229,
    kEnterWorldRetry = 244,
    kSecondPassword = 251,
    kVoiceAccountRequest = 258,
    kItemPassword = 3301,
    kClientDataRequest = 933,
    kClientDataUpload = 936,
    kSetLanguage = 992,
    kPurchasePassword = 884,
};

static_assert(kMeadowPlayerIds >> 16 == kMeadowZone, "the players stand in the meadow");

constexpr std::size_t kRecordSize = 1636;
constexpr int kClientDataTypes = 14;
constexpr std::int32_t kSettingsType = 1;
/// The skill plates of every class: a word of their size, then ten places a class for eleven classes.
constexpr std::int32_t kPlatesType = 11;
constexpr std::int32_t kPlatesWord = 440;
constexpr std::size_t kPlatePages = 11;
constexpr std::size_t kPlatePlaces = 10;
/// The most that one upload carries of a blob.
constexpr std::size_t kClientDataPiece = 1024;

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
constexpr std::size_t kRecordFlags = 1628;
constexpr std::int32_t kMayRename = 4;
constexpr std::int32_t kDeleteSeconds = 86400;

// The answers to a character's selection that the account's choices give.
constexpr std::int32_t kSelectRefused = -1;
constexpr std::int32_t kSelectZoneClosed = -2;
constexpr std::int32_t kSelectZoneFull = -3;
constexpr std::int32_t kSelectMustRename = -6;
constexpr std::int32_t kQueueLocked = 4;
// What a name change answers: done, no name, the name is taken.
constexpr std::int32_t kRenamed = 0;
constexpr std::int32_t kRenameEmpty = 1;
constexpr std::int32_t kRenameTaken = 2;
/// The account's choices: the most characters it may have, the name it keeps, and its parallel zones' loads.
constexpr std::int32_t kChoicesCharacterLimit = 6;
constexpr const char* kKeptCharacterName = "Rowan";
constexpr std::size_t kKeptNameAt = 1;
constexpr std::size_t kKeptEntrySize = 80;

constexpr std::int32_t kPlayerModel = 1000;
/// A parallel zone with this load takes no more players.
constexpr float kFullZoneLoad = 0.95f;
/// The answers to an entry into the world: a second password is to be chosen first.
constexpr std::int32_t kSelectChoosePassword = -4;
/// The kinds of the queue's news: through, a place in it, and the count of wrong passwords.
constexpr std::int32_t kQueueThrough = 0;
constexpr std::int32_t kQueuePlace = 1;
constexpr std::int32_t kQueuePasswordErrors = 5;
/// How long each player before the account takes to go in.
constexpr std::uint32_t kQueueStepMs = 2000;
/// A password field: 33 characters at most, after the packet's id.
constexpr std::size_t kPasswordAt = 4;
constexpr std::size_t kPasswordField = 33;
/// The password that a purchase in the world asks for, in a field of its own size.
constexpr std::size_t kPurchasePasswordField = 32;
/// What a purchase asks for when the account has neither a second password nor a login password of its own: the
/// sample account's.
constexpr const char* kSamplePassword = "pw";
/// The voice account request's name and the answer's fields: the voice account, its password and the keep flag, two
/// bytes of the record's end left over.
constexpr std::size_t kVoiceNameAt = 4;
constexpr std::size_t kVoiceNameField = 64;
constexpr std::size_t kVoiceAccountField = 64;
constexpr std::size_t kVoicePasswordField = 33;
constexpr std::size_t kVoiceAccountTail = 2;
/// The voice account of an account is its name with this before it.
constexpr std::string_view kVoiceAccountPrefix = "voice.";
/// The account file: its tag and version, then the next key, the characters and the stored interface data.
constexpr std::uint32_t kAccountFileTag = 0x43534141;
/// The second version adds each character's progress after the interface data, the third each character's mailbox
/// after that; files of the first two are still read.
constexpr std::int32_t kAccountFileVersion = 3;
constexpr std::int32_t kFirstAccountFileVersion = 1;
constexpr std::int32_t kProgressFileVersion = 2;
/// The progress record of a character: its version, then the quest log, the quests handed in, the newcomer's guide's
/// tips, the recipes known, and the titles with the one worn.
constexpr std::int32_t kProgressVersion = 1;
/// The characters of the account's choices are made afresh at each start, under keys this far above the account's
/// first, and are not kept: each start shows every choice again.
constexpr std::int32_t kChoiceKeysAbove = 90000;
/// Far more than any account keeps, so that a damaged file cannot ask for much memory.
constexpr std::uint64_t kMaxAccountFile = 64u << 20;
/// The server list's refusals of an account whose play time is over and of one that is not activated yet.
constexpr std::int32_t kPlayTimeOver = 3;
constexpr std::int32_t kNotActivated = 200;
/// More than two hours, so that the play-time notices stay quiet.
constexpr std::int32_t kPlayTimeSeconds = 36000;

/// The master server's account: the login, the characters and their selection, and the zone's entry up to the
/// role data.
class AccountFeature final : public ZoneFeature {
public:
    explicit AccountFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        ZoneState& state = m_zone.State();
        ServerScript& script = m_zone.Server().Script();
        script.credential = state.options.password;
        if (state.options.accountTroubles)
            script.listTroubles = {{kPlayTimeOver}, {kNotActivated}, {std::nullopt}};
        script.gameServers = {{ZoneScript::kMasterServerId, "Master"}};
        RealmEntry realm;
        realm.name = "Meadowlands";
        realm.worldId = 1;
        realm.zoneLoads = {0.2f};
        if (state.options.loginChoices)
            realm.zoneLoads = {0.2f, 0.6f, kFullZoneLoad};
        realm.load = 0.2f;
        // A busier realm for fighting players, with two copies of its zone; the account has no characters there, and
        // where the region keeps ages the realm takes only players of kAshfieldsAge and over.
        RealmEntry second;
        second.name = "Ashfields";
        second.worldId = 2;
        second.zoneLoads = {0.9f, 0.5f};
        second.load = 0.7f;
        script.realms = {realm, second};
        script.account.lastWorldId = 1;
        script.account.country = "ENUS";
        script.account.age = state.options.accountAge;
        script.realmText = "[Server1]\nWorldID=1\nName=Meadowlands\nLocation=Sample\nPVP=false\nNew=true\n"
                           "[Server2]\nWorldID=2\nName=Ashfields\nLocation=Sample\nPVP=true\nAge=" +
                           std::to_string(kAshfieldsAge) + "\n";
        state.nextKey = state.options.firstCharacterKey;
        if (!LoadAccount())
            for (const std::string& name : state.options.characters)
                AddCharacter(state.nextKey++, name, state.options.characterClass, 0);
        if (state.options.loginChoices)
            AddChoiceCharacters();
        UpdateCharacterCounts();
        m_keptMail = WriteMailboxes();

        m_zone.Server().OnEntered([this] { OnEntered(); });
        m_zone.On(kCharacterListRequest, [this](const GamePacket&) {
            if (m_zone.CutAt(ZoneCut::Login))
                return std::vector<ByteBuffer>{};
            std::vector<ByteBuffer> replies = AccountChoices();
            for (ByteBuffer& reply : m_zone.CharacterList())
                replies.push_back(std::move(reply));
            return replies;
        });
        m_zone.On(kRecoverCharacter, [this](const GamePacket& request) { return OnRecover(request); });
        m_zone.On(kChangeName, [this](const GamePacket& request) { return OnChangeName(request); });
        m_zone.On(kCreateCharacter, [this](const GamePacket& request) { return OnCreate(request); });
        m_zone.On(kDeleteCharacter, [this](const GamePacket& request) { return OnDelete(request); });
        m_zone.On(kEnterWorld, [this](const GamePacket& request) { return OnSelect(request); });
        m_zone.On(kEnterWorldRetry, [this](const GamePacket& request) { return OnSelect(request); });
        m_zone.On(kClientDataRequest, [this](const GamePacket& request) { return OnClientDataRequest(request); });
        m_zone.On(kClientDataUpload, [this](const GamePacket& request) { return OnClientDataUpload(request); });
        m_zone.On(kSetLanguage, [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
        m_zone.On(kSetSecondPassword, [this](const GamePacket& request) { return OnSetSecondPassword(request); });
        m_zone.On(kSecondPassword, [this](const GamePacket& request) { return OnSecondPassword(request); });
        m_zone.On(kItemPassword, [this](const GamePacket& request) { return OnItemPassword(request); });
        m_zone.On(kPurchasePassword, [this](const GamePacket& request) { return OnPurchasePassword(request); });
        m_zone.On(kVoiceAccountRequest, [this](const GamePacket& request) { return OnVoiceAccountRequest(request); });
    }

    void StepAtLogin(std::uint32_t nowMs) override
    {
        KeepMail();
        ZoneQueue& queue = m_zone.State().queue;
        if (!queue.waitingKey || static_cast<std::int32_t>(nowMs - queue.nextMs) < 0)
            return;
        queue.nextMs = nowMs + kQueueStepMs;
        if (--queue.place > 0)
            return m_zone.SendMaster(QueueNews(kQueuePlace, queue.place));
        const std::int32_t key = *queue.waitingKey;
        queue.waitingKey.reset();
        m_zone.SendMaster(QueueNews(kQueueThrough, 0));
        for (const ByteBuffer& reply : Enter(key))
            m_zone.SendMaster(reply);
    }

    /// The character's progress is kept as soon as it changes, so that a server that is stopped keeps it too.
    /// A mailbox is kept as soon as it changes too, also when the mail came while the character was away.
    void Step(std::uint32_t /*nowMs*/) override
    {
        KeepProgress();
        KeepMail();
    }
    void OnLeft() override
    {
        KeepProgress();
        KeepMail();
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& store) override
    {
        const ZoneState& state = m_zone.State();
        const ZoneUnit& player = state.player;
        const ZoneScript::Character* character = m_zone.FindCharacter(state.currentKey);
        const ByteBuffer record = character ? character->record : ByteBuffer(kRecordSize);

        const auto job = std::clamp(ReadAt<std::int32_t>(record, kRecordClass), 0, 15);
        const std::string name = TextAt(record, kRecordName, 32);
        std::memcpy(base.RoleName, name.data(), std::min<std::size_t>(name.size(), sizeof base.RoleName - 1));
        base.ZoneValue = kMeadowZone;
        base.X = player.x;
        base.Y = player.y;
        base.Z = player.z;
        base.Dir = player.direction;
        base.Race = ReadAt<std::int32_t>(record, kRecordRace);
        base.Job = job;
        base.SubJob = -1;
        base.Sex = ReadAt<std::int32_t>(record, kRecordSex);
        base.HP = static_cast<float>(player.hp);
        base.MP = 100.0f;
        base.NpcClass.Header.Level = player.level;
        base.PvPGroupID = -1;

        store.Classes[job].Header.Level = player.level;
        store.Classes[job].Header.Exp = player.experience;
        store.PlayTimeQuota = kPlayTimeSeconds;
    }

private:
    void OnEntered()
    {
        ZoneState& state = m_zone.State();
        state.inWorld = false;
        state.arrivedMs.reset();
        // A new login: the second password is asked again, and a place in the queue is lost.
        state.secondPassword.given = false;
        state.secondPassword.entryAsked.reset();
        state.secondPassword.deletionAsked.reset();
        state.queue = {};
        m_zone.SendMaster(Only(kMasterHello));
        m_zone.SendMaster(ByteWriter().Write(std::int32_t{kLoginResult}).Write(0).Take());
    }

    std::vector<ByteBuffer> OnCreate(const GamePacket& request)
    {
        constexpr std::size_t kRecordAt = 8;
        if (request.bytes.size() < kRecordAt + kRecordSize)
            return {};
        ZoneState& state = m_zone.State();
        ZoneScript::Character character{state.nextKey++, ByteBuffer(request.bytes.begin() + kRecordAt,
                                                                    request.bytes.begin() + kRecordAt + kRecordSize)};
        WriteAt(character.record, 0, character.key);
        WriteTextAt(character.record, kRecordZone, 32, std::to_string(kMeadowZone));
        WriteAt(character.record, kRecordLevel, ZoneScript::kStartingLevel);
        state.characters.push_back(character);
        UpdateCharacterCounts();
        SaveAccount();

        ByteWriter out;
        out.Write(std::int32_t{kCreateResult}).Write(character.key).Write(0).Bytes(character.record).Zeros(20).Zeros(4);
        return {out.Take()};
    }

    std::vector<ByteBuffer> OnDelete(const GamePacket& request)
    {
        const auto key = ReadAt<std::int32_t>(request.bytes, 4);
        ZoneState& state = m_zone.State();
        if (state.options.secondPassword && !state.secondPassword.stored.empty()) {
            // A deletion waits for the second password, asked for once more.
            state.secondPassword.deletionAsked = key;
            return {Only(kItemPasswordRequest)};
        }
        return Delete(key);
    }

    std::vector<ByteBuffer> Delete(std::int32_t key)
    {
        ZoneScript::Character* character = m_zone.FindCharacter(key);
        if (character) {
            WriteAt(character->record, kRecordCountdown, kDeleteSeconds);
            SaveAccount();
        }
        return {ByteWriter().Write(std::int32_t{kDeleteResult}).Write(character ? 0 : -1).Write(key).Take()};
    }

    std::vector<ByteBuffer> OnSelect(const GamePacket& request)
    {
        constexpr std::int32_t kNoSuchCharacter = -1;
        const auto key = ReadAt<std::int32_t>(request.bytes, 4);
        const auto zoneIndex = ReadAt<std::int32_t>(request.bytes, 8);
        const ZoneScript::Character* character = m_zone.FindCharacter(key);
        if (!character)
            return {SelectResult(kNoSuchCharacter, key)};
        if (ReadAt<std::int32_t>(character->record, kRecordFlags) & kMayRename)
            return {SelectResult(kSelectMustRename, key)};
        if (m_locked.contains(key))
            return {QueueNews(kQueueLocked, kLockedMinutes), SelectResult(kSelectRefused, key)};
        // A closed zone sends the character to the starting place only when the player asks again for it.
        if (m_closedZone.contains(key)) {
            if (request.Id() != kEnterWorldRetry)
                return {SelectResult(kSelectZoneClosed, key)};
            m_closedZone.erase(key);
        }
        const std::vector<float>& loads = m_zone.Server().Script().realms.front().zoneLoads;
        if (zoneIndex >= 0 && static_cast<std::size_t>(zoneIndex) < loads.size() &&
            loads[static_cast<std::size_t>(zoneIndex)] >= kFullZoneLoad)
            return {SelectResult(kSelectZoneFull, key)};
        ZoneState& state = m_zone.State();
        state.channel = std::clamp(zoneIndex, 0, ZoneScript::kMeadowChannels - 1);
        if (state.options.secondPassword && !state.secondPassword.given) {
            if (state.secondPassword.stored.empty())
                return {SelectResult(kSelectChoosePassword, key)};
            state.secondPassword.entryAsked = key;
            return {Only(kSecondPasswordRequest)};
        }
        return Queue(key);
    }

    /// Into the world at once, or to the end of the queue before it.
    std::vector<ByteBuffer> Queue(std::int32_t key)
    {
        ZoneState& state = m_zone.State();
        if (state.options.queue <= 0)
            return Enter(key);
        state.queue = {key, state.options.queue, state.nowMs + kQueueStepMs};
        return {QueueNews(kQueuePlace, state.queue.place)};
    }

    std::vector<ByteBuffer> Enter(std::int32_t key)
    {
        const ZoneScript::Character* character = m_zone.FindCharacter(key);
        if (!character)
            return {SelectResult(-1, key)};
        m_zone.Defer([this, chosen = *character] { EnterZone(chosen); });
        return {SelectResult(0, key)};
    }

    static ByteBuffer SelectResult(std::int32_t result, std::int32_t key)
    {
        return ByteWriter().Write(std::int32_t{kSelectResult}).Write(result).Write(key).Take();
    }

    static ByteBuffer QueueNews(std::int32_t kind, std::int32_t value)
    {
        return ByteWriter().Write(std::int32_t{kEnterWorldQueue}).Write(kind).Write(value).Take();
    }

    static ByteBuffer Accepted(std::int32_t id, bool accepted)
    {
        return ByteWriter().Write(id).Write(std::uint8_t{accepted}).Zeros(3).Take();
    }

    static std::string PasswordOf(const GamePacket& request)
    {
        return request.bytes.size() < kPasswordAt + kPasswordField ? std::string()
                                                                   : TextAt(request.bytes, kPasswordAt, kPasswordField);
    }

    /// The player chose the account's second password; it is asked for at the next entry.
    std::vector<ByteBuffer> OnSetSecondPassword(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        const std::string password = PasswordOf(request);
        if (!state.options.secondPassword || password.empty())
            return {};
        state.secondPassword.stored = platform::AsciiUpper(password);
        state.secondPassword.errors = 0;
        return {};
    }

    /// Whether the answer is the second password; a wrong one is counted and the count reported.
    bool Check(const GamePacket& request, std::vector<ByteBuffer>& replies)
    {
        ZoneSecondPassword& second = m_zone.State().secondPassword;
        const bool right = !second.stored.empty() && PasswordOf(request) == second.stored;
        second.errors = right ? 0 : second.errors + 1;
        replies.push_back(QueueNews(kQueuePasswordErrors, second.errors));
        return right;
    }

    std::vector<ByteBuffer> OnSecondPassword(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        std::vector<ByteBuffer> replies;
        if (!state.options.secondPassword || !state.secondPassword.entryAsked)
            return replies;
        const bool right = Check(request, replies);
        replies.push_back(Accepted(kSecondPasswordResult, right));
        if (!right)
            return replies;
        state.secondPassword.given = true;
        const std::int32_t key = *std::exchange(state.secondPassword.entryAsked, std::nullopt);
        for (ByteBuffer& reply : Queue(key))
            replies.push_back(std::move(reply));
        return replies;
    }

    /// The voice account of the account that logged in, which the client takes in place of the one it holds; a
    /// request that names another account is not answered.
    std::vector<ByteBuffer> OnVoiceAccountRequest(const GamePacket& request)
    {
        const std::string name = request.bytes.size() < kVoiceNameAt + kVoiceNameField
                                     ? std::string()
                                     : TextAt(request.bytes, kVoiceNameAt, kVoiceNameField);
        const std::string& account = m_zone.Server().SwitchAccount();
        if (name.empty() || name != account)
            return {};
        constexpr std::uint8_t kTakeIt = 0;
        return {ByteWriter()
                    .Write(std::int32_t{kVoiceAccount})
                    .FixedText(std::string(kVoiceAccountPrefix) + account, kVoiceAccountField)
                    .FixedText(m_zone.State().options.voicePassword, kVoicePasswordField)
                    .Write(kTakeIt)
                    .Zeros(kVoiceAccountTail)
                    .Take()};
    }

    /// A purchase in the world asks for the account's second password, or without one for the password it logs in
    /// with; the answer carries the password back, and whether it was right.
    std::vector<ByteBuffer> OnPurchasePassword(const GamePacket& request)
    {
        const ZoneState& state = m_zone.State();
        if (!state.inWorld || request.bytes.size() < kPasswordAt + kPurchasePasswordField)
            return {};
        const std::string given = TextAt(request.bytes, kPasswordAt, kPurchasePasswordField);
        bool right = false;
        if (!state.secondPassword.stored.empty())
            right = platform::AsciiUpper(given) == state.secondPassword.stored;
        else
            right = given == state.options.password.value_or(kSamplePassword);
        return {ByteWriter()
                    .Write(std::int32_t{kPurchasePasswordResult})
                    .FixedText(given, kPurchasePasswordField)
                    .Write(std::uint8_t{right ? std::uint8_t{1} : std::uint8_t{0}})
                    .Take()};
    }

    std::vector<ByteBuffer> OnItemPassword(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        std::vector<ByteBuffer> replies;
        if (!state.secondPassword.deletionAsked)
            return replies;
        const bool right = Check(request, replies);
        replies.push_back(Accepted(kItemPasswordResult, right));
        if (!right)
            return replies;
        const std::int32_t key = *std::exchange(state.secondPassword.deletionAsked, std::nullopt);
        for (ByteBuffer& reply : Delete(key))
            replies.push_back(std::move(reply));
        return replies;
    }

    void EnterZone(const ZoneScript::Character& character)
    {
        ZoneState& state = m_zone.State();
        ZoneUnit& player = state.player;
        player = {};
        player.gItemId = state.options.playerGItemId;
        player.worldGuid = state.options.playerWorldGuid;
        player.objectId = ReadAt<std::int32_t>(character.record, kRecordModel);
        if (player.objectId == 0)
            player.objectId = kPlayerModel;
        player.name = TextAt(character.record, kRecordName, 32);
        player.level = std::max(1, ReadAt<std::int32_t>(character.record, kRecordLevel));
        player.job = std::clamp(ReadAt<std::int32_t>(character.record, kRecordClass), 0, 15);
        player.maxHp = player.hp = 200;
        player.camp = camp::kFolk;
        PlaceAtShore(player);
        player.z += state.options.arrivalAside;
        PlaceOnGround(player);
        state.clientDataRequests = 0;
        state.inWorld = true;
        state.arrivedMs.reset();
        state.attackTarget = 0;

        m_zone.Server().ConnectGameServer(ZoneScript::kZoneServerId, "Zone");
        m_zone.SendZone(ByteWriter()
                            .Write(std::int32_t{kZoneConnected})
                            .Write(player.gItemId)
                            .Write(player.worldGuid)
                            .Write(character.key)
                            .Take());
        state.units.clear();
        state.said.clear();
        state.currentKey = character.key;
        if (const auto kept = m_progress.find(character.key); kept != m_progress.end())
            ReadProgress(kept->second, state);
        m_zone.Entering();
        // The rest follows the client's requests for its stored interface data.
    }

    std::vector<ByteBuffer> OnClientDataRequest(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        // What the character stored of the type, or for the settings the account's own, which keep the interface's
        // data on the server; nothing for the rest.
        const auto type = ReadAt<std::int32_t>(request.bytes, 4);
        const auto& stored = state.clientData[state.currentKey];
        const auto found = stored.find(type);
        const ByteBuffer blob = found != stored.end()   ? found->second
                                : type == kSettingsType ? DefaultSettingsBlob()
                                : type == kPlatesType   ? DefaultPlatesBlob()
                                                        : ByteBuffer{};
        std::vector<ByteBuffer> replies{ByteWriter()
                                            .Write(std::int32_t{kClientData})
                                            .Write(type)
                                            .Write(static_cast<std::int32_t>(blob.size()))
                                            .Bytes(blob)
                                            .Take()};
        if (++state.clientDataRequests != kClientDataTypes)
            return replies;
        if (m_zone.CutAt(ZoneCut::Loading))
            return {};

        const ZoneUnit& player = state.player;
        replies.push_back(m_zone.RoleSnapshot());
        // The features may have raised the player's level on its way in: the character list shows the level that
        // the world shows.
        if (ZoneScript::Character* character = m_zone.FindCharacter(state.currentKey)) {
            WriteAt(character->record, kRecordLevel, player.level);
            SaveAccount();
        }
        ByteBuffer zoneInfo(28);
        WriteAt(zoneInfo, 0, std::int32_t{kZoneInfo});
        WriteAt(zoneInfo, 4, static_cast<std::int16_t>(kMeadowZone));
        WriteAt(zoneInfo, 8, std::int32_t{id::kMeadowCamps});
        replies.push_back(zoneInfo);
        replies.push_back(Only(kZoneReady));
        replies.push_back(
            ByteWriter().Write(std::int32_t{kClientPosMark}).Write(player.x).Write(player.y).Write(player.z).Take());
        replies.push_back(zone_packets::Spawn(player, true, state.currentKey));
        return replies;
    }

    /// A piece of the blob of one type that the client stores: its pieces come in order, the first one starting the
    /// blob afresh, and a piece out of its place is dropped, as is the blob it belonged to.
    std::vector<ByteBuffer> OnClientDataUpload(const GamePacket& request)
    {
        constexpr std::size_t kHead = 16;
        ZoneState& state = m_zone.State();
        const auto type = ReadAt<std::int32_t>(request.bytes, 4);
        const auto index = ReadAt<std::int32_t>(request.bytes, 8);
        const auto length = ReadAt<std::int32_t>(request.bytes, 12);
        if (!state.inWorld || type < 0 || type >= kClientDataTypes || index < 0 || length < 0 ||
            static_cast<std::size_t>(length) >
                std::min(kClientDataPiece, request.bytes.size() - std::min(request.bytes.size(), kHead)))
            return {};
        auto& stored = state.clientData[state.currentKey];
        const auto piece = ByteView(request.bytes).subspan(kHead, static_cast<std::size_t>(length));
        if (index == 0) {
            stored[type].assign(piece.begin(), piece.end());
            SaveAccount();
            return {};
        }
        const auto found = stored.find(type);
        if (found == stored.end() || found->second.size() != static_cast<std::size_t>(index) * kClientDataPiece) {
            stored.erase(type);
            return {};
        }
        found->second.insert(found->second.end(), piece.begin(), piece.end());
        SaveAccount();
        return {};
    }

    /// Reads the account's characters and their interface data from the account file. False when there is no
    /// file, or it is not one that this server wrote; the account then starts afresh.
    bool LoadAccount()
    {
        ZoneState& state = m_zone.State();
        if (state.options.accountFile.empty())
            return false;
        const std::optional<std::vector<std::uint8_t>> bytes =
            platform::ReadWholeFile(state.options.accountFile, kMaxAccountFile);
        if (!bytes)
            return false;
        ByteReader in(*bytes);
        if (in.Read<std::uint32_t>() != kAccountFileTag)
            return false;
        const auto version = in.Read<std::int32_t>();
        if (version != kAccountFileVersion && version != kProgressFileVersion && version != kFirstAccountFileVersion)
            return false;
        const auto nextKey = in.Read<std::int32_t>();
        std::vector<ZoneScript::Character> characters(in.Read<std::uint32_t>());
        if (!in.Expect(static_cast<std::int64_t>(characters.size()), 4 + kRecordSize))
            return false;
        for (ZoneScript::Character& character : characters) {
            character.key = in.Read<std::int32_t>();
            const ByteView record = in.Bytes(kRecordSize);
            character.record.assign(record.begin(), record.end());
        }
        std::map<std::int32_t, std::map<std::int32_t, ByteBuffer>> clientData;
        const auto blobs = in.Read<std::uint32_t>();
        if (!in.Expect(blobs, 12))
            return false;
        for (std::uint32_t i = 0; i < blobs && in.Ok(); ++i) {
            const auto key = in.Read<std::int32_t>();
            const auto type = in.Read<std::int32_t>();
            const ByteView blob = in.Bytes(in.Read<std::uint32_t>());
            clientData[key][type].assign(blob.begin(), blob.end());
        }
        std::map<std::int32_t, ByteBuffer> progress;
        const auto records = version == kFirstAccountFileVersion ? 0u : in.Read<std::uint32_t>();
        if (!in.Expect(records, 8))
            return false;
        for (std::uint32_t i = 0; i < records && in.Ok(); ++i) {
            const auto key = in.Read<std::int32_t>();
            const ByteView record = in.Bytes(in.Read<std::uint32_t>());
            progress[key].assign(record.begin(), record.end());
        }
        std::map<std::int32_t, ZoneMailbox> mailboxes;
        if (version == kAccountFileVersion && !ReadMailboxes(in, mailboxes))
            return false;
        if (!in.Ok() || in.Remaining() != 0)
            return false;
        state.nextKey = std::max(nextKey, state.nextKey);
        state.characters = std::move(characters);
        state.clientData = std::move(clientData);
        m_progress = std::move(progress);
        state.otherMailboxes = std::move(mailboxes);
        state.mailboxKey = 0;
        return true;
    }

    /// Writes the account's characters and their interface data to the account file, when there is one.
    void SaveAccount() const
    {
        const ZoneState& state = m_zone.State();
        if (state.options.accountFile.empty())
            return;
        ByteWriter out;
        const auto kept = [this](std::int32_t key) { return !m_choices.contains(key); };
        out.Write(kAccountFileTag).Write(kAccountFileVersion).Write(state.nextKey);
        out.Write(
            static_cast<std::uint32_t>(std::ranges::count_if(state.characters, kept, &ZoneScript::Character::key)));
        for (const ZoneScript::Character& character : state.characters)
            if (kept(character.key))
                out.Write(character.key).Bytes(character.record);
        std::uint32_t blobs = 0;
        for (const auto& [key, stored] : state.clientData)
            if (kept(key))
                blobs += static_cast<std::uint32_t>(stored.size());
        out.Write(blobs);
        for (const auto& [key, stored] : state.clientData)
            if (kept(key))
                for (const auto& [type, blob] : stored)
                    out.Write(key).Write(type).Write(static_cast<std::uint32_t>(blob.size())).Bytes(blob);
        out.Write(static_cast<std::uint32_t>(
            std::ranges::count_if(m_progress, kept, [](const auto& entry) { return entry.first; })));
        for (const auto& [key, record] : m_progress)
            if (kept(key))
                out.Write(key).Write(static_cast<std::uint32_t>(record.size())).Bytes(record);
        out.Bytes(WriteMailboxes());
        if (!platform::ReplaceFile(state.options.accountFile, out.View()))
            std::fprintf(stderr, "The sample server could not keep the account in %s.\n",
                         state.options.accountFile.c_str());
    }

    /// The present character's progress: what it has reached that outlives a logout and the server.
    static ByteBuffer WriteProgress(const ZoneState& state)
    {
        ByteWriter out;
        out.Write(kProgressVersion);
        for (const ZoneQuests::Entry& entry : state.quests.log)
            out.Write(entry.questId).Write(entry.kills);
        const auto writeList = [&out](const auto& values) {
            out.Write(static_cast<std::uint32_t>(values.size()));
            for (const std::int32_t value : values)
                out.Write(value);
        };
        writeList(state.quests.done);
        writeList(state.quests.doneToday);
        out.Write(state.quests.tutorialFlags);
        writeList(state.craft.knownKeys);
        writeList(state.looks.titles);
        out.Write(state.looks.title);
        return out.Take();
    }

    /// Gives the character back the progress that WriteProgress wrote; a record that is not whole changes nothing.
    static bool ReadProgress(const ByteBuffer& record, ZoneState& state)
    {
        ByteReader in(record);
        if (in.Read<std::int32_t>() != kProgressVersion)
            return false;
        ZoneQuests quests = state.quests;
        for (ZoneQuests::Entry& entry : quests.log) {
            entry.questId = in.Read<std::int32_t>();
            entry.kills = in.Read<decltype(entry.kills)>();
        }
        const auto readList = [&in] {
            std::vector<std::int32_t> values;
            const auto count = in.Read<std::uint32_t>();
            if (!in.Expect(count, sizeof(std::int32_t)))
                return values;
            for (std::uint32_t i = 0; i < count; ++i)
                values.push_back(in.Read<std::int32_t>());
            return values;
        };
        quests.done = readList();
        quests.doneToday = readList();
        quests.tutorialFlags = in.Read<decltype(quests.tutorialFlags)>();
        const std::vector<std::int32_t> keys = readList();
        const std::vector<std::int32_t> titles = readList();
        const auto title = in.Read<std::int32_t>();
        if (!in.Ok() || in.Remaining() != 0)
            return false;
        quests.usingObject = 0;
        state.quests = std::move(quests);
        state.craft.knownKeys = {keys.begin(), keys.end()};
        state.looks.titles = {titles.begin(), titles.end()};
        state.looks.title = title;
        return true;
    }

    /// Keeps the present character's progress, in the account file too, when it has changed since it was last kept.
    void KeepProgress()
    {
        const ZoneState& state = m_zone.State();
        if (state.currentKey == 0 || !m_zone.FindCharacter(state.currentKey))
            return;
        ByteBuffer record = WriteProgress(state);
        ByteBuffer& kept = m_progress[state.currentKey];
        if (kept == record)
            return;
        kept = std::move(record);
        if (!m_choices.contains(state.currentKey))
            SaveAccount();
    }

    /// The kept characters' mailboxes, the one of the character in the world among them: each with its key, its next
    /// mail's id, whether the mails of the start were put in and whether mail came while it was away, then its mails,
    /// each with its id, record and text. What the character sent is not kept.
    ByteBuffer WriteMailboxes() const
    {
        const ZoneState& state = m_zone.State();
        std::vector<std::pair<std::int32_t, const ZoneMailbox*>> boxes;
        if (state.mailboxKey != 0)
            boxes.emplace_back(state.mailboxKey, &state.mailbox);
        for (const auto& [key, mailbox] : state.otherMailboxes)
            boxes.emplace_back(key, &mailbox);
        std::erase_if(boxes, [this](const auto& box) { return m_choices.contains(box.first); });
        ByteWriter out;
        out.Write(static_cast<std::uint32_t>(boxes.size()));
        for (const auto& [key, mailbox] : boxes) {
            out.Write(key).Write(mailbox->nextId);
            out.Write(static_cast<std::uint8_t>(mailbox->given))
                .Write(static_cast<std::uint8_t>(mailbox->cameWhileAway));
            out.Write(static_cast<std::uint32_t>(mailbox->mails.size()));
            for (const ZoneMail& mail : mailbox->mails)
                out.Write(mail.id)
                    .Write(mail.record)
                    .Write(static_cast<std::uint32_t>(mail.text.size()))
                    .Bytes(AsBytes(mail.text));
        }
        return out.Take();
    }

    /// Reads what WriteMailboxes wrote; false when it is not whole.
    static bool ReadMailboxes(ByteReader& in, std::map<std::int32_t, ZoneMailbox>& mailboxes)
    {
        const auto count = in.Read<std::uint32_t>();
        if (!in.Expect(count, 14))
            return false;
        for (std::uint32_t i = 0; i < count && in.Ok(); ++i) {
            const auto key = in.Read<std::int32_t>();
            ZoneMailbox mailbox;
            mailbox.nextId = in.Read<std::int32_t>();
            mailbox.given = in.Read<std::uint8_t>() != 0;
            mailbox.cameWhileAway = in.Read<std::uint8_t>() != 0;
            const auto mails = in.Read<std::uint32_t>();
            if (!in.Expect(mails, 8 + sizeof(MailRecord)))
                return false;
            for (std::uint32_t m = 0; m < mails && in.Ok(); ++m) {
                ZoneMail& mail = mailbox.mails.emplace_back();
                mail.id = in.Read<std::int32_t>();
                mail.record = in.Read<MailRecord>();
                mail.text = std::string(AsText(in.Bytes(in.Read<std::uint32_t>())));
            }
            mailboxes[key] = std::move(mailbox);
        }
        return in.Ok();
    }

    /// Keeps the mailboxes in the account file when one has changed since they were last kept.
    void KeepMail()
    {
        if (m_zone.State().options.accountFile.empty())
            return;
        ByteBuffer mail = WriteMailboxes();
        if (mail == m_keptMail)
            return;
        m_keptMail = std::move(mail);
        SaveAccount();
    }

    /// The settings record that a new account starts with: the interface's defaults, with its data kept on the
    /// server. Packed and tagged as the client packs its own.
    static ByteBuffer DefaultSettingsBlob()
    {
        constexpr std::uint8_t kServerKeepsData = 0x01;
        ByteBuffer record(16, 0);
        const std::uint8_t flags[] = {0xD6 | kServerKeepsData, 0x7C, 0x55, 0x04};
        std::memcpy(record.data(), flags, sizeof flags);
        return PackedBlob(record);
    }

    /// The skill plates that a new character starts with: the Traveller's Garb's Quake in the first place of every
    /// class's plate, as the zone's plate has it.
    static ByteBuffer DefaultPlatesBlob()
    {
        ByteWriter plates;
        plates.Write(kPlatesWord);
        for (std::size_t page = 0; page < kPlatePages; ++page)
            for (std::size_t place = 0; place < kPlatePlaces; ++place)
                plates.Write(place == 0 ? std::int32_t{id::kQuake} : std::int32_t{0});
        return PackedBlob(plates.Take());
    }

    /// A record packed and tagged as the client packs its own.
    static ByteBuffer PackedBlob(const ByteBuffer& record)
    {
        constexpr std::uint32_t kBlobTag = 0x1011;
        ByteBuffer blob = PackBuffer(record);
        ByteWriter trailer;
        trailer.Write(static_cast<std::uint32_t>(record.size())).Write(kBlobTag);
        const ByteBuffer tail = trailer.Take();
        blob.insert(blob.end(), tail.begin(), tail.end());
        return blob;
    }

    /// What the account's list brings before its characters: their limit and the name kept for the account.
    std::vector<ByteBuffer> AccountChoices() const
    {
        if (!m_zone.State().options.loginChoices)
            return {};
        ByteBuffer kept(kKeptEntrySize);
        WriteTextAt(kept, kKeptNameAt, 32, kKeptCharacterName);
        return {ByteWriter().Write(std::int32_t{kCharacterLimit}).Write(kChoicesCharacterLimit).Take(),
                ByteWriter().Write(std::int32_t{kKeptName}).Bytes(kept).Take()};
    }

    /// A character waiting to be deleted is kept; any other is left as it is, and the answer says so.
    std::vector<ByteBuffer> OnRecover(const GamePacket& request)
    {
        const auto key = ReadAt<std::int32_t>(request.bytes, 4);
        ZoneScript::Character* character = m_zone.FindCharacter(key);
        const bool restored = character && ReadAt<std::int32_t>(character->record, kRecordCountdown) > 0;
        if (restored) {
            WriteAt(character->record, kRecordCountdown, std::int32_t{0});
            SaveAccount();
        }
        ByteWriter out;
        out.Write(std::int32_t{kRecoverResult}).Write(key).Write(static_cast<std::uint8_t>(restored)).Zeros(3);
        return {out.Take()};
    }

    /// A character that may change its name takes a new one that no other character has and that the account does
    /// not keep.
    std::vector<ByteBuffer> OnChangeName(const GamePacket& request)
    {
        const auto key = ReadAt<std::int32_t>(request.bytes, 4);
        const std::string name = TextAt(request.bytes, 8, 32);
        ZoneScript::Character* character = m_zone.FindCharacter(key);
        const auto taken = [&] {
            if (platform::EqualsIgnoreCase(name, kKeptCharacterName) && m_zone.State().options.loginChoices)
                return true;
            return std::ranges::any_of(m_zone.State().characters, [&](const ZoneScript::Character& other) {
                return other.key != key && platform::EqualsIgnoreCase(TextAt(other.record, kRecordName, 32), name);
            });
        };
        std::int32_t result = kRenamed;
        if (!character || name.empty())
            result = kRenameEmpty;
        else if (taken())
            result = kRenameTaken;
        if (result == kRenamed) {
            WriteTextAt(character->record, kRecordName, 32, name);
            WriteAt(character->record, kRecordFlags,
                    ReadAt<std::int32_t>(character->record, kRecordFlags) & ~kMayRename);
            SaveAccount();
        }
        ByteBuffer answer(44);
        WriteAt(answer, 0, std::int32_t{kNameChangeResult});
        WriteAt(answer, 4, key);
        WriteTextAt(answer, 8, 32, name);
        WriteAt(answer, 40, result);
        return {answer};
    }

    /// The characters of the account's choices, after those named in the options or kept in the account file. A name
    /// that a kept character bears already is not given twice.
    void AddChoiceCharacters()
    {
        ZoneState& state = m_zone.State();
        std::int32_t key = state.options.firstCharacterKey + kChoiceKeysAbove;
        const auto add = [&](std::string_view name) {
            const std::int32_t choice = key++;
            if (std::ranges::any_of(state.characters, [&](const ZoneScript::Character& character) {
                    return platform::EqualsIgnoreCase(TextAt(character.record, kRecordName, 32), name);
                }))
                return choice;
            AddCharacter(choice, name, state.options.characterClass, 0);
            m_choices.insert(choice);
            return choice;
        };
        add("Aldric");
        if (ZoneScript::Character* leaving = m_zone.FindCharacter(add("Brenna")))
            WriteAt(leaving->record, kRecordCountdown, kDeleteSeconds);
        if (ZoneScript::Character* renaming = m_zone.FindCharacter(add("Corin")))
            WriteAt(renaming->record, kRecordFlags, kMayRename);
        m_locked.insert(add("Dagny"));
        m_closedZone.insert(add("Edda"));
    }

    void AddCharacter(std::int32_t key, std::string_view name, std::int32_t job, std::int32_t sex)
    {
        ZoneState& state = m_zone.State();
        ZoneScript::Character character{key, ByteBuffer(kRecordSize)};
        WriteAt(character.record, 0, character.key);
        WriteTextAt(character.record, kRecordName, 32, name);
        WriteTextAt(character.record, kRecordZone, 32, std::to_string(kMeadowZone));
        WriteAt(character.record, kRecordModel, kPlayerModel + sex);
        WriteAt(character.record, kRecordLevel, ZoneScript::kStartingLevel);
        WriteAt(character.record, kRecordSex, sex);
        WriteAt(character.record, kRecordClass, job);
        std::memset(character.record.data() + kRecordScales, 100, kRecordScaleCount);
        WriteAt(character.record, kRecordHairColor, std::uint32_t{0xFF503010});
        WriteAt(character.record, kRecordSkinColor, std::uint32_t{0xFFE0B090});
        state.characters.push_back(std::move(character));
    }

    void UpdateCharacterCounts()
    {
        ByteBuffer& counts = m_zone.Server().Script().characterCounts;
        counts.assign(2, 0);
        counts[0] = static_cast<std::uint8_t>(std::min<std::size_t>(m_zone.State().characters.size(), 255));
    }

    /// The account's locked characters, and those whose zone is closed until the player enters the starting place.
    std::set<std::int32_t> m_locked;
    std::set<std::int32_t> m_closedZone;
    /// The characters of the account's choices, which the account file does not keep.
    std::set<std::int32_t> m_choices;
    /// Each character's progress as its last record has it, by key; the account file keeps them.
    std::map<std::int32_t, ByteBuffer> m_progress;
    /// The mailboxes as the account file last kept them.
    ByteBuffer m_keptMail;
};

} // namespace

std::string ZoneCharacter::Name() const
{
    return TextAt(record, kRecordName, 32);
}

std::unique_ptr<ZoneFeature> MakeAccountFeature(ZoneScript& zone)
{
    return std::make_unique<AccountFeature>(zone);
}

} // namespace sample
