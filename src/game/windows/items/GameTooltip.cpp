#include "game/windows/items/GameTooltip.h"

#include "engine/core/Numeric.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/commerce/Auction.h"
#include "game/packets/commerce/DepartmentStorePackets.h"
#include "game/packets/commerce/Mail.h"
#include "game/packets/commerce/Shop.h"
#include "game/packets/commerce/Trade.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/character/PartnerFrame.h"
#include "game/windows/commerce/AuctionFrame.h"
#include "game/windows/commerce/MailFrame.h"
#include "game/windows/commerce/MerchantFrame.h"
#include "game/windows/commerce/RecipeStore.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/commerce/TradeFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/GameTooltipBuilder.h"
#include "game/windows/items/GameTooltipLines.h"
#include "game/windows/map/TeleportBook.h"
#include "game/windows/skills/ActionFrame.h"
#include "game/windows/skills/EmoteFrame.h"
#include "game/windows/skills/MacroFrame.h"
#include "game/windows/skills/SkillDescription.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"
#include "ui/lua/Arguments.h"
#include "ui/lua/BindingsDetail.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/Ui.h"

#include <charconv>
#include <cstdio>

namespace {

CGameTooltip* g_instance = nullptr;
TooltipBuildState g_state;

/// Equipment slots of the worn set.
constexpr std::int32_t kWornSlots = 22;
constexpr UiColor kNowEquipped{0.9f, 0.9f, 0.4f, 1.0f};
/// The bit of a magic record's SettingFlag that has its buffs show the time they have left.
constexpr std::int32_t kMagicShowsTimeLeft = 1 << 6;

/// The worn slots that an item of this record would take: the first, and a second or -1.
struct CompareSlots {
    int first = -1;
    int second = -1;
};

bool HoldsItem(RoleDataEx& player, int slot)
{
    ItemFieldStruct* item = player.GetEqItem(slot);
    return item && !ItemFieldIsEmpty(*item);
}

/// Two slots of which the first is compared when it holds something, with the second beside it; else the second.
CompareSlots EitherOf(RoleDataEx& player, int first, int second)
{
    return HoldsItem(player, first) ? CompareSlots{first, second} : CompareSlots{second, -1};
}

CompareSlots SlotsToCompare(RoleDataEx& player, const GameObjDbStructEx& record)
{
    if (IsWeapon(&record)) {
        switch (static_cast<int>(record.Item.weaponPos)) {
        case 0:
        case 3: return {15, -1};
        case 1: return {16, -1};
        case 2: return EitherOf(player, 15, 16);
        case 4: return {9, -1};
        case 5: return {10, -1};
        case 6: return {17, -1};
        default: return {};
        }
    }
    const int position = static_cast<int>(record.Item.ArmorPos);
    if (position >= 0 && position <= 8)
        return {position, -1};
    switch (position) {
    case 9: return EitherOf(player, 11, 12);
    case 10: return EitherOf(player, 13, 14);
    case 11: return {16, -1};
    case 12: return {18, -1};
    case 13: return {21, -1};
    default: return {};
    }
}

/// The record of an item that exists and is not empty; null otherwise.
const GameObjDbStructEx* RecordOf(ItemFieldStruct* item)
{
    if (!item || ItemFieldIsEmpty(*item))
        return nullptr;
    return GameData().GetObj(item->ObjID);
}

} // namespace

TooltipBuildState& GetTooltipBuildState()
{
    return g_state;
}

CGameTooltip::CGameTooltip(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CGameTooltip::~CGameTooltip()
{
    if (CUiTooltip* main = m_mainTooltip.Get())
        main->SetHook(UiHook::Hide, nullptr);
    if (g_instance == this)
        g_instance = nullptr;
}

CGameTooltip* CGameTooltip::GetInstance()
{
    return g_instance;
}

CUiTooltip* CGameTooltip::GetMainTooltip() const
{
    return m_mainTooltip.Get();
}

CUiTooltip* CGameTooltip::GetCompareTooltip(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_compareTooltips.size()))
        return nullptr;
    return m_compareTooltips[static_cast<std::size_t>(index)].Get();
}

