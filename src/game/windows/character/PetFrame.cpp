#include "game/windows/character/PetFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/character/CultivatePet.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "gamedata/database/DataTables.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "gamedata/schema/QuestAndTradeBodies.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

using item_window::NonEmpty;
using item_window::RecordOf;

namespace {

CPetFrame* g_instance = nullptr;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

CRoleSprite* Player()
{
    return g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
}

bool IsPetFood(const ItemFieldStruct* item)
{
    const GameObjDbStructEx* record = RecordOf(item);
    return IsItem(record) && record->Item.ItemType == ItemKind::PetFood;
}

/// Whether some row of the pet-craft table takes the object as its tool.
bool IsCraftTool(std::int32_t objectId)
{
    const auto& rows = GameData().GetTables().petCrafts;
    return std::any_of(rows.begin(), rows.end(), [&](const PetCraftRow& row) { return row.ToolID == objectId; });
}

bool SameHeldPetItem(std::int32_t pet, std::int32_t itemIndex)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor || cursor->GetKind() != CursorKind::PetEgg)
        return false;
    CursorItemInfo info;
    cursor->GetItemInfo(info);
    return info.id == pet && info.position == itemIndex;
}

void ClearCursor()
{
    if (CItemClipboard* cursor = CItemClipboard::GetInstance())
        cursor->Clear();
}

} // namespace

CPetFrame::CPetFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CPetFrame::~CPetFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CPetFrame* CPetFrame::GetInstance()
{
    return g_instance;
}

CultivatePet* CPetFrame::GetPet(std::int32_t pet)
{
    if (pet < 0 || pet >= kPetCount)
        return nullptr;
    return &Role().Store().Pets[pet];
}

CultivatePet* CPetFrame::GetPetWithPet(std::int32_t pet)
{
    CultivatePet* record = GetPet(pet);
    return record && record->HasPet() ? record : nullptr;
}

ItemFieldStruct* CPetFrame::GetPetItem(std::int32_t pet, std::int32_t itemIndex)
{
    CultivatePet* record = GetPet(pet);
    if (!record || itemIndex < 0 || itemIndex >= CultivatePet::kItemCount)
        return nullptr;
    return &record->Items[itemIndex];
}

void CPetFrame::Warn(const char* key) const
{
    item_window::Warn(key);
}

void CPetFrame::OnLoadWorldUi()
{
    m_takeoutSlot = -1;
    m_takeoutBagPos = -1;
    m_namingSlot = -1;
    m_feedPosition = -1;
    m_swapItem = -1;
    m_swapPet = -1;
    m_pendingSkillPoints = 0;
    m_levelBeforeMerge = 1;
    BuildSkillMaxLevels();
}

void CPetFrame::OnLeaveWorld()
{
    // Answers of the world that goes never come: what waits for them is let go.
    EndTakeout(false);
    if (s_summonCountdown > 0.0f || s_summoningSlot >= 0) {
        s_summonCountdown = 0.0f;
        s_summoningSlot = -1;
    }
    if (m_pickedPet >= 0)
        ReleasePickedItem();
    ClearPendingSwap();
    m_namingSlot = -1;
    NetCli_CultivatePet::ClearInFlight();
}

void CPetFrame::OnGameServerConnected()
{
    m_takeoutSlot = -1;
    m_takeoutBagPos = -1;
    m_namingSlot = -1;
    ClearPendingSwap();
    NetCli_CultivatePet::ClearInFlight();
    for (std::int32_t pet = 0; pet < kPetCount; ++pet)
        OnPetData(pet);
}

// Every frame

void CPetFrame::CursorWatch()
{
    if (m_pickedPet < 0)
        return;
    if (m_pickedPet >= kPetCount) {
        ClearPickedItem();
        return;
    }
    ItemFieldStruct* item = GetPetItem(m_pickedPet, m_pickedItem);
    if (!GetPetWithPet(m_pickedPet) || !item) {
        if (SameHeldPetItem(m_pickedPet, m_pickedItem))
            ClearCursor();
        ClearPickedItem();
        return;
    }
    if (item->PendingMark == CItemClipboard::kLockHeld && !SameHeldPetItem(m_pickedPet, m_pickedItem)) {
        item->PendingMark = 0;
        ClearPickedItem();
    }
}

