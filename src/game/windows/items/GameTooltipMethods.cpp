// The game's methods on the tooltip widget: each finds what a script points at and has the tooltip window draw it.
// Positions and indexes from scripts count from 1.

#include "engine/core/Numeric.h"
#include "game/packets/commerce/Auction.h"
#include "game/packets/items/Item.h"
#include "game/packets/items/Treasure.h"
#include "game/packets/quests/ImportBoard.h"
#include "game/packets/social/Party.h"
#include "game/packets/world/Other.h"
#include "game/windows/character/AncillaryTitleFrame.h"
#include "game/windows/character/InspectFrame.h"
#include "game/windows/character/PetFrame.h"
#include "game/windows/commerce/CraftFrame.h"
#include "game/windows/commerce/FusionStoneTradeFrame.h"
#include "game/windows/commerce/RuneExchangeFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/items/GameTooltip.h"
#include "game/windows/items/GameTooltipBuilder.h"
#include "game/windows/items/GameTooltipLines.h"
#include "game/windows/quests/BulletinBoard.h"
#include "game/windows/quests/QuestDetail.h"
#include "game/windows/skills/ActionFrame.h"
#include "game/windows/skills/SkillBook.h"
#include "game/windows/skills/SuitSkillFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "ui/lua/Arguments.h"
#include "ui/lua/BindingsDetail.h"
#include "ui/widgets/Tooltip.h"
#include "util/Format.h"

#include <limits>

