#pragma once

#include "engine/core/ByteReader.h"
#include "engine/math/Vector3.h"
#include "game/shell/BootConfig.h"
#include "game/shell/SkalDev.h"
#include "net/session/PasswordDigests.h"
#include "platform/os/MemoryStatus.h"
#include "util/CpuUsageMeter.h"
#include "util/Format.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CRoleSprite;
class CombatFxManager;
class CSkAlgorithm_PatternMatch_FJS;
class CIni;
class IniFile;
class CSkEntity;
class CSkRendererPlugin_SubmergeFX;
class CSkWorld_ZoneDescriptor;
struct MagicCollectBody;
struct BuffTickEvent;
namespace platform {
struct LocalTime;
}

/// The game's option bits, as kept in "GameSettings.ini" and on the server as client data of type 1.
struct GameSettingsRecord {
    std::array<std::uint8_t, 4> flags{0xD6, 0x7C, 0x55, 0x04};
    std::array<std::int32_t, 3> words{}; ///< carried to and from the server untouched

    bool operator==(const GameSettingsRecord&) const = default;
};
static_assert(sizeof(GameSettingsRecord) == 16);

/// Where a setting bit lives in the record: byte and bit.
struct GameSettingBit {
    std::uint8_t byte;
    std::uint8_t bit;
};

/// A link between two sprites that waits until both exist.
struct DeferredSpriteLink {
    std::int32_t firstId = -1;
    std::int32_t secondId = -1;
    std::int32_t kind = 0;
    std::string textA;
    std::string textB;
};

/// What the client reports of itself to the local server every ten minutes.
struct ClientStatusReport {
    struct Figures {
        float maximum = 0.0f;
        float average = 0.0f;
        float minimum = 0.0f;
    };
    std::string macAddress;
    Figures cpu;    ///< percent
    Figures memory; ///< GB, as sampled
    Figures fps;
    float ping = 0.0f;
    CSkVector3 position;

    /// Packet 949, 72 bytes.
    ByteBuffer ToPacket() const;
};

/// An item request that waits for the server's answer.
struct ItemRequest {
    std::array<std::uint8_t, 40> record{};
    double requestTime = 0.0;
};

/// The client itself: who the player is, where, in which state, with which options, and the hooks through which the
/// device's start-up and frame reach the game. One instance, reached through `g_pGameMain`. Main thread only.
class CGameMain : public CSkalDev {
public:
    CGameMain();
    ~CGameMain() override;
    CGameMain(const CGameMain&) = delete;
    CGameMain& operator=(const CGameMain&) = delete;

    // ---- the device's hooks ---------------------------------------------------------------------------------------
    void OnInitialized() override;
    void ReleaseNetwork() override;
    void InitNetwork() override;
    void Update() override;
    std::intptr_t WndProc(const platform::Message& message) override;
    std::string GetFontName() override;
    std::intptr_t OnSpriteEvent(CRoleSprite* sprite, std::int32_t code, std::intptr_t a, std::intptr_t b) override;
    void OnSpriteCreated(CRoleSprite* sprite) override;
    void OnSpriteRemoved(CRoleSprite* sprite) override;
    void OnSpriteIdChanged(CRoleSprite* sprite, std::int32_t objectId) override;

