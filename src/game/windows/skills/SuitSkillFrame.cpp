#include "game/windows/skills/SuitSkillFrame.h"

#include "engine/core/ByteReader.h"
#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/items/EQ.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "net/session/RequestTags.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

namespace {

CSuitSkillFrame* g_suitSkill = nullptr;

constexpr std::int32_t kPlatesWord = 440;
constexpr std::size_t kPlatesBytes = sizeof(CSuitSkillFrame::Plates);
static_assert(kPlatesBytes == kPlatesWord);
constexpr std::int32_t kCategoryRequirement = 49;
constexpr std::int32_t kDefaultCategory = 11;
constexpr std::uint32_t kExtractedFlag = 4;
constexpr float kExtraDistance = 65.0f;
constexpr const char* kRequestValueName = "Info";
constexpr int kIconSlots = 5;

/// What a plate request remembers until its answer.
struct PlateRequest {
    std::int32_t skillId;
    std::int32_t slot;
};

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

const GameObjDbStructEx* Record(std::int32_t id)
{
    return GameData().GetObj(id);
}

void Warn(const char* key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

bool InCombat()
{
    return g_pGameMain && g_pGameMain->IsInCombat();
}

CItemClipboard* Cursor()
{
    return CItemClipboard::GetInstance();
}

CursorKind CursorKindNow()
{
    const CItemClipboard* cursor = Cursor();
    return cursor ? cursor->GetKind() : CursorKind::Empty;
}

CursorItemInfo CursorInfo()
{
    CursorItemInfo info;
    if (const CItemClipboard* cursor = Cursor())
        cursor->GetItemInfo(info);
    return info;
}

void ClearCursor()
{
    if (CItemClipboard* cursor = Cursor())
        cursor->Clear();
}

/// The learned suit skills that the role data lists: never more than its 200 places, whatever its count says.
std::int32_t LearnedCount()
{
    return std::clamp(Role().Store().Value8000, 0, CSuitSkillFrame::kLearnedCapacity);
}

/// The category of a suit skill: the class that its first class requirement names, 11 without one.
std::int32_t CategoryOf(const GameObjDbStructEx* skill)
{
    if (!IsMagicCollect(skill))
        return kDefaultCategory;
    for (const auto& [type, value] : {std::pair(skill->MagicCollect.NeedType1, skill->MagicCollect.NeedValue1),
                                      std::pair(skill->MagicCollect.NeedType2, skill->MagicCollect.NeedValue2)})
        if (type == kCategoryRequirement)
            return value;
    return kDefaultCategory;
}

const GameObjDbStructEx* SuitOfItem(const ItemFieldStruct* item)
{
    const GameObjDbStructEx* record = item ? Record(item->ObjID) : nullptr;
    const GameObjDbStructEx* suit = IsItem(record) ? Record(record->Item.SuitID) : nullptr;
    return IsSuit(suit) ? suit : nullptr;
}

void PushText(lua_State* lua, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
}

/// The name and icon of a record; false, with nothing pushed, without its image.
bool PushNameAndIcon(lua_State* lua, const GameObjDbStructEx* record)
{
    const std::optional<std::string> icon = record ? GetObjectIconFile(record, false) : std::nullopt;
    if (!icon)
        return false;
    PushText(lua, GetDisplayName(record));
    PushText(lua, *icon);
    return true;
}

std::optional<std::int32_t> IntArgument(lua_State* lua, int index)
{
    if (lua_type(lua, index) != LUA_TNUMBER)
        return std::nullopt;
    return UiLuaInteger(lua, index);
}

bool ValidUnlockedSlot(std::int32_t slot)
{
    return slot >= 0 && slot < CSuitSkillFrame::GetUnlockedSlots();
}

// The scripts' functions

int LuaSoubleSuitSkill(lua_State* lua)
{
    const std::optional<std::int32_t> n = IntArgument(lua, 1);
    if (!g_suitSkill || !n)
        return 0;
    if (*n == 0)
        Warn("SYS_SUITSKILL_CHECK_ERROR");
    else if (*n > 0)
        g_suitSkill->ExtractSkill(*n - 1);
    return 0;
}

int LuaPickupSuitSkillEquipment(lua_State* lua)
{
    if (const std::optional<std::int32_t> position = IntArgument(lua, 1); g_suitSkill && position)
        g_suitSkill->DropOnPosition(*position);
    return 0;
}

int LuaCheckSuitSkillEquipment(lua_State* lua)
{
    lua_pushboolean(lua, g_suitSkill && g_suitSkill->IsSuitComplete());
    return 1;
}

int LuaGetSuitSkillEquipInfo(lua_State* lua)
{
    const std::optional<std::int32_t> position = IntArgument(lua, 1);
    ItemFieldStruct* item = g_suitSkill && position ? g_suitSkill->GetPieceItem(*position) : nullptr;
    const std::optional<std::string> icon = GetItemIconFile(item);
    const GameObjDbStructEx* record = item ? Record(item->ObjID) : nullptr;
    if (!record || !icon)
        return 0;
    PushText(lua, GetDisplayName(record));
    PushText(lua, *icon);
    std::string link;
    if (!BuildItemLink(item, link, false))
        return 2;
    PushText(lua, link);
    return 3;
}

int LuaCloseSuitSkill(lua_State*)
{
    if (g_suitSkill)
        g_suitSkill->Close();
    return 0;
}

int LuaGetSuitSkillInfo(lua_State* lua)
{
    const std::optional<std::int32_t> index = IntArgument(lua, 1);
    const GameObjDbStructEx* suit = g_suitSkill ? Record(g_suitSkill->GetPlacedSuit()) : nullptr;
    if (!IsSuit(suit) || !index || *index < 1 || *index > CSuitSkillFrame::kSuitSkillCount)
        return 0;
    return PushNameAndIcon(lua, Record(suit->Suit.SuitISkillD[*index - 1])) ? 2 : 0;
}

int LuaGetLearnSuitSkillMoney(lua_State* lua)
{
    const GameObjDbStructEx* suit = g_suitSkill ? Record(g_suitSkill->GetPlacedSuit()) : nullptr;
    lua_pushnumber(lua, IsSuit(suit) ? suit->Suit.SuitSkillMoney : 0);
    return 1;
}

int LuaGetSuitSkillList(lua_State* lua)
{
    const std::optional<std::int32_t> category = IntArgument(lua, 1);
    const std::optional<std::int32_t> n = IntArgument(lua, 2);
    // A skill whose requirement names a value outside the categories belongs to none of them.
    if (!category || *category < 1 || *category > CSuitSkillFrame::kCategoryCount || !n || *n < 0)
        return 0;
    std::int32_t seen = 0;
    for (std::int32_t index = 0; index < LearnedCount(); ++index) {
        const GameObjDbStructEx* skill = Record(CSuitSkillFrame::GetLearnedSkill(index));
        if (!skill || CategoryOf(skill) != *category || !GetObjectIconFile(skill, false))
            continue;
        if (seen++ == *n) {
            PushNameAndIcon(lua, skill);
            lua_pushnumber(lua, index);
            return 3;
        }
    }
    return 0;
}

int LuaSetSuitSkillList(lua_State* lua)
{
    if (!g_suitSkill)
        return 0;
    g_suitSkill->CountLearnedByCategory();
    for (const std::int32_t count : g_suitSkill->GetCategoryCounts())
        lua_pushnumber(lua, count);
    return CSuitSkillFrame::kCategoryCount;
}

int LuaDragSuitSkillJob(lua_State* lua)
{
    const std::optional<std::int32_t> index = IntArgument(lua, 1);
    if (!index || *index < 0 || *index >= LearnedCount())
        return 0;
    const std::int32_t skillId = CSuitSkillFrame::GetLearnedSkill(*index);
    const GameObjDbStructEx* skill = Record(skillId);
    CItemClipboard* cursor = Cursor();
    if (!skill || !cursor)
        return 0;
    cursor->SetIconByObject(skill->ImageID);
    cursor->PickupSuitSkill(skillId);
    return 0;
}

int LuaSkillPlateReceiveDrag(lua_State* lua)
{
    const std::optional<std::int32_t> slot = IntArgument(lua, 2);
    if (!g_suitSkill || !slot)
        return 0;
    g_suitSkill->ReceiveDrag(lua_toboolean(lua, 1) != 0, *slot);
    return 0;
}

int LuaSkillPlateUpdate(lua_State* lua)
{
    const std::optional<std::int32_t> slot = IntArgument(lua, 1);
    if (!g_suitSkill || !slot)
        return 0;
    if (*slot == -1) {
        lua_pushnumber(lua, CSuitSkillFrame::GetUnlockedSlots());
        return 1;
    }
    if (!ValidUnlockedSlot(*slot))
        return 0;
    const std::int32_t skillId = g_suitSkill->GetPlateSkill(*slot);
    if (skillId > 0 && PushNameAndIcon(lua, Record(skillId)))
        return 2;
    PushText(lua, CSuitSkillFrame::kEmptySlotText);
    if (*slot < kIconSlots)
        PushText(lua, FormatText("interface\\SuitSkill\\Suit_icons_%02d", *slot + 1));
    else
        PushText(lua, "");
    return 2;
}

int LuaSkillPlateDragStart(lua_State* lua)
{
    const std::optional<std::int32_t> slot = IntArgument(lua, 1);
    if (!g_suitSkill || !slot || !ValidUnlockedSlot(*slot))
        return 0;
    const std::int32_t skillId = g_suitSkill->GetPlateSkill(*slot);
    const GameObjDbStructEx* skill = Record(skillId);
    CItemClipboard* cursor = Cursor();
    if (skillId <= 0 || !skill || !cursor)
        return 0;
    cursor->SetIconByObject(skill->ImageID);
    cursor->PickupSkillPlate(skillId, *slot);
    return 0;
}

int LuaSkillPlateDel(lua_State* lua)
{
    const std::optional<std::int32_t> slot = IntArgument(lua, 1);
    if (!g_suitSkill || !slot)
        return 0;
    if (InCombat()) {
        Warn("SYS_SUITSKILL_SKILL_FAILED1");
        return 0;
    }
    const auto clear = [](std::int32_t which) {
        g_suitSkill->SetPlateSlot(0, which);
        g_suitSkill->SetLocalPlate(which, 0);
    };
    if (*slot == -1) {
        for (std::int32_t which = 0; which < CSuitSkillFrame::GetUnlockedSlots(); ++which)
            clear(which);
    } else if (ValidUnlockedSlot(*slot)) {
        clear(*slot);
    }
    return 0;
}

int LuaGetPlatePosInfo(lua_State* lua)
{
    const std::optional<std::int32_t> mode = IntArgument(lua, 1);
    const std::optional<std::int32_t> slot = IntArgument(lua, 2);
    if (!g_suitSkill || !mode)
        return 0;
    if (*mode == -1) {
        const CursorKind kind = CursorKindNow();
        if (kind != CursorKind::SuitSkill && kind != CursorKind::SkillPlate)
            return 0;
        lua_pushboolean(lua, true);
        return 1;
    }
    if (*mode == -2) {
        if (slot && *slot > CSuitSkillFrame::GetUnlockedSlots())
            Warn("SYS_SUITSKILL_PLATE_FAILED1");
        return 0;
    }
    if (!slot || !ValidUnlockedSlot(*slot) || g_suitSkill->GetPlateSkill(*slot) <= 0)
        return 0;
    lua_pushboolean(lua, true);
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"SoubleSuitSkill", LuaSoubleSuitSkill},
    {"PickupSuitSkillEquipment", LuaPickupSuitSkillEquipment},
    {"CheckSuitSkillEquipment", LuaCheckSuitSkillEquipment},
    {"GetSuitSkillEquipInfo", LuaGetSuitSkillEquipInfo},
    {"CloseSuitSkill", LuaCloseSuitSkill},
    {"GetSuitSkillInfo", LuaGetSuitSkillInfo},
    {"GetLearnSuitSkillMoney", LuaGetLearnSuitSkillMoney},
    {"GetSuitSkill_List", LuaGetSuitSkillList},
    {"SetSuitSkill_List", LuaSetSuitSkillList},
    {"DragSuitSkill_job", LuaDragSuitSkillJob},
    {"SkillPlateReceiveDrag", LuaSkillPlateReceiveDrag},
    {"SkillPlateUpdate", LuaSkillPlateUpdate},
    {"SkillPlateDragStart", LuaSkillPlateDragStart},
    {"SkillPlateDel", LuaSkillPlateDel},
    {"GetPlatePosInfo", LuaGetPlatePosInfo},
};

} // namespace

