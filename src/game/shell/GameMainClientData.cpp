#include "game/shell/GameMain.h"
#include "game/windows/skills/ActionFrame.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/skills/Magic.h"
#include "game/packets/world/Other.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/BagFrame.h"
#include "gamedata/role/RoleDataEx.h"

#include <cstring>

namespace {

constexpr std::int32_t kClientDataKeys = 14;
/// Seconds that a requested blob is waited for before the loading screen goes on without it.
constexpr float kClientDataWait = 30.0f;
constexpr std::int32_t kSettingsKey = 1;
constexpr std::size_t kRequestTimeAt = 4;
constexpr std::size_t kRequestBagAt = 8;
constexpr std::size_t kRequestUseAt = 12;
constexpr std::size_t kRequestItemAt = 16;
constexpr std::size_t kRequestFourthAt = 20;
constexpr std::size_t kRequestThirdAt = 24;

std::int32_t Word(const std::uint8_t* bytes, std::size_t at)
{
    std::int32_t value = 0;
    std::memcpy(&value, bytes + at, sizeof(value));
    return value;
}

void RaiseWorldEvent(const InterfaceManager* manager, std::string_view event)
{
    if (manager != nullptr)
        manager->SendWorldEvent(event);
}

/// Keys that carry the windows' own data, which the server keeps only while the player lets it.
bool NeedsServerSave(std::int32_t typeKey)
{
    return (typeKey >= 2 && typeKey <= 10) || typeKey == 12;
}

} // namespace

std::map<std::int32_t, std::int32_t>& ServerKeyValues()
{
    static std::map<std::int32_t, std::int32_t> table;
    return table;
}

void CGameMain::RequestClientData()
{
    if (m_inWorld.clientDataRequested)
        return;
    for (std::int32_t key = 0; key < kClientDataKeys; ++key) {
        m_inWorld.requestedClientData[key] = kClientDataWait;
        NetCli_Other::SL_ClientDataRequest(key);
    }
    m_inWorld.clientDataRequested = true;
}

void CGameMain::ReceiveClientData(std::int32_t typeKey, ByteView data)
{
    m_inWorld.requestedClientData.erase(typeKey);
    if (data.empty())
        return;
    if (NeedsServerSave(typeKey) && !GetServerSaveClientData())
        return;
    // A blob too short for its trailer, with another tag or size, or that does not unpack is dropped whole: the
    // windows never see a buffer that was not filled.
    std::optional<ByteBuffer> unpacked = UnpackClientDataBlob(data);
    if (!unpacked)
        return;
    if (typeKey == kSettingsKey) {
        GameSettingsRecord received = m_settings.record;
        std::memcpy(&received, unpacked->data(), std::min(unpacked->size(), sizeof(received)));
        if ((received.flags[0] & 1) != 0) {
            const std::uint8_t localRealmBits = m_settings.record.flags[1] & 0x03;
            m_settings.record = received;
            m_settings.record.flags[1] = static_cast<std::uint8_t>((received.flags[1] & ~0x03) | localRealmBits);
        } else {
            m_settings.record.flags[0] &= static_cast<std::uint8_t>(~1u);
        }
        m_settings.sent = m_settings.record;
    }
    if (InterfaceManager* manager = GetInterfaceManager())
        manager->StoreClientData(static_cast<std::uint32_t>(typeKey), static_cast<std::uint32_t>(unpacked->size()),
                                 unpacked->data());
}

void CGameMain::SetZoneChannelOnline(std::int32_t channel, bool online)
{
    if (online)
        m_zone.onlineZoneChannels.insert(channel);
    else
        m_zone.onlineZoneChannels.erase(channel);
}

std::int32_t CGameMain::GetSessionKeyValue() const
{
    return GetServerKeyValue(1);
}

std::int32_t CGameMain::GetServerKeyValue(std::int32_t key) const
{
    const auto& table = ServerKeyValues();
    const auto found = table.find(key);
    return found != table.end() ? found->second : 0;
}