namespace {

constexpr std::int32_t kLowestAttributeId = kAbilityIdBase + 1;
constexpr std::int32_t kHighestAttributeId = kAbilityIdBase + std::numeric_limits<std::int16_t>::max();
constexpr int kWornSlots = 22;
constexpr UiColor kRuneHoleColor{0.78125f, 0.01953125f, 0.96875f, 1.0f};
constexpr int kExitImplementSlot = 10;
/// The skill lines that an implement action's tooltip leaves out or shows raw.
constexpr std::uint32_t kImplementHiddenLines = 0xa8;

/// The tooltip of the first argument; a widget of another kind, or none, counts as no tooltip.
CUiTooltip* TooltipArgument(lua_State* lua)
{
    if (!lua_istable(lua, 1))
        return nullptr;
    CUiLayout* widget = UiLuaCheckObject(lua, 1);
    return widget->GetKind() == UiKind::Tooltip ? static_cast<CUiTooltip*>(widget) : nullptr;
}

std::int32_t IntArgument(lua_State* lua, int index, std::int32_t fallback = 0)
{
    return UiLuaIntegerOr(lua, index, fallback);
}

/// A 1-based script position as the 0-based one of the window.
std::int32_t ZeroBased(lua_State* lua, int index)
{
    return UiLuaZeroBased(lua, index);
}

void Pass(lua_State* lua, TooltipSource kind, std::int32_t index, std::string_view text = {})
{
    CGameTooltip* window = CGameTooltip::GetInstance();
    if (window)
        window->SetTooltip(kind, TooltipArgument(lua), index, text);
}

/// Shows or hides the tooltip by what the build answered, if it is still there.
void ShowBy(const UiWeak<CUiTooltip>& tooltip, bool drawn)
{
    if (CUiTooltip* alive = tooltip.Get())
        alive->SetVisible(drawn);
}

/// ClearLines, then the build, then shown by its result.
template <class Build>
int ClearAndBuild(lua_State* lua, Build build)
{
    CUiTooltip* tooltip = TooltipArgument(lua);
    if (!tooltip)
        return 0;
    const UiWeak<CUiTooltip> alive(tooltip);
    tooltip->ClearLines();
    if (alive)
        ShowBy(alive, build(*tooltip));
    return 0;
}

/// What a method does while the window that it asks has nothing to show: the tooltip is cleared and hidden.
int NothingFound(lua_State* lua)
{
    return ClearAndBuild(lua, [](CUiTooltip&) { return false; });
}

bool Compare(CUiTooltip& tooltip, ItemFieldStruct* item, const GameObjDbStructEx* record)
{
    CGameTooltip* window = CGameTooltip::GetInstance();
    return window && window->ShowItemWithCompare(&tooltip, false, item, record, true);
}

// Methods that pass a source

int SetBagItem(lua_State* lua)
{
    Pass(lua, TooltipSource::Bag, ZeroBased(lua, 2));
    return 0;
}

int SetBankItem(lua_State* lua)
{
    Pass(lua, TooltipSource::Bank, ZeroBased(lua, 2));
    return 0;
}

int SetEquipmentItem(lua_State* lua)
{
    Pass(lua, TooltipSource::Equipment, ZeroBased(lua, 2));
    return 0;
}

int SetSkillItem_LevelUp(lua_State* lua)
{
    TooltipBuildState& state = GetTooltipBuildState();
    state.SkillLevelOverride = IntArgument(lua, 4, -1);
    Pass(lua, TooltipSource::Skill, GetSkillBookEntryId(ZeroBased(lua, 2), ZeroBased(lua, 3)));
    state.SkillLevelOverride = -1;
    return 0;
}

int SetSkillItem(lua_State* lua)
{
    TooltipBuildState& state = GetTooltipBuildState();
    state.SkillPlateMode = true;
    if (const SkillBookEntry* entry = GetSkillBookEntry(ZeroBased(lua, 2), ZeroBased(lua, 3))) {
        state.SkillPlateEntry = *entry;
        if (entry->skillId != 0) {
            state.SkillLevelOverride = entry->level;
            Pass(lua, TooltipSource::Skill, entry->skillId);
        }
    }
    state.SkillLevelOverride = -1;
    state.SkillPlateMode = false;
    state.SkillPlateEntry.learned = false;
    state.SkillPlateEntry.learnLevel = -1;
    return 0;
}

int SetActionItem(lua_State* lua)
{
    Pass(lua, TooltipSource::Action, ZeroBased(lua, 2));
    return 0;
}

int SetStoreItem(lua_State* lua)
{
    Pass(lua, TooltipSource::Store, ZeroBased(lua, 3), UiLuaOptText(lua, 2));
    return 0;
}

int SetInboxItem(lua_State* lua)
{
    const std::int32_t attachment = lua_isnumber(lua, 3) ? ZeroBased(lua, 3) : 0;
    Pass(lua, TooltipSource::Inbox, ZeroBased(lua, 2), FormatText("%d", attachment));
    return 0;
}

int SetSendMailItem(lua_State* lua)
{
    Pass(lua, TooltipSource::SendMail, lua_isnumber(lua, 2) ? ZeroBased(lua, 2) : 0);
    return 0;
}

int SetTradePlayerItem(lua_State* lua)
{
    Pass(lua, TooltipSource::TradePlayer, ZeroBased(lua, 2));
    return 0;
}

int SetTradeTargetItem(lua_State* lua)
{
    Pass(lua, TooltipSource::TradeTarget, ZeroBased(lua, 2));
    return 0;
}

int SetAuctionItem(lua_State* lua)
{
    Pass(lua, TooltipSource::AuctionSell, 0);
    return 0;
}

int SetAuctionBrowseItem(lua_State* lua)
{
    Pass(lua, TooltipSource::AuctionBrowse, IntArgument(lua, 2));
    return 0;
}

int SetAuctionBidItem(lua_State* lua)
{
    Pass(lua, TooltipSource::AuctionBid, ZeroBased(lua, 2));
    return 0;
}

int SetAuctionSellItem(lua_State* lua)
{
    Pass(lua, TooltipSource::AuctionOwnSale, ZeroBased(lua, 2));
    return 0;
}

int SetUnitBuff(lua_State* lua)
{
    Pass(lua, TooltipSource::UnitBuff, ZeroBased(lua, 3), UiLuaOptText(lua, 2));
    return 0;
}

int SetUnitDebuff(lua_State* lua)
{
    Pass(lua, TooltipSource::UnitDebuff, ZeroBased(lua, 3), UiLuaOptText(lua, 2));
    return 0;
}

int SetCraftItem(lua_State* lua)
{
    CUI_CraftFrame* craft = CUI_CraftFrame::GetInstance();
    if (!craft)
        return 0;
    std::int32_t object = craft->GetProductId(IntArgument(lua, 2));
    const std::int32_t quality = IntArgument(lua, 3);
    craft->SetPreviewItem(true, object, quality);
    if (object != 0) {
        if (const std::int32_t variant = quality > 1 ? GameData().GetCraftTableValue(object, quality - 1) : 0)
            object = variant;
        Pass(lua, TooltipSource::Object, object);
    }
    craft->SetPreviewItem(false, 0, 0);
    return 0;
}

int SetCraftRequestItem(lua_State* lua)
{
    const CUI_CraftFrame* craft = CUI_CraftFrame::GetInstance();
    if (const std::int32_t material = craft ? craft->GetMaterialId(IntArgument(lua, 2), IntArgument(lua, 3)) : 0)
        Pass(lua, TooltipSource::Object, material);
    return 0;
}

int SetCraftQueueRequestItem(lua_State* lua)
{
    const CUI_CraftFrame* craft = CUI_CraftFrame::GetInstance();
    if (const std::int32_t id = IntArgument(lua, 2); craft && craft->IsCraftMaterial(id))
        Pass(lua, TooltipSource::Object, id);
    return 0;
}

int SetQuestItem(lua_State* lua)
{
    const CUI_QuestDetail* detail = CUI_QuestDetail::GetInstance();
    if (const QuestItemEntry* entry = detail ? detail->GetItem(IntArgument(lua, 2), ZeroBased(lua, 3)) : nullptr)
        Pass(lua, TooltipSource::Object, entry->objectId);
    return 0;
}

int SetMerchantItem(lua_State* lua)
{
    Pass(lua, TooltipSource::Merchant, ZeroBased(lua, 2));
    return 0;
}

int SetItemMall(lua_State* lua)
{
    Pass(lua, TooltipSource::ItemMall, IntArgument(lua, 2));
    return 0;
}

int SetShoppingCartItem(lua_State* lua)
{
    Pass(lua, TooltipSource::ShoppingCart, ZeroBased(lua, 2));
    return 0;
}

int SetLootItem(lua_State* lua)
{
    Pass(lua, TooltipSource::Loot, IntArgument(lua, 2));
    return 0;
}

int SetRecipeStoreItem(lua_State* lua)
{
    Pass(lua, TooltipSource::RecipeStore, ZeroBased(lua, 2));
    return 0;
}

int SetSuitSkillPlateItem(lua_State* lua)
{
    // Plate slots count from 0, as the plate's own functions count them.
    const CSuitSkillFrame* window = CSuitSkillFrame::GetInstance();
    const std::int32_t slot = IntArgument(lua, 2, -1);
    if (const std::int32_t skill =
            window && slot < CSuitSkillFrame::GetUnlockedSlots() ? window->GetPlateSkill(slot) : 0;
        skill != 0)
        Pass(lua, TooltipSource::SuitSkill, skill);
    return 0;
}

int SetSuitSkillListItem(lua_State* lua)
{
    if (const std::int32_t skill = CSuitSkillFrame::GetLearnedSkill(IntArgument(lua, 2, -1)); skill != 0)
        Pass(lua, TooltipSource::SuitSkill, skill);
    return 0;
}

int SetPartnerItem(lua_State* lua)
{
    Pass(lua, TooltipSource::Partner, IntArgument(lua, 2));
    return 0;
}

int SetGameBarItem(lua_State* lua)
{
    Pass(lua, TooltipSource::GameBar, IntArgument(lua, 2));
    return 0;
}

int SetRuneExChangeItem(lua_State* lua)
{
    // An empty place names no bag position, which leaves the tooltip cleared and hidden.
    const CRuneExchangeFrame* plate = CRuneExchangeFrame::GetInstance();
    Pass(lua, TooltipSource::Bag, plate ? plate->GetPlatePos(ZeroBased(lua, 2)) : -1);
    return 0;
}

// Methods that build

int SetInventoryItem(lua_State* lua)
{
    const std::string unit(UiLuaOptText(lua, 2));
    const std::int32_t slot = IntArgument(lua, 3, -1);
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        if (unit == "player" && slot >= 0 && slot < kWornSlots) {
            ItemFieldStruct* item = TooltipPlayer().GetEqItem(slot);
            const GameObjDbStructEx* record =
                item && !ItemFieldIsEmpty(*item) ? GameData().GetObj(item->ObjID) : nullptr;
            CGameTooltip* window = CGameTooltip::GetInstance();
            if (record && window)
                return window->ShowItemWithCompare(&tooltip, true, item, record, true);
        }
        if (const CInspectFrame* inspect = CInspectFrame::GetInstance();
            inspect && !inspect->GetUnit().empty() && inspect->GetUnit() == unit) {
            NetCli_OtherChild* other = NetCli_OtherChild::GetInstance();
            ItemFieldStruct* item = other ? other->GetInspectEqItem(slot) : nullptr;
            const GameObjDbStructEx* record =
                item && !ItemFieldIsEmpty(*item) ? GameData().GetObj(item->ObjID) : nullptr;
            CGameTooltip* window = CGameTooltip::GetInstance();
            if (record && window)
                return window->ShowItemWithCompare(&tooltip, false, item, record, false);
        }
        const UiWeak<CUiTooltip> alive(&tooltip);
        tooltip.SetText(TooltipText(FormatText("SYS_EQWEARPOS_%02d", slot)), TooltipColor::kWhite, false);
        return static_cast<bool>(alive);
    });
}

