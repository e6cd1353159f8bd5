#include "game/windows/skills/ActionFrame.h"

#include "engine/core/ByteReader.h"
#include "engine/core/LuaChunk.h"
#include "engine/core/Numeric.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/world/Move.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/character/PartnerFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/map/TeleportBook.h"
#include "game/windows/skills/EmoteFrame.h"
#include "game/windows/skills/MacroFrame.h"
#include "game/windows/skills/SkillBook.h"
#include "game/windows/skills/SuitSkillFrame.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/text/Unicode.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

CActionFrame* g_actionFrame = nullptr;

constexpr std::int32_t kDefaultClassSkills = 590000;
constexpr std::int32_t kDefaultClassTemplates = 760000;
constexpr std::int32_t kDefaultTemplateIds = 5;
constexpr std::int32_t kTemplateFirstSlot = 11;
constexpr std::int32_t kOldFormatTotal = CActionFrame::kSetCount * CActionFrame::kSlotCount * 8;
constexpr std::int32_t kSettingSize = static_cast<std::int32_t>(sizeof(ActionBarSettings));
constexpr std::int32_t kTableSize = static_cast<std::int32_t>(sizeof(CActionFrame::ActionTable));

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

const GameObjDbStructEx* Obj(std::int32_t id)
{
    return GameData().GetObj(id);
}

CRoleSprite* PlayerSprite()
{
    return g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
}

/// The icon of a record's image, or none.
std::string IconOfObject(const GameObjDbStructEx* record)
{
    return GetObjectIconFile(record, true).value_or(std::string());
}

bool IsItemType(std::int32_t type)
{
    return type == static_cast<std::int32_t>(ActionType::BagItem) ||
           type == static_cast<std::int32_t>(ActionType::EquippedItem);
}

std::string FilePath(const CInterfaceBase& window, const char16_t* name)
{
    return platform::Utf16ToUtf8(window.GetCharacterFilePathW(name));
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    if (path.empty())
        return;
    platform::CreateFolders(platform::FolderOf(path));
    platform::ReplaceFile(path, bytes);
}

template <class T>
void Append(std::vector<std::uint8_t>& bytes, const T& value)
{
    const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof value);
}

/// Whether the role currently has the suit skill.
bool HasCurrentSuitSkill(std::int32_t id)
{
    return CNetGlobal::GetPlayerRole().IsInIdList(id);
}

void UseSkill(std::int32_t skillId)
{
    UseSkillBookEntry(skillId);
}

/// The normal attack shows the icon of the weapon in hand.
std::string SkillIcon(std::int32_t id)
{
    if (id != CActionFrame::kNormalAttackId)
        return IconOfObject(Obj(id));
    std::string path;
    GetAttackIconPath(path);
    return path;
}

} // namespace

ActionBarSettings ActionBarSettings::Defaults()
{
    ActionBarSettings settings;
    for (std::size_t bar = 0; bar < 4; ++bar) {
        settings.bars[bar].visible = bar < 2 ? 1 : 0;
        settings.bars[bar].count = 12;
        settings.bars[bar].row = bar < 2 ? 12 : 1;
    }
    return settings;
}

CActionFrame::CActionFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_actionFrame = this;
}

CActionFrame::~CActionFrame()
{
    if (g_actionFrame == this)
        g_actionFrame = nullptr;
}

CActionFrame* CActionFrame::GetInstance()
{
    return g_actionFrame;
}

// ---- the class slots -------------------------------------------------------------------------------------------

std::int32_t CActionFrame::GetCurrentSet() const
{
    const CRoleSprite* player = PlayerSprite();
    const std::int32_t set = player ? player->GetClass() : Role().Base().Job;
    return std::clamp(set, 0, kSetCount - 1);
}

ActionSlot* CActionFrame::SlotOfSet(std::int32_t set, std::int32_t slot)
{
    if (set < 0 || set >= kSetCount || slot < 0 || slot >= kSlotCount)
        return nullptr;
    return &m_actions[static_cast<std::size_t>(set * kSlotCount + slot)];
}