void CPetFrame::Update(float seconds)
{
    CursorWatch();
    if (m_feedPosition >= 0)
        if (CBagFrame* bag = CBagFrame::GetInstance())
            bag->LockItem(m_feedPosition);
    for (float& left : m_craftTime)
        left = std::max(0.0f, left - seconds);

    if (s_summonCountdown <= 0.0f)
        return;
    CRoleSprite* player = Player();
    if (player) {
        const CSkVector3 velocity = player->GetActorVelocity();
        const std::int32_t action = player->GetActionState(3);
        const bool moved = velocity.x != 0.0f || velocity.y != 0.0f || velocity.z != 0.0f;
        const bool otherAction = action < kSummonAction || action > kSummonEndAction;
        if (moved || otherAction) {
            CancelSummon();
            return;
        }
    }
    s_summonCountdown -= seconds;
    if (s_summonCountdown > 0.0f)
        return;
    s_summonCountdown = 0.0f;
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->StopCasting(kSummonBar);
    if (player) {
        player->PlayAction(kSummonEndAction);
        player->EndAttachedEffects();
    }
    NetCli_CultivatePet::SL_PetEventRequest(s_summoningSlot, 0, PetEventKind::Summon);
    s_summoningSlot = -1;
}

// The summon

void CPetFrame::CancelSummon()
{
    s_summonCountdown = 0.0f;
    s_summoningSlot = -1;
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->FailCasting(kSummonBar);
    if (CRoleSprite* player = Player()) {
        player->PlayAction(kSummonEndAction);
        player->EndAttachedEffects();
    }
}

bool CPetFrame::IsSummoning() const
{
    return s_summonCountdown > 0.0f && s_summoningSlot >= 0;
}

void CPetFrame::SummonPet(std::int32_t pet)
{
    CRoleSprite* player = Player();
    const CultivatePet* record = GetPetWithPet(pet);
    if (!player || !record)
        return;
    if (std::int64_t{record->Level} - player->GetLevel() >= kSummonLevelGap) {
        SendWorldEvent("PET_SUMMON_LEVEL_ERROR");
        return;
    }
    if (IsCrafting(pet) || record->State == CultivatePet::kCrafting) {
        Warn("PET_IN_CREATING_STATE");
        return;
    }
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->StartCasting(kSummonBar, GameData().GetString("PET_SUMMONING"), kSummonSeconds);
    s_summonCountdown = kSummonSeconds;
    s_summoningSlot = pet;
    player->PlayAction(kSummonAction);
    player->ClearAttachedEffects();
}

// Requests in flight

void CPetFrame::PushPetEgg(std::int32_t pet)
{
    if (!GetPet(pet))
        return;
    CBagFrame* bag = CBagFrame::GetInstance();
    const std::int32_t position = bag ? bag->GetUseItemPosition() : -1;
    if (position < 0)
        return;
    bag->CancelUseOnItem();
    NetCli_CultivatePet::SL_PushPetRequest(pet, position);
}

void CPetFrame::TakeoutPetItem(std::int32_t pet)
{
    if (m_takeoutSlot >= 0 || !GetPetWithPet(pet))
        return;
    const std::int32_t position = Role().FindBodyBagSlot(nullptr, false, 1);
    ItemFieldStruct* place = position >= 0 ? Role().GetBodyItem(position) : nullptr;
    if (!place) {
        Warn("SYS_BAG_ENOUGH_CAPACITY");
        return;
    }
    if (!NetCli_CultivatePet::SL_TakeOutPetRequest(pet, position))
        return;
    place->PendingMark = CItemClipboard::kLockHeld;
    m_takeoutSlot = pet;
    m_takeoutBagPos = position;
}

void CPetFrame::EndTakeout(bool /*success*/)
{
    if (m_takeoutBagPos >= 0)
        if (ItemFieldStruct* place = Role().GetBodyItem(m_takeoutBagPos);
            place && place->PendingMark == CItemClipboard::kLockHeld)
            place->PendingMark = 0;
    m_takeoutBagPos = -1;
    m_takeoutSlot = -1;
}

void CPetFrame::SetPetItemName(std::int32_t pet, const char* name)
{
    const CultivatePet* record = GetPetWithPet(pet);
    if (!record || m_namingSlot >= 0 || record->State == CultivatePet::kSummoned)
        return;
    if (NetCli_CultivatePet::SL_SetPetNameRequest(pet, name))
        m_namingSlot = pet;
}