std::int32_t CGameMain::AddItemRequest(const std::array<std::uint8_t, 40>& request)
{
    // Serials wrap without overflow: past the largest one they start again at 1.
    const std::uint32_t next = static_cast<std::uint32_t>(m_inWorld.itemRequestSerial) + 1u;
    m_inWorld.itemRequestSerial = next > 0x7FFFFFFFu || next < 1u ? 1 : static_cast<std::int32_t>(next);
    ItemRequest& stored = m_inWorld.itemRequests[m_inWorld.itemRequestSerial];
    stored.record = request;
    stored.requestTime = GetClock();
    const auto time = static_cast<float>(stored.requestTime);
    std::memcpy(stored.record.data() + kRequestTimeAt, &time, sizeof(time));
    return m_inWorld.itemRequestSerial;
}

void CGameMain::RetryItemRequest(std::int32_t serial)
{
    const auto found = m_inWorld.itemRequests.find(serial);
    if (found == m_inWorld.itemRequests.end())
        return;
    const std::uint8_t* record = found->second.record.data();
    if (Word(record, 0) == 1) {
        const ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(Word(record, kRequestBagAt));
        if (item != nullptr) {
            const auto* words = reinterpret_cast<const std::uint8_t*>(item);
            if (Word(words, 0) == Word(record, kRequestItemAt) && Word(words, 12) == Word(record, kRequestFourthAt) &&
                Word(words, 8) == Word(record, kRequestThirdAt)) {
                if (CBagFrame* bag = CBagFrame::GetInstance())
                    bag->UseItem(Word(record, kRequestBagAt), Word(record, kRequestUseAt) != 0);
            }
        }
    }
    m_inWorld.itemRequests.erase(found);
}

void CGameMain::DropItemRequest(std::int32_t serial)
{
    m_inWorld.itemRequests.erase(serial);
}

void CGameMain::OnPetSummoned(std::int32_t slot, std::int32_t petId, std::int32_t petValue, std::int32_t petTemplate)
{
    if (slot != 0)
        return;
    const InterfaceManager* manager = GetInterfaceManager();
    if (m_units.petId != 0)
        RaiseWorldEvent(manager, "PET_ACTIONBAR_HIDE");
    auto& entry = m_units.pets[slot];
    entry = {petId, petValue, petTemplate, 0};
    m_units.petId = petId;
    m_units.petValue = petValue;
    m_units.petTemplate = petTemplate;
    const CRoleSprite* target = GetPlayerTarget();
    const std::int32_t targetId = target != nullptr ? target->GetId() : 0;
    const std::uint8_t mode = CNetGlobal::GetPlayerRole().Store().ClientData[PlayerStore::kPetBarFlags];
    const std::int32_t stayCommand = (mode & 1) != 0 ? 1 : 2;
    const std::int32_t protectCommand = (mode & 2) != 0 ? 6 : 5;
    NetCli_Magic::SL_PetCommand(petId, stayCommand, targetId, 0);
    NetCli_Magic::SL_PetCommand(petId, protectCommand, targetId, 0);
    entry[3] = mode;
    if (CActionFrame* actions = CActionFrame::GetInstance())
        actions->SetPetActions(petTemplate);
    RaiseWorldEvent(manager, "PET_ACTIONBAR_SHOW");
}

void CGameMain::OnPetDismissed(std::int32_t slot, std::int32_t petId)
{
    if (slot != 0)
        return;
    const InterfaceManager* manager = GetInterfaceManager();
    if (petId == m_units.petId) {
        m_units.petId = 0;
        m_units.petValue = 0;
        m_units.petTemplate = 0;
        RaiseWorldEvent(manager, "PET_ACTIONBAR_HIDE");
    }
    const auto found = m_units.pets.find(slot);
    if (found != m_units.pets.end() && found->second[0] == petId) {
        m_units.pets.erase(found);
        RaiseWorldEvent(manager, "PET_ACTIONBAR_HIDE");
    }
}