ActionSlot* CActionFrame::GetActionSlot(std::int32_t slot)
{
    return SlotOfSet(GetCurrentSet(), slot);
}

void CActionFrame::SlotChanged(std::int32_t slot)
{
    if (lua_State* lua = GetLuaState()) {
        item_window::SetGlobalNumber(lua, "arg1", slot + 1);
        SendWorldEvent("ACTIONBAR_SLOT_CHANGED");
    }
}

void CActionFrame::ActionsChanged()
{
    ScheduleClientDataSave(kSaveDelaySeconds);
}

void CActionFrame::BuildDefaultActions()
{
    for (std::int32_t set = 0; set < kSetCount; ++set) {
        *SlotOfSet(set, 0) = ActionSlot{static_cast<std::int32_t>(ActionType::Skill), kNormalAttackId};
        std::int32_t next = 1;
        if (const GameObjDbStructEx* learn = Obj(kDefaultClassSkills + set); IsLearnMagic(learn)) {
            for (const auto& list : {learn->LearnMagic.NormalSkills(), learn->LearnMagic.SpecialSkills()}) {
                for (const LearnMagicEntry& entry : list) {
                    // A long list stops at the set's last slot rather than run into the next class's set.
                    if (next >= kSlotCount)
                        break;
                    const GameObjDbStructEx* skill = Obj(entry.MagicID);
                    if (entry.Level > 1 || entry.KeyItemID != 0 || !IsMagicCollect(skill) ||
                        skill->MagicCollect.EffectType == 2 || skill->MagicCollect.PetSkillType != -1)
                        continue;
                    *SlotOfSet(set, next++) = ActionSlot{static_cast<std::int32_t>(ActionType::Skill), entry.MagicID};
                }
            }
        }
        for (std::int32_t id = kDefaultClassTemplates;; ++id) {
            const GameObjDbStructEx* record = Obj(id);
            if (record == nullptr)
                break;
            if (!IsKind(record, ObjectKind::CreateRole) || record->CreateRole.Job != set)
                continue;
            std::int32_t slot = kTemplateFirstSlot;
            for (std::int32_t i = 0; i < kDefaultTemplateIds; ++i) {
                const std::int32_t item = record->CreateRole.Item_ID[i];
                if (item <= 0)
                    continue;
                const ActionType type = item > kNormalAttackId ? ActionType::Skill : ActionType::BagItem;
                *SlotOfSet(set, slot--) = ActionSlot{static_cast<std::int32_t>(type), item};
            }
            break;
        }
    }
    ActionsChanged();
}

void CActionFrame::ReplaceSkillIds()
{
    const std::int32_t set = std::clamp(Role().Base().Job, 0, kSetCount - 1);
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
        ActionSlot& action = *SlotOfSet(set, slot);
        if (action.type != static_cast<std::int32_t>(ActionType::Skill))
            continue;
        const std::int32_t rank = FindGroupSkill(action.id);
        if (rank == -1 || rank == action.id)
            continue;
        action.id = rank;
        SlotChanged(slot);
    }
}

void CActionFrame::RefreshSkillSlot(std::int32_t skillId)
{
    const std::int32_t set = std::clamp(Role().Base().Job, 0, kSetCount - 1);
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
        const ActionSlot& action = *SlotOfSet(set, slot);
        if (action.type == static_cast<std::int32_t>(ActionType::Skill) && action.id == skillId)
            SlotChanged(slot);
    }
}

void CActionFrame::RaiseCooldownUpdate()
{
    SendWorldEvent("ACTIONBAR_UPDATE_COOLDOWN");
}