void CGameTooltip::SetCompareTooltip(int index, CUiTooltip* tooltip)
{
    if (index < 0 || index >= static_cast<int>(m_compareTooltips.size()))
        return;
    m_compareTooltips[static_cast<std::size_t>(index)] = tooltip;
}

void CGameTooltip::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    lua_register(lua, "GameTooltip_SetSysTips", LuaSetSysTips);
    RegisterGameTooltipMethods(lua);
}

int CGameTooltip::LuaSetSysTips(lua_State* lua)
{
    // Anything but a tooltip is ignored, as is an index other than 0 or 1.
    CUiLayout* widget = lua_istable(lua, 1) ? UiLuaCheckObject(lua, 1) : nullptr;
    const auto index = lua_isnumber(lua, 2) ? UiLuaIntegerOr(lua, 2, 0) : -1;
    if (g_instance && widget && widget->GetKind() == UiKind::Tooltip)
        g_instance->SetCompareTooltip(index, static_cast<CUiTooltip*>(widget));
    return 0;
}

void CGameTooltip::LoadLocalSettings()
{
    InterfaceManager* manager = GetManager();
    CUi* ui = manager ? manager->GetWorldUi() : nullptr;
    CUiLayout* found = ui ? ui->FindObject(kMainTooltipName) : nullptr;
    if (!found || found->GetKind() != UiKind::Tooltip)
        return;
    auto* main = static_cast<CUiTooltip*>(found);
    m_mainTooltip = main;
    main->SetHook(UiHook::Hide, [](CUiFrame&, int, const UiMouseArguments*) {
        if (g_instance)
            g_instance->OnTooltipHidden();
        return 0;
    });
}

void CGameTooltip::OnLeaveWorld()
{
    // The world interface's widgets go with it; a reload registers them again.
    m_mainTooltip = nullptr;
    m_compareTooltips = {};
    m_refresh = false;
}

void CGameTooltip::OnTooltipHidden()
{
    m_lastText.clear();
    m_refresh = false;
    m_lastIndex = -1;
}

void CGameTooltip::Update(float /*seconds*/)
{
    CUiTooltip* main = m_mainTooltip.Get();
    const bool buff = m_lastKind == TooltipSource::UnitBuff || m_lastKind == TooltipSource::UnitDebuff;
    if (!m_refresh || !buff || !main || !main->IsVisible()) {
        m_refresh = false;
        return;
    }
    const std::string text = m_lastText;
    SetTooltip(m_lastKind, main, m_lastIndex, text);
}

void CGameTooltip::HideCompareTooltips()
{
    for (const UiWeak<CUiTooltip>& compare : m_compareTooltips) {
        if (CUiTooltip* tooltip = compare.Get())
            tooltip->SetVisible(false);
    }
}

void CGameTooltip::SetTooltip(TooltipSource kind, CUiTooltip* tooltip, std::int32_t index, std::string_view text)
{
    m_lastKind = kind;
    m_lastIndex = index;
    m_lastText = std::string(text.substr(0, kMaxLastText));
    g_state.BuffRemainTime = 0.0f;
    if (!tooltip)
        return;
    // A script that a hide or a line runs may delete the widget; nothing is touched after that.
    const UiWeak<CUiTooltip> alive(tooltip);
    tooltip->ClearLines();
    HideCompareTooltips();
    if (!alive)
        return;
    // A copy: a hide that a script causes on the way forgets the last source.
    const std::string source = m_lastText;
    const bool drawn = DrawSource(kind, *tooltip, index, source);
    if (CUiTooltip* shown = alive.Get())
        shown->SetVisible(drawn);
}