int SetPetActionItem(lua_State* lua)
{
    const CActionFrame* actions = CActionFrame::GetInstance();
    const PetAction* action = actions ? actions->GetPetAction(ZeroBased(lua, 2)) : nullptr;
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        if (action == nullptr)
            return false;
        static constexpr const char* kCommands[] = {"SYS_PET_COMMAND_STOP", "SYS_PET_COMMAND_FOLLOW",
                                                    "SYS_PET_COMMAND_ATTACK", "SYS_PET_COMMAND_ATTACKOFF",
                                                    "SYS_PET_COMMAND_STRIKBACK"};
        if (action->kind >= 1 && action->kind <= 5) {
            const UiWeak<CUiTooltip> alive(&tooltip);
            tooltip.SetText(TooltipText(kCommands[action->kind - 1]), TooltipColor::kWhite, false);
            return static_cast<bool>(alive);
        }
        const GameObjDbStructEx* record = GameData().GetObj(action->kind);
        return record != nullptr && Compare(tooltip, nullptr, record);
    });
}

int SetAssignItem(lua_State* lua)
{
    LootAssignEntry* entry = NetCli_PartyChild::FindLootAssign(IntArgument(lua, 2));
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        const GameObjDbStructEx* record = entry ? GameData().GetObj(entry->item.ObjID) : nullptr;
        return record && BuildObjectTooltip(&tooltip, &entry->item, record, true);
    });
}

