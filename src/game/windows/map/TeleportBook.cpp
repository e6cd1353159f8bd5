#include "game/windows/map/TeleportBook.h"

#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/quests/Teleport.h"
#include "game/shell/GameMain.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/map/MapCoordinates.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/DebugOutput.h"
#include "util/ClockTexts.h"
#include "util/Format.h"

#include <lua.hpp>

#include <cmath>
#include <cstring>

namespace {

CUI_TeleportBook* g_instance = nullptr;

constexpr std::int32_t kZoneObjectBase = 750000;
constexpr std::int32_t kMapsPerZone = 1000;
constexpr int kBagPositions = 240;
constexpr std::int32_t kEndAction = 87;
constexpr std::int32_t kOneShotPoint = 2;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

bool InBattleground()
{
    return g_pGameMain && g_pGameMain->IsInBattleground();
}

CRoleSprite* Player()
{
    return g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
}

std::string Text(std::string_view key)
{
    const char* text = GameData().GetString(key);
    return text ? text : "";
}

/// An effect that plays once at the player's attach point 2 and then goes by itself.
void PlayOneShot(CRoleSprite& player, std::string_view effectKey)
{
    auto* effect = new CEffectSprite(true);
    if (!effect->LoadModel(Text(effectKey).c_str(), false, 1.0f)) {
        delete effect;
        return;
    }
    effect->AttachTo(&player, kOneShotPoint);
    effect->PlayPhase(kPhase_Explode);
}

void SystemLine(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}

void RaiseUpdate()
{
    if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
        book->SendWorldEvent("TB_UPDATE");
}

/// Cut to 63 bytes, and then before a character that the cut split.
void CopyNote(char (&note)[64], std::string_view text)
{
    std::size_t length = std::min<std::size_t>(text.size(), sizeof note - 1);
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memset(note, 0, sizeof note);
    std::memcpy(note, text.data(), length);
}

std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

TeleportPoint ToPoint(const TeleportRecord& record)
{
    static_assert(sizeof(TeleportPoint) == sizeof(TeleportRecord));
    TeleportPoint point;
    std::memcpy(&point, &record, sizeof point);
    return point;
}

} // namespace

struct CUI_TeleportBook::CastStyle {
    std::uint32_t action;
    std::int32_t actions[2];
    const char* effectKey;
    const char* messageKey;
};

namespace {

constexpr CUI_TeleportBook::Action kOrder[] = {CUI_TeleportBook::kRecord, CUI_TeleportBook::kTeleport,
                                               CUI_TeleportBook::kOpenGate, CUI_TeleportBook::kOpenChannel};

} // namespace

void TeleportIconPath(std::int32_t flags, std::string& path)
{
    const std::int32_t map = (flags >> 8) % kMapsPerZone;
    path = FormatText((flags & 0xFF) != 0 ? "interface/icons/map_zone%d_city" : "interface/icons/map_zone%d", map);
}