CSuitSkillFrame::CSuitSkillFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_suitSkill = this;
}

CSuitSkillFrame::~CSuitSkillFrame()
{
    if (g_suitSkill == this)
        g_suitSkill = nullptr;
}

CSuitSkillFrame* CSuitSkillFrame::GetInstance()
{
    return g_suitSkill;
}

void CSuitSkillFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CSuitSkillFrame::Update(float)
{
    if (!IsOpen())
        return;
    const CRoleSprite* npc = g_pGameMain ? g_pGameMain->FindSpriteByGItemID(m_openNpc) : nullptr;
    if (!npc || g_pGameMain->GetDistanceToSprite(m_openNpc) > npc->GetInteractRadius() + kExtraDistance)
        Close();
}

void CSuitSkillFrame::OnLoadWorldUi()
{
    Close();
}

void CSuitSkillFrame::OnLeaveWorld()
{
    // A plate change of the last seconds is sent before the world goes, not dropped with the pending save.
    if (GetClientDataSaveDelay() > 0.0f)
        SaveClientData();
    Close();
}

void CSuitSkillFrame::SaveClientData()
{
    std::uint8_t blob[sizeof(kPlatesWord) + kPlatesBytes];
    std::memcpy(blob, &kPlatesWord, sizeof kPlatesWord);
    std::memcpy(blob + sizeof kPlatesWord, m_plates.data(), kPlatesBytes);
    SaveClientDataToServer(static_cast<std::int32_t>(kClientDataType), ByteView(blob, sizeof blob));
    ScheduleClientDataSave(0.0f);
}