int SetTitle(lua_State* lua)
{
    const GameObjDbStructEx* record = GameData().GetObj(IntArgument(lua, 2));
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        if (!IsTitle(record))
            return false;
        TooltipBuildState& state = GetTooltipBuildState();
        state.TitleOwnershipCheck = true;
        const bool drawn = BuildObjectTooltip(&tooltip, nullptr, record, true);
        state.TitleOwnershipCheck = false;
        return drawn;
    });
}

int SetHouseItem(lua_State* lua)
{
    const CHousesFrame* house = CHousesFrame::GetInstance();
    const HouseItem* stored = house ? house->GetStorageItem(IntArgument(lua, 2), ZeroBased(lua, 3)) : nullptr;
    if (!stored)
        return NothingFound(lua);
    ItemFieldStruct item = stored->Item;
    const GameObjDbStructEx* record = GameData().GetObj(item.ObjID);
    return ClearAndBuild(lua,
                         [&](CUiTooltip& tooltip) { return record != nullptr && Compare(tooltip, &item, record); });
}

int SetBulletinBoardItem(lua_State* lua)
{
    const BulletinBoardRecord* entry = NetCli_ImportBoard::GetEntry(std::int64_t{IntArgument(lua, 2)} - 1);
    const std::int32_t reward = IntArgument(lua, 3);
    const GameObjDbStructEx* record = entry && reward >= 1 && reward <= CBulletinBoard::kMaxRewards
                                          ? GameData().GetObj(entry->rewardIds[reward - 1])
                                          : nullptr;
    return ClearAndBuild(lua,
                         [&](CUiTooltip& tooltip) { return record != nullptr && Compare(tooltip, nullptr, record); });
}

int SetHistoryItem(lua_State* lua)
{
    AuctionHistoryEntry* entry = NetCli_AC::GetHistoryItem(ZeroBased(lua, 2));
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        ItemFieldStruct* item = entry ? &entry->item : nullptr;
        const GameObjDbStructEx* record = item && !ItemFieldIsEmpty(*item) ? GameData().GetObj(item->ObjID) : nullptr;
        return record && Compare(tooltip, item, record);
    });
}

int SetAccountBagItem(lua_State* lua)
{
    NetCli_Item::AccountBagEntry* entry = NetCli_ItemChild::GetAccountBagItem(ZeroBased(lua, 2));
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        ItemFieldStruct* item = entry ? &entry->item : nullptr;
        const GameObjDbStructEx* record = item && !ItemFieldIsEmpty(*item) ? GameData().GetObj(item->ObjID) : nullptr;
        return record && Compare(tooltip, item, record);
    });
}

int SetBootyItem(lua_State* lua)
{
    ItemFieldStruct* item = NetCli_Treasure::GetTreasureItem(ZeroBased(lua, 2));
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        const GameObjDbStructEx* record = item && !ItemFieldIsEmpty(*item) ? GameData().GetObj(item->ObjID) : nullptr;
        return record && BuildObjectTooltip(&tooltip, item, record, true);
    });
}

