// The miscellaneous module's server values and service traffic: key/value pairs with their callbacks, key strings,
// the data tables that the servers send, the NPC position map for game masters, instance keys and resets, rolls, the
// score board, map icons, the chat penalty and the small requests of game masters and windows.

#include "game/packets/world/Other.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/quests/ImportBoard.h"
#include "game/packets/quests/Instance.h"
#include "game/packets/social/Talk.h"
#include "game/packets/world/OtherSupport.h"
#include "game/shell/GameMain.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/login/LoginSecrets.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/SortScoreBoard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/BlockPacking.h"
#include "util/Format.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>

namespace {

using other_module::IntAt;
using other_module::OnAtLeast;

constexpr std::int32_t kMapIconListKey = 20091229;
constexpr std::int32_t kZoneRecordBase = 750000;
constexpr std::int32_t kInstanceKeyCount = 100;
constexpr std::int32_t kLastInstanceZone = 299;

struct ServiceState {
    std::map<std::int32_t, NetCli_Other::KeyValueCallback> keyValueCallbacks;
    std::int32_t keyValueSerial = 0;
    std::vector<NetCli_Other::NpcPosition> npcPositions;
    /// The zones of a reset of all instances whose answer has not come, and whether any failed.
    std::set<std::int32_t> resetsPending;
    bool resetFailed = false;
};

ServiceState& Service()
{
    static ServiceState state;
    return state;
}

void ChatLine(const char* key)
{
    if (g_pGameMain)
        g_pGameMain->SendChatSystemMessage(GameData().GetString(key));
}

/// The marker of an NPC position on the world map: by the object's kind, or a small plain one without a record.
void AddNpcMarker(CWorldMapFrame& map, const NetCli_Other::NpcPosition& position)
{
    const std::int32_t zone = (position.placeKey / 65536) % 1000;
    const GameObjDbStructEx* zoneRecord = GameData().GetObj(kZoneRecordBase + zone);
    if (!zoneRecord)
        return;
    const NetCli_Other::NpcColor& color = NetCli_Other::NpcColorTable()[static_cast<std::size_t>(
        std::clamp(position.colorIndex, 0, NetCli_Other::kNpcColorCount - 1))];
    const GameObjDbStructEx* record = GameData().GetObj(position.objectId);
    std::int32_t icon = 0;
    float size = 8.0f;
    std::string label = "unknow";
    if (record) {
        size = 10.0f;
        switch (record->Kind) {
        case ObjectKind::Player: icon = 44; break;
        case ObjectKind::NPC: icon = 43; break;
        case ObjectKind::Flag: icon = 42; break;
        case ObjectKind::QuestNPC: icon = 1; break;
        case ObjectKind::Mine: {
            static constexpr std::int32_t kMineIcons[] = {9, 10, 11, 22};
            const std::int32_t type = record->Mine.ItemType;
            icon = type >= 0 && type < 4 ? kMineIcons[type] : 0;
            break;
        }
        default: break;
        }
        const std::string_view own = FieldText(position.label);
        label = own.empty() ? std::string(record->Name.View()) : std::string(own);
    }
    map.AddCustomIcon(zoneRecord->Name.View(), position.x, position.z, color.red, color.green, color.blue, icon, size,
                      label, position.placeKey);
}

void RedrawNpcMarkers()
{
    CWorldMapFrame* map = CWorldMapFrame::GetInstance();
    if (!map)
        return;
    map->ClearCustomIcons();
    for (const NetCli_Other::NpcPosition& position : Service().npcPositions)
        if (position.shown)
            AddNpcMarker(*map, position);
}

/// The packed part of a table packet: {count, packed size, bytes}; nothing when the size runs past the packet.
std::optional<ByteView> PackedPart(ByteView bytes)
{
    const std::int32_t packedSize = IntAt(bytes, 8);
    if (packedSize < 0 || static_cast<std::size_t>(packedSize) > bytes.size() - 12) {
        ReportDroppedPacket(bytes, "with packed data beyond what it holds");
        return std::nullopt;
    }
    return bytes.subspan(12, static_cast<std::size_t>(packedSize));
}

} // namespace