void CSuitSkillFrame::LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data)
{
    // A blob is trusted only as far as its bytes go: a short one, or one of another layout, changes nothing.
    if (type != kClientDataType || !data || size < sizeof(kPlatesWord) + kPlatesBytes)
        return;
    ByteReader in(ByteView(data, size));
    if (in.Read<std::int32_t>() != kPlatesWord)
        return;
    Plates plates{};
    for (auto& page : plates)
        for (std::int32_t& slot : page)
            slot = in.Read<std::int32_t>();
    if (in.Ok())
        m_plates = plates;
}

void CSuitSkillFrame::Close()
{
    if (IsOpen()) {
        m_openNpc = -1;
        NetCli_EQ::SL_SuitSkillClose();
        SendWorldEvent("SUITSKILL_CLOSE");
    }
    ClearPlacedPieces();
}

void CSuitSkillFrame::ClearPlacedPieces()
{
    const std::map<std::int32_t, PlacedPiece> pieces = std::move(m_pieces);
    m_pieces.clear();
    for (const auto& [position, piece] : pieces) {
        if (ItemFieldStruct* item = ItemOf(piece); item && item->PendingMark == CItemClipboard::kLockHeld)
            item->PendingMark = 0;
        RaisePieceUpdate(position);
    }
}

void CSuitSkillFrame::TakeBackPiece(std::int32_t position)
{
    const PlacedPiece* found = GetPlacedPiece(position);
    if (!found)
        return;
    const PlacedPiece piece = *found;
    RemovePiece(position);
    SendWorldEvent("SUITSKILL_MODELUPDATE");
    if (piece.source == PieceSource::Bag) {
        if (CBagFrame* bag = CBagFrame::GetInstance())
            bag->PickupItem(piece.position);
    } else if (CCharacterFrame* character = CCharacterFrame::GetInstance()) {
        character->PickupEquipment(piece.position);
    }
}