void CActionFrame::PickupActionSlot(std::int32_t slot)
{
    ActionSlot* action = GetActionSlot(slot);
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (action == nullptr || cursor == nullptr)
        return;
    const ActionSlot held = *action;
    *action = ActionSlot{};
    std::string icon;
    std::string name;
    bool exists = true;
    switch (static_cast<ActionType>(held.type)) {
    case ActionType::Empty: exists = false; break;
    case ActionType::BagItem:
    case ActionType::EquippedItem:
    case ActionType::SuitSkill:
    case ActionType::SkillPlate:
        exists = Obj(held.id) != nullptr;
        icon = IconOfObject(Obj(held.id));
        break;
    case ActionType::Skill:
        exists = Obj(held.id) != nullptr;
        icon = SkillIcon(held.id);
        break;
    case ActionType::Macro:
        if (CMacroFrame* macros = CMacroFrame::GetInstance(); macros && macros->GetMacroById(held.id)) {
            const MacroRecord* macro = macros->GetMacroById(held.id);
            icon = macros->GetIconPath(macro->icon);
            name = macro->name;
        } else {
            exists = false;
        }
        break;
    case ActionType::Emote:
        if (CEmoteFrame* emotes = CEmoteFrame::GetInstance(); emotes && emotes->GetEmote(held.id)) {
            icon = emotes->GetIconPath(*emotes->GetEmote(held.id));
            name = emotes->GetEmote(held.id)->name;
        } else {
            exists = false;
        }
        break;
    case ActionType::Teleport:
        if (const TeleportRecord* record = CUI_TeleportBook::GetRecord(held.id)) {
            TeleportIconPath(record->Flags, icon);
            name.assign(record->Note, strnlen(record->Note, sizeof record->Note));
        }
        break;
    // These two put their own kind of thing on the cursor.
    case ActionType::Partner:
        if (CUI_PartnerFrame* partners = CUI_PartnerFrame::GetInstance())
            partners->PickPartner(held.id, held.value3);
        exists = false;
        break;
    case ActionType::OutfitPage:
        if (CCharacterFrame* character = CCharacterFrame::GetInstance())
            character->PickupSuitPage(held.id);
        exists = false;
        break;
    default: exists = false; break;
    }
    if (exists) {
        // The cursor's id is the held object and its position the slot's type.
        cursor->Clear();
        cursor->SetName(name.c_str());
        cursor->SetIconFile(icon.c_str());
        cursor->PickupAction(held.id, held.type, held.value3, held.value4);
    }
    ActionsChanged();
    SlotChanged(slot);
}