bool CGameTooltip::DrawSource(TooltipSource kind, CUiTooltip& tooltip, std::int32_t index, std::string_view text)
{
    RoleDataEx& player = TooltipPlayer();
    switch (kind) {
    case TooltipSource::Bag: {
        ItemFieldStruct* item = player.GetBodyItem(index);
        const GameObjDbStructEx* record = RecordOf(item);
        return record && ShowItemWithCompare(&tooltip, false, item, record, true);
    }
    case TooltipSource::Bank: {
        ItemFieldStruct* item = player.GetBankItem(index);
        const GameObjDbStructEx* record = RecordOf(item);
        return record && ShowItemWithCompare(&tooltip, false, item, record, true);
    }
    case TooltipSource::Equipment: {
        // Only the worn set: a larger index would reach the stored sets.
        ItemFieldStruct* item = index >= 0 && index < kWornSlots ? player.GetEqItem(index) : nullptr;
        const GameObjDbStructEx* record = RecordOf(item);
        return record && BuildObjectTooltip(&tooltip, item, record, true);
    }
    case TooltipSource::Skill: return DrawSkill(tooltip, index);
    case TooltipSource::Action: return DrawAction(tooltip, index);
    case TooltipSource::Store:
        if (text == "SELL") {
            const CStoreFrame* store = CStoreFrame::GetInstance();
            const GameObjDbStructEx* record = store ? GameData().GetObj(store->GetEntryItemId(index)) : nullptr;
            if (!record || !ShowItemWithCompare(&tooltip, false, nullptr, record, true))
                return false;
            if (record->MaxHeap > 1)
                tooltip.AddLine(TooltipText("SYS_SHOP_SHIFT_TIP"), TooltipColor::kYellow, false, 0);
            return true;
        }
        if (text == "BUYBACK") {
            BuybackEntry* entry = NetCli_Shop::GetBuybackItem(index);
            const GameObjDbStructEx* record = entry ? RecordOf(&entry->Item) : nullptr;
            return record && ShowItemWithCompare(&tooltip, false, &entry->Item, record, true);
        }
        return false;
    case TooltipSource::Inbox: {
        MailEntry* mail = NetCli_Mail::GetMailEntry(index);
        int slot = -1;
        if (std::from_chars(text.data(), text.data() + text.size(), slot).ec != std::errc{} || !mail || slot < 0 ||
            slot >= kMailAttachmentCount || ItemFieldIsEmpty(mail->items[slot]))
            return false;
        ItemFieldStruct* item = &mail->items[slot];
        const GameObjDbStructEx* record = RecordOf(item);
        return record && BuildObjectTooltip(&tooltip, item, record, true);
    }
    case TooltipSource::SendMail: {
        const CMailFrame* mailFrame = CMailFrame::GetInstance();
        const std::int32_t position = mailFrame ? mailFrame->GetAttachment(index) : -1;
        ItemFieldStruct* item = position >= 0 ? player.GetBodyItem(position) : nullptr;
        const GameObjDbStructEx* record = RecordOf(item);
        return record && BuildObjectTooltip(&tooltip, item, record, true);
    }
    case TooltipSource::TradePlayer: {
        const CTradeFrame* trade = CTradeFrame::GetInstance();
        const CTradeFrame::TradeSlot* slot = trade ? trade->GetTradeSlot(index) : nullptr;
        ItemFieldStruct* item = slot ? player.GetBodyItem(slot->bagPosition) : nullptr;
        const GameObjDbStructEx* record = RecordOf(item);
        return record && ShowItemWithCompare(&tooltip, false, item, record, true);
    }
    case TooltipSource::TradeTarget: {
        ItemFieldStruct* item = NetCli_Trade::GetTargetItem(index);
        const GameObjDbStructEx* record = item && !ItemFieldIsEmpty(*item) ? RecordOf(item) : nullptr;
        return record && ShowItemWithCompare(&tooltip, false, item, record, true);
    }
    case TooltipSource::AuctionSell: {
        const CAuctionFrame* auction = CAuctionFrame::GetInstance();
        ItemFieldStruct* item = auction ? player.GetBodyItem(auction->GetSellItem()) : nullptr;
        const GameObjDbStructEx* record = item && !ItemFieldIsEmpty(*item) ? RecordOf(item) : nullptr;
        return record && ShowItemWithCompare(&tooltip, false, item, record, true);
    }
    case TooltipSource::AuctionBrowse:
    case TooltipSource::AuctionBid:
    case TooltipSource::AuctionOwnSale: {
        AuctionRecord* auction = nullptr;
        if (kind == TooltipSource::AuctionBrowse) {
            if (AuctionBrowseEntry* entry = NetCli_AC::GetBrowseItem(index))
                auction = &entry->record;
        } else if (kind == TooltipSource::AuctionBid) {
            if (AuctionBidEntry* entry = NetCli_AC::GetBidItem(index))
                auction = &entry->record;
        } else if (AuctionSellEntry* entry = NetCli_AC::GetSellItem(index)) {
            auction = &entry->record;
        }
        const GameObjDbStructEx* record = auction ? RecordOf(&auction->item) : nullptr;
        return record && ShowItemWithCompare(&tooltip, false, &auction->item, record, true);
    }
    case TooltipSource::UnitBuff:
    case TooltipSource::UnitDebuff: return DrawBuff(kind, tooltip, index, text);
    case TooltipSource::Object:
    case TooltipSource::SuitSkill:
    case TooltipSource::Partner:
    case TooltipSource::SuitSkillList:
    case TooltipSource::GameBar: return BuildObjectTooltip(&tooltip, nullptr, GameData().GetObj(index), true);
    case TooltipSource::Merchant: {
        const CMerchantFrame* mall = CMerchantFrame::GetInstance();
        const std::vector<ItemMallItem*>* items = mall ? mall->GetCurrentShopItems() : nullptr;
        if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size())
            return false;
        const GameObjDbStructEx* record = GameData().GetObj((*items)[static_cast<std::size_t>(index)]->item.ObjID);
        return record && ShowItemWithCompare(&tooltip, false, nullptr, record, true);
    }
    case TooltipSource::ItemMall: {
        const CMerchantFrame* mall = CMerchantFrame::GetInstance();
        const ItemMallItem* entry = mall ? mall->GetMall2Item(-1, index) : nullptr;
        if (!entry)
            return false;
        ItemFieldStruct item = entry->item;
        const GameObjDbStructEx* record = RecordOf(&item);
        return record && ShowItemWithCompare(&tooltip, false, &item, record, true);
    }
    case TooltipSource::Loot: {
        LootRollEntry* roll = NetCli_PartyChild::FindLootRoll(index);
        const GameObjDbStructEx* record = roll ? RecordOf(&roll->item) : nullptr;
        return record && ShowItemWithCompare(&tooltip, false, &roll->item, record, true);
    }
    case TooltipSource::RecipeStore: {
        const CRecipeStore* store = CRecipeStore::GetInstance();
        const GameObjDbStructEx* record = store ? CNetGlobal::GetObj(store->GetRecipe(index)) : nullptr;
        return record && ShowItemWithCompare(&tooltip, false, nullptr, record, true);
    }
    case TooltipSource::None:
    case TooltipSource::Unused18:
    case TooltipSource::ShoppingCart:
    case TooltipSource::Unused27: return false;
    }
    return false;
}

