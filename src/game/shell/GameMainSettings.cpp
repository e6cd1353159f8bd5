#include "game/shell/GameMain.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/world/Other.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/ObjectBloodBar.h"
#include "game/windows/login/AccountLogin.h"
#include "util/BlockPacking.h"
#include "util/Ini.h"

#include <cstring>

namespace {

// The option bits of the record. Each setter keeps the lowest bit of its argument.
constexpr GameSettingBit kServerSaveClientData{0, 0};
constexpr GameSettingBit kNpcTitle{0, 1};
constexpr GameSettingBit kPlayerTitle{0, 2};
constexpr GameSettingBit kAllSctVisible{0, 3};
constexpr GameSettingBit kMouseMove{0, 4};
constexpr GameSettingBit kDisableTitleHide{0, 5};
constexpr GameSettingBit kSelfCast{0, 6};
constexpr GameSettingBit kSelfTitle{0, 7};
constexpr GameSettingBit kSelectedRealm{1, 0};
constexpr GameSettingBit kLastAccount{1, 1};
constexpr GameSettingBit kShowGamePrompt{1, 2};
constexpr GameSettingBit kReserved{1, 3};
constexpr GameSettingBit kTitle{1, 4};
constexpr GameSettingBit kGuild{1, 5};
constexpr GameSettingBit kTitleIcon{1, 6};
constexpr GameSettingBit kCameraReverse{1, 7};
constexpr GameSettingBit kLButtonCancelTarget{2, 0};
constexpr GameSettingBit kRButtonCancelTarget{2, 1};
constexpr GameSettingBit kLButtonCameraRotate{2, 2};
constexpr GameSettingBit kCameraFollow{2, 3};
constexpr GameSettingBit kDisableNpcTalk{2, 4};
constexpr GameSettingBit kCameraSelectTarget{2, 5};
constexpr GameSettingBit kPlayLootMotion{2, 6};
constexpr GameSettingBit kAutoTakeLoot{2, 7};
constexpr GameSettingBit kChatClassColor{3, 0};
constexpr GameSettingBit kAggroPrompt{3, 1};
constexpr GameSettingBit kAutoOpenGoodsPack{3, 2};
constexpr GameSettingBit kHideOtherPlayerEffect{3, 4};

/// Bits 3, 5, 6 and 7 of the fourth byte carry no option and are kept by every operation.
constexpr std::uint8_t kFreeBitsOfLastByte = 0xE8;

constexpr std::string_view kSettingsFile = "GameSettings.ini";
constexpr std::string_view kGame = "Game";
constexpr std::string_view kBloodBar = "BloodBar";
constexpr std::size_t kNameLimit = 511; ///< the names were read into 512-byte buffers

constexpr double kUploadInterval = 10.0; ///< seconds between uploads that nobody forced

// Client data blobs: the packed bytes, the unpacked size and a tag.
constexpr std::uint32_t kBlobTag = 0x1011;
constexpr std::size_t kBlobTrailer = 8;
constexpr std::uint32_t kMaxUnpackedBlob = 0x100000;
constexpr std::size_t kMaxSentBlob = 65536;
constexpr std::size_t kChunkSize = 1024;
constexpr std::int32_t kClientDataPacket = 936;

/// The keys of the file, with the bit that each one keeps and the setter through which it is loaded.
struct SettingKey {
    std::string_view key;
    GameSettingBit bit;
    void (CGameMain::*set)(bool on);
};

// Keys in the order of loading.
constexpr SettingKey kLoadedKeys[] = {
    {"MouseMove", kMouseMove, &CGameMain::SetMouseMoveEnable},
    {"NpcTitle", kNpcTitle, &CGameMain::SetNPCTitleVisible},
    {"DisableTitleHide", kDisableTitleHide, &CGameMain::SetDisableTitleHide},
    {"PlayerTitle", kPlayerTitle, &CGameMain::SetPlayerTitleVisible},
    {"SelfCastState", kSelfCast, &CGameMain::SetSelfCastEnable},
    {"SelfTitleVisible", kSelfTitle, &CGameMain::SetSelfTitleVisible},
    {"AllSCTVisible", kAllSctVisible, &CGameMain::SetAllSCTVisible},
    {"LastSecletedRealm", kSelectedRealm, &CGameMain::SetSelectedRealmState},
    {"LastAccountName", kLastAccount, &CGameMain::SetLastAccountState},
    {"ShowGemePromrt", kShowGamePrompt, &CGameMain::SetShowGemePromrt},
    {"TitleVisible", kTitle, &CGameMain::SetTitleVisible},
    {"GuildVisible", kGuild, &CGameMain::SetGuildVisible},
    {"TitleIconVisible", kTitleIcon, &CGameMain::SetTitleIconVisible},
    {"CameraReverse", kCameraReverse, &CGameMain::SetCameraReverseEnable},
    {"LButtonCancelButton", kLButtonCancelTarget, &CGameMain::SetLButtonCancelTarget},
    {"RButtonCancelButton", kRButtonCancelTarget, &CGameMain::SetRButtonCancelTarget},
    {"LButtonCameraRotateEnalbe", kLButtonCameraRotate, &CGameMain::SetLButtonCameraRotateEnable},
    {"CameraFollowEnalbe", kCameraFollow, &CGameMain::SetCameraFollowEnable},
    {"NPCTalkDisplayDiable", kDisableNpcTalk, &CGameMain::SetDisableDisplayNPCTalk},
    {"CameraSelectTarget", kCameraSelectTarget, &CGameMain::SetCameraSelectTarget},
    {"PlayLootMotion", kPlayLootMotion, &CGameMain::SetPlayLootMotion},
    {"ChatDisplayClassColor", kChatClassColor, &CGameMain::SetChatDisplayClassColor},
    {"AutoTakeLoot", kAutoTakeLoot, &CGameMain::SetAutoTakeLoot},
    {"AggroPrompt", kAggroPrompt, &CGameMain::SetAggroPrompt},
    {"AutoOpenGoodsPack", kAutoOpenGoodsPack, &CGameMain::SetAutoOpenGoodsPack},
    {"HideOtherPlayerEffect", kHideOtherPlayerEffect, &CGameMain::SetHideOtherPlayerEffect},
};

/// The health bars' filter bits, in the order in which they are read and written.
constexpr std::pair<std::string_view, std::int32_t> kBloodBarBits[] = {
    {"NPC_BloodBar", ObjectBloodBar::kFilterFriendlyNpcs},
    {"PLAYER_BloodBar", ObjectBloodBar::kFilterPlayers},
    {"MOB_BloodBar", ObjectBloodBar::kFilterHostileNpcs},
    {"SELF_BloodBar", ObjectBloodBar::kFilterSelf},
    {"Title", ObjectBloodBar::kFilterTitles},
};

// Keys in the order of saving. Three more are written only with the health-bar window (below).
constexpr std::pair<std::string_view, GameSettingBit> kSavedKeys[] = {
    {"MouseMove", kMouseMove},
    {"NpcTitle", kNpcTitle},
    {"DisableTitleHide", kDisableTitleHide},
    {"PlayerTitle", kPlayerTitle},
    {"SelfTitleVisible", kSelfTitle},
    {"SelfCastState", kSelfCast},
    {"TitleVisible", kTitle},
    {"GuildVisible", kGuild},
    {"TitleIconVisible", kTitleIcon},
    {"CameraReverse", kCameraReverse},
    {"LButtonCancelButton", kLButtonCancelTarget},
    {"RButtonCancelButton", kRButtonCancelTarget},
    {"LButtonCameraRotateEnalbe", kLButtonCameraRotate},
    {"CameraFollowEnalbe", kCameraFollow},
    {"NPCTalkDisplayDiable", kDisableNpcTalk},
    {"CameraSelectTarget", kCameraSelectTarget},
    {"PlayLootMotion", kPlayLootMotion},
    {"ChatDisplayClassColor", kChatClassColor},
    {"AutoTakeLoot", kAutoTakeLoot},
    {"AggroPrompt", kAggroPrompt},
    {"AutoOpenGoodsPack", kAutoOpenGoodsPack},
    {"HideOtherPlayerEffect", kHideOtherPlayerEffect},
};

std::string SettingsFilePath()
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    if (manager == nullptr || manager->GetUserFolder().empty())
        return std::string(kSettingsFile);
    return manager->GetUserFolder() + "\\" + std::string(kSettingsFile);
}