    // ---- core: identity, start-up texts and state accessors ------------------------------------------------------
    std::int32_t GetPlayerGItemID() const { return m_identity.objectId; }
    void SetLoginServerAddress(std::string_view address) { m_identity.loginServerAddress = address; }
    const std::string& GetLoginServerAddress() const { return m_identity.loginServerAddress; }
    void SetMacAddress(std::string_view text) { m_identity.macAddress = text; }
    const std::string& GetMacAddress() const { return m_identity.macAddress; }
    void SetLoginServerPort(std::int32_t port) { m_identity.loginServerPort = port; }
    std::int32_t GetLoginServerPort() const { return m_identity.loginServerPort; }
    /// At most 255 bytes are kept.
    void SetClientVersion(std::string_view text);
    const std::string& GetClientVersion() const { return m_identity.clientVersion; }
    /// At most 255 bytes are kept.
    void SetServerVersion(std::string_view text);
    const std::string& GetServerVersion() const { return m_identity.serverVersion; }
    void SetVersionUrl(std::string_view url) { m_identity.versionUrl = url; }
    const std::string& GetVersionUrl() const { return m_identity.versionUrl; }
    void SetNoticeUrl(std::string_view url) { m_identity.noticeUrl = url; }
    const std::string& GetNoticeUrl() const { return m_identity.noticeUrl; }
    void SetActivateUrl(std::string_view url) { m_identity.activateUrl = url; }
    const std::string& GetActivateUrl() const { return m_identity.activateUrl; }
    void SetActivateUrlArg(std::string_view text) { m_identity.activateUrlArg = text; }
    const std::string& GetActivateUrlArg() const { return m_identity.activateUrlArg; }
    BootConfig* GetBootConfig() { return &m_identity.bootConfig; }
    void SetSecondShop(bool enabled, std::string_view address, std::string_view loadingAddress)
    {
        m_identity.secondShopEnabled = enabled;
        m_identity.secondShopAddress = address;
        m_identity.loadingPageAddress = loadingAddress;
    }
    void SetWebPageSize(std::int32_t width, std::int32_t height)
    {
        m_identity.webPageWidth = width;
        m_identity.webPageHeight = height;
    }
    /// A ticket platform vouches for the player, so the password is neither hashed nor a digest.
    void ClearPasswordHashing()
    {
        m_locale.hashPassword = false;
        m_locale.passwordIsDigest = false;
    }
    /// Percent; -1 before the first measurement.
    std::int32_t GetCpuUsage();
    void SetDownloadPort(std::int32_t port) { m_identity.downloadPort = port; }
    std::int32_t GetDownloadPort() const { return m_identity.downloadPort; }
    std::int32_t GetPlayerDBID() const { return m_identity.databaseId; }
    void SetPlayerMemberId(std::int32_t id) { m_identity.memberId = id; }
    std::int32_t GetPlayerMemberId() const { return m_identity.memberId; }
    std::int32_t GetPlayerWorldGUID() const { return m_identity.worldId; }
    std::int32_t GetZoneID() const { return m_zone.zoneId; }
    std::int32_t GetPartitionID(std::int32_t ignored = 0) const;
    const std::string& GetWorldFileName() const { return m_zone.worldFileName; }
    /// False, and nothing stored, unless the spawns of a world load are being collected.
    bool AddLoadingSpawn(std::int32_t objectId);
    CRoleSprite* GetMouseOverSprite() const { return m_units.mouseOverSprite; }
    bool IsInWorld() const { return m_zone.inWorld; }
    const std::string& GetPlayerName() const { return m_identity.playerName; }
    const std::string& GetPresetCode() const { return m_identity.presetCode; }
    const std::string& GetZoneName() const { return m_zone.zoneName; }
    const std::string& GetMapName() const { return m_zone.mapName; }
    std::int32_t GetMapId() const { return m_zone.mapId; }
    /// 100000 when the sprite or the player is missing.
    float GetDistanceToSprite(std::int32_t objectId);
    bool IsInCombat() const { return m_combat.inCombat; }
    std::int32_t GetPing() const { return m_inWorld.ping; }
    /// Whether the player, dead, may revive where it fell; the sprite says whether it is dead.
    bool IsPlayerDead() const { return m_combat.dead; }
    float GetDeathTimer() const { return m_combat.deathTimer; }
    bool IsResurrectRequested() const { return m_combat.resurrectRequested; }
    std::int32_t GetDayCycleMinute() const { return m_clock.dayCycleMinute; }
    /// Unix seconds now, by the server's clock.
    std::int64_t GetServerTime() const;
    std::int64_t GetServerTimeZone() const { return m_clock.serverTimeZone; }
    std::int32_t GetPendingActionKind() const { return m_cursorActions.pendingActionKind; }
    /// The spell or item that the cursor action waits with; 0 when none.
    std::int32_t GetPendingActionId() const { return m_cursorActions.pendingActionId; }
    /// The spell of the last cast request; 0 after ResetCastTarget.
    std::int32_t GetLastRequestedSpell() const { return m_combat.castSpellId; }
    void ResetCastState() { m_combat.castingState = 0; }
    void ResetCastEndTime() { m_combat.castEndTime = 0.0; }
    void ResetCastFlag() { m_combat.casting = false; }
    /// The player's timed cast has begun and ends at `endTime` on the game clock: until then Escape can cancel it.
    void BeginCastCountdown(double endTime)
    {
        m_combat.casting = true;
        m_combat.castEndTime = endTime;
    }
    void ResetCastTarget();
    bool IsChatLogEnabled() const { return m_locale.chatLogging; }
    bool HasPendingItemUse() const { return m_cursorActions.itemUse[0] != 0; }
    CRoleSprite* GetFollowTarget() const { return m_movement.followedSprite; }
    bool IsMovingToPoint() const { return m_clickMove.movingToPoint; }
    void ClearPendingActionData() { m_cursorActions.pendingActionData = 0; }
    std::int32_t GetPendingActionData() const { return m_cursorActions.pendingActionData; }
    void RequestClientScriptsLoad() { m_inWorld.pendingClientScriptLoad = true; }
    bool IsDebugMsgEnabled() const { return m_locale.debugMessages; }
    void RefreshGuildRelations();
    bool IsLogoutRequested() const { return m_session.logoutRequested; }
    std::int32_t GetRequestedParallelID() const { return m_session.requestedParallelId; }
    void ClearRequestedParallelID() { m_session.requestedParallelId = -1; }
    float GetFpsSum() const { return m_inWorld.fpsSum; }
    float GetPingSum() const { return m_inWorld.pingSum; }
    std::int32_t GetSampleCount() const { return m_inWorld.sampleCount; }
    const std::string& GetSecondPassword() const { return m_session.secondPassword; }
    const std::string& GetLanguage() const { return m_locale.interfaceLanguage; }
    const std::string& GetCountry() const { return m_locale.country; }
    const std::string& GetRegion() const { return m_locale.regionCode; }
    void SetHyperlinkCursor(bool on) { m_cursorActions.hyperlinkCursor = on; }
    bool GetZonePKFlag() const { return m_text.zonePKFlag; }
    const std::string& GetDataLanguage() const { return m_locale.dataLanguage; }
    const std::string& GetSaveFolderName() const { return m_locale.saveFolderName; }
    /// The command line's account and password, for the login window.
    void SetCommandLineLogin(std::string_view account, std::string_view password);
    const std::string& GetCommandLineAccount() const { return m_identity.commandLineAccount; }
    const std::string& GetCommandLinePassword() const { return m_identity.commandLinePassword; }
    std::uint8_t GetLoginFlags() const { return m_locale.loginFlags; }
    void SetLoginFlags(std::uint8_t flags) { m_locale.loginFlags = flags; }
    std::int32_t GetLoginMode() const { return m_locale.loginMode; }
    void SetLoginMode(std::int32_t mode) { m_locale.loginMode = mode; }
    bool IsMaintenanceDisplay() const { return m_locale.maintenanceDisplay; }
    const std::string& GetPassGameServerAddress() const { return m_identity.passGameServerAddress; }
    std::int32_t GetPassGameServerPort() const { return m_identity.passGameServerPort; }
    /// How the login turns a typed password into what the servers expect ("localization.ini").
    PasswordSettings GetPasswordSettings() const
    {
        return {m_locale.passwordIsDigest, m_locale.hashPassword,
                static_cast<PasswordHashType>(m_locale.passwordHashType)};
    }
    /// Game masters and testers see the servers that are hidden from players.
    void SetShowHiddenServers(bool show) { m_identity.showHiddenServers = show; }
    bool IsShowHiddenServers() const { return m_identity.showHiddenServers; }
    bool IsVoiceDisabled() const { return m_identity.voiceDisabled; }
    void SetVoiceDisabled(bool disabled) { m_identity.voiceDisabled = disabled; }
    bool IsItemMallEnabled() const { return m_identity.itemMallEnabled; }
    void SetItemMallEnabled(bool enabled) { m_identity.itemMallEnabled = enabled; }

    /// Deferred links between two objects, worked off by the in-world update.
    void QueueSpriteLink(std::int32_t firstId, std::int32_t secondId, std::int32_t kind, std::string_view textA,
                         std::string_view textB);
    void ClearSpriteLinks() { m_zone.spriteLinks.clear(); }
    using ZoneListener = std::function<void(const CSkWorld_ZoneDescriptor& zone)>;
    void AddZoneListener(ZoneListener listener) { m_zone.zoneListeners.push_back(std::move(listener)); }

    // ---- start-up: the client's ini files, region rules and the network ------------------------------------------
    /// Where the region's files come from: ini entries of the update archive, its image-switch table and its server
    /// list. Tests put their own, where an empty function finds nothing; no files restore the archive's.
    struct RegionFiles {
        std::function<bool(IniFile& ini, std::string_view entry)> readArchiveIni;
        std::function<std::string(std::string_view section, std::string_view key, std::string_view fallback)>
            imageSwitch;
        std::function<std::string(std::string_view section, std::string_view key)> serverList;
    };
    static void SetRegionFiles(std::optional<RegionFiles> files);
    void LoadClientIni(std::string_view fileName);
    void SaveWindowPos(std::string_view fileName);
    void LoadLocalization();
    /// Ignores letter case; "JP" also answers for "HG".
    bool IsCountry(std::string_view code) const;
    bool IsWesternRegion() const;
    bool IsSteamLogin() const;
    bool IsPlatformLogin() const;
    /// The region's folder for a kind of image; good until the next call.
    const std::string& GetImageLocation(const char* category);