/// The item built into the tooltip; nothing for an empty place.
int BuildItem(lua_State* lua, ItemFieldStruct* item)
{
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        const GameObjDbStructEx* record = item && !ItemFieldIsEmpty(*item) ? GameData().GetObj(item->ObjID) : nullptr;
        return record && BuildObjectTooltip(&tooltip, item, record, true);
    });
}

int SetPetSkillItem(lua_State* lua)
{
    const std::int32_t pet = ZeroBased(lua, 2);
    const std::int32_t index = ZeroBased(lua, 3);
    const CPetFrame* window = CPetFrame::GetInstance();
    const CultivatePet* record = CPetFrame::GetPetWithPet(pet);
    const std::vector<PetSkillEntry>* list = window && record ? window->GetSkillList(pet) : nullptr;
    if (!list || index < 0 || index >= static_cast<std::int32_t>(list->size()))
        return NothingFound(lua);
    const PetSkillEntry& entry = (*list)[static_cast<std::size_t>(index)];
    PetSkillLearner learner;
    learner.level = record->Level;
    learner.points = record->SkillPoint;
    learner.attributes = {FloatToInt(record->STR), FloatToInt(record->STA), FloatToInt(record->INT),
                          FloatToInt(record->MND), FloatToInt(record->AGI)};
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        AddPetSkillTooltipLines(tooltip, entry, window->GetNextLevelSkill(pet, entry.skillId), learner);
        return true;
    });
}

int SetPetTalentSkillItem(lua_State* lua)
{
    constexpr std::int32_t kTalentCount = 8;
    const CultivatePet* record = CPetFrame::GetPetWithPet(ZeroBased(lua, 2));
    const std::int32_t talent = ZeroBased(lua, 3);
    const GameObjDbStructEx* creature = record ? GameData().GetObj(record->PetObjectID) : nullptr;
    if (!IsNPC(creature) || talent < 0 || talent >= kTalentCount || creature->NPC.Spells[talent].SpellMagic == 0)
        return NothingFound(lua);
    TooltipBuildState& state = GetTooltipBuildState();
    state.SkillLevelOverride = creature->NPC.Spells[talent].SpellMagicLv;
    Pass(lua, TooltipSource::Skill, creature->NPC.Spells[talent].SpellMagic);
    state.SkillLevelOverride = -1;
    return 0;
}

int SetPetFeedFoodItem(lua_State* lua)
{
    const CPetFrame* window = CPetFrame::GetInstance();
    const std::int32_t position = window ? window->GetFeedPosition() : -1;
    return BuildItem(lua, position >= 0 ? TooltipPlayer().GetBodyItem(position) : nullptr);
}

int SetPetFeedFoodItemTmp(lua_State* lua)
{
    const CPetFrame* window = CPetFrame::GetInstance();
    const std::int32_t position = window ? window->GetFeedListPosition(ZeroBased(lua, 2)) : -1;
    return BuildItem(lua, position >= 0 ? TooltipPlayer().GetBodyItem(position) : nullptr);
}

int SetPetEquipmentItem(lua_State* lua)
{
    static constexpr std::string_view kSlots[] = {"tools",  "stuff",  "product1", "product2", "product3",
                                                  "other1", "other2", "other3",   "other4"};
    const std::int32_t pet = ZeroBased(lua, 2);
    const std::string_view name = UiLuaOptText(lua, 3);
    for (std::size_t slot = 0; slot < std::size(kSlots); ++slot)
        if (name == kSlots[slot] && CPetFrame::GetPetWithPet(pet))
            return BuildItem(lua, CPetFrame::GetPetItem(pet, static_cast<std::int32_t>(slot)));
    return NothingFound(lua);
}

int SetPetProductItem(lua_State* lua)
{
    const CPetFrame* window = CPetFrame::GetInstance();
    const std::int32_t craft = lua_isnumber(lua, 3) ? ZeroBased(lua, 3) : -1;
    const std::int32_t n = lua_isnumber(lua, 4) ? ZeroBased(lua, 4) : 0;
    const GameObjDbStructEx* product = window ? window->GetPossibleProduct(ZeroBased(lua, 2), craft, n) : nullptr;
    return ClearAndBuild(
        lua, [&](CUiTooltip& tooltip) { return product && BuildObjectTooltip(&tooltip, nullptr, product, true); });
}