std::uint32_t ReadLittle32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void WriteLittle32(std::uint8_t* bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

bool CGameMain::GetSetting(GameSettingBit bit) const
{
    return (m_settings.record.flags[bit.byte] >> bit.bit & 1) != 0;
}

void CGameMain::SetSetting(GameSettingBit bit, bool on)
{
    const auto mask = static_cast<std::uint8_t>(1u << bit.bit);
    std::uint8_t& flags = m_settings.record.flags[bit.byte];
    flags = static_cast<std::uint8_t>(on ? flags | mask : flags & ~mask);
}

// The title setters also make the sprites show what they now ask for.
void CGameMain::SetPlayerTitleVisible(bool on)
{
    if (GetSetting(kPlayerTitle) == on)
        return;
    SetSetting(kPlayerTitle, on);
    const CRoleSprite* target = GetPlayerTarget();
    for (const auto& [id, sprite] : GetSpriteMap())
        if (sprite->GetObjectClass() == 1 && sprite != GetPlayerSprite())
            sprite->SetNameTitleVisible(on || sprite == target);
}

void CGameMain::SetNPCTitleVisible(bool on)
{
    if (GetSetting(kNpcTitle) == on)
        return;
    SetSetting(kNpcTitle, on);
    const CRoleSprite* target = GetPlayerTarget();
    for (const auto& [id, sprite] : GetSpriteMap())
        if (sprite->GetObjectClass() == 2 || sprite->GetObjectClass() == 4)
            sprite->SetNameTitleVisible(on || sprite == target);
}

void CGameMain::SetSelfTitleVisible(bool on)
{
    if (GetSetting(kSelfTitle) == on)
        return;
    SetSetting(kSelfTitle, on);
    if (CRoleSprite* player = GetPlayerSprite())
        player->SetNameTitleVisible(on);
}

void CGameMain::SetTitleVisible(bool on)
{
    if (GetSetting(kTitle) == on)
        return;
    SetSetting(kTitle, on);
    for (const auto& [id, sprite] : GetSpriteMap())
        sprite->SetTitleVisible(on);
}

void CGameMain::SetGuildVisible(bool on)
{
    if (GetSetting(kGuild) == on)
        return;
    SetSetting(kGuild, on);
    for (const auto& [id, sprite] : GetSpriteMap())
        sprite->SetGuildVisible(on);
}

void CGameMain::SetTitleIconVisible(bool on)
{
    if (GetSetting(kTitleIcon) == on)
        return;
    SetSetting(kTitleIcon, on);
    for (const auto& [id, sprite] : GetSpriteMap())
        sprite->SetTitleIconVisible(on);
}

void CGameMain::SetMouseMoveEnable(bool on)
{
    SetSetting(kMouseMove, on);
}
void CGameMain::SetDisableTitleHide(bool on)
{
    SetSetting(kDisableTitleHide, on);
}
void CGameMain::SetAllSCTVisible(bool on)
{
    SetSetting(kAllSctVisible, on);
}
void CGameMain::SetSelfCastEnable(bool on)
{
    SetSetting(kSelfCast, on);
}
void CGameMain::SetSelectedRealmState(bool on)
{
    SetSetting(kSelectedRealm, on);
}
void CGameMain::SetLastAccountState(bool on)
{
    SetSetting(kLastAccount, on);
}
void CGameMain::SetShowGemePromrt(bool on)
{
    SetSetting(kShowGamePrompt, on);
}
void CGameMain::SetReservedSetting(bool on)
{
    SetSetting(kReserved, on);
}
void CGameMain::SetCameraReverseEnable(bool on)
{
    SetSetting(kCameraReverse, on);
}
void CGameMain::SetLButtonCancelTarget(bool on)
{
    SetSetting(kLButtonCancelTarget, on);
}
void CGameMain::SetRButtonCancelTarget(bool on)
{
    SetSetting(kRButtonCancelTarget, on);
}
void CGameMain::SetLButtonCameraRotateEnable(bool on)
{
    SetSetting(kLButtonCameraRotate, on);
}
void CGameMain::SetCameraFollowEnable(bool on)
{
    SetSetting(kCameraFollow, on);
}
void CGameMain::SetDisableDisplayNPCTalk(bool on)
{
    SetSetting(kDisableNpcTalk, on);
}
void CGameMain::SetCameraSelectTarget(bool on)
{
    SetSetting(kCameraSelectTarget, on);
}
void CGameMain::SetPlayLootMotion(bool on)
{
    SetSetting(kPlayLootMotion, on);
}
void CGameMain::SetChatDisplayClassColor(bool on)
{
    SetSetting(kChatClassColor, on);
}
void CGameMain::SetAutoTakeLoot(bool on)
{
    SetSetting(kAutoTakeLoot, on);
}
void CGameMain::SetAggroPrompt(bool on)
{
    SetSetting(kAggroPrompt, on);
}
void CGameMain::SetAutoOpenGoodsPack(bool on)
{
    SetSetting(kAutoOpenGoodsPack, on);
}
void CGameMain::SetHideOtherPlayerEffect(bool on)
{
    SetSetting(kHideOtherPlayerEffect, on);
}
void CGameMain::SetServerSaveClientData(bool on)
{
    SetSetting(kServerSaveClientData, on);
}

bool CGameMain::GetPlayerTitleVisible() const
{
    return GetSetting(kPlayerTitle);
}
bool CGameMain::GetNPCTitleVisible() const
{
    return GetSetting(kNpcTitle);
}
bool CGameMain::GetSelfTitleVisible() const
{
    return GetSetting(kSelfTitle);
}
bool CGameMain::GetMouseMoveEnable() const
{
    return GetSetting(kMouseMove);
}
bool CGameMain::GetDisableTitleHide() const
{
    return GetSetting(kDisableTitleHide);
}
bool CGameMain::GetAllSCTVisible() const
{
    return GetSetting(kAllSctVisible);
}
bool CGameMain::GetSelfCastEnable() const
{
    return GetSetting(kSelfCast);
}
bool CGameMain::GetSelectedRealmState() const
{
    return GetSetting(kSelectedRealm);
}
bool CGameMain::GetLastAccountState() const
{
    return GetSetting(kLastAccount);
}
bool CGameMain::GetShowGemePromrt() const
{
    return GetSetting(kShowGamePrompt);
}
bool CGameMain::GetReservedSetting() const
{
    return GetSetting(kReserved);
}
bool CGameMain::GetTitleVisible() const
{
    return GetSetting(kTitle);
}
bool CGameMain::GetGuildVisible() const
{
    return GetSetting(kGuild);
}
bool CGameMain::GetTitleIconVisible() const
{
    return GetSetting(kTitleIcon);
}
bool CGameMain::GetCameraReverseEnable() const
{
    return GetSetting(kCameraReverse);
}
bool CGameMain::GetLButtonCancelTarget() const
{
    return GetSetting(kLButtonCancelTarget);
}
bool CGameMain::GetRButtonCancelTarget() const
{
    return GetSetting(kRButtonCancelTarget);
}
bool CGameMain::GetLButtonCameraRotateEnable() const
{
    return GetSetting(kLButtonCameraRotate);
}
bool CGameMain::GetCameraFollowEnable() const
{
    return GetSetting(kCameraFollow);
}
bool CGameMain::GetDisableDisplayNPCTalk() const
{
    return GetSetting(kDisableNpcTalk);
}
bool CGameMain::GetCameraSelectTarget() const
{
    return GetSetting(kCameraSelectTarget);
}
bool CGameMain::GetPlayLootMotion() const
{
    return GetSetting(kPlayLootMotion);
}
bool CGameMain::IsChatDisplayClassColor() const
{
    return GetSetting(kChatClassColor);
}
bool CGameMain::IsAutoTakeLoot() const
{
    return GetSetting(kAutoTakeLoot);
}
bool CGameMain::IsAggroPrompt() const
{
    return GetSetting(kAggroPrompt);
}
bool CGameMain::IsAutoOpenGoodsPack() const
{
    return GetSetting(kAutoOpenGoodsPack);
}
bool CGameMain::IsHideOtherPlayerEffect() const
{
    return GetSetting(kHideOtherPlayerEffect);
}
bool CGameMain::GetServerSaveClientData() const
{
    return GetSetting(kServerSaveClientData);
}

void CGameMain::ResetGameSettings()
{
    const GameSettingsRecord defaults;
    auto& flags = m_settings.record.flags;
    flags[0] = defaults.flags[0];
    flags[1] = defaults.flags[1];
    flags[2] = defaults.flags[2];
    flags[3] = static_cast<std::uint8_t>((flags[3] & kFreeBitsOfLastByte) | (defaults.flags[3] & ~kFreeBitsOfLastByte));
}

void CGameMain::LoadGameSettings()
{
    const CIni file(SettingsFilePath());
    if (IsCountry("JP"))
        SetSelfCastEnable(true);
    for (const SettingKey& entry : kLoadedKeys)
        (this->*entry.set)(file.GetBool(kGame, entry.key, GetSetting(entry.bit)));

    if (ObjectBloodBar* bars = ObjectBloodBar::GetInstance()) {
        std::int32_t filter = bars->GetFilter();
        for (const auto& [key, bit] : kBloodBarBits) {
            const bool on = file.GetBool(kBloodBar, key, (filter & bit) != 0);
            filter = on ? filter | bit : filter & ~bit;
        }
        bars->SetEnabled(file.GetBool(kBloodBar, "BloodBar", bars->IsEnabled()));
        bars->SetFilter(filter);
        bars->SetMaxDistance(file.GetInt(kBloodBar, "Distance", bars->GetMaxDistance()));
    }

    const std::string account =
        GetLastAccountState() ? file.GetString(kGame, "AccountName").substr(0, kNameLimit) : std::string();
    const std::string lastPlayer = file.GetString(kGame, "LastPlayerName").substr(0, kNameLimit);
    if (g_pAccountLogin != nullptr) {
        g_pAccountLogin->SetAccountName(account.c_str());
        g_pAccountLogin->SetLastRoleName(lastPlayer.c_str());
    }
}

void CGameMain::SaveGameSettings()
{
    const CIni file(SettingsFilePath());
    for (const auto& [key, bit] : kSavedKeys)
        file.WriteBool(kGame, key, GetSetting(bit));

    if (const ObjectBloodBar* bars = ObjectBloodBar::GetInstance()) {
        file.WriteBool(kBloodBar, "BloodBar", bars->IsEnabled());
        for (const auto& [key, bit] : kBloodBarBits) {
            if (key == "Title")
                file.WriteUInt(kBloodBar, "Distance", static_cast<std::uint32_t>(bars->GetMaxDistance()));
            file.WriteBool(kBloodBar, key, (bars->GetFilter() & bit) != 0);
        }
        file.WriteBool(kGame, "AllSCTVisible", GetAllSCTVisible());
        file.WriteBool(kGame, "LastSecletedRealm", GetSelectedRealmState());
        file.WriteBool(kGame, "LastAccountName", GetLastAccountState());
    }

    if (g_pAccountLogin != nullptr) {
        file.WriteString(kGame, "AccountName", g_pAccountLogin->GetAccountName());
        if (const std::string lastRole = g_pAccountLogin->GetLastRoleName(); !lastRole.empty())
            file.WriteString(kGame, "LastPlayerName", lastRole);
    }

    SyncGameSettingsToServer(true);
    if (InterfaceManager* manager = InterfaceManager::GetInstance())
        manager->FlushClientDataSaves();
}

void CGameMain::SyncGameSettingsToServer(bool force)
{
    if (m_settings.record == m_settings.sent)
        return;
    if (!force && GetClock() - m_settings.lastUpload <= kUploadInterval)
        return;
    std::array<std::uint8_t, sizeof(GameSettingsRecord)> bytes;
    std::memcpy(bytes.data(), m_settings.record.flags.data(), m_settings.record.flags.size());
    for (std::size_t i = 0; i < m_settings.record.words.size(); ++i)
        WriteLittle32(bytes.data() + 4 + 4 * i, static_cast<std::uint32_t>(m_settings.record.words[i]));
    SaveClientDataToServer(1, bytes);
    m_settings.lastUpload = GetClock();
    m_settings.sent = m_settings.record;
}

ByteBuffer PackClientDataBlob(ByteView data)
{
    if (data.empty())
        return {};
    ByteBuffer blob = PackBuffer(data);
    if (blob.empty())
        return {};
    const std::size_t packed = blob.size();
    blob.resize(packed + kBlobTrailer);
    WriteLittle32(blob.data() + packed, static_cast<std::uint32_t>(data.size()));
    WriteLittle32(blob.data() + packed + 4, kBlobTag);
    return blob;
}

std::optional<ByteBuffer> UnpackClientDataBlob(ByteView blob)
{
    // A blob shorter than its trailer has nothing to read the trailer from.
    if (blob.size() < kBlobTrailer)
        return std::nullopt;
    const std::size_t packed = blob.size() - kBlobTrailer;
    const std::uint32_t size = ReadLittle32(blob.data() + packed);
    if (ReadLittle32(blob.data() + packed + 4) != kBlobTag || size == 0 || size > kMaxUnpackedBlob)
        return std::nullopt;
    ByteBuffer data(size);
    const std::optional<std::size_t> unpacked = UnpackBuffer(blob.first(packed), data);
    if (!unpacked)
        return std::nullopt;
    data.resize(*unpacked);
    return data;
}

std::vector<ByteBuffer> MakeClientDataPackets(std::int32_t typeKey, ByteView blob)
{
    std::vector<ByteBuffer> packets;
    if (blob.empty() || blob.size() > kMaxSentBlob)
        return packets;
    for (std::size_t offset = 0, index = 0; offset < blob.size(); offset += kChunkSize, ++index) {
        const std::size_t length = std::min(kChunkSize, blob.size() - offset);
        ByteBuffer packet(16 + kChunkSize, 0);
        WriteLittle32(packet.data(), kClientDataPacket);
        WriteLittle32(packet.data() + 4, static_cast<std::uint32_t>(typeKey));
        WriteLittle32(packet.data() + 8, static_cast<std::uint32_t>(index));
        WriteLittle32(packet.data() + 12, static_cast<std::uint32_t>(length));
        std::memcpy(packet.data() + 16, blob.data() + offset, length);
        packets.push_back(std::move(packet));
    }
    return packets;
}

void SaveClientDataToServer(std::int32_t typeKey, ByteView data)
{
    NetCli_Other::SL_SaveClientData(typeKey, PackClientDataBlob(data));
}