void CActionFrame::PlaceOnActionSlot(std::int32_t slot)
{
    ActionSlot* action = GetActionSlot(slot);
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (action == nullptr || cursor == nullptr)
        return;
    if (cursor->IsEmpty()) {
        PickupActionSlot(slot);
        return;
    }
    CursorItemInfo info;
    cursor->GetItemInfo(info);
    const CursorKind kind = cursor->GetKind();
    ActionSlot placed;
    switch (kind) {
    case CursorKind::Bag:
    case CursorKind::Equip: {
        ItemFieldStruct* item =
            kind == CursorKind::Bag ? Role().GetBodyItem(info.position) : Role().GetEqItem(info.position);
        if (item == nullptr)
            return;
        placed.type =
            static_cast<std::int32_t>(kind == CursorKind::Bag ? ActionType::BagItem : ActionType::EquippedItem);
        placed.id = item->ObjID;
        std::memcpy(&placed.value3, reinterpret_cast<const std::uint8_t*>(item) + 12, 4);
        std::memcpy(&placed.value4, reinterpret_cast<const std::uint8_t*>(item) + 8, 4);
        break;
    }
    case CursorKind::Action:
        placed.type = info.position;
        placed.id = info.id;
        if (IsItemType(placed.type)) {
            placed.value3 = info.extra1;
            placed.value4 = info.extra2;
        } else if (placed.type == static_cast<std::int32_t>(ActionType::Partner)) {
            placed.value3 = info.extra1;
        }
        break;
    case CursorKind::Skill: placed = {static_cast<std::int32_t>(ActionType::Skill), info.id}; break;
    case CursorKind::Macro: placed = {static_cast<std::int32_t>(ActionType::Macro), info.id}; break;
    case CursorKind::Emote: placed = {static_cast<std::int32_t>(ActionType::Emote), info.id}; break;
    case CursorKind::Teleport: placed = {static_cast<std::int32_t>(ActionType::Teleport), info.id}; break;
    case CursorKind::SuitSkill:
    case CursorKind::SkillPlate: {
        const GameObjDbStructEx* skill = Obj(info.id);
        if (IsMagicCollect(skill) && skill->MagicCollect.EffectType == 2) {
            cursor->Clear();
            return;
        }
        placed = {
            static_cast<std::int32_t>(kind == CursorKind::SuitSkill ? ActionType::SuitSkill : ActionType::SkillPlate),
            info.id};
        break;
    }
    case CursorKind::CoolSuit: placed = {static_cast<std::int32_t>(ActionType::OutfitPage), info.id}; break;
    case CursorKind::HappyPartner:
        placed = {static_cast<std::int32_t>(ActionType::Partner), info.id, info.position};
        break;
    default: return;
    }
    const std::int32_t plateSource = info.position;
    // The bar only refers to a held bag or worn item: it stays where it is, and is free again.
    if (kind == CursorKind::Bag || kind == CursorKind::Equip) {
        cursor->UnlockSource();
        if (CBagFrame* bag = CBagFrame::GetInstance(); bag && kind == CursorKind::Bag)
            bag->SendBagItemUpdate(info.position);
    }
    if (action->type != static_cast<std::int32_t>(ActionType::Empty))
        PickupActionSlot(slot);
    else
        cursor->Clear();
    // The pickup may have emptied a slot of another set when the class changed meanwhile: look again.
    action = GetActionSlot(slot);
    *action = placed;
    if (kind == CursorKind::SkillPlate)
        CSuitSkillFrame::SetPlateSlotOf(placed.id, plateSource);
    ActionsChanged();
    SlotChanged(slot);
}

void CActionFrame::UseActionSlot(std::int32_t slot)
{
    const ActionSlot* action = GetActionSlot(slot);
    if (action == nullptr || (g_pGameMain && g_pGameMain->IsInputTakenByUI()))
        return;
    const ActionSlot used = *action;
    switch (static_cast<ActionType>(used.type)) {
    case ActionType::BagItem:
    case ActionType::EquippedItem: {
        const GameObjDbStructEx* record = Obj(used.id);
        if (record == nullptr)
            break;
        CBagFrame* bag = CBagFrame::GetInstance();
        bool done = false;
        if (record->MaxHeap <= 1 && used.value3 != 0) {
            CCharacterFrame* character = CCharacterFrame::GetInstance();
            const std::int32_t worn = character ? character->FindEquippedItem(used.value3, used.value4) : -1;
            if (worn >= 0) {
                character->UseEquipment(worn);
                done = true;
            } else if (bag) {
                const std::int32_t position = bag->FindItemBySerial(used.value3, used.value4);
                if (position >= 0) {
                    bag->UseItem(position, false);
                    done = true;
                }
            }
        }
        if (!done) {
            const std::int32_t position = bag ? bag->FindItemPos(used.id) : -1;
            if (position >= 0)
                bag->UseItem(position, false);
            else
                item_window::Warn("SYS_USE_NOT_EXIST");
        }
        break;
    }
    case ActionType::Skill: UseSkill(used.id); break;
    case ActionType::Macro:
        if (CMacroFrame* macros = CMacroFrame::GetInstance())
            macros->RunMacro(used.id);
        break;
    case ActionType::Emote:
        if (CEmoteFrame* emotes = CEmoteFrame::GetInstance())
            emotes->DoEmote(used.id);
        break;
    case ActionType::Teleport:
        if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance(); book && book->CanUseSlot(used.id))
            book->StartTeleport(used.id);
        break;
    case ActionType::SuitSkill:
    case ActionType::SkillPlate:
        if (HasCurrentSuitSkill(used.id))
            UseSkill(used.id);
        else
            item_window::Warn("WARRING_SKILL_LIST_WRONG");
        break;
    case ActionType::Partner:
        if (CUI_PartnerFrame* partners = CUI_PartnerFrame::GetInstance())
            partners->UsePartner(used.id, used.value3);
        break;
    case ActionType::OutfitPage:
        if (CCharacterFrame* character = CCharacterFrame::GetInstance())
            character->RequestSuitPage(used.id);
        break;
    default: break;
    }
    SlotChanged(slot);
}