// Pet items

const std::vector<std::int32_t>* CPetFrame::GetCraftList(std::int32_t pet) const
{
    return pet >= 0 && pet < kPetCount ? &m_craftLists[static_cast<std::size_t>(pet)] : nullptr;
}

void CPetFrame::BuildCraftList(std::int32_t pet)
{
    if (pet < 0 || pet >= kPetCount)
        return;
    std::vector<std::int32_t>& list = m_craftLists[static_cast<std::size_t>(pet)];
    list.clear();
    const ItemFieldStruct* tool = GetPetItem(pet, kTool);
    if (!tool || tool->ObjID == 0)
        return;
    const auto& rows = GameData().GetTables().petCrafts;
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].ToolID == tool->ObjID)
            list.push_back(static_cast<std::int32_t>(row));
}

void CPetFrame::ClickPetTool(std::int32_t pet)
{
    const CultivatePet* record = GetPetWithPet(pet);
    if (!record)
        return;
    if (record->State == CultivatePet::kSummoned) {
        Warn("PET_IN_SUMMON_MODE");
        return;
    }
    ItemFieldStruct* tool = GetPetItem(pet, kTool);
    if (SameHeldPetItem(pet, kTool)) {
        ReleasePickedItem();
        ClearCursor();
        return;
    }
    if (tool->PendingMark != 0)
        return;
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor)
        return;
    if (cursor->GetKind() != CursorKind::Empty) {
        if (cursor->GetKind() == CursorKind::Bag) {
            CursorItemInfo info;
            cursor->GetItemInfo(info);
            SwapPetItem(pet, kTool, info.position, 1);
        }
        cursor->Clear();
        return;
    }
    if (tool->ObjID == 0)
        return;
    tool->PendingMark = CItemClipboard::kLockHeld;
    cursor->SetIconFile(item_window::IconOf(tool).c_str());
    cursor->PickupPetEgg(pet, kTool);
    m_pickedPet = pet;
    m_pickedItem = kTool;
}

void CPetFrame::ReleasePickedItem()
{
    if (ItemFieldStruct* item = GetPetItem(m_pickedPet, m_pickedItem))
        item->PendingMark = 0;
    ClearPickedItem();
}

void CPetFrame::ClearPickedItem()
{
    m_pickedPet = -1;
    m_pickedItem = -1;
}

void CPetFrame::SwapPetItem(std::int32_t pet, std::int32_t itemIndex, std::int32_t bagPosition, std::int32_t direction)
{
    if (itemIndex == kTool) {
        const ItemFieldStruct* bagItem = NonEmpty(Role().GetBodyItem(bagPosition));
        if (bagItem && !IsCraftTool(bagItem->ObjID)) {
            Warn("SYS_PET_NOT_CRAFT_TOOLS");
            return;
        }
    }
    ItemFieldStruct* item = GetPetWithPet(pet) ? GetPetItem(pet, itemIndex) : nullptr;
    if (!item || m_swapItem >= 0)
        return;
    if (!NetCli_CultivatePet::SL_SwapPetItemRequest(pet, bagPosition, itemIndex, static_cast<std::uint8_t>(direction)))
        return;
    item->PendingMark = CItemClipboard::kLockHeld;
    m_swapItem = itemIndex;
    m_swapPet = pet;
}

void CPetFrame::ClearPendingSwap()
{
    m_swapItem = -1;
    m_swapPet = -1;
}

void CPetFrame::OnSwapItem(bool ok)
{
    const std::int32_t pet = m_swapPet;
    const std::int32_t itemIndex = m_swapItem;
    ClearPendingSwap();
    if (ItemFieldStruct* item = GetPetItem(pet, itemIndex))
        item->PendingMark = 0;
    SendWorldEvent(ok ? "PET_SWAPITEM_SUCESS" : "PET_SWAPITEM_FAILD");
}

void CPetFrame::SetPetItemData(std::int32_t pet, std::int32_t itemIndex, const ItemFieldStruct& item)
{
    ItemFieldStruct* place = GetPetItem(pet, itemIndex);
    if (!place)
        return;
    *place = item;
    OnPetItemChanged(pet, itemIndex);
}