bool CGameTooltip::DrawSkill(CUiTooltip& tooltip, std::int32_t skillId)
{
    const GameObjDbStructEx* record = GameData().GetObj(skillId);
    const UiWeak<CUiTooltip> alive(&tooltip);
    const bool drawn = BuildObjectTooltip(&tooltip, nullptr, record, true);
    if (!drawn || !alive || IsKeyItem(record))
        return drawn;
    int level = g_state.SkillLevelOverride;
    if (level < 0)
        level = FloatToInt(TooltipPlayer().GetSkillLevel(skillId));
    const bool unlearnedEntry = g_state.SkillPlateMode && !g_state.SkillPlateEntry.learned;
    if (IsMagicCollect(record) && level >= 0 && level < record->MagicCollect.MaxSkillLv && !unlearnedEntry) {
        tooltip.AddLine(TooltipText("SYS_TOOLTIP_MAGIC_NEXT_POWER"), TooltipColor::kGrey, false, 0);
        const std::string next = ExpandSkillDescription(record, static_cast<float>(level + 1));
        if (!next.empty())
            tooltip.AddLine(next, TooltipColor::kGrey, false, 0);
    }
    return drawn;
}

bool CGameTooltip::DrawAction(CUiTooltip& tooltip, std::int32_t slot)
{
    CActionFrame* actions = CActionFrame::GetInstance();
    const ActionSlot* entry = actions ? actions->GetActionSlot(slot) : nullptr;
    if (entry == nullptr)
        return false;
    const GameObjDbStructEx* record = GameData().GetObj(entry->id);
    switch (static_cast<ActionType>(entry->type)) {
    case ActionType::BagItem:
    case ActionType::EquippedItem: {
        if (record == nullptr)
            return false;
        ItemFieldStruct* item = nullptr;
        if (record->MaxHeap <= 1 && entry->value3 != 0) {
            RoleDataEx& role = CNetGlobal::GetPlayerRole();
            CCharacterFrame* character = CCharacterFrame::GetInstance();
            CBagFrame* bag = CBagFrame::GetInstance();
            if (const std::int32_t worn = character ? character->FindEquippedItem(entry->value3, entry->value4) : -1;
                worn >= 0)
                item = role.GetEqItem(worn);
            else if (const std::int32_t position = bag ? bag->FindItemBySerial(entry->value3, entry->value4) : -1;
                     position >= 0)
                item = role.GetBodyItem(position);
        }
        return ShowItemWithCompare(&tooltip, false, item, record, true);
    }
    case ActionType::Macro: {
        const CMacroFrame* macros = CMacroFrame::GetInstance();
        const MacroRecord* macro = macros ? macros->GetMacroById(entry->id) : nullptr;
        if (macro == nullptr)
            return false;
        tooltip.AddLine(macro->name, TooltipColor::kWhite, false, 0);
        return true;
    }
    case ActionType::Emote: {
        const CEmoteFrame* emotes = CEmoteFrame::GetInstance();
        const EmoteEntry* emote = emotes ? emotes->GetEmote(entry->id) : nullptr;
        if (emote == nullptr)
            return false;
        tooltip.AddLine(emote->name, TooltipColor::kWhite, false, 0);
        tooltip.AddLine("/" + emote->token, TooltipColor::kWhite, false, 0);
        return true;
    }
    case ActionType::Teleport: {
        const TeleportRecord* record = CUI_TeleportBook::GetRecord(entry->id);
        if (record == nullptr || record->Flags == 0)
            return false;
        const MapPositionRecord place{true, record->ZoneID, record->X, record->Z};
        std::string position;
        FormatMapPosition(&place, position);
        tooltip.AddLine(position, TooltipColor::kWhite, false, 0);
        tooltip.AddLine(std::string(record->Note, strnlen(record->Note, sizeof record->Note)), TooltipColor::kWhite,
                        false, 0);
        return true;
    }
    case ActionType::Partner: {
        const GameObjDbStructEx* partner = CUI_PartnerFrame::GetPartnerObject(entry->id, entry->value3);
        return partner != nullptr && BuildObjectTooltip(&tooltip, nullptr, partner, true);
    }
    default: return record != nullptr && BuildObjectTooltip(&tooltip, nullptr, record, true);
    }
}