// ---- files and client data -------------------------------------------------------------------------------------

void CActionFrame::SaveLocalSettings()
{
    if (GetManager() == nullptr || GetManager()->GetWorldUi() == nullptr)
        return;
    std::vector<std::uint8_t> actions;
    actions.reserve(16 + sizeof m_actions);
    Append(actions, kFileVersion);
    Append(actions, static_cast<std::int32_t>(sizeof(ActionSlot)));
    Append(actions, kSetCount);
    Append(actions, kSlotCount);
    Append(actions, m_actions);
    WriteFile(FilePath(*this, u"Action.bsd"), actions);

    std::vector<std::uint8_t> settings;
    Append(settings, kFileVersion);
    Append(settings, kSettingSize);
    Append(settings, m_settings);
    WriteFile(FilePath(*this, u"ActionSetting.bsd"), settings);
}

void CActionFrame::LoadActionFile()
{
    const auto bytes = platform::ReadWholeFile(FilePath(*this, u"Action.bsd"));
    if (!bytes)
        return;
    ByteReader in(*bytes);
    const auto version = in.Read<std::int32_t>();
    const auto recordSize = in.Read<std::int32_t>();
    if (in.Ok() && version == kFileVersion && recordSize == static_cast<std::int32_t>(sizeof(ActionSlot))) {
        const auto sets = in.Read<std::int32_t>();
        const auto slots = in.Read<std::int32_t>();
        if (!in.Ok() || sets < 0 || slots < 0)
            return;
        // The counts come from the file: read what it holds, keep what fits the table, and change the table only
        // when every record that the counts promise was there.
        ActionTable table = m_actions;
        for (std::int64_t set = 0; set < sets; ++set) {
            for (std::int64_t slot = 0; slot < slots; ++slot) {
                const auto record = in.Read<ActionSlot>();
                if (!in.Ok())
                    return;
                if (set < kSetCount && slot < kSlotCount)
                    table[static_cast<std::size_t>(set * kSlotCount + slot)] = record;
            }
        }
        m_actions = table;
        return;
    }
    // The older layout: a total size and 8-byte records of type and id.
    ByteReader old(*bytes);
    if (old.Read<std::int32_t>() != kOldFormatTotal || !old.Expect(kSetCount * kSlotCount, 8))
        return;
    for (ActionSlot& action : m_actions) {
        const auto type = old.Read<std::int32_t>();
        const auto id = old.Read<std::int32_t>();
        action.type = type;
        if (type == 0)
            action = ActionSlot{};
        else if (IsItemType(type))
            action = ActionSlot{type, id};
        else if (type >= 3 && type <= 6)
            action.id = id;
    }
}

void CActionFrame::LoadSettingFile()
{
    const auto bytes = platform::ReadWholeFile(FilePath(*this, u"ActionSetting.bsd"));
    if (!bytes)
        return;
    ByteReader in(*bytes);
    const auto version = in.Read<std::int32_t>();
    const auto size = in.Read<std::int32_t>();
    if (!in.Ok() || version != kFileVersion || size < 0)
        return;
    // The stated size is trusted only as far as the file reaches.
    const std::size_t count = std::min({static_cast<std::size_t>(size), sizeof m_settings, in.Remaining()});
    std::memcpy(&m_settings, in.Bytes(count).data(), count);
}