void CSuitSkillFrame::DropOnPosition(std::int32_t position)
{
    const CursorKind kind = CursorKindNow();
    if (kind == CursorKind::Empty) {
        TakeBackPiece(position);
        return;
    }
    const CursorItemInfo info = CursorInfo();
    if (kind == CursorKind::Bag || kind == CursorKind::Equip) {
        // The cursor lets go of the item first: a laid piece keeps the lock that the window sets.
        if (CItemClipboard* cursor = Cursor())
            cursor->UnlockSource();
        PlacePiece(position, kind == CursorKind::Bag ? PieceSource::Bag : PieceSource::Equipment, info.position);
    }
    ClearCursor();
}

const CSuitSkillFrame::PlacedPiece* CSuitSkillFrame::GetPlacedPiece(std::int32_t position) const
{
    const auto found = m_pieces.find(position);
    return found == m_pieces.end() ? nullptr : &found->second;
}

std::int32_t CSuitSkillFrame::GetPlacedSuit() const
{
    if (m_pieces.empty())
        return 0;
    const GameObjDbStructEx* suit = SuitOfItem(ItemOf(m_pieces.begin()->second));
    return suit ? suit->GUID : 0;
}

ItemFieldStruct* CSuitSkillFrame::ItemOf(const PlacedPiece& piece)
{
    RoleDataEx& role = Role();
    ItemFieldStruct* item =
        piece.source == PieceSource::Bag ? role.GetBodyItem(piece.position) : role.GetEqItem(piece.position);
    return item && !ItemFieldIsEmpty(*item) ? item : nullptr;
}