int SetImplementActionItem(lua_State* lua)
{
    CUiTooltip* tooltip = TooltipArgument(lua);
    if (!tooltip)
        return 0;
    if (IntArgument(lua, 2) == kExitImplementSlot) {
        const UiWeak<CUiTooltip> alive(tooltip);
        tooltip->SetText(TooltipText("SYS_EXIT_IMPLEMENT"), TooltipColor::kWhite, false);
        ShowBy(alive, true);
        return 0;
    }
    const CActionFrame* actions = CActionFrame::GetInstance();
    const ImplementAction* action = actions ? actions->GetImplementAction(ZeroBased(lua, 2)) : nullptr;
    return ClearAndBuild(lua, [&](CUiTooltip& built) {
        const GameObjDbStructEx* record = action ? GameData().GetObj(action->actionId) : nullptr;
        if (record == nullptr)
            return false;
        TooltipBuildState& state = GetTooltipBuildState();
        state.HiddenLineMask = kImplementHiddenLines;
        const bool drawn = BuildObjectTooltip(&built, nullptr, record, true);
        state.HiddenLineMask = 0;
        return drawn;
    });
}

int SetSuitSkillEquipmentItem(lua_State* lua)
{
    const CSuitSkillFrame* window = CSuitSkillFrame::GetInstance();
    ItemFieldStruct* item = window ? window->GetPieceItem(IntArgument(lua, 2, -1)) : nullptr;
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        const GameObjDbStructEx* record = item ? GameData().GetObj(item->ObjID) : nullptr;
        return record && BuildObjectTooltip(&tooltip, item, record, true);
    });
}

int SetSuitSkillSkillItem(lua_State* lua)
{
    const CSuitSkillFrame* window = CSuitSkillFrame::GetInstance();
    const GameObjDbStructEx* suit = window ? GameData().GetObj(window->GetPlacedSuit()) : nullptr;
    const std::int32_t index = ZeroBased(lua, 2);
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        if (!IsSuit(suit) || index < 0 || index >= CSuitSkillFrame::kSuitSkillCount)
            return false;
        const GameObjDbStructEx* skill = GameData().GetObj(suit->Suit.SuitISkillD[index]);
        return skill && BuildObjectTooltip(&tooltip, nullptr, skill, true);
    });
}

int SetExtraActionItem(lua_State* lua)
{
    const CActionFrame* actions = CActionFrame::GetInstance();
    const ExtraAction* action = actions ? actions->GetExtraAction(ZeroBased(lua, 2)) : nullptr;
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        const GameObjDbStructEx* record = action ? GameData().GetObj(action->actionId) : nullptr;
        if (record == nullptr)
            return false;
        TooltipBuildState& state = GetTooltipBuildState();
        state.SkillPlateMode = true;
        state.SkillPlateEntry.learned = true;
        state.SkillLevelOverride = 0;
        const bool drawn = BuildObjectTooltip(&tooltip, nullptr, record, true);
        state.SkillLevelOverride = -1;
        state.SkillPlateMode = false;
        state.SkillPlateEntry.learned = false;
        return drawn;
    });
}

int SetHyperLink(lua_State* lua)
{
    CGameTooltip* window = CGameTooltip::GetInstance();
    if (window && !lua_isnoneornil(lua, 2))
        window->ShowHyperlink(TooltipArgument(lua), UiLuaOptText(lua, 2));
    return 0;
}

int SetFusionStone(lua_State* lua)
{
    const CFusionStoneTradeFrame* trade = CFusionStoneTradeFrame::GetInstance();
    const std::int32_t stone = trade ? trade->GetStoneId() : 0;
    const GameObjDbStructEx* record = stone != 0 ? GameData().GetObj(stone) : nullptr;
    if (!record)
        return NothingFound(lua);
    ItemFieldStruct item{};
    if (!MakeFusionStoneItem(stone, {IntArgument(lua, 2), IntArgument(lua, 3), IntArgument(lua, 4)}, item))
        return NothingFound(lua);
    // One stone: the tooltip takes an instance of count 0 for an empty place and would show the bare record.
    item.Count = 1;
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) { return BuildObjectTooltip(&tooltip, &item, record, true); });
}

int SetATFUseItem(lua_State* lua)
{
    const CAncillaryTitleFrame* titles = CAncillaryTitleFrame::GetInstance();
    const std::int32_t position = titles ? titles->GetUseItemPos(IntArgument(lua, 2)) : -1;
    ItemFieldStruct* item = position > 59 ? CNetGlobal::GetPlayerRole().GetBodyItem(position) : nullptr;
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        return item && BuildObjectTooltip(&tooltip, item, GameData().GetObj(item->ObjID), true);
    });
}