CUI_TeleportBook::CUI_TeleportBook(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CUI_TeleportBook::~CUI_TeleportBook()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_TeleportBook* CUI_TeleportBook::GetInstance()
{
    return g_instance;
}

TeleportRecord* CUI_TeleportBook::GetRecord(std::int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    return &Role().Store().TeleportBook[slot];
}

CUI_TeleportBook::Items CUI_TeleportBook::FindItems()
{
    const ObjectDataClass& data = GameData();
    const std::int32_t ids[4] = {data.GetSysKeyValue("Teleport_SaveItem"), data.GetSysKeyValue("Teleport_UseItem1"),
                                 data.GetSysKeyValue("Teleport_UseItem2"), data.GetSysKeyValue("Teleport_UseItem3")};
    std::int32_t* found[4];
    Items items;
    found[0] = &items.save;
    for (int i = 0; i < 3; ++i)
        found[i + 1] = &items.use[i];
    bool seen[4] = {};
    for (int position = 0; position < kBagPositions; ++position) {
        const ItemFieldStruct* item = Role().GetBodyItem(position);
        if (!item || item->ObjID == 0)
            continue;
        for (int i = 0; i < 4; ++i) {
            if (ids[i] != 0 && item->ObjID == ids[i]) {
                *found[i] = position;
                seen[i] = true;
            }
        }
        if (seen[0] && seen[1] && seen[2] && seen[3])
            break;
    }
    return items;
}

bool CUI_TeleportBook::HasVipBenefit(std::uint8_t bit)
{
    const PlayerStore& store = Role().Store();
    if ((store.VipBenefits & bit) == 0 || !g_pGameMain)
        return false;
    const double end =
        OleDateToUnixTime(store.VipEndDate) - static_cast<double>(g_pGameMain->GetServerTimeZone()) * 3600.0;
    return end > static_cast<double>(g_pGameMain->GetServerTime());
}

bool CUI_TeleportBook::CanUseSlot(std::int32_t slot) const
{
    if (InBattleground())
        return false;
    if (HasVipBenefit(2))
        return true;
    return slot >= 0 && slot < kSlotCount && FindItems().use[0] >= 0;
}

void CUI_TeleportBook::Start(const CastStyle& style, std::int32_t slot)
{
    if (InBattleground())
        return;
    if (g_pGameMain)
        g_pGameMain->InterruptCasting();
    if (m_timer > 0.0f || (m_actions & style.action) != 0)
        return;
    if (CRoleSprite* player = Player()) {
        for (const std::int32_t action : style.actions)
            if (action != 0)
                player->PlayAction(action);
        player->ClearAttachedEffects();
        const std::string effect = Text(style.effectKey);
        player->AttachEffect(effect, "p_left_hand", 0, 1.0f);
        player->AttachEffect(effect, "p_right_hand", 0, 1.0f);
    }
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->StartCasting(kCastSource, Text(style.messageKey).c_str(), kCastSeconds);
    m_actions |= style.action;
    m_slot = slot;
    m_timer = kCastSeconds;
}

void CUI_TeleportBook::StartRecord(std::int32_t slot)
{
    Start({kRecord, {131, 0}, "FX_NAME_BOOKMARKING", "TB_RECODE_MSG"}, slot);
}

void CUI_TeleportBook::StartTeleport(std::int32_t slot)
{
    Start({kTeleport, {85, 0}, "FX_NAME_TELEPORTING", "TB_TELEPORT_MSG"}, slot);
}

void CUI_TeleportBook::StartOpenGate(std::int32_t slot)
{
    Start({kOpenGate, {85, 84}, "FX_NAME_OPENGATE", "TB_OPENGATE_MSG"}, slot);
}

void CUI_TeleportBook::StartOpenChannel(std::int32_t slot)
{
    Start({kOpenChannel, {85, 84}, "FX_NAME_OPENGATE", "TB_OPENCHANNEL_MSG"}, slot);
}

bool CUI_TeleportBook::CancelCast()
{
    if (m_actions == 0)
        return false;
    m_timer = 0.0f;
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->FailCasting(kCastSource);
    if (CRoleSprite* player = Player()) {
        player->EndAttachedEffects();
        player->PlayAction(kEndAction);
    }
    m_actions = 0;
    return true;
}

void CUI_TeleportBook::Update(float seconds)
{
    if (m_timer <= 0.0f)
        return;
    m_timer -= seconds;
    if (m_timer > 0.0f)
        return;
    m_timer = 0.0f;
    for (const Action action : kOrder) {
        if ((m_actions & action) == 0)
            continue;
        m_actions &= ~static_cast<std::uint32_t>(action);
        m_timer = 0.0f;
        Complete(action);
    }
}

void CUI_TeleportBook::Complete(std::uint32_t action)
{
    CRoleSprite* player = Player();
    if (player) {
        player->ClearAttachedEffects();
        if (action == kRecord) {
            player->PlayAction(kEndAction);
            player->PlayAction(0);
            player->PlayAction(75);
        } else {
            if (action == kTeleport)
                player->PlayAction(kEndAction);
            player->PlayAction(81);
            player->PlayAction(84);
        }
        if (action == kRecord)
            PlayOneShot(*player, "FX_NAME_BOOKMARKING2");
        else if (action == kTeleport)
            PlayOneShot(*player, "FX_NAME_TELEPORTING1");
    }
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->StopCasting(kCastSource);
    switch (action) {
    case kRecord: Record(m_slot); break;
    case kTeleport: Use(0, m_slot); break;
    case kOpenGate: Use(1, m_slot); break;
    case kOpenChannel: Use(2, m_slot); break;
    default: break;
    }
}

void CUI_TeleportBook::Record(std::int32_t slot)
{
    const bool vip = HasVipBenefit(1);
    const Items items = FindItems();
    if (!vip && items.save < 0)
        return;
    if (slot < 0) {
        slot = -1;
        for (std::int32_t i = 0; i < kSlotCount; ++i) {
            if (GetRecord(i)->Flags == 0) {
                slot = i;
                break;
            }
        }
        if (slot < 0)
            return;
    }
    if (slot >= kSlotCount || !g_pGameMain)
        return;
    const std::int32_t zoneId = g_pGameMain->GetZoneID();
    const GameObjDbStructEx* zone = GameData().GetObj(kZoneObjectBase + zoneId % kMapsPerZone);
    CRoleSprite* player = Player();
    if (!zone || !player)
        return;
    const std::string zoneName = Upper(g_pGameMain->GetZoneName());
    const std::string a = Text("ZONE_" + zoneName);
    const std::string b = Text("ZONE_" + Upper(zone->Zone.Maps[0].MapName.View()));
    std::string note = a == b ? b : FormatText("%s-%s", b, a);
    if (note.size() >= 64)
        note = a;

    TeleportRecord record{};
    CopyNote(record.Note, note);
    record.Flags = (zoneName == "OSTMERE" ? 1 : 0) + static_cast<std::int32_t>(static_cast<std::uint32_t>(zoneId) << 8);
    record.ZoneID = zoneId;
    const CSkVector3& at = player->GetPosition();
    record.X = at.x;
    record.Y = at.y;
    record.Z = at.z;
    // The benefit is used first, so that the item stays when both would do.
    NetCli_Teleport::SL_AddTeleport(vip ? -1 : items.save, slot, ToPoint(record));
}

void CUI_TeleportBook::Use(std::int32_t kind, std::int32_t slot)
{
    const TeleportRecord* record = GetRecord(slot);
    if (!record || record->Flags == 0 || kind < 0 || kind > 2)
        return;
    m_timer = kCastSeconds;
    const Items items = FindItems();
    const bool vip = HasVipBenefit(2);
    if (vip || items.use[kind] >= 0)
        NetCli_Teleport::SL_Teleport(kind, vip ? -1 : items.use[kind], slot);
}

bool CUI_TeleportBook::SoundPlace(const TeleportRecord& record)
{
    if (std::isfinite(record.X) && std::isfinite(record.Y) && std::isfinite(record.Z))
        return true;
    platform::DebugOutput("The teleport book refuses a place from the server whose position is not finite");
    return false;
}

void CUI_TeleportBook::OnAddResult(std::int32_t slot, const TeleportRecord& record, bool success)
{
    TeleportRecord* stored = SoundPlace(record) ? GetRecord(slot) : nullptr;
    if (success && stored) {
        *stored = record;
        stored->Note[sizeof stored->Note - 1] = '\0';
    }
    SystemLine(Text(success && stored ? "TB_ADDTELEPORT_OK" : "TB_ADDTELEPORT_FAIL"));
    if (success && stored)
        RaiseUpdate();
}

void CUI_TeleportBook::OnDeleteResult(std::int32_t slot, bool success)
{
    if (TeleportRecord* stored = GetRecord(slot); success && stored)
        *stored = {};
    RaiseUpdate();
}

void CUI_TeleportBook::OnSwapResult(std::int32_t slotA, std::int32_t slotB, bool success)
{
    TeleportRecord* a = GetRecord(slotA);
    TeleportRecord* b = GetRecord(slotB);
    const bool done = success && a && b;
    if (done)
        std::swap(*a, *b);
    SystemLine(Text(done ? "TB_SWAPTELEPORT_OK" : "TB_SWAPTELEPORT_FAIL"));
    if (done)
        RaiseUpdate();
}

void CUI_TeleportBook::OnModifyResult(std::int32_t slot, const TeleportRecord& record, bool success)
{
    TeleportRecord* stored = SoundPlace(record) ? GetRecord(slot) : nullptr;
    const bool done = success && stored;
    if (done) {
        *stored = record;
        stored->Note[sizeof stored->Note - 1] = '\0';
    }
    SystemLine(Text(done ? "TB_TELEPORT_MODIFY_OK" : "TB_TELEPORT_MODIFY_FAIL"));
    if (done)
        RaiseUpdate();
}

void CUI_TeleportBook::OnUseResult(std::int32_t kind, bool success)
{
    static constexpr const char* kKinds[] = {"TB_TELEPORT_TYPE1", "TB_TELEPORT_TYPE2", "TB_TELEPORT_TYPE3"};
    const char* kindKey = kind >= 0 && kind <= 2 ? kKinds[kind] : kKinds[0];
    SystemLine(FormatText("%s%s", Text(kindKey), Text(success ? "TB_TELEPORT_OK" : "TB_TELEPORT_FAIL")));
    RaiseUpdate();
}

// Lua

namespace {

CUI_TeleportBook* Book()
{
    return CUI_TeleportBook::GetInstance();
}

std::int32_t SlotArgument(lua_State* lua, int index)
{
    const lua_Number slot = luaL_checknumber(lua, index) - 1;
    return slot >= 0 && slot < CUI_TeleportBook::kSlotCount ? static_cast<std::int32_t>(slot) : -1;
}

int LuaGetTeleportInfo(lua_State* lua)
{
    const TeleportRecord* record = CUI_TeleportBook::GetRecord(SlotArgument(lua, 1));
    if (!record || record->Flags == 0) {
        lua_pushnumber(lua, 0);
        lua_pushstring(lua, Text("TB_NULLITEM_MSG").c_str());
        for (int i = 0; i < 4; ++i)
            lua_pushnumber(lua, 0);
        lua_pushstring(lua, "");
        lua_pushstring(lua, "");
        return 8;
    }
    const std::string note(record->Note, strnlen(record->Note, sizeof record->Note));
    MapPositionRecord place{true, record->ZoneID, record->X, record->Z};
    std::string position;
    FormatMapPosition(&place, position);
    std::string icon;
    TeleportIconPath(record->Flags, icon);
    lua_pushnumber(lua, record->Flags);
    lua_pushstring(lua, note.c_str());
    lua_pushnumber(lua, record->ZoneID);
    lua_pushnumber(lua, FloatToInt(record->X));
    lua_pushnumber(lua, FloatToInt(record->Y));
    lua_pushnumber(lua, FloatToInt(record->Z));
    lua_pushstring(lua, position.c_str());
    lua_pushstring(lua, icon.c_str());
    return 8;
}

int LuaSetBookMark(lua_State* lua)
{
    const lua_Number slot = luaL_checknumber(lua, 1) - 1;
    if (Book() && slot >= -1 && slot < CUI_TeleportBook::kSlotCount)
        Book()->StartRecord(static_cast<std::int32_t>(slot));
    return 0;
}

int LuaEditNote(lua_State* lua)
{
    const std::int32_t slot = SlotArgument(lua, 1);
    const char* text = luaL_checkstring(lua, 2);
    const TeleportRecord* record = CUI_TeleportBook::GetRecord(slot);
    if (!record)
        return 0;
    // The server is asked with a copy: the book keeps its note until the answer agrees.
    TeleportRecord changed = *record;
    CopyNote(changed.Note, text);
    NetCli_Teleport::SL_ModifyTeleport(slot, ToPoint(changed));
    return 0;
}

int LuaChangeSlot(lua_State* lua)
{
    const std::int32_t a = SlotArgument(lua, 1);
    const std::int32_t b = SlotArgument(lua, 2);
    if (a >= 0 && b >= 0)
        NetCli_Teleport::SL_SwapTeleport(a, b);
    return 0;
}

int LuaTeleport(lua_State* lua)
{
    const lua_Number kind = luaL_checknumber(lua, 1);
    const std::int32_t slot = SlotArgument(lua, 2);
    CUI_TeleportBook* book = Book();
    if (!book || slot < 0)
        return 0;
    if (kind == 0)
        book->StartTeleport(slot);
    else if (kind == 1)
        book->StartOpenGate(slot);
    else if (kind == 2)
        book->StartOpenChannel(slot);
    return 0;
}

int LuaDeleteTeleport(lua_State* lua)
{
    if (const std::int32_t slot = SlotArgument(lua, 1); slot >= 0)
        NetCli_Teleport::SL_DeleteTeleport(slot);
    return 0;
}

int LuaGetTeleportItem(lua_State* lua)
{
    const CUI_TeleportBook::Items items = CUI_TeleportBook::FindItems();
    lua_pushboolean(lua, CUI_TeleportBook::HasVipBenefit(1) || items.save >= 0);
    lua_pushboolean(lua, CUI_TeleportBook::HasVipBenefit(2) || items.use[0] >= 0);
    lua_pushboolean(lua, items.use[1] >= 0);
    lua_pushboolean(lua, items.use[2] >= 0);
    return 4;
}

int LuaPickupItem(lua_State* lua)
{
    const std::int32_t slot = SlotArgument(lua, 1);
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor || slot < 0)
        return 0;
    if (cursor->GetKind() == CursorKind::Teleport) {
        CursorItemInfo info;
        cursor->GetItemInfo(info);
        if (info.id == slot)
            return 0;
        if (info.id >= 0 && info.id < CUI_TeleportBook::kSlotCount)
            NetCli_Teleport::SL_SwapTeleport(slot, info.id);
        cursor->Clear();
        RaiseUpdate();
        return 0;
    }
    const TeleportRecord* record = CUI_TeleportBook::GetRecord(slot);
    if (record && record->Flags != 0) {
        cursor->Clear();
        cursor->PickupTeleport(slot);
    }
    return 0;
}

int LuaGetItemName(lua_State* lua)
{
    static constexpr const char* kKeys[] = {"Teleport_SaveItem", "Teleport_UseItem1", "Teleport_UseItem2",
                                            "Teleport_UseItem3"};
    const lua_Number index = luaL_checknumber(lua, 1);
    std::string name;
    if (index >= 1 && index <= 4) {
        const GameObjDbStructEx* item =
            GameData().GetObj(GameData().GetSysKeyValue(kKeys[static_cast<int>(index) - 1]));
        if (item)
            name = FormatText("|c%08x[%s]|r",
                              ObjectDataClass::GetItemQualityColor(GameData().GetItemQuality(item, nullptr)),
                              GetDisplayName(item));
    }
    lua_pushstring(lua, name.c_str());
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"TB_GetTeleportInfo", LuaGetTeleportInfo},
    {"TB_SetBookMark", LuaSetBookMark},
    {"TB_EditNote", LuaEditNote},
    {"TB_ChangeSlot", LuaChangeSlot},
    {"TB_Teleport", LuaTeleport},
    {"TB_DeleteTeleport", LuaDeleteTeleport},
    {"TB_GetTeleportItem", LuaGetTeleportItem},
    {"TB_PickupItem", LuaPickupItem},
    {"TB_GetItemName", LuaGetItemName},
};

} // namespace

void CUI_TeleportBook::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
    // The chat rooms' functions come with the book; their bodies are the chat window's.
    CChatFrame::RegisterRoomFunctions(lua);
}