    // ---- update: the frame, the in-world update and the memory guard ---------------------------------------------
    /// What the memory guard reads its figures from; tests put their own. Null restores the system's.
    using MemoryProbe = std::function<platform::MemoryStatus()>;
    static void SetMemoryProbe(MemoryProbe probe);
    void InWorldUpdate();
    ClientStatusReport MakeStatusReport() const;
    std::int32_t GetNetworkQuality() const { return m_inWorld.networkQuality; }
    std::int32_t GetSmoothedPing() const { return m_inWorld.smoothedPing; }
    /// True when no sprite waits to be put on the ground.
    bool PlacePendingSprites();
    void UpdateMemoryGuard(bool force);
    std::int32_t GetPaperdollMipLevel() const;
    std::int32_t GetTextureDetailLevel() const;
    void SetPaperdollMipLevel(std::int32_t level);
    void SetTextureDetailLevel(std::int32_t level);
    void UpdateDeferredModels();
    /// Gives a character its real model in place of the placeholder, where it stands.
    void LoadDeferredModel(CRoleSprite& sprite);
    std::uint32_t GetProcessMemoryMB() const { return m_memory.processMemoryMB; }
    std::uint32_t GetMemoryLoad() const { return m_memory.memoryLoad; }
    bool IsLowMemoryMode() const { return m_memory.lowMemoryMode; }
    void SetForcedDayPhase(std::int32_t phase) { m_clock.forcedDayPhase = phase; }

    // ---- world: arrival, the login scene, zone change and spawns -------------------------------------------------
    void ArriveAtPosition(const CSkVector3& position);
    void LoadLoginScene();
    void SetPlayerGItemID(std::int32_t id);
    void SetServerTime(std::int32_t seconds, std::int32_t timeZoneHours);
    void SetPlayerPosition(const CSkVector3& position);
    using CSkalDev::SetPlayerSprite;
    void SetPlayerSprite(CRoleSprite* sprite, const CSkVector3& position, const CSkVector3& facing);
    void SetPlayerWorldGUID(std::int32_t id);
    CRoleSprite* GetPlayerTarget() const;
    CRoleSprite* GetPlayerPet() const;
    void OnRoleSelected(std::int32_t databaseId, std::string_view roleName);
    float GetDistanceToPlayer(CRoleSprite* sprite) const;
    void ReturnToWaitingQueue();
    bool IsCrowdedZone() const;
    std::int32_t GetPetGItemID() const;
    std::int32_t GetBattleGroundZoneID() const;
    /// The zone packet says whether the zone is a battleground, and leaving one clears it. A change shows the enter or
    /// leave combat text on the player; leaving also ends the combat state and the battleground party.
    void SetInBattleground(bool on);
    bool IsInBattleground() const { return m_movement.battlegroundBytes[1] != 0; }
    bool IsPlayerInWater() const;
    /// Whether the world interface holds the keyboard or the mouse; never while it hands an input to its frames.
    bool IsInputTakenByUI() const;
    void SetInputBlocked(bool blocked) { m_identity.inputBlocked = blocked; }
    void SetAccountInfo(std::string_view name, std::int32_t value);
    const std::string& GetAccountName() const { return m_identity.accountName; }
    std::int32_t GetAccountValue() const { return m_identity.accountValue; }
    void SetZoneID(std::int32_t zoneId);
    void SetPartitionID(std::int32_t partitionId);
    void SetWorldName(std::string_view name);
    /// From a change of world until that world is loaded. The load removes every sprite, so what the movement module
    /// hears meanwhile waits for it.
    bool IsWorldLoadWaiting() const { return m_zone.worldSwitchPending || m_zone.worldLoadDelay > 0.0f; }
    /// Runs once the awaited world is loaded, in the order held; forgotten on leaving the world.
    void HoldUntilWorldLoaded(std::function<void()> work) { m_zone.heldForWorld.push_back(std::move(work)); }
    bool AreLoadingSpawnsReady();
    void LeaveWorld();
    void ApplyZoneEffect(std::int32_t kind, std::int32_t value);
    void RemoveZoneEffect(std::int32_t kind);
    void ClearZoneEffects();
    /// How often the player's own character has entered view and not yet left it, as the movement module counts.
    std::int32_t& OwnSpawnCount() { return m_zone.spawnCounter; }
    void SetSpawnPosition(CRoleSprite* sprite, const CSkVector3& position);
    const CSkVector3* GetSpawnPosition(CRoleSprite* sprite) const;
    std::int32_t CountLoadedCharacters() const;
    std::int32_t CountPlayerSprites() const;
    void RelinkFollowers(CRoleSprite* sprite);
    void RingBossBell(std::int32_t objectId);
    void UpdateBossBellTimers();
    bool AddPendingPlacement(std::int32_t objectId, const CSkVector3& position);
    void ProcessSpriteLinks();
    void RemoveSpriteLinks(std::int32_t objectId);
    std::size_t GetSpriteLinkCount() const { return m_zone.spriteLinks.size(); }
    const std::map<std::int32_t, std::int32_t>& GetZoneEffects() const { return m_zone.zoneEffects; }

    // ---- settings: the game options, client data and the settings file -------------------------------------------
    // Setters keep the lowest bit of their argument; the title setters also refresh what is shown over characters.
    void SetPlayerTitleVisible(bool on);
    void SetNPCTitleVisible(bool on);
    void SetSelfTitleVisible(bool on);
    void SetTitleVisible(bool on);
    void SetGuildVisible(bool on);
    void SetTitleIconVisible(bool on);
    void SetMouseMoveEnable(bool on);
    void SetDisableTitleHide(bool on);
    void SetAllSCTVisible(bool on);
    void SetSelfCastEnable(bool on);
    void SetSelectedRealmState(bool on);
    void SetLastAccountState(bool on);
    void SetShowGemePromrt(bool on);
    void SetReservedSetting(bool on);
    void SetCameraReverseEnable(bool on);
    void SetLButtonCancelTarget(bool on);
    void SetRButtonCancelTarget(bool on);
    void SetLButtonCameraRotateEnable(bool on);
    void SetCameraFollowEnable(bool on);
    void SetDisableDisplayNPCTalk(bool on);
    void SetCameraSelectTarget(bool on);
    void SetPlayLootMotion(bool on);
    void SetChatDisplayClassColor(bool on);
    void SetAutoTakeLoot(bool on);
    void SetAggroPrompt(bool on);
    void SetAutoOpenGoodsPack(bool on);
    void SetHideOtherPlayerEffect(bool on);
    bool GetPlayerTitleVisible() const;
    bool GetNPCTitleVisible() const;
    bool GetSelfTitleVisible() const;
    bool GetMouseMoveEnable() const;
    bool GetDisableTitleHide() const;
    bool GetAllSCTVisible() const;
    bool GetSelfCastEnable() const;
    bool GetSelectedRealmState() const;
    bool GetLastAccountState() const;
    bool GetShowGemePromrt() const;
    bool GetReservedSetting() const;
    bool GetTitleVisible() const;
    bool GetGuildVisible() const;
    bool GetTitleIconVisible() const;
    bool GetCameraReverseEnable() const;
    bool GetLButtonCancelTarget() const;
    bool GetRButtonCancelTarget() const;
    bool GetLButtonCameraRotateEnable() const;
    bool GetCameraFollowEnable() const;
    bool GetDisableDisplayNPCTalk() const;
    bool GetCameraSelectTarget() const;
    bool GetPlayLootMotion() const;
    bool IsChatDisplayClassColor() const;
    bool IsAutoTakeLoot() const;
    bool IsAggroPrompt() const;
    bool IsAutoOpenGoodsPack() const;
    bool IsHideOtherPlayerEffect() const;
    void ResetGameSettings();
    void SetServerSaveClientData(bool on);
    bool GetServerSaveClientData() const;
    void SaveGameSettings();
    void LoadGameSettings();
    const GameSettingsRecord& GetGameSettings() const { return m_settings.record; }
    const GameSettingsRecord& GetSentGameSettings() const { return m_settings.sent; }
    /// Uploads the options when they changed: at once with force, else at most every ten seconds.
    void SyncGameSettingsToServer(bool force);
    void RequestClientData();
    void ReceiveClientData(std::int32_t typeKey, ByteView data);
    void SetZoneChannelOnline(std::int32_t channel, bool online);
    std::int32_t GetSessionKeyValue() const;
    std::int32_t GetServerKeyValue(std::int32_t key) const;
    std::int32_t AddItemRequest(const std::array<std::uint8_t, 40>& request);
    void RetryItemRequest(std::int32_t serial);
    void DropItemRequest(std::int32_t serial);
    void OnPetSummoned(std::int32_t slot, std::int32_t petId, std::int32_t petValue, std::int32_t petTemplate);
    void OnPetDismissed(std::int32_t slot, std::int32_t petId);
    const std::set<std::int32_t>& GetOnlineZoneChannels() const { return m_zone.onlineZoneChannels; }
    bool IsClientDataRequested(std::int32_t typeKey) const { return m_inWorld.requestedClientData.contains(typeKey); }
    bool HasItemRequest(std::int32_t serial) const { return m_inWorld.itemRequests.contains(serial); }