int SetATFTitleItem(lua_State* lua)
{
    const CAncillaryTitleFrame* titles = CAncillaryTitleFrame::GetInstance();
    const GameObjDbStructEx* record = titles ? GameData().GetObj(titles->GetTitle(ZeroBased(lua, 2))) : nullptr;
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        return IsTitle(record) && BuildObjectTooltip(&tooltip, nullptr, record, true);
    });
}

int SetATFTitleTipItem(lua_State* lua)
{
    const bool fromList = lua_toboolean(lua, 3) != 0;
    const std::int32_t rareLevel = IntArgument(lua, 4);
    std::int32_t id = IntArgument(lua, 2);
    if (fromList) {
        const CAncillaryTitleFrame* titles = CAncillaryTitleFrame::GetInstance();
        id = titles ? titles->GetTitle(id - 1) : 0;
    }
    const GameObjDbStructEx* record = GameData().GetObj(id);
    const PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    // The worn titles give their abilities while the title system's energy lasts.
    const bool spent = store.AbilityTitlePercent <= 0;
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        if (!IsTitle(record))
            return false;
        bool added = false;
        const UiColor colour = fromList && spent ? TooltipColor::kRed : TooltipColor::kGreen;
        const AbilityBlock& abilities = record->Title.ExAbility;
        for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
            if (abilities.EqType[i] == 0)
                continue;
            const std::int32_t value = abilities.EqTypeValue[i];
            const char* text = GameData().GetString(FormatText("SYS_WEAREQTYPE_%d", abilities.EqType[i]));
            tooltip.AddLine(FormatText(value >= 0 ? "+%d %s" : "%d %s", value, text), colour, false, 0);
            added = true;
        }
        if (!record->Title.TitleSysNote.IsEmpty()) {
            tooltip.AddLine(std::string(record->Title.TitleSysNote.View()), colour, false, 0);
            added = true;
        }
        if (!fromList) {
            const bool reached = rareLevel <= store.Value66;
            tooltip.AddLine(GameData().GetString(reached ? "ATF_SET_TITLE_REQUEST_II" : "ATF_RARE_LV_NOT_ENOUGH"),
                            TooltipColor::kWhite, false, 0);
            added = true;
        }
        if (spent) {
            tooltip.AddLine(GameData().GetString("ATF_USE_ITEM_WARNING04"), TooltipColor::kRed, false, 0);
            added = true;
        }
        return added;
    });
}

int SetItemDB(lua_State* lua)
{
    const GameObjDbStructEx* record = GameData().GetObj(IntArgument(lua, 2));
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) { return IsItem(record) && Compare(tooltip, nullptr, record); });
}

int SetMagicBaseDB(lua_State* lua)
{
    const GameObjDbStructEx* record = GameData().GetObj(IntArgument(lua, 2));
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        return IsMagic(record) && BuildObjectTooltip(&tooltip, nullptr, record, true);
    });
}

int SetMagicCollectDB(lua_State* lua)
{
    const GameObjDbStructEx* record = GameData().GetObj(IntArgument(lua, 2));
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        return IsMagicCollect(record) && BuildObjectTooltip(&tooltip, nullptr, record, true);
    });
}

int SetAbility(lua_State* lua)
{
    const GameObjDbStructEx* record = GameData().GetObj(IntArgument(lua, 2));
    return ClearAndBuild(lua, [&](CUiTooltip& tooltip) {
        if (!IsAddPower(record))
            return false;
        const UiWeak<CUiTooltip> alive(&tooltip);
        tooltip.AddLine(GetDisplayName(record), TooltipColor::kWhite, false, 0);
        if (alive)
            AddAbilityLines(tooltip, *record, {}, 1.0f);
        return true;
    });
}

int SetCraftItemRuneHole(lua_State* lua)
{
    const CUI_CraftFrame* craft = CUI_CraftFrame::GetInstance();
    CUiTooltip* tooltip = TooltipArgument(lua);
    const std::int32_t recipe = IntArgument(lua, 2);
    if (!craft || !tooltip || !craft->IsKnownRecipe(recipe))
        return 0;
    std::string text;
    craft->GetRuneHoleText(text, recipe);
    if (text.empty())
        return 0;
    const UiWeak<CUiTooltip> alive(tooltip);
    tooltip->AddLine(TooltipText("CRAFT_DASHES"), TooltipColor::kWhite, false, 0);
    if (CUiTooltip* still = alive.Get())
        still->AddLine(text, kRuneHoleColor, false, 0);
    return 0;
}