ItemFieldStruct* CSuitSkillFrame::GetPieceItem(std::int32_t position) const
{
    const PlacedPiece* piece = GetPlacedPiece(position);
    return piece ? ItemOf(*piece) : nullptr;
}

bool CSuitSkillFrame::PlacePiece(std::int32_t position, PieceSource source, std::int32_t containerPosition)
{
    if (containerPosition < 0 || containerPosition > UINT16_MAX)
        return false;
    const PlacedPiece piece{static_cast<std::uint16_t>(containerPosition), source};
    ItemFieldStruct* item = ItemOf(piece);
    if (!item)
        return false;
    if (!CCharacterFrame::FitsSlot(position, item->ObjID)) {
        Warn("SYS_SUITSKILL_POS_ERROR");
        return false;
    }
    if ((item->GetFlagWord() & kExtractedFlag) != 0) {
        Warn("SYS_SUITSKILL_ALREADY_SOUBLE");
        return false;
    }
    if (!SuitOfItem(item)) {
        Warn("SYS_SUITSKILL_NOT_SUIT");
        return false;
    }
    if (!m_pieces.empty()) {
        const GameObjDbStructEx* suit = SuitOfItem(ItemOf(m_pieces.begin()->second));
        if (!suit || std::ranges::find(suit->Suit.SuitList, item->ObjID) == std::end(suit->Suit.SuitList)) {
            Warn("SYS_SUITSKILL_DIFFERENT_SUIT");
            return false;
        }
        for (const auto& [placedAt, placed] : m_pieces) {
            if (const ItemFieldStruct* other = ItemOf(placed); other && other->ObjID == item->ObjID) {
                Warn("SYS_SUITSKILL_SAME_SUIT");
                return false;
            }
        }
    }
    if (m_pieces.contains(position))
        return false;
    m_pieces[position] = piece;
    item->PendingMark = CItemClipboard::kLockHeld;
    RaisePieceUpdate(position);
    return true;
}