    // ---- text: messages to the player and the special-word filter ------------------------------------------------
    void SendWarningMessage(const char* text);
    void SendSystemMessage(const char* text);
    void SendChatSystemMessage(const char* text);
    void SendScrollBanner(const char* text);
    void ShowMessageDialog(const char* text);
    void SendPlaytimeQuotaNotify(const char* text);
    // The format forms take formats that a server may have replaced: they go through the checked formatter.
    template <class... Values>
    void SendWarningMessageF(std::string_view format, const Values&... values);
    template <class... Values>
    void SendSystemMessageF(std::string_view format, const Values&... values);
    template <class... Values>
    void SendChatSystemMessageF(std::string_view format, const Values&... values);
    template <class... Values>
    void SendScrollBannerF(std::string_view format, const Values&... values);
    template <class... Values>
    void ShowMessageDialogF(std::string_view format, const Values&... values);
    void SetZonePKFlag(bool flag);
    /// `word` is lower case already; an empty one and a repeated one are not added.
    void AddSpecialWord(std::string_view word);
    std::size_t GetSpecialWordCount() const { return m_text.specialWords.size(); }
    void RemoveSpecialWord(std::string_view word, std::int32_t mode);
    bool IsSpecialWordAbsent(std::string_view word) const;
    void FilterSpecialWords(std::string& text);
    bool IsTextClean(std::string_view text);

    // ---- session: logout, parallel zones, passwords, screenshots and scripts -------------------------------------
    float GetTerrainProgress();
    void SetLogoutRequested(bool requested);
    void ChangeParallelID(std::int32_t parallelId);
    void ResetFrameStatistics();
    bool CheckPasswordState();
    void SetPassword(std::string_view text);
    void PasswordConfirm(std::string_view text);
    void ClearPassword();
    void SetNetworkQuality(std::int32_t level);
    void RunScriptFolder(std::string_view folder);
    void TakeScreenshot();
    void LoadClientScripts();
    bool GetOSDescription(std::string& text);
    void SetTutorialFlag(std::int32_t index, bool on);
    bool CheckTutorialFlag(std::int32_t index) const;
    void ResetTutorialTrigger();
    bool IsValidRoleName(std::string_view name) const;
    void ShowInstanceConfirm();
    void AcceptInstanceRecord();
    void DeclineInstanceRecord();
    bool IsInstanceConfirmPending() const { return m_inWorld.instanceConfirmPending; }
    float GetInstanceConfirmTimer() const { return m_inWorld.instanceConfirmTimer; }
    bool IsPasswordAwaitingAnswer() const { return m_session.passwordAwaitingAnswer; }
    /// A role file lies in the client's folder under the role's name; a name that could reach another folder fails.
    bool SaveRoleData(std::string_view name);
    /// Nothing in memory changes unless the whole file has the expected sizes.
    bool LoadRoleData(std::string_view name);
    void MovePartition(bool on);
    bool IsPartitionLocked() const { return m_movement.lockPartition; }
    void SetPetFollowing(bool following);
    void SetPetProtecting(bool protecting);
    /// Bit 0 set: the pet stays; bit 1 set: it does not protect.
    std::int32_t GetPetBarModes() const { return m_units.petBarModes; }
    /// Where the player's tomb lies, as the zone announced it; all zero while there is none.
    struct TombMark {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float value = 0.0f; ///< sent as a whole number, kept as a float
        std::int32_t zoneId = 0;
        std::array<std::int32_t, 3> values{};
    };
    void SetTombMark(const TombMark& tomb);
    void ClearTombMark();
    const TombMark& GetTombMark() const { return m_combat.tombMark; }

    // ---- movement: keys, following, stance, reports and sync -----------------------------------------------------
    void Jump();
    void FollowUnit(CRoleSprite* sprite);
    void SetMoveForward(bool on);
    void SetMoveBackward(bool on);
    void SetTurnRight(bool on);
    void SetTurnLeft(bool on);
    void SetStrafeRight(bool on);
    void SetStrafeLeft(bool on);
    /// 0 toggles, 1 switches on, 2 off.
    void SetAutoRun(std::int32_t kind);
    void ToggleRun();
    void ToggleSheath();
    void SitOrStand();
    bool IsMovementLocked() const;
    void SendPositionReport();
    /// True when the report went out.
    bool SendActionState();
    /// Tells the server of the player's movement when it must hear of it. True when the movement report went out.
    bool SyncPlayerMovement(bool force, bool stop);
    void UpdatePlayerControl();
    std::uint8_t GetMovementFlags() const { return m_movement.movementFlags; }
    bool IsImplementControlled() const { return m_movement.implementControlled; }
    void SetFreeCamera(bool on) { m_cameraControl.freeCamera = on; }
    /// While on, the camera does not turn and the player cannot be moved.
    void SetCameraControlMode(bool on) { m_cameraControl.controlMode = on ? 1 : 0; }
    const CSkVector3& GetLastReportedPosition() const { return m_movement.lastReportedPosition; }

    // ---- click-to-move: interaction, path movement, seats and walkable objects -----------------------------------
    /// 0 done, -1 nothing to do, -2 too far or not allowed, -3 refused.
    std::int32_t Interact(CRoleSprite* sprite);
    void ClickMoveTo(const CSkVector3& point, CRoleSprite* sprite, bool interact);
    void StopClickMove();
    bool AutoMoveTo(const CSkVector3& point);
    void ClearPathMove();
    void UpdateClickMove();
    void UpdatePathMove();
    bool SitOnFurniture(CSkEntity* furniture);
    bool FindFurnitureSeat(CSkEntity* furniture, float* distance);
    void SitAt(const CSkVector3& position, const CSkVector3& facing, std::int32_t actionId);
    void AddWalkableObject(std::int32_t objectId);
    void RemoveWalkableObject(std::int32_t objectId);
    void ClearWalkableObjects();
    void PickWalkableObjects(std::int32_t screenX, std::int32_t screenY);
    const std::set<std::int32_t>& GetWalkableObjects() const { return m_clickMove.walkableObjects; }