void CPetFrame::OnPetItemChanged(std::int32_t pet, std::int32_t itemIndex)
{
    if (itemIndex == kTool)
        BuildCraftList(pet);
    if (lua_State* lua = GetLuaState()) {
        item_window::SetGlobalNumber(lua, "arg1", pet);
        item_window::SetGlobalNumber(lua, "arg2", itemIndex);
    }
    SendWorldEvent("PET_EQUIPMENT_UPDATE");
}

std::span<const TreasureEntry> CPetFrame::GetPossibleProducts(std::int32_t pet, std::int32_t craftIndex) const
{
    const std::vector<std::int32_t>* list = GetCraftList(pet);
    if (!list || craftIndex < 0 || craftIndex >= static_cast<std::int32_t>(list->size()))
        return {};
    const PetCraftRow* row = GameData().GetPetTableRow((*list)[static_cast<std::size_t>(craftIndex)]);
    const GameObjDbStructEx* product = row ? GameData().GetObj(row->ProductID) : nullptr;
    const GameObjDbStructEx* drops = IsItem(product) ? GameData().GetObj(product->Item.DropListPacket) : nullptr;
    return IsKind(drops, ObjectKind::Treasure) ? drops->Treasure.Entries() : std::span<const TreasureEntry>{};
}

const GameObjDbStructEx* CPetFrame::GetPossibleProduct(std::int32_t pet, std::int32_t craftIndex, std::int32_t n) const
{
    const std::span<const TreasureEntry> entries = GetPossibleProducts(pet, craftIndex);
    if (n < 0 || n >= static_cast<std::int32_t>(entries.size()))
        return nullptr;
    return GameData().GetObj(entries[static_cast<std::size_t>(n)].TreasureItem);
}

// Crafting

bool CPetFrame::IsCrafting(std::int32_t pet) const
{
    return pet >= 0 && pet < kPetCount && m_crafting[static_cast<std::size_t>(pet)];
}

float CPetFrame::GetCraftingTimeLeft(std::int32_t pet) const
{
    return pet >= 0 && pet < kPetCount ? m_craftTime[static_cast<std::size_t>(pet)] : 0.0f;
}

void CPetFrame::StartPetCrafting(std::int32_t pet, float seconds)
{
    if (pet < 0 || pet >= kPetCount || IsCrafting(pet))
        return;
    const auto at = static_cast<std::size_t>(pet);
    m_crafting[at] = true;
    m_craftTime[at] = seconds;
    if (lua_State* lua = GetLuaState()) {
        item_window::SetGlobalNumber(lua, "arg1", 0);
        item_window::SetGlobalNumber(lua, "arg2", seconds);
        item_window::SetGlobalNumber(lua, "arg3", pet);
    }
    SendWorldEvent("PET_CRAFTING_START");
}

void CPetFrame::EndCrafting(std::int32_t pet)
{
    if (pet < 0 || pet >= kPetCount)
        return;
    const auto at = static_cast<std::size_t>(pet);
    m_crafting[at] = false;
    m_craftTime[at] = 0.0f;
    SendWorldEvent("PET_CRAFTING_END");
}

void CPetFrame::CraftingFailed(std::int32_t pet)
{
    if (pet < 0 || pet >= kPetCount)
        return;
    const auto at = static_cast<std::size_t>(pet);
    if (!m_crafting[at] && !m_harvest[at])
        return;
    m_crafting[at] = false;
    m_harvest[at] = false;
    m_craftTime[at] = 0.0f;
    SendWorldEvent("PET_CRAFTING_FAILED");
}

void CPetFrame::StopCrafting(std::int32_t pet)
{
    if (!IsCrafting(pet))
        return;
    m_harvest[static_cast<std::size_t>(pet)] = true;
    NetCli_CultivatePet::SL_PetCraftRequest(pet, -1, 0, 0);
}

void CPetFrame::ResetCrafting()
{
    m_craftTime.fill(0.0f);
    m_crafting.fill(false);
    m_harvest.fill(false);
}