bool CSuitSkillFrame::RemovePiece(std::int32_t position)
{
    const auto found = m_pieces.find(position);
    if (found == m_pieces.end())
        return false;
    if (ItemFieldStruct* item = ItemOf(found->second); item && item->PendingMark == CItemClipboard::kLockHeld)
        item->PendingMark = 0;
    m_pieces.erase(found);
    RaisePieceUpdate(position);
    return true;
}

void CSuitSkillFrame::RaisePieceUpdate(std::int32_t position)
{
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, position);
        lua_setglobal(lua, "arg1");
    }
    SendWorldEvent("SUITSKILLEQUIP_UPDATE");
}

bool CSuitSkillFrame::ExtractSkill(std::int32_t index)
{
    if (m_pieces.empty() || index < 0 || index >= kSuitSkillCount)
        return false;
    const GameObjDbStructEx* suit = Record(GetPlacedSuit());
    if (!IsSuit(suit))
        return false;
    if (Role().Store().Money < suit->Suit.SuitSkillMoney) {
        Warn("SYS_AC_NOT_ENOUGH_MONEY");
        return false;
    }
    std::vector<std::int32_t> words;
    for (const auto& [position, piece] : m_pieces)
        words.push_back(static_cast<std::int32_t>(piece.position | static_cast<std::uint32_t>(piece.source) << 16));
    return NetCli_EQ::SL_SuitSkillLearn(words, suit->Suit.SuitISkillD[index]);
}

bool CSuitSkillFrame::IsSuitComplete() const
{
    const GameObjDbStructEx* suit = Record(GetPlacedSuit());
    if (!IsSuit(suit))
        return false;
    std::set<std::int32_t> wanted;
    for (const std::int32_t id : suit->Suit.SuitList)
        if (id != 0)
            wanted.insert(id);
    for (const auto& [position, piece] : m_pieces) {
        const ItemFieldStruct* item = ItemOf(piece);
        if (!item || wanted.erase(item->ObjID) == 0)
            return false;
    }
    return wanted.empty();
}

void CSuitSkillFrame::Open(std::int32_t npcId)
{
    if (IsOpen())
        Close();
    m_openNpc = npcId;
    SendWorldEvent("SUITSKILL_OPEN");
}

void CSuitSkillFrame::OnLearnResult(std::int32_t skillId, std::int32_t code)
{
    CChatFrame* chat = CChatFrame::GetInstance();
    if (code == 0) {
        PlayerStore& store = Role().Store();
        if (LearnedCount() < kLearnedCapacity && store.Value8000 >= 0)
            store.Values8200[LearnedCount()] = skillId;
        if (store.Value8000 < INT32_MAX)
            ++store.Value8000;
        std::string link;
        BuildSkillLink(skillId, 0, link);
        if (chat)
            chat->SendChatFormat("CHAT_MSG_SYSTEM_GET", "", GameData().GetString("SYS_SUITSKILL_LEARN_SUCCESS"), link);
        SendWorldEvent("LEARNSUITSKILL_SUCCESS");
        ClearPlacedPieces();
        return;
    }
    if (code >= 1 && code <= 5 && chat)
        chat->SendChatText("CHAT_MSG_SYSTEM", GameData().GetString(FormatText("SYS_SUITSKILL_LEARN_FAILED%d", code)),
                           "");
}

void CSuitSkillFrame::OnPlateResult(std::int32_t code)
{
    if (code == 1) {
        Warn("SYS_SUITSKILL_SKILL_FAILED1");
        return;
    }
    if (code == 2) {
        Warn("SYS_SUITSKILL_SKILL_FAILED2");
        return;
    }
    if (code != 0)
        return;
    PlateRequest request{};
    if (!NetGetRequestData(kRequestValueName, request) || request.slot < 0 || request.slot >= kSlotCount)
        return;
    Role().Store().IdList[request.slot] = request.skillId;
    ScheduleClientDataSave(kSaveDelaySeconds);
}