    // ---- camera: projection, camera control and the aim line -----------------------------------------------------
    /// How far above the feet of whom it follows the camera looks, unless he sits in a vehicle.
    static constexpr float kCameraTargetHeight = 16.0f;
    CSkVector3& ProjectToInterface(const CSkVector3& world, CSkVector3& out);
    CSkVector3& ProjectToScreen(const CSkVector3& world, CSkVector3& out);
    void RotateCamera(float yaw, float pitch, bool turnPlayer);
    void TurnCameraBehind(const CSkVector3& facing, bool turn);
    void FollowCamera();
    void ResetCameraAt(const CSkVector3& position);
    void BeginAimLine(std::int32_t mode, CRoleSprite* sprite);
    bool UpdateAimLine();
    bool AdjustAimDirection(float yaw, float pitch);
    void SetAimLineState(std::int32_t mode, std::int32_t arcHeight);
    void ReleaseAimLine();
    float GetProjectileFlightTime(const CSkVector3& from, const CSkVector3& to, std::int32_t spellId,
                                  std::int32_t arcHeight);
    /// While set, the camera follows this sprite and the player cannot be moved.
    void SetCameraFollowTarget(CRoleSprite* sprite);
    std::int32_t GetAimMode() const { return m_cameraControl.aimMode; }
    void SetImplementRange(float range) { m_cameraControl.implementRange = range; }
    float GetImplementRange() const { return m_cameraControl.implementRange; }
    /// Degrees that the aim may turn away from the implement's facing; 0 for no limit.
    float GetImplementElevation() const { return m_cameraControl.implementElevation; }
    float GetArcHeight() const { return m_cameraControl.arcHeight; }
    const CSkVector3& GetAimDirection() const { return m_cameraControl.aimDirection; }

    // ---- cursor: the cursor, cursor actions and item use ---------------------------------------------------------
    void SetCursor(std::uint32_t kind, const char* icon = nullptr);
    void SetCursorAction(std::int32_t kind, bool force);
    bool CancelCursorAction();
    void CancelMovingCast();
    /// A spell waiting on the cursor whose cast takes longer than a moment is cancelled at the server.
    void InterruptCasting();
    void UpdateCursor();
    bool BeginItemUse(std::int32_t kind, std::int32_t first, std::int32_t second, std::int32_t third);
    void CancelItemUse();
    void CompleteItemUse();
    std::int32_t ClearItemUse();
    bool UseItem(std::int32_t bagSlot, float x, float y, float z);
    std::uint32_t GetCursorKind() const { return static_cast<std::uint32_t>(m_cursorActions.kind); }
    const std::array<std::int32_t, 6>& GetItemUse() const { return m_cursorActions.itemUse; }

    // ---- units: target, focus, unit events, unit tokens and target cycling ---------------------------------------
    void SetMouseOverUnit(CRoleSprite* sprite);
    void SetPlayerTarget(CRoleSprite* sprite);
    void SetFocus(std::uint32_t slot, CRoleSprite* sprite);
    CRoleSprite* GetFocus(std::uint32_t slot) const;
    void RemoveFocus(CRoleSprite* sprite);
    bool ShouldShowEffect(CRoleSprite* caster, CRoleSprite* target) const;
    bool ShouldShowEffectById(std::int32_t casterId, std::int32_t targetId) const;
    void ApplyNameTitleVisibility(CRoleSprite* sprite);
    void SetSpriteGuild(CRoleSprite* sprite, std::int32_t guildId);
    void SetCampRelationTable(std::int32_t objectId);
    void SendUnitEvent(const char* token, std::int32_t code, CRoleSprite* sprite, std::intptr_t a, std::intptr_t b);
    CRoleSprite* GetUnitSprite(const char* token, CRoleSprite* context = nullptr);
    /// The sprite of the party member at index `number` (or the raid member at that position): the member's world
    /// sprite when in view, else the one kept for him; in a battleground the battleground lists'. Null for none.
    CRoleSprite* PartyUnit(int number, bool raid) const;
    CRoleSprite* FindPartyMemberSprite(std::int32_t objectId) const;
    CRoleSprite* FindPartyMemberSpriteByDBID(std::int32_t databaseId) const;
    CRoleSprite* FindPartyMemberSpriteByRealm(std::int32_t realmId, const char* name) const;
    CRoleSprite* FindPartyMemberSpriteByName(const char* text) const;
    bool AddPartyMemberSprite(std::int32_t objectId, std::unique_ptr<CRoleSprite> sprite);
    bool RemovePartyMemberSprite(std::int32_t objectId);
    void ClearPartyMemberSprites();
    CRoleSprite* GetNextTarget(bool enemies, bool backwards);

    // ---- relations: PvP, camps, guild names and display flags ----------------------------------------------------
    void RefreshGuildNames(std::int32_t guildId);
    bool IsPvPTarget(CRoleSprite* sprite) const;
    void SetPKMode(std::int32_t mode);
    void RefreshPvPFlags();
    void SetCampID(CRoleSprite* sprite, std::int32_t campId, bool force);
    void RefreshGuildFlags(std::int32_t guildId, std::int32_t flag1, std::int32_t flag2, std::int32_t flag3,
                           std::int32_t flag4, std::int32_t flag5, std::int32_t flag6);
    void UpdateStealthVisibility();
    void UpdateProximityPickup();

    // ---- combat: combat state, death, attacks and spells ---------------------------------------------------------
    void SetInCombat(bool state);
    /// The enter or leave combat line on the player's own sprite.
    void ShowPlayerCombatText(bool enter);
    /// What ending the combat state does: the attack stops and the pet is called off.
    void EndCombatActions();
    void StartAttack(CRoleSprite* sprite);
    void StopAttack();
    void PlayPlayerAction(std::int32_t actionId);
    void GetPowerBarValues(CRoleSprite* sprite, std::int32_t mana, std::int32_t special1, std::int32_t special2,
                           std::int32_t* out);
    void ClearActionMark(std::int32_t ignored);
    void OnPlayerDead(bool dead, std::int32_t seconds);
    void ResurrectRequest(std::int32_t objectId, std::int32_t ignored);
    void OnPlayerAlive();
    bool CastSpellByName(const char* name, std::int32_t rank, CRoleSprite* target);
    void DismountForAction();
    /// Marks the skill cast on the target with a mode that keeps it marked; an equal id changes nothing.
    void SetTargetedCast(std::int32_t skillId, std::int32_t index);
    /// The skill id that was marked, 0 when none was.
    std::int32_t ClearTargetedCast();
    std::int32_t GetTargetedCastSkill() const { return m_combat.targetedCast[0]; }
    bool IsAttacking() const { return m_combat.attackMark != 0 || m_combat.attackSpriteId != 0; }
    /// 0 when usable, else a negative code; the outputs may be null.
    std::int32_t CheckSpellUsable(std::int32_t spellId, std::int32_t* needType, std::int32_t* needValue);
    bool CastSpell(std::int32_t spellId, CRoleSprite* target);
    bool CastSpellAt(CRoleSprite* target);
    /// Whether the segment meets a collidable sprite other than the left-out entity; the hit point is written then.
    bool TestSegmentCollision(const CSkVector3& from, const CSkVector3& to, CSkVector3& hit, bool enabled,
                              std::int32_t ignored = 0, CSkEntity* leftOut = nullptr);

private:
    /// Deletes a sprite through its base, whose destructor is virtual.
    struct SpriteDeleter {
        void operator()(CRoleSprite* sprite) const;
    };