void NetCli_Other::RegisterServicePackets()
{
    using C = NetCli_OtherChild;
    // The colours are shuffled once, when the module starts.
    NpcColorTable();
    const PacketRegistration mainOnly{.managers = PacketRegistration::Managers::MainOnly};
    OnAtLeast(873, 12, [](C& c, ByteView b) {
        if (const auto packed = PackedPart(b))
            c.R_NpcPositionList(IntAt(b, 4), *packed);
    });
    OnAtLeast(
        893, 12,
        [](C& c, ByteView b) {
            if (const auto packed = PackedPart(b))
                c.R_ExchangeMoneyTable(IntAt(b, 4), *packed);
        },
        mainOnly);
    OnAtLeast(
        898, 12,
        [](C& c, ByteView b) {
            if (const auto packed = PackedPart(b))
                c.R_StringTable(IntAt(b, 4), *packed);
        },
        mainOnly);
    OnAtLeast(912, 12, [](C& c, ByteView b) { c.R_ScoreBoardMenuType(IntAt(b, 8), IntAt(b, 4)); });
    OnAtLeast(913, 16, [](C& c, ByteView b) { c.R_ScoreBoardInfo(IntAt(b, 4), IntAt(b, 8), IntAt(b, 12)); });
    OnAtLeast(914, 17, [](C& c, ByteView b) { c.R_ScoreBoardInfoText(IntAt(b, 4), IntAt(b, 8), TailText(b, 16)); });
    OnAtLeast(917, 5, [](C& c, ByteView b) { c.R_InstanceResetResult(b[4] != 0); });
    OnAtLeast(919, 9, [](C& c, ByteView b) { c.R_InstanceResetZoneResult(IntAt(b, 4), b[8] != 0); });
    OnAtLeast(922, 16, [](C& c, ByteView b) { c.R_RollResult(IntAt(b, 12), IntAt(b, 4), IntAt(b, 8)); });
    OnAtLeast(926, 8, [](C& c, ByteView b) { c.R_ChatPenalty(IntAt(b, 4)); });
    OnAtLeast(938, 280, [](C& c, ByteView b) {
        char label[256];
        std::memcpy(label, b.data() + 20, sizeof(label));
        float x = 0.0f;
        float z = 0.0f;
        std::memcpy(&x, b.data() + 8, sizeof(x));
        std::memcpy(&z, b.data() + 16, sizeof(z));
        c.R_AddMapIcon(IntAt(b, 4), x, z, GameData().GetString(FieldText(label)), IntAt(b, 276));
    });
    OnAtLeast(939, 8, [](C& c, ByteView b) { c.R_RemoveMapIcon(IntAt(b, 4)); });
    OnAtLeast(991, 8, [](C& c, ByteView b) { c.R_InstanceKey(IntAt(b, 4)); },
              {.managers = PacketRegistration::Managers::MainOnly, .delayMs = 10000});
    OnAtLeast(4202, 16, [](C& c, ByteView b) { c.R_ServerKeyValue(IntAt(b, 4), IntAt(b, 8), IntAt(b, 12)); });
    OnAtLeast(4233, 74, [](C& c, ByteView b) {
        char key[64];
        std::memcpy(key, b.data() + 8, sizeof(key));
        // The text is read by whole UTF-16 units, to its zero or to the packet's end.
        std::u16string text;
        for (std::size_t at = 72; at + 1 < b.size(); at += 2) {
            char16_t unit = 0;
            std::memcpy(&unit, b.data() + at, sizeof(unit));
            if (unit == 0)
                break;
            text.push_back(unit);
        }
        c.R_KeyStringResult(IntAt(b, 4), FieldText(key), text);
    });
}

// ---- senders