void CSuitSkillFrame::CountLearnedByCategory()
{
    m_categoryCounts.fill(0);
    for (std::int32_t index = 0; index < LearnedCount(); ++index) {
        const std::int32_t category = CategoryOf(Record(GetLearnedSkill(index)));
        if (category >= 1 && category <= kCategoryCount)
            ++m_categoryCounts[static_cast<std::size_t>(category - 1)];
    }
}

void CSuitSkillFrame::SetPlateSlot(std::int32_t skillId, std::int32_t slot)
{
    // Emptying a slot is asked for too, though 0 names no skill: else a plate could never be cleared. The value is
    // attached only to a request that goes out, so that no other packet's answer reads it.
    if (skillId == 0 || CanUseOnPlate(skillId)) {
        NetSetRequestData(kRequestValueName, PlateRequest{skillId, slot});
        NetCli_EQ::SL_SuitSkillSet(skillId, slot);
    }
}

void CSuitSkillFrame::SetPlateSlotOf(std::int32_t skillId, std::int32_t slot)
{
    if (g_suitSkill)
        g_suitSkill->SetPlateSlot(skillId, slot);
}

void CSuitSkillFrame::OnPlateSkillDropped()
{
    if (CursorKindNow() != CursorKind::SkillPlate)
        return;
    const std::int32_t skillId = CursorInfo().id;
    ClearCursor();
    for (std::int32_t slot = 0; slot < GetUnlockedSlots(); ++slot) {
        if (GetPlateSkill(slot) != skillId)
            continue;
        if (lua_State* lua = GetLuaState()) {
            lua_pushnumber(lua, slot);
            lua_setglobal(lua, "arg1");
        }
        SendWorldEvent("SKILLPLATE_DELETE");
    }
}

void CSuitSkillFrame::SyncPlates()
{
    const std::int32_t page = GetPage();
    if (page < 0 || page >= kPageCount)
        return;
    auto& plate = m_plates[static_cast<std::size_t>(page)];
    const PlayerStore& store = Role().Store();
    for (std::int32_t slot = 0; slot < GetUnlockedSlots(); ++slot) {
        std::int32_t& local = plate[static_cast<std::size_t>(slot)];
        if (local != 0 && local < kFirstPlateSkillId)
            local = 0;
        if (local != store.IdList[slot])
            SetPlateSlot(local, slot);
    }
}

void CSuitSkillFrame::SetLocalPlate(std::int32_t slot, std::int32_t skillId)
{
    const std::int32_t page = GetPage();
    if (page < 0 || page >= kPageCount || slot < 0 || slot >= kSlotCount)
        return;
    m_plates[static_cast<std::size_t>(page)][static_cast<std::size_t>(slot)] = skillId;
}

std::int32_t CSuitSkillFrame::GetPage() const
{
    const std::int32_t job = Role().Base().Job;
    // Classes count from 1; without one there is no plate.
    return job >= 1 && job <= kPageCount ? job - 1 : -1;
}

bool CSuitSkillFrame::CanUseOnPlate(std::int32_t skillId) const
{
    const GameObjDbStructEx* skill = skillId >= 0 ? Record(skillId) : nullptr;
    if (!skill)
        return false;
    if (IsMagicCollect(skill) && Role().GetLevel() < skill->MagicCollect.LimitLv) {
        Warn("SYS_SUITSKILL_SKILL_FAILED5");
        return false;
    }
    return true;
}

bool CSuitSkillFrame::IsSkillForClass(std::int32_t skillId) const
{
    const GameObjDbStructEx* skill = Record(skillId);
    if (!skill)
        return skillId == 0;
    const std::int32_t job = Role().Base().Job;
    const std::int32_t required = IsMagicCollect(skill) ? skill->MagicCollect.OwnerJob : -1;
    return job == 0 || required == -1 || required == job;
}

std::int32_t CSuitSkillFrame::GetPlateSkill(std::int32_t slot) const
{
    const std::int32_t page = GetPage();
    if (page < 0 || slot < 0 || slot >= kSlotCount)
        return 0;
    return m_plates[static_cast<std::size_t>(page)][static_cast<std::size_t>(slot)];
}