void CPetFrame::PetCraftingStart(std::int32_t pet, std::int32_t craftIndex)
{
    const CultivatePet* record = GetPetWithPet(pet);
    if (!record)
        return;
    if ((IsSummoning() && s_summoningSlot == pet) || record->State == CultivatePet::kSummoned) {
        Warn("PET_IN_SUMMON_MODE");
        return;
    }
    for (std::int32_t other = 0; other < kPetCount; ++other) {
        if (IsCrafting(other)) {
            Warn(other == pet ? "SYS_PET_ALREADY_CREATING" : "PET_ONLY_ONE_CAN_CREATE");
            return;
        }
    }
    const std::vector<std::int32_t>& list = m_craftLists[static_cast<std::size_t>(pet)];
    if (craftIndex < 1 || craftIndex > static_cast<std::int32_t>(list.size()))
        return;
    const std::int32_t rowNumber = list[static_cast<std::size_t>(craftIndex - 1)];
    const PetCraftRow* row = GameData().GetPetTableRow(rowNumber);
    if (!row)
        return;
    if (row->ToolID != record->Items[kTool].ObjID) {
        Warn("SYS_PET_CRAFT_NEED_TOOL");
        return;
    }
    const float skill =
        row->Kind >= 0 && row->Kind < CultivatePet::kLifeSkillCount ? record->LifeSkill[row->Kind] : 0.0f;
    if (static_cast<float>(row->RequiredSkill) > skill) {
        Warn("SYS_PET_CRAFT_NOT_ENOUGH_SKILL");
        return;
    }
    NetCli_CultivatePet::SL_PetCraftRequest(pet, row->Kind, row->Value, rowNumber);
}

void CPetFrame::PetCraftHarvest(std::int32_t pet)
{
    const CultivatePet* record = GetPetWithPet(pet);
    if (!record)
        return;
    for (std::int32_t item = kFirstProduct; item <= kLastProduct; ++item) {
        if (record->Items[item].ObjID != 0) {
            NetCli_CultivatePet::SL_HarvestRequest(pet);
            return;
        }
    }
    Warn("SYS_PET_EMPTY_PRODUCT");
}

void CPetFrame::OnPetCraft(bool ok, std::int32_t kind, std::int32_t pet)
{
    if (!ok) {
        Warn("SYS_LIFESKILL_CRAFT_FAILED");
        return;
    }
    // The server names the pet: one outside the six places changes nothing.
    CultivatePet* record = GetPet(pet);
    if (!record)
        return;
    if (kind == -1) {
        SendWorldEvent("PET_CRAFT_END");
        CraftingFailed(pet);
        record->State = 0;
    } else if (kind >= 0 && kind <= 2) {
        SendWorldEvent("PET_CRAFT_START");
        record->State = CultivatePet::kCrafting;
    }
}

void CPetFrame::OnHarvestFailed(bool ok)
{
    if (!ok)
        Warn("SYS_PET_HARVEST_PRODUCT_FAILED");
}

void CPetFrame::OnPetValue(std::int32_t pet, std::int32_t field, double value)
{
    constexpr std::int32_t kCraftTimeField = 5;
    const CultivatePet* record = GetPet(pet);
    if (!record)
        return;
    if (field == kCraftTimeField && record->State == CultivatePet::kCrafting) {
        if (value > 0.0)
            StartPetCrafting(pet, static_cast<float>(value));
        else
            EndCrafting(pet);
        return;
    }
    SendPetUpdate(pet + 1);
}

// Feeding

void CPetFrame::SetFeedPosition(std::int32_t position)
{
    if (position == m_feedPosition)
        return;
    if (m_feedPosition >= 0)
        if (CBagFrame* bag = CBagFrame::GetInstance())
            bag->UnlockItem(m_feedPosition);
    m_feedPosition = position;
    SendWorldEvent("PET_FEED_INFO_UPDATE");
}

void CPetFrame::TakeBackFood()
{
    const std::int32_t old = m_feedPosition;
    SetFeedPosition(-1);
    if (old >= 0)
        if (CBagFrame* bag = CBagFrame::GetInstance())
            bag->PickupItem(old);
}

void CPetFrame::SetFeedItem(std::int32_t position)
{
    if (m_feedPosition >= 0)
        TakeBackFood();
    if (position >= 0)
        if (CBagFrame* bag = CBagFrame::GetInstance())
            bag->LockItem(position);
    SetFeedPosition(position);
}

void CPetFrame::FeedPet(std::int32_t pet)
{
    const CultivatePet* record = GetPet(pet);
    if (!record)
        return;
    if (IsCrafting(pet) || record->State == CultivatePet::kCrafting) {
        Warn("PET_IN_CREATING_STATE");
        return;
    }
    if (record->State == CultivatePet::kSummoned) {
        Warn("PET_IN_SUMMON_MODE");
        return;
    }
    FeedPetNow(pet);
}