    struct Identity {
        std::string loginServerAddress;
        std::string macAddress;
        std::int32_t loginServerPort = 0;
        std::string passGameServerAddress;
        std::int32_t passGameServerPort = 0;
        std::string playerName;
        std::int32_t worldId = -1;
        std::int32_t objectId = -1;
        std::int32_t databaseId = -1;
        std::int32_t memberId = 0;
        std::string clientVersion;
        std::string serverVersion;
        std::string versionUrl;
        std::string noticeUrl;
        std::string activateUrl;
        std::string activateUrlArg;
        std::int32_t downloadPort = 0;
        std::string presetCode = "000000000000";
        std::string commandLineAccount;
        std::string commandLinePassword;
        /// The client ini's automatic login, kept from the reading of the ini until the network has started.
        struct AutoLogin {
            bool pending = false;
            std::string account;
            std::string credential;
            bool credentialIsMd5 = false;
        } autoLogin;
        bool voiceDisabled = false;
        bool showHiddenServers = false;
        bool itemMallEnabled = true;
        bool secondShopEnabled = false;
        std::string secondShopAddress;
        std::string loadingPageAddress;
        std::int32_t webPageWidth = 0;
        std::int32_t webPageHeight = 0;
        BootConfig bootConfig; ///< copied in by the entry point
        std::string accountName;
        std::int32_t accountValue = 0;
        bool inputBlocked = false;
        float lastGroundHeight = 0.0f;
        std::int32_t lastGroundLevel = 0;
        CSkVector3 cameraAnchor; ///< where the camera operations start from
        float cameraAnchorExtra = 0.0f;
    };

    struct Clock {
        std::int32_t dayCycleMinute = 0;
        std::int32_t serverTime = 0;
        std::int32_t serverTimeZone = 0;
        double serverTimeReceipt = 0.0;
        std::int32_t forcedDayPhase = 0; ///< 0 none; 1 to 4 set by the zone
    };

    struct Locale {
        std::string networkLanguage;
        std::string dataLanguage;
        std::string regionCode;
        std::string country = "TW";
        std::string interfaceLanguage = "TW";
        std::string saveFolderName;
        std::string imageLocation; ///< what GetImageLocation answered last
        bool chatLogging = false;
        bool debugMessages = false;
        bool maintenanceDisplay = false;
        bool passwordIsDigest = false;
        bool hashPassword = false;
        std::int32_t passwordHashType = 0;
        /// bit 0 guild battleground allowed, bit 1 third login channel allowed, bit 2 voice agreement required,
        /// bits 3 to 7 the login episode
        std::uint8_t loginFlags = 3;
        std::int32_t loginMode = 0; ///< 0 account and password, 1 Steam, 2 the publisher's platform
    };

    struct Zone {
        std::string zoneName;
        std::string mapName;
        std::int32_t mapId = -1;
        std::int32_t zoneId = -1;
        std::int32_t partitionId = -1;
        std::string worldFileName;
        std::string worldName; ///< as the server names it
        bool arrivalPending = false;
        CSkVector3 arrivalPosition;
        float arrivalWait = 0.0f;
        bool worldSwitchPending = false;
        float worldLoadDelay = 0.0f;
        std::vector<std::function<void()>> heldForWorld;
        bool awaitingWorldLoad = false;
        bool inWorld = false;
        std::int32_t spawnCounter = 0;
        std::vector<std::int32_t> touchedObjects;
        std::vector<std::int32_t> lastTouchedObjects;
        std::map<CRoleSprite*, CSkVector3> spawnPositions;
        bool collectingLoadingSpawns = false;
        std::vector<std::int32_t> loadingSpawnIds;
        std::map<std::int32_t, CSkVector3> pendingPlacements;
        std::map<std::int32_t, std::int32_t> zoneEffects; ///< kind 0 to 2 to value
        std::vector<ZoneListener> zoneListeners;
        std::vector<DeferredSpriteLink> spriteLinks;
        bool bossBell = false;
        std::map<std::int32_t, float> bossBellTimers; ///< object id to seconds left
        std::set<std::int32_t> onlineZoneChannels;
        std::int32_t pendingMountAttachment = -1;
        SkRef<CSkRendererPlugin_SubmergeFX> submergeEffect;
    };

    struct InWorld {
        double lastPing = 0.0;
        std::int32_t ping = 0;
        std::int32_t smoothedPing = 0;
        std::int32_t networkQuality = 0;
        double lastNetworkQualityCheck = 0.0;
        std::vector<float> fpsSamples;
        std::vector<float> cpuSamples;
        std::vector<float> memorySamples;
        CpuUsageMeter cpuMeter;
        float fpsSum = 0.0f;
        float pingSum = 0.0f;
        double lastSampleTime = 0.0;
        /// When the player last left the party for lack of play time; negative for never.
        double lastQuotaLeave = -1.0;
        std::int32_t sampleCount = 0;
        bool vipActive = false;
        bool vipAnnounced = false;
        double memoryWarningTimer = 0.0;
        std::int32_t playTimeMark = 0;
        float quotaRepeatTimer = 0.0f;
        bool instanceConfirmPending = false;
        float instanceConfirmTimer = 0.0f;
        std::int32_t resizeCountdown = 0;
        bool pendingClientScriptLoad = false;
        std::map<std::int32_t, float> requestedClientData; ///< key to seconds left
        bool clientDataRequested = false;
        std::map<std::int32_t, ItemRequest> itemRequests;
        std::int32_t itemRequestSerial = 0;
    };

    struct Memory {
        std::uint32_t processMemoryMB = 0;
        std::uint32_t memoryLoad = 0;
        double lastMemoryCheck = 0.0;
        bool lowMemoryMode = false;
        std::optional<std::int32_t> savedPaperdollMipLevel;
        std::optional<std::int32_t> savedTextureDetailLevel;
        double lastDeferredModelCheck = 0.0;
    };

    struct Settings {
        GameSettingsRecord record;
        GameSettingsRecord sent;
        double lastUpload = 0.0;
    };

    struct Text {
        std::vector<std::unique_ptr<CSkAlgorithm_PatternMatch_FJS>> specialWords;
        bool zonePKFlag = false;
    };

    struct Session {
        bool logoutRequested = false;
        float logoutWait = 0.0f;
        std::int32_t requestedParallelId = -1;
        std::string secondPassword;
        bool passwordAwaitingAnswer = false;
        std::int32_t tutorialFlags = 0;
    };