void CActionFrame::LoadLocalSettings()
{
    LoadActionFile();
    if (lua_State* lua = GetLuaState()) {
        static constexpr const char* kCarryOver = R"(if ActionBarInfo then
  for i = 1, 4 do
    local bar = ActionBarInfo[i]
    if bar then SetActionBarSetting(i, bar.visible, bar.count, bar.row) end
  end
  SetActionBarLocked(ACTIONBUTTON_LOCKED)
  SetActionBarHideEmpty(ACTIONBUTTON_HIDDEN)
end)";
        if (SkLua_LoadText(lua, kCarryOver, kCarryOver) == 0)
            SkLua_ProtectedCall(lua, 0, 0) == 0 || (lua_pop(lua, 1), true);
        else
            lua_pop(lua, 1);
    }
    LoadSettingFile();
    ScheduleClientDataSave(kSaveDelaySeconds);
}

std::vector<std::uint8_t> CActionFrame::PackClientData() const
{
    std::vector<std::uint8_t> data;
    data.reserve(8 + sizeof m_actions);
    Append(data, kFileVersion);
    Append(data, kTableSize);
    Append(data, m_actions);
    return data;
}

void CActionFrame::SaveClientData()
{
    SaveClientDataToServer(static_cast<std::int32_t>(kActionDataType), PackClientData());
    ScheduleClientDataSave(0.0f);
}

void CActionFrame::LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data)
{
    if (data == nullptr)
        return;
    ByteReader in(data, size);
    if (type == kActionDataType) {
        const auto version = in.Read<std::int32_t>();
        const auto tableSize = in.Read<std::int32_t>();
        if (!in.Ok() || version != kFileVersion || tableSize != kTableSize || in.Remaining() < sizeof m_actions)
            return;
        std::memcpy(m_actions.data(), in.Bytes(sizeof m_actions).data(), sizeof m_actions);
    } else if (type == kSettingDataType) {
        const std::size_t count = std::min<std::size_t>(size, sizeof m_settings);
        std::memcpy(&m_settings, data, count);
        std::memcpy(&m_sentSettings, data, count);
    }
}

void CActionFrame::OnLeaveWorld()
{
    // A change still waiting for its save would be lost with the world: send it while the zone is still there.
    if (GetClientDataSaveDelay() > 0.0f)
        SaveClientData();
    // Bar settings that still wait out the five seconds between their sends go now too.
    if (std::memcmp(&m_settings, &m_sentSettings, sizeof m_settings) != 0)
        SendBarSettings();
    SaveLocalSettings();
    m_actions = ActionTable{};
    m_extraActions.clear();
    m_pending = {};
}

void CActionFrame::Update(float seconds)
{
    for (PetAction& action : m_petActions)
        action.cooldown = std::max(0.0f, action.cooldown - seconds);
    if (std::memcmp(&m_settings, &m_sentSettings, sizeof m_settings) == 0)
        return;
    const std::uint32_t now =
        g_pGameMain ? static_cast<std::uint32_t>(FloatToInt<std::int64_t>(g_pGameMain->GetClock() * 1000.0)) : 0;
    if (m_settingsEverSent && now - m_settingsSentAt <= static_cast<std::uint32_t>(kSettingSendSeconds * 1000.0f))
        return;
    SendBarSettings();
}

void CActionFrame::SendBarSettings()
{
    SaveClientDataToServer(static_cast<std::int32_t>(kSettingDataType),
                           ByteView(reinterpret_cast<const std::uint8_t*>(&m_settings), sizeof m_settings));
    m_sentSettings = m_settings;
    m_settingsSentAt =
        g_pGameMain ? static_cast<std::uint32_t>(FloatToInt<std::int64_t>(g_pGameMain->GetClock() * 1000.0)) : 0;
    m_settingsEverSent = true;
}