bool CGameTooltip::DrawBuff(TooltipSource kind, CUiTooltip& tooltip, std::int32_t index, std::string_view unit)
{
    CRoleSprite* sprite = g_pGameMain ? g_pGameMain->GetUnitSprite(std::string(unit).c_str()) : nullptr;
    if (!sprite)
        return false;
    const std::int32_t found =
        kind == TooltipSource::UnitBuff ? sprite->FindBuffIndex(index, false) : sprite->FindDebuffIndex(index, false);
    const RoleBuff* buff = found >= 0 ? sprite->GetBuff(static_cast<std::size_t>(found)) : nullptr;
    const GameObjDbStructEx* record = buff ? GameData().GetObj(buff->buffId) : nullptr;
    if (!record)
        return false;
    g_state.BuffPowerScale = buff->multiplier;
    g_state.SkillLevelOverride = buff->power;
    // Only a record that asks for it shows the time left.
    const bool showsTime = IsMagic(record) && (record->Magic.SettingFlag & kMagicShowsTimeLeft) != 0;
    g_state.BuffRemainTime = showsTime ? buff->durationLeft : -1.0f;
    const bool drawn = BuildObjectTooltip(&tooltip, nullptr, record, true);
    g_state.BuffPowerScale = 1.0f;
    g_state.SkillLevelOverride = -1;
    return drawn;
}