void CPetFrame::ReleasePet(std::int32_t pet)
{
    const CultivatePet* record = GetPet(pet);
    if (!record)
        return;
    if (IsCrafting(pet) || record->State == CultivatePet::kCrafting) {
        Warn("PET_IN_CREATING_STATE");
        return;
    }
    if (record->State == CultivatePet::kSummoned) {
        Warn("PET_IN_SUMMON_MODE");
        return;
    }
    NetCli_CultivatePet::SL_PetEventRequest(pet, 0, PetEventKind::Release);
}

void CPetFrame::FeedPetNow(std::int32_t pet)
{
    if (!GetPetWithPet(pet)) {
        Warn("SYS_PET_NOT_EXIST");
        return;
    }
    const ItemFieldStruct* food = m_feedPosition >= 0 ? NonEmpty(Role().GetBodyItem(m_feedPosition)) : nullptr;
    if (!IsPetFood(food)) {
        Warn("SYS_NOT_PET_FOOD");
        return;
    }
    NetCli_CultivatePet::SL_PetEventRequest(pet, m_feedPosition, PetEventKind::Feed);
}

void CPetFrame::ClickPetFeedItem()
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor)
        return;
    if (cursor->GetKind() == CursorKind::Empty) {
        TakeBackFood();
        return;
    }
    if (cursor->GetKind() != CursorKind::Bag)
        return;
    CursorItemInfo info;
    cursor->GetItemInfo(info);
    const ItemFieldStruct* item = NonEmpty(Role().GetBodyItem(info.position));
    if (!IsPetFood(item)) {
        Warn("SYS_NOT_PET_FOOD");
        cursor->Clear();
        return;
    }
    cursor->Clear();
    SetFeedItem(info.position);
}

std::int32_t CPetFrame::BuildFeedList()
{
    m_feedList.fill(FeedEntry{});
    std::int32_t found = 0;
    for (std::int32_t position = kFirstBagPosition; position < kBagEnd && found < kFeedListSize; ++position) {
        const ItemFieldStruct* item = NonEmpty(Role().GetBodyItem(position));
        if (!IsPetFood(item))
            continue;
        m_feedList[static_cast<std::size_t>(found++)] = {item->Count, item->ObjID, position - kFirstBagPosition};
    }
    return found;
}

const CPetFrame::FeedEntry* CPetFrame::GetFeedEntry(std::int32_t index) const
{
    if (index < 0 || index >= kFeedListSize)
        return nullptr;
    const FeedEntry& entry = m_feedList[static_cast<std::size_t>(index)];
    return entry.objectId != 0 ? &entry : nullptr;
}

std::int32_t CPetFrame::GetFeedListPosition(std::int32_t index) const
{
    const FeedEntry* entry = GetFeedEntry(index);
    return entry ? entry->bagIndex + kFirstBagPosition : -1;
}

void CPetFrame::CheckFeedItem()
{
    if (m_feedPosition < 0)
        return;
    const ItemFieldStruct* food = Role().GetBodyItem(m_feedPosition);
    if (!food || food->ObjID == 0 || food->Count < 1)
        SetFeedPosition(-1);
}

// Records and events

void CPetFrame::SetPetRecord(std::int32_t pet, const CultivatePet& record)
{
    if (CultivatePet* place = GetPet(pet))
        *place = record;
}

void CPetFrame::OnPetEggPushed(std::int32_t pet)
{
    if (lua_State* lua = GetLuaState())
        item_window::SetGlobalNumber(lua, "arg1", static_cast<double>(pet) + 1);
    SendWorldEvent("PET_EGG_PUSH_OK");
}

void CPetFrame::OnPetReleased(std::int32_t pet)
{
    if (lua_State* lua = GetLuaState())
        item_window::SetGlobalNumber(lua, "arg1", static_cast<double>(pet) + 1);
    SendWorldEvent("PET_RELEASE_SUCCESS");
}

void CPetFrame::SendPetUpdate(std::int32_t value)
{
    if (lua_State* lua = GetLuaState())
        item_window::SetGlobalNumber(lua, "arg1", value);
    SendWorldEvent("PET_FRAME_UPDATE");
}