bool NetCli_Other::SL_GetServerKeyValue(std::int32_t key, KeyValueCallback callback)
{
    ServiceState& state = Service();
    const std::int32_t serial = ++state.keyValueSerial;
    if (callback)
        state.keyValueCallbacks[serial] = std::move(callback);
    auto packet = NewPacket<PG_Other_CtoL_GetServerKeyValue>();
    packet.key = key;
    packet.serial = serial;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_KeyStringRequest(std::int32_t value, const char* key)
{
    auto packet = NewPacket<PG_Other_CtoL_KeyStringRequest>();
    packet.value = value;
    CopyNameField64(packet.key, key);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_NpcPositionRequest()
{
    return SendPacket(NewPacket<PG_Other_CtoL_NpcPositionRequest>(), PacketTarget::Local);
}

bool NetCli_Other::SL_ManageKey()
{
    return SendPacket(NewPacket<PG_Other_CtoL_ManageKey>(), PacketTarget::Local);
}

bool NetCli_Other::SL_ManagePassword(const char* text)
{
    auto packet = NewPacket<PG_Other_CtoL_ManagePassword>();
    CopyNameField64(packet.text, text);
    const bool sent = SendPacket(packet, PacketTarget::Local);
    WipeBytes({reinterpret_cast<std::uint8_t*>(packet.text), sizeof(packet.text)});
    return sent;
}

bool NetCli_Other::SL_ApplySettings(std::span<const std::uint8_t, 116> settings, const char* password)
{
    auto packet = NewPacket<PG_Other_CtoL_ApplySettings>();
    std::memcpy(packet.settings, settings.data(), settings.size());
    CopyNameField64(packet.password, password);
    const bool sent = SendPacket(packet, PacketTarget::Local);
    WipeBytes({reinterpret_cast<std::uint8_t*>(packet.password), sizeof(packet.password)});
    return sent;
}

bool NetCli_Other::SL_GmReport(const char* first, const char* second, const char* third)
{
    auto packet = NewPacket<PG_Other_CtoL_GmReport>();
    CopyNameField128(packet.first, first);
    CopyTextField(packet.second, second);
    CopyNameField128(packet.third, third);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_DisableLogin(const char* text)
{
    auto packet = NewPacket<PG_Other_CtoL_DisableLogin>();
    // At most 33 characters of the 36-byte field, and zeros after them.
    if (text)
        std::memcpy(packet.text, text, std::min<std::size_t>(std::strlen(text), 33));
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_InstanceReset(std::int32_t zoneId)
{
    auto packet = NewPacket<PG_Other_CtoL_InstanceReset>();
    packet.value = zoneId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::ResetAllInstances()
{
    ServiceState& state = Service();
    if (!state.resetsPending.empty())
        return false;
    state.resetFailed = false;
    for (std::int32_t zone = 1; zone <= kLastInstanceZone; ++zone) {
        const GameObjDbStructEx* record = GameData().GetObj(kZoneRecordBase + zone);
        if (!IsZone(record) || record->Zone.PrivateZoneType < 2 || record->Zone.PrivateZoneType > 4)
            continue;
        if (SL_InstanceReset(zone))
            state.resetsPending.insert(zone);
    }
    return !state.resetsPending.empty();
}

bool NetCli_Other::SL_ReportSpam(const char* name, const char* text)
{
    auto packet = NewPacket<PG_Other_CtoL_ReportSpam>();
    CopyNameField64(packet.name, name);
    CopyNameField256(packet.text, text);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_SaveClientData(std::int32_t type, ByteView blob)
{
    bool sent = false;
    for (const ByteBuffer& packet : MakeClientDataPackets(type, blob))
        sent = SendPacketBytes(packet, PacketTarget::Local) || sent;
    return sent;
}

bool NetCli_Other::SL_PositionCheck(std::int32_t objectId, float dx, float dy, float dz)
{
    auto packet = NewPacket<PG_Other_CtoL_PositionCheck>();
    packet.objectId = objectId;
    packet.dx = dx;
    packet.dy = dy;
    packet.dz = dz;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_SetInstanceLevel(std::int32_t key, double value)
{
    auto packet = NewPacket<PG_Other_CtoL_SetInstanceLevel>();
    packet.key = key;
    packet.value = value;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::ExtractKeyString(std::string_view text, std::string& key)
{
    const std::size_t open = text.find("{\"");
    if (open == std::string_view::npos)
        return false;
    const std::size_t begin = open + 2;
    const std::size_t close = text.find("\"}", begin);
    if (close == std::string_view::npos || close == begin)
        return false;
    key = text.substr(begin, close - begin);
    return true;
}

// ---- the NPC position map

const std::array<NetCli_Other::NpcColor, NetCli_Other::kNpcColorCount>& NetCli_Other::NpcColorTable()
{
    static const std::array<NpcColor, kNpcColorCount> table = [] {
        std::array<std::int32_t, kNpcColorCount> order{};
        for (std::int32_t n = 0; n < kNpcColorCount; ++n)
            order[static_cast<std::size_t>(n)] = n;
        // The C library's generator, as the game has always shuffled it; the last place keeps its index.
        for (std::size_t n = 0; n + 1 < order.size(); ++n)
            std::swap(order[n], order[static_cast<std::size_t>(std::rand()) % (order.size() - 1)]);
        std::array<NpcColor, kNpcColorCount> colors{};
        std::size_t next = 0;
        for (int r = 0; r < 5; ++r)
            for (int g = 0; g < 5; ++g)
                for (int b = 0; b < 5; ++b)
                    colors[static_cast<std::size_t>(order[next++])] = {r * 0.2f, g * 0.2f, b * 0.2f};
        return colors;
    }();
    return table;
}

const std::vector<NetCli_Other::NpcPosition>& NetCli_Other::NpcPositions()
{
    return Service().npcPositions;
}

void NetCli_Other::ClearNpcPositionMarks()
{
    for (NpcPosition& position : Service().npcPositions)
        position.shown = 0;
    if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
        map->ClearCustomIcons();
}

void NetCli_Other::ShowNpcPositionsOf(std::int32_t objectId)
{
    for (NpcPosition& position : Service().npcPositions)
        position.shown = position.objectId == objectId ? 1 : 0;
    RedrawNpcMarkers();
}

void NetCli_Other::ShowNpcPositionsOfType(std::int32_t type)
{
    static constexpr ObjectKind kKinds[] = {ObjectKind::Player, ObjectKind::NPC, ObjectKind::QuestNPC,
                                            ObjectKind::Mine};
    if (type < 0 || type > 3)
        return;
    for (NpcPosition& position : Service().npcPositions) {
        const GameObjDbStructEx* record = GameData().GetObj(position.objectId);
        position.shown = record && record->Kind == kKinds[type] ? 1 : 0;
    }
    RedrawNpcMarkers();
}

void NetCli_Other::ColorNpcPositionsByLevel()
{
    for (NpcPosition& position : Service().npcPositions)
        if (IsKind(GameData().GetObj(position.objectId), ObjectKind::NPC))
            position.colorIndex = std::clamp(position.level, 0, 100);
    RedrawNpcMarkers();
}

// ---- handlers

void NetCli_OtherChild::R_NpcPositionList(std::int32_t count, ByteView packed)
{
    // The list is unpacked whole before anything of the old one goes: a bad packet keeps it and its markers.
    if (count < 0 || count > kMaxNpcPositions)
        return;
    static std::vector<std::uint8_t> raw;
    raw.resize(static_cast<std::size_t>(count) * kNpcPositionRecordSize);
    if (count > 0) {
        const std::optional<std::size_t> unpacked = UnpackBuffer(packed, raw);
        if (!unpacked || *unpacked != raw.size())
            return;
    }
    std::vector<NpcPosition>& positions = Service().npcPositions;
    positions.resize(static_cast<std::size_t>(count));
    // Each object id is looked up once: its colour, or 0 for one that is no NPC.
    std::unordered_map<std::int32_t, std::int32_t> colorOf;
    std::int32_t nextColor = 1;
    for (std::size_t n = 0; n < positions.size(); ++n) {
        NpcPosition& position = positions[n];
        std::memcpy(&position, raw.data() + n * kNpcPositionRecordSize, kNpcPositionRecordSize);
        position.shown = 1;
        std::memset(position.reserved, 0, sizeof(position.reserved));
        const auto [entry, added] = colorOf.try_emplace(position.objectId, 0);
        if (added && IsKind(GameData().GetObj(position.objectId), ObjectKind::NPC)) {
            entry->second = nextColor;
            nextColor = std::min(nextColor + 1, kNpcColorCount - 1);
        }
        position.colorIndex = entry->second != 0 ? entry->second : kNpcColorCount - 1;
    }
    RedrawNpcMarkers();
}

void NetCli_OtherChild::R_ExchangeMoneyTable(std::int32_t count, ByteView packed)
{
    // A count of none or a table that does not unpack leaves the one there is.
    if (count > 0)
        SetExhcnageMoneyKeyValue(count, packed);
}

void NetCli_OtherChild::R_StringTable(std::int32_t count, ByteView packed)
{
    if (count > 0)
        SetDBStringTable(count, packed);
}

void NetCli_OtherChild::R_ScoreBoardMenuType(std::int32_t a, std::int32_t b)
{
    if (CUI_scoreBoard* board = CUI_scoreBoard::GetInstance())
        board->SetMenType(a, b);
}

void NetCli_OtherChild::R_ScoreBoardInfo(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (CUI_scoreBoard* board = CUI_scoreBoard::GetInstance())
        board->UpdateInfo(a, b, c);
}

void NetCli_OtherChild::R_ScoreBoardInfoText(std::int32_t a, std::int32_t b, std::string_view text)
{
    if (CUI_scoreBoard* board = CUI_scoreBoard::GetInstance())
        board->UpdateInfoText(a, b, text);
}

void NetCli_OtherChild::R_InstanceResetResult(bool success)
{
    ChatLine(success ? "SYS_RESET_INSTANCE_SUCCEEDED" : "SYS_RESET_INSTANCE_FAILED");
}

void NetCli_OtherChild::R_InstanceResetZoneResult(std::int32_t zoneId, bool success)
{
    ServiceState& state = Service();
    if (!success) {
        state.resetFailed = true;
        const GameObjDbStructEx* zone = GameData().GetObj(kZoneRecordBase + zoneId);
        // The server may have replaced the text: it goes through the checked formatter.
        if (g_pGameMain)
            g_pGameMain->SendChatSystemMessageF(GameData().GetString("SYS_RESET_INSTANCE_FAILED"),
                                                zone ? zone->Name.View() : std::string_view());
    }
    if (state.resetsPending.erase(zoneId) == 0 || !state.resetsPending.empty())
        return;
    if (!state.resetFailed)
        ChatLine("SYS_RESET_ALL_INSTANCE_SUCCEEDED");
}

void NetCli_OtherChild::R_RollResult(std::int32_t GItemID, std::int32_t flag, std::int32_t value)
{
    if (CGameControl* control = CGameControl::GetInstance())
        control->ShowRollPoint(GItemID, flag, value);
}

void NetCli_OtherChild::R_ChatPenalty(std::int32_t value)
{
    if (CChatEdit* edit = CChatEdit::GetInstance())
        edit->SetFloodLimit(value);
}

void NetCli_OtherChild::R_AddMapIcon(std::int32_t key, float x, float z, std::string_view label, std::int32_t kind)
{
    if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
        map->SetMapIcon(kMapIconListKey, g_pGameMain ? g_pGameMain->GetZoneID() : 0, x, z, label, kind, 1.0f, 1.0f,
                        1.0f, false, key);
}

void NetCli_OtherChild::R_RemoveMapIcon(std::int32_t key)
{
    if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
        map->RemoveMapIcon(kMapIconListKey, key);
}

void NetCli_OtherChild::R_InstanceKey(std::int32_t value)
{
    for (std::int32_t n = 0; n < kInstanceKeyCount; ++n) {
        const std::int32_t constant = GameData().GetSysKeyValue(FormatText("InstanceKey%02d", n));
        // An absent constant reads 0 and is no key.
        if (constant != 0 && constant == value) {
            Net_Instance::SL_InstanceExtendRequest(value, n);
            return;
        }
    }
}

void NetCli_OtherChild::R_ServerKeyValue(std::int32_t key, std::int32_t value, std::int32_t serial)
{
    ServerKeyValues()[key] = value;
    auto& callbacks = Service().keyValueCallbacks;
    const auto waiting = callbacks.find(serial);
    if (waiting == callbacks.end())
        return;
    const KeyValueCallback callback = std::move(waiting->second);
    callbacks.erase(waiting);
    if (callback)
        callback(key, value);
}

void NetCli_OtherChild::R_KeyStringResult(std::int32_t, std::string_view key, std::u16string_view text)
{
    NetCli_ImportBoard::OnKeyString(key, text);
    NetCli_Talk::ShowPendingBanners(key, text);
}