bool CGameTooltip::ShowItemWithCompare(CUiTooltip* tooltip, bool noCompare, ItemFieldStruct* item,
                                       const GameObjDbStructEx* record, bool colouring)
{
    const bool result = BuildObjectTooltip(tooltip, item, record, colouring);
    if (noCompare || !(IsWeapon(record) || IsArmor(record)))
        return result;
    RoleDataEx& player = TooltipPlayer();
    const CompareSlots slots = SlotsToCompare(player, *record);
    std::array<bool, 2> filled{};
    const std::array<int, 2> chosen = {slots.first, slots.second};
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        CUiTooltip* compare = m_compareTooltips[i].Get();
        // A comparison tooltip asked to show an item itself shows no comparison over it.
        if (chosen[i] < 0 || !compare || compare == tooltip)
            continue;
        ItemFieldStruct* worn = player.GetEqItem(chosen[i]);
        const GameObjDbStructEx* wornRecord = RecordOf(worn);
        if (!wornRecord)
            continue;
        compare->ClearLines();
        if (CUiTooltip* still = m_compareTooltips[i].Get()) {
            still->AddLine(TooltipText("NOW_EQUIP_MSG"), kNowEquipped, false, 0);
            filled[i] = BuildObjectTooltip(still, worn, wornRecord, colouring);
        }
    }
    for (std::size_t i = 0; i < filled.size(); ++i) {
        if (CUiTooltip* compare = m_compareTooltips[i].Get(); compare && compare != tooltip)
            compare->SetVisible(filled[i]);
    }
    return result;
}

void CGameTooltip::ShowHyperlink(CUiTooltip* tooltip, std::string_view link)
{
    if (!tooltip)
        return;
    const UiWeak<CUiTooltip> alive(tooltip);
    tooltip->ClearLines();
    std::string type;
    std::string data;
    std::string display;
    if (!alive || !ParseHyperlink(link, type, data, display))
        return;
    bool drawn = false;
    if (type == "item") {
        const ItemFieldStruct* linked = nullptr;
        const GameObjDbStructEx* record = nullptr;
        if (ParseItemLink(link, linked, record)) {
            // A copy, since the link's buffer is shared and the builder may clear an empty item.
            ItemFieldStruct item{};
            if (linked)
                item = *linked;
            drawn = ShowItemWithCompare(tooltip, false, linked ? &item : nullptr, record, false);
        }
    } else if (type == "skill") {
        int skillId = 0;
        int level = 0;
        if (std::sscanf(data.c_str(), "%d %d", &skillId, &level) != 2)
            return;
        g_state.SkillLevelOverride = level;
        drawn = BuildObjectTooltip(tooltip, nullptr, GameData().GetObj(skillId), true);
        g_state.SkillLevelOverride = -1;
    } else if (type == "quest") {
        unsigned int questId = 0;
        if (std::sscanf(data.c_str(), "%x", &questId) != 1)
            return;
        drawn = BuildObjectTooltip(tooltip, nullptr, GameData().GetObj(static_cast<std::int32_t>(questId)), true);
    } else {
        return;
    }
    if (CUiTooltip* shown = alive.Get())
        shown->SetVisible(drawn);
}