    struct Movement {
        // what the server was last told of the player's movement
        CSkVector3 sentMoveVector;
        CSkVector3 sentFacing;
        CSkVector3 sentPosition;
        std::int32_t sentActionState = 0;
        std::int32_t sentSupportId = 0;
        float travelTime = 0.0f; ///< seconds since the last movement report
        bool jumpMark = false;
        bool airborneMark = false;
        std::int32_t earlySends = 0; ///< reports sent before their interval, 0 to 5
        // what the action-state report said last
        std::int32_t reportedMainAction = 0;
        std::int32_t reportedThirdAction = 0;
        std::int32_t reportedStance = 0;
        std::uint8_t movementFlags = 0;
        std::int32_t randomWalkChoice = 0;
        float randomWalkTimer = 0.0f;
        CRoleSprite* followedSprite = nullptr;
        float followTimer = 0.0f;
        CSkVector3 placement;
        std::vector<std::array<float, 3>> placementSteps;
        std::array<std::int32_t, 2> lastPlacement{};
        bool mounted = false;
        bool implementControlled = false;
        float implementActionBarDelay = 0.0f;
        bool lockPartition = false;
        CSkVector3 lastReportedPosition;
        float movementReportTimer = 0.1f;
        std::uint8_t stepByte = 0;
        std::int32_t stepValue = 0;
        std::array<std::uint8_t, 8> battlegroundBytes{}; ///< [1] in a battleground, [6] the player in water
        std::int32_t battlegroundValue = 0;
        bool inputSwitch = false;
    };

    struct ClickMove {
        /// The destination, or while moving to a sprite the root's position at the last progress check.
        CSkVector3 point;
        CRoleSprite* sprite = nullptr; ///< the clicked object; null when moving to a point
        bool movingToPoint = false;    ///< click-to-move runs
        float checkTimer = 0.0f;       ///< seconds to the next progress check
        float lastDistance = 0.0f;     ///< to the point at the last progress check
        float arriveDistance = 0.0f;   ///< when not 0, the pending spell is cast once within 95 % of it
        std::vector<CSkVector3> pathPoints;
        std::set<std::int32_t> walkableObjects;
    };

    struct CameraControl {
        CSkVector3 lastFacing;     ///< what TurnCameraBehind was last given, normalised
        CSkVector3 lastFlatFacing; ///< its horizontal part, normalised
        bool freeCamera = false;
        CRoleSprite* followSprite = nullptr;
        std::uint8_t controlMode = 0;
        std::int32_t liftedImplementId = 0; ///< the implement whose target height is cached
        float liftedTargetHeight = 0.0f;
        std::int32_t aimMode = 0;
        CRoleSprite* aimTarget = nullptr;
        CSkVector3 aimDirection{0.0f, 0.0f, -1.0f};
        float arcHeight = 50.0f;
        float implementRange = 250.0f;
        float implementElevation = 0.0f;
    };

    struct CursorActions {
        std::int32_t kind = 0;
        bool hyperlinkCursor = false;
        std::string data;
        std::int32_t pendingActionKind = 0;
        std::int32_t pendingActionId = 0;     ///< the spell or item of the cursor action
        std::int32_t pendingActionIndex = -1; ///< its second value
        std::int32_t pendingActionData = 0;
        std::array<std::int32_t, 6> itemUse{0, -1, -1, -1, 0, 0};
    };

    struct Units {
        CRoleSprite* mouseOverSprite = nullptr;
        std::array<CRoleSprite*, 12> focus{};
        std::int32_t campRelationTable = 0;
        std::map<std::int32_t, std::unique_ptr<CRoleSprite, SpriteDeleter>> partyMembers;
        std::int32_t petId = 0;
        std::int32_t petTemplate = 0;
        std::int32_t petValue = 0;
        std::int32_t petBarModes = 0;
        std::map<std::int32_t, std::array<std::int32_t, 4>> pets; ///< slot to pet id, value, template and mode byte
    };

    struct Relations {
        std::int32_t pkMode = 0;
    };

    struct Combat {
        bool inCombat = false;
        bool dead = false;
        bool resurrectRequested = false;
        float deathTimer = 0.0f;
        std::int32_t castingState = 0;
        bool casting = false;
        double castEndTime = 0.0;
        CRoleSprite* castTarget = nullptr;
        std::int32_t castSpellId = 0;
        std::array<std::int32_t, 2> targetedCast{}; ///< skill id, skill-list index
        std::int32_t attackMark = 0;                ///< world id of the sprite attacked; 0 while auto-attack is off
        std::int32_t attackSpriteId = 0;            ///< its object id
        std::set<std::int32_t> cancelledMountBuffs; ///< mount buffs whose end was asked for
        std::int32_t castSkillIndex = -1;           ///< of the pending spell in the role's skill list
        std::int32_t queuedSpecialId = 0;
        std::int32_t requestCount = 0; ///< cast requests within the hold time
        double requestHoldUntil = 0.0;
        TombMark tombMark;
    };

    static constexpr std::size_t kPerformanceSamples = 10;
    static constexpr double kFirstReportHeadStart = 120.0; ///< seconds: the first status report comes after 480
    static constexpr std::uint8_t kLoginSwitchBits = 0x07; ///< the boot configuration's switches; the episode above

    // start-up
    /// Tells the user what the installation lacks and ends the program.
    void EndStartup(std::string_view what);
    void RunSoundConfiguration();
    void LoadSpecialWords();
    void ApplyLoginEpisode(std::string_view text);
    void ReadLoginServer(const CIni& ini, bool internalTestServer);
    /// The language, or what the installation offers in its place.
    std::string MatchOfferedLanguage(const std::string& language) const;
    void OnWindowSize(platform::SizeKind kind);
    // update
    void UpdateGameClock();
    void UpdateWorldLoading(float elapsed);
    bool IsLoadingScreenShown() const;
    void UpdateSurroundings();
    void UpdateTouchedObjects(CRoleSprite& player);
    /// Under water the view takes the water's fog and ripples; out of it, both go.
    void UpdateUnderWater(const CRoleSprite& player);
    void ReleaseSubmergeEffect();
    /// The automatic login of the client ini, once the network runs; nothing when none waits.
    void StartAutoLogin();
    /// Lets go of the sprites that the movement packets spawned; `onlyHeld` keeps those that nothing holds any more.
    void ReleaseServerSpawns(bool onlyHeld);
    static void AddPerformanceSample(std::vector<float>& samples, float value);
    void SendStatusReport();
    void UpdateMemoryWarning(float elapsed);
    void UpdateNetworkQuality(double now);
    void UpdateZoneTracking();
    /// VIP starts with its announcement in the next update, and ends with a line of its own.
    void UpdateVipState();
    void UpdatePlayTimeQuota(std::int32_t seconds, float elapsed);
    /// Below two hours of play time a party member leaves the party, at most once in 30 seconds.
    void LeavePartyWithoutQuota(double now);
    /// True when the request was answered here and must go no further.
    bool OnWindowClose();
    // camera
    CSkVector3& ProjectToArea(const CSkVector3& world, CSkVector3& out, float width, float height);
    // seats
    /// The sit place of the furniture nearest to where the mouse points on it, or to the player; null for none.
    CSkEntity* ChooseFurnitureSeat(CSkEntity* furniture);
    // click-to-move
    /// Where the ray under the screen point first meets a walkable object or a collidable sprite.
    std::optional<CSkVector3> PickWalkablePoint(const CSkCamera& camera, std::int32_t screenX, std::int32_t screenY);
    // casting
    std::int32_t CheckSpellCosts(const MagicCollectBody& magic) const;
    std::int32_t CheckSpellNeed(std::int32_t type, std::int32_t value, CRoleSprite* target) const;
    std::int32_t CheckSpellRange(const MagicCollectBody& magic, CRoleSprite* target) const;
    /// Counts the request toward the hold, refreshes after the cast and ends the cursor action.
    void FinishCastRequest(const MagicCollectBody& magic, double now);
    void TurnPlayerToward(const CSkVector3& point);
    float GetDistanceToPlayerPoint(const CSkVector3& point) const;
    // combat
    /// The world id under which the device keeps the sprite; 0 when it keeps none.
    std::int32_t WorldIdOf(const CRoleSprite* sprite) const;
    // movement
    /// Following, path movement and click-to-move end, in this order.
    void EndOtherMovement();
    /// The free camera flies by the movement keys.
    void MoveFreeCamera(CSkCamera& camera, float elapsed, bool strafeReversed);
    /// The black overlay of a blinded player fades in and out.
    void UpdateBlindness(bool blinded, float elapsed);
    /// Boarding and leaving an implement: camera distance, action bar and aim.
    void UpdateImplementControl(CRoleSprite& player);
    /// The stance bits of the action-state report.
    static std::int32_t PlayerStanceBits(const CRoleSprite& player);
    // world
    void UndoZoneEffect(std::int32_t kind, std::int32_t value);
    // relations
    /// The caption under a sprite's name: its guild's name, when it has a guild and guild names are shown.
    void ShowGuildName(CRoleSprite& sprite);
    void RefreshHealthBar(CRoleSprite* sprite);
    // units
    bool HasHealthBar(const CRoleSprite* sprite) const;
    /// The name title that a sprite shows when it is not the target.
    bool OrdinaryTitleVisible(const CRoleSprite& sprite) const;
    void DispatchUnitEvent(CRoleSprite* sprite, std::int32_t code, std::intptr_t a, std::intptr_t b);
    /// A periodic buff effect's tick as combat text.
    void ShowBuffTick(CRoleSprite& sprite, const BuffTickEvent& tick);
    // session
    std::string RoleDataPath(std::string_view name) const;
    void SendTutorialFlags();
    void StorePetBarModes();
    // world
    void StepTerrain(CSkOptimalTerrain& terrain);
    /// False when the terrain did not finish within the wait's limits.
    bool WaitForTerrain(CSkOptimalTerrain& terrain, std::uint32_t sleepMs);