std::int32_t CSuitSkillFrame::GetLearnedSkill(std::int32_t index)
{
    return index >= 0 && index < LearnedCount() ? Role().Store().Values8200[index] : 0;
}

std::int32_t CSuitSkillFrame::GetUnlockedSlots()
{
    return std::clamp(Role().Store().IdListCount, 0, kSlotCount);
}

void CSuitSkillFrame::ReceiveDrag(bool fromList, std::int32_t slot)
{
    if (InCombat()) {
        Warn("SYS_SUITSKILL_SKILL_FAILED1");
        return;
    }
    const std::int32_t page = GetPage();
    const std::int32_t unlocked = GetUnlockedSlots();
    if (page < 0 || unlocked == 0)
        return;
    const CursorKind kind = CursorKindNow();
    const CursorItemInfo info = CursorInfo();
    const auto boundElsewhere = [this](std::int32_t skillId) {
        const GameObjDbStructEx* skill = Record(skillId);
        return IsMagicCollect(skill) && skill->MagicCollect.IsSpecialSkill && !IsSkillForClass(skillId);
    };
    if (kind == CursorKind::SuitSkill && boundElsewhere(info.id)) {
        Warn("SYS_SUITSKILL_SKILL_FAILED6");
        return;
    }
    const auto onPlate = [&](std::int32_t skillId) {
        for (std::int32_t which = 0; which < unlocked; ++which)
            if (GetPlateSkill(which) == skillId)
                return true;
        return false;
    };
    std::int32_t skillId = 0;
    std::int32_t target = slot;
    std::int32_t source = -1;
    if (fromList) {
        // The slot names a learned skill here, which goes to the first empty unlocked slot, else the last one.
        if (slot < 0 || slot >= LearnedCount())
            return;
        skillId = GetLearnedSkill(slot);
        if (boundElsewhere(skillId)) {
            Warn("SYS_SUITSKILL_SKILL_FAILED6");
            return;
        }
        if (onPlate(skillId)) {
            ClearCursor();
            Warn("SYS_SUITSKILL_SKILL_FAILED4");
            return;
        }
        target = unlocked - 1;
        for (std::int32_t which = 0; which < unlocked; ++which) {
            if (GetPlateSkill(which) <= 0) {
                target = which;
                break;
            }
        }
    } else {
        if (slot < 0 || slot >= unlocked)
            return;
        if (kind == CursorKind::SuitSkill) {
            skillId = info.id;
            if (onPlate(skillId)) {
                ClearCursor();
                Warn("SYS_SUITSKILL_SKILL_FAILED4");
                return;
            }
        } else if (kind == CursorKind::SkillPlate) {
            skillId = info.id;
            source = info.position;
        }
    }
    if (skillId != 0 && CanUseOnPlate(skillId)) {
        if (source == target) {
            ClearCursor();
            return;
        }
        if (source >= 0 && source < kSlotCount) {
            SetPlateSlot(0, source);
            SetLocalPlate(source, 0);
        }
        const std::int32_t replaced = GetPlateSkill(target);
        if (replaced <= 0) {
            SetPlateSlot(skillId, target);
            ClearCursor();
            SetLocalPlate(target, skillId);
        } else {
            SetPlateSlot(0, target);
            SetPlateSlot(skillId, target);
            SetLocalPlate(target, skillId);
            ClearCursor();
            const PlayerStore& store = Role().Store();
            const std::int32_t* learned = store.Values8200;
            if (!fromList && std::find(learned, learned + LearnedCount(), replaced) != learned + LearnedCount()) {
                if (CItemClipboard* cursor = Cursor()) {
                    if (const GameObjDbStructEx* record = Record(replaced))
                        cursor->SetIconByObject(record->ImageID);
                    cursor->PickupSuitSkill(replaced);
                }
            }
        }
    }
    SendWorldEvent("SUIT_SKILL_PLATE_UPDATE");
}