const luaL_Reg kGameTooltipMethods[] = {
    {"SetBagItem", SetBagItem},
    {"SetBankItem", SetBankItem},
    {"SetEquipmentItem", SetEquipmentItem},
    {"SetSkillItem_LevelUp", SetSkillItem_LevelUp},
    {"SetSkillItem", SetSkillItem},
    {"SetActionItem", SetActionItem},
    {"SetStoreItem", SetStoreItem},
    {"SetInboxItem", SetInboxItem},
    {"SetSendMailItem", SetSendMailItem},
    {"SetTradePlayerItem", SetTradePlayerItem},
    {"SetTradeTargetItem", SetTradeTargetItem},
    {"SetAuctionItem", SetAuctionItem},
    {"SetAuctionBrowseItem", SetAuctionBrowseItem},
    {"SetAuctionBidItem", SetAuctionBidItem},
    {"SetAuctionSellItem", SetAuctionSellItem},
    {"SetUnitBuff", SetUnitBuff},
    {"SetUnitDebuff", SetUnitDebuff},
    {"SetCraftItem", SetCraftItem},
    {"SetCraftRequestItem", SetCraftRequestItem},
    {"SetCraftQueueRequestItem", SetCraftQueueRequestItem},
    {"SetQuestItem", SetQuestItem},
    {"SetMerchantItem", SetMerchantItem},
    {"SetItemMall", SetItemMall},
    {"SetShoppingCartItem", SetShoppingCartItem},
    {"SetLootItem", SetLootItem},
    {"SetRecipeStoreItem", SetRecipeStoreItem},
    {"SetSuitSkillPlateItem", SetSuitSkillPlateItem},
    {"SetSuitSkillListItem", SetSuitSkillListItem},
    {"SetPartnerItem", SetPartnerItem},
    {"SetGameBarItem", SetGameBarItem},
    {"SetRuneExChangeItem", SetRuneExChangeItem},
    {"SetInventoryItem", SetInventoryItem},
    {"SetPetActionItem", SetPetActionItem},
    {"SetAssignItem", SetAssignItem},
    {"SetTitle", SetTitle},
    {"SetHouseItem", SetHouseItem},
    {"SetBulletinBoardItem", SetBulletinBoardItem},
    {"SetHistoryItem", SetHistoryItem},
    {"SetAccountBagItem", SetAccountBagItem},
    {"SetBootyItem", SetBootyItem},
    {"SetPetSkillItem", SetPetSkillItem},
    {"SetPetTalentSkillItem", SetPetTalentSkillItem},
    {"SetPetFeedFoodItem", SetPetFeedFoodItem},
    {"SetPetFeedFoodItemTmp", SetPetFeedFoodItemTmp},
    {"SetPetEquipmentItem", SetPetEquipmentItem},
    {"SetPetProductItem", SetPetProductItem},
    {"SetImplementActionItem", SetImplementActionItem},
    {"SetSuitSkillEquipmentItem", SetSuitSkillEquipmentItem},
    {"SetSuitSkillSkillItem", SetSuitSkillSkillItem},
    {"SetExtraActionItem", SetExtraActionItem},
    {"SetHyperLink", SetHyperLink},
    {"SetFusionStone", SetFusionStone},
    {"SetATFUseItem", SetATFUseItem},
    {"SetATFTitleItem", SetATFTitleItem},
    {"SetATFTitleTipItem", SetATFTitleTipItem},
    {"SetItemDB", SetItemDB},
    {"SetMagicBaseDB", SetMagicBaseDB},
    {"SetMagicCollectDB", SetMagicCollectDB},
    {"SetAbility", SetAbility},
    {"SetCraftItemRuneHole", SetCraftItemRuneHole},
    {nullptr, nullptr},
};

} // namespace

void RegisterGameTooltipMethods(lua_State* lua)
{
    UiLuaAddMethods(lua, "_uiLua.Tooltip", kGameTooltipMethods);
}

bool MakeFusionStoneItem(std::int32_t stoneId, const std::array<std::int32_t, 3>& attributes, ItemFieldStruct& item)
{
    item = {};
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const std::int32_t id = attributes[i];
        if (id == 0)
            continue;
        // A slot holds the id as 16 bits above the attribute base; no other id fits in it.
        if (id < kLowestAttributeId || id > kHighestAttributeId)
            return false;
        item.Inherent[i] = static_cast<std::int16_t>(id - kAbilityIdBase);
    }
    item.ObjID = stoneId;
    item.ItemFlags = ItemFieldStruct::kTradable;
    return true;
}