    template <class... Values>
    static std::string FormatMessage(std::string_view format, const Values&... values);
    bool GetSetting(GameSettingBit bit) const;
    void SetSetting(GameSettingBit bit, bool on);

    Identity m_identity;
    Clock m_clock;
    Locale m_locale;
    Zone m_zone;
    InWorld m_inWorld;
    Memory m_memory;
    Settings m_settings;
    Text m_text;
    Session m_session;
    Movement m_movement;
    ClickMove m_clickMove;
    CameraControl m_cameraControl;
    CursorActions m_cursorActions;
    Units m_units;
    Relations m_relations;
    Combat m_combat;
    /// The attack and spell presentation; it registers itself as the program-wide one.
    std::unique_ptr<CombatFxManager> m_combatFx;
};

/// The one game main object; null before the entry point makes it and after it is deleted.
extern CGameMain* g_pGameMain;

/// 0 dawn, 1 day, 2 dusk, 3 night, for a minute of the four-hour cycle.
std::int32_t DayPhaseOf(std::int32_t minuteOfCycle);
/// The network quality level that follows a level for a smoothed ping.
std::int32_t NextNetworkQuality(std::int32_t level, std::int32_t smoothedPing);
/// How many deferred character models a budget run may load, with `loaded` characters loaded already.
std::int32_t DeferredModelBudget(bool crowded, std::int32_t loaded);
/// The characters of the map that show the placeholder model, nearest to `from` first and by object id between
/// equals, at most `budget` of them.
std::vector<CRoleSprite*> NearestDeferredCharacters(const std::map<std::int32_t, CRoleSprite*>& sprites,
                                                    const CSkVector3& from, std::int32_t budget);

/// Whether an entity node is a place to sit: named for one and tilted by about 10 degrees at most.
bool IsSeatNode(const CSkEntity& node);
/// The image file of a cursor kind; empty for kind 0 and for kinds past the table.
std::string_view CursorFileOf(std::uint32_t kind);
/// The direction of a facing in degrees, as the movement packets carry it.
float FacingDegrees(const CSkVector3& facing);
/// The length of a shot's arc from one point to another, `arcHeight` above the straight line at its middle.
float ParabolaPathLength(const CSkVector3& from, const CSkVector3& to, float arcHeight);
/// Seconds between movement reports with this many players in view.
float MovementSendInterval(std::int32_t playersInView);
/// "CorthScrnShot_" with the date and time, as a BMP file in the folder.
std::string ScreenshotFileName(std::string_view folder, const platform::LocalTime& local);

/// Whole minutes of a play-time quota in seconds, rounded up.
std::int32_t QuotaMinutes(std::int32_t seconds);

/// The words of a special-word file, lower case, one a line; empty lines stay empty.
std::vector<std::string> SplitSpecialWords(std::string_view text);

/// The dragged rectangle with its width changed so that the height is 16:9 to 5:4 of it.
platform::Rect HoldWindowAspect(platform::Rect rect);

/// The key/value pairs that the server sends for the client's web addresses.
std::map<std::int32_t, std::int32_t>& ServerKeyValues();

/// Stores a window's data on the server as a packed blob of client data. Nothing is sent for empty data, a block that
/// does not pack, or a blob of more than 64 KB.
void SaveClientDataToServer(std::int32_t typeKey, ByteView data);
/// The packed data followed by its unpacked size and the tag 0x1011; empty when there is nothing to pack.
ByteBuffer PackClientDataBlob(ByteView data);
/// The data of a blob, or nothing when it is too short for its trailer, has another tag, an unpacked size of 0 or
/// above 1 MB, or does not unpack.
std::optional<ByteBuffer> UnpackClientDataBlob(ByteView blob);
/// The upload packets of a blob: 1,040 bytes each, with 1,024 bytes of it at most. None above 64 KB.
std::vector<ByteBuffer> MakeClientDataPackets(std::int32_t typeKey, ByteView blob);

template <class... Values>
std::string CGameMain::FormatMessage(std::string_view format, const Values&... values)
{
    return SimpleFormat(format, values...);
}

template <class... Values>
void CGameMain::SendWarningMessageF(std::string_view format, const Values&... values)
{
    SendWarningMessage(FormatMessage(format, values...).c_str());
}

template <class... Values>
void CGameMain::SendSystemMessageF(std::string_view format, const Values&... values)
{
    SendSystemMessage(FormatMessage(format, values...).c_str());
}

template <class... Values>
void CGameMain::SendChatSystemMessageF(std::string_view format, const Values&... values)
{
    SendChatSystemMessage(FormatMessage(format, values...).c_str());
}

template <class... Values>
void CGameMain::SendScrollBannerF(std::string_view format, const Values&... values)
{
    SendScrollBanner(FormatMessage(format, values...).c_str());
}

template <class... Values>
void CGameMain::ShowMessageDialogF(std::string_view format, const Values&... values)
{
    ShowMessageDialog(FormatMessage(format, values...).c_str());
}
