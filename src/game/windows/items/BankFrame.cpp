#include "game/windows/items/BankFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/items/EQ.h"
#include "game/packets/items/Item.h"
#include "game/packets/world/Other.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ServerTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "util/Format.h"

#include <algorithm>
#include <string_view>

using namespace item_window;

namespace {

CBankFrame* g_instance = nullptr;
/// One accumulator for the distance check, whatever the number of bank windows.
float s_distanceClock = 0.0f;

constexpr std::int32_t kLastRentOption = 20;

/// A rental the scripts name: its entry in the rent-time table and the prefix of its price rows.
struct Rental {
    std::string_view name;
    std::int32_t entry;
    const char* pricePrefix;
};

constexpr Rental kRentals[] = {
    {"BagLet3", 0, "BagLet%02d"},         {"BagLet4", 1, "BagLet%02d"},       {"BagLet5", 2, "BagLet%02d"},
    {"BagLet6", 3, "BagLet%02d"},         {"BankBag2", 10, "BankBagLet%02d"}, {"BankBag3", 11, "BankBagLet%02d"},
    {"BankBag4", 12, "BankBagLet%02d"},   {"BankBag5", 13, "BankBagLet%02d"}, {"BankLet", 24, "BankLet%02d"},
    {"AuctionLet", 25, "AuctionLet%02d"}, {"MailLet", 26, "MailLet%02d"},
};

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

std::int32_t BankCount()
{
    return std::clamp(Role().Store().BankCount, 0, CBankFrame::kPositionCount);
}

const Rental* FindRental(lua_State* lua)
{
    if (lua_type(lua, 1) != LUA_TSTRING)
        return nullptr;
    const std::string_view name = lua_tostring(lua, 1);
    for (const Rental& rental : kRentals)
        if (rental.name == name)
            return &rental;
    return nullptr;
}

/// The price row of a rental's option (1-based); empty for an option outside 1..20.
std::string PriceKey(const Rental& rental, lua_State* lua)
{
    std::int32_t option = 0;
    if (!IntArgument(lua, 2, option) || option < 1 || option > kLastRentOption)
        return {};
    return FormatText(rental.pricePrefix, option - 1);
}

bool IsAccountPosition(std::int32_t position)
{
    return position >= CBankFrame::kAccountFirst && position < CBankFrame::kPositionCount;
}

CItemClipboard* Cursor()
{
    return CItemClipboard::GetInstance();
}

} // namespace

CBankFrame::CBankFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CBankFrame::~CBankFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CBankFrame* CBankFrame::GetInstance()
{
    return g_instance;
}

void CBankFrame::Open(std::int32_t npcId)
{
    m_npc = npcId;
    // A bank opened from afar may name no sprite at all; only one that stands somewhere can be walked away from.
    m_checkDistance = g_pGameMain && g_pGameMain->FindSpriteByGItemID(npcId) != nullptr;
    SendWorldEvent("BANK_OPEN");
}

void CBankFrame::Close()
{
    if (CItemClipboard* cursor = Cursor(); cursor && cursor->GetKind() == CursorKind::Bank)
        cursor->Clear();
    if (!IsOpen())
        return;
    m_npc = -1;
    NetCli_Item::SL_CloseBank();
}

void CBankFrame::OnClosedByServer()
{
    // The bank stays open here until the scripts close it in answer, which tells the server too.
    SendWorldEvent("BANKFRAME_CLOSEED");
}

bool CBankFrame::PickupItem(std::int32_t position)
{
    ItemFieldStruct* item = NonEmpty(Role().GetBankItem(position));
    if (!item || item->PendingMark != 0 || !RecordOf(item))
        return false;
    item->PendingMark = CItemClipboard::kLockHeld;
    if (CItemClipboard* cursor = Cursor()) {
        cursor->SetIconFile(IconOf(item).c_str());
        cursor->PickupBankItem(item->ObjID, position);
    }
    m_pickedPosition = position;
    return true;
}

void CBankFrame::ClickSlot(std::int32_t position)
{
    CItemClipboard* cursor = Cursor();
    CursorItemInfo held;
    const CursorKind kind = cursor ? cursor->GetKind() : CursorKind::Empty;
    if (cursor)
        cursor->GetItemInfo(held);
    if (kind == CursorKind::Bank && held.position == position) {
        cursor->Clear();
        return;
    }
    ItemFieldStruct* item = Role().GetBankItem(position);
    if (!item || item->PendingMark != 0)
        return;
    if (CBagFrame* bag = CBagFrame::GetInstance(); bag && bag->GetUseItemPosition() >= 0) {
        bag->ClickTargetItem(CBagFrame::TargetKind::Bank, position);
        return;
    }
    if (!Role().IsBankSlotOpen(position)) {
        Warn("SYS_BANK_RENT_ERROR");
        return;
    }
    switch (kind) {
    case CursorKind::Empty: PickupItem(position); return;
    case CursorKind::Bag: MoveItem(position, Source::Bag, held.position, false, 0); break;
    case CursorKind::Bank: MoveItem(position, Source::Bank, held.position, false, 0); break;
    case CursorKind::Equip: MoveItem(position, Source::Equipment, held.position, false, 0); break;
    default: break;
    }
    if (cursor)
        cursor->Clear();
}

bool CBankFrame::MoveItem(std::int32_t position, Source source, std::int32_t sourcePosition, bool bankFirst,
                          std::int32_t requestId)
{
    RoleDataEx& role = Role();
    ItemFieldStruct* target = role.GetBankItem(position);
    if (!target || target->PendingMark != 0)
        return false;
    const bool intoAccount = IsAccountPosition(position);
    const auto refuse = [](const char* key) {
        Warn(key);
        return false;
    };
    const auto lockBoth = [&](ItemFieldStruct& other) {
        target->PendingMark = CItemClipboard::kLockHeld;
        other.PendingMark = CItemClipboard::kLockHeld;
    };
    // A request that could not be sent holds nothing.
    const auto sent = [&](ItemFieldStruct& other, bool ok) {
        if (!ok) {
            target->PendingMark = 0;
            other.PendingMark = 0;
        }
        return true;
    };
    switch (source) {
    case Source::Bank: {
        ItemFieldStruct* other = role.GetBankItem(sourcePosition);
        if (!other)
            return true;
        const bool fromAccount = IsAccountPosition(sourcePosition);
        if ((intoAccount && !fromAccount && !ItemFieldIsEmpty(*other) && !MayEnterAccountPlace(other)) ||
            (fromAccount && !intoAccount && !ItemFieldIsEmpty(*target) && !MayEnterAccountPlace(target)))
            return refuse("SYS_CANNOT_MOVE_TO_ACCOUNTBANK");
        lockBoth(*other);
        return sent(*other, NetCli_Item::SL_MoveBankToBank(*target, position, *other, sourcePosition, requestId));
    }
    case Source::Equipment: {
        ItemFieldStruct* worn = role.GetEqItem(sourcePosition);
        if (!worn)
            return true;
        if (intoAccount && !MayEnterAccountPlace(worn))
            return refuse("SYS_CANNOT_MOVE_TO_ACCOUNTBANK");
        lockBoth(*worn);
        return sent(*worn, NetCli_EQ::SL_SetEQ(*target, position, sourcePosition, 1));
    }
    case Source::Bag: {
        ItemFieldStruct* bagItem = role.GetBodyItem(sourcePosition);
        if (!bagItem)
            return true;
        if (intoAccount && !ItemFieldIsEmpty(*bagItem) && !MayEnterAccountPlace(bagItem))
            return refuse("SYS_CANNOT_MOVE_TO_ACCOUNTBANK");
        if (sourcePosition < CBagFrame::kGoodsEnd && !ItemFieldIsEmpty(*target) && !MayEnterAccountPlace(target))
            return refuse("SYS_CANNOT_MOVE_TO_ACCOUNTBAG");
        if (CBagFrame* bag = CBagFrame::GetInstance(); bag && bag->GetPickedPosition() == sourcePosition)
            bag->LockItem(sourcePosition);
        lockBoth(*bagItem);
        const bool ok = bankFirst
                            ? NetCli_Item::SL_MoveBankToBag(*target, position, *bagItem, sourcePosition, requestId)
                            : NetCli_Item::SL_MoveBagToBank(*bagItem, sourcePosition, *target, position, requestId);
        return sent(*bagItem, ok);
    }
    }
    return true;
}

void CBankFrame::DrawItem(std::int32_t position)
{
    ItemFieldStruct* item = NonEmpty(Role().GetBankItem(position));
    if (!item)
        return;
    const std::int32_t bagPosition = Role().FindBodyBagSlot(item, true, 1);
    if (bagPosition < 0)
        return;
    if (MoveItem(position, Source::Bag, bagPosition, false, 0))
        PlayInterfaceSound(kDropSound);
}

void CBankFrame::Refresh()
{
    if (m_refreshCooldown > 0.01f || !IsOpen())
        return;
    const std::int32_t count = BankCount();
    for (std::int32_t position = 0; position < count; ++position)
        if (ItemFieldStruct* item = Role().GetBankItem(position))
            item->PendingMark = CItemClipboard::kLockHeld;
    m_pickedPosition = -1;
    if (CItemClipboard* cursor = Cursor(); cursor && cursor->GetKind() == CursorKind::Bank)
        cursor->Clear();
    m_refreshCooldown = kRefreshSeconds;
    // The answer (932) frees them; without a request none would come.
    if (!NetCli_Other::SL_RefreshBankRequest())
        ClearBankLocks();
}

void CBankFrame::ClearBankLocks()
{
    const std::int32_t count = BankCount();
    for (std::int32_t position = 0; position < count; ++position)
        if (ItemFieldStruct* item = Role().GetBankItem(position);
            item && item->PendingMark == CItemClipboard::kLockHeld)
            item->PendingMark = 0;
}

void CBankFrame::Update(float seconds)
{
    if (m_refreshCooldown > 0.01f)
        m_refreshCooldown -= seconds;
    s_distanceClock += seconds;
    if (s_distanceClock < kDistanceCheckSeconds)
        return;
    s_distanceClock = 0.0f;
    if (!IsOpen())
        return;
    if (m_checkDistance && g_pGameMain && g_pGameMain->GetDistanceToSprite(m_npc) > kMaxDistance)
        SendWorldEvent("BANK_CLOSE");
    if (m_pickedPosition < 0)
        return;
    ItemFieldStruct* item = Role().GetBankItem(m_pickedPosition);
    if (!item || item->PendingMark != CItemClipboard::kLockHeld)
        return;
    CursorItemInfo held;
    const CItemClipboard* cursor = Cursor();
    if (cursor)
        cursor->GetItemInfo(held);
    if (cursor && cursor->GetKind() == CursorKind::Bank && held.position == m_pickedPosition)
        return;
    item->PendingMark = 0;
    m_pickedPosition = -1;
}

// Lua

void CBankFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    static constexpr luaL_Reg kFunctions[] = {
        {"GetBankNumItems", LuaGetBankNumItems},
        {"GetBankItemInfo", LuaGetBankItemInfo},
        {"PickupBankItem", LuaPickupBankItem},
        {"DrawBankItem", LuaDrawBankItem},
        {"CloseBank", LuaCloseBank},
        {"OpenBank", LuaOpenBank},
        {"OpenAuction", LuaOpenAuction},
        {"OpenMail", LuaOpenMail},
        {"TimeLet_GetLetTime", LuaTimeLet_GetLetTime},
        {"TimeLet_StoreUp", LuaTimeLet_StoreUp},
        {"TimeLet_GetLetInfo", LuaTimeLet_GetLetInfo},
        {"GetBankItemLink", LuaGetBankItemLink},
        {"RefreshBank", LuaRefreshBank},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

int CBankFrame::LuaGetBankNumItems(lua_State* lua)
{
    lua_pushnumber(lua, BankCount());
    return 1;
}

int CBankFrame::LuaGetBankItemInfo(lua_State* lua)
{
    const ItemFieldStruct* item = NonEmpty(Role().GetBankItem(ZeroBasedArgument(lua, 1)));
    if (!item || !RecordOf(item))
        return 0;
    PushIconNameCountLocked(lua, *item);
    return 4;
}

int CBankFrame::LuaPickupBankItem(lua_State* lua)
{
    if (std::int32_t position = 0; g_instance && IntArgument(lua, 1, position))
        g_instance->ClickSlot(position - 1);
    return 0;
}

int CBankFrame::LuaDrawBankItem(lua_State* lua)
{
    if (std::int32_t position = 0; g_instance && IntArgument(lua, 1, position))
        g_instance->DrawItem(position - 1);
    return 0;
}

int CBankFrame::LuaCloseBank(lua_State* /*lua*/)
{
    if (g_instance)
        g_instance->Close();
    return 0;
}

int CBankFrame::LuaOpenBank(lua_State* /*lua*/)
{
    NetCli_Other::OpenRemoteBank();
    return 0;
}

int CBankFrame::LuaOpenAuction(lua_State* /*lua*/)
{
    NetCli_Other::OpenRemoteAuction();
    return 0;
}

int CBankFrame::LuaOpenMail(lua_State* /*lua*/)
{
    NetCli_Other::OpenRemoteMail();
    return 0;
}

int CBankFrame::LuaTimeLet_GetLetTime(lua_State* lua)
{
    const Rental* rental = FindRental(lua);
    if (!rental)
        return 0;
    lua_pushnumber(lua, Role().Store().TimedCounter[rental->entry]);
    return 1;
}

int CBankFrame::LuaTimeLet_StoreUp(lua_State* lua)
{
    const Rental* rental = FindRental(lua);
    std::int32_t option = 0;
    if (!rental || !IntArgument(lua, 2, option))
        return 0;
    const std::string key = PriceKey(*rental, lua);
    if (key.empty())
        return 0;
    const std::int32_t price = GetExchangeMoneyKeyValue(key, 1);
    if (price == 0 || Role().GetAccountMoney() < price)
        return 0;
    NetCli_Other::SL_ClientActionRequest(kRentAction, rental->entry * 100 + option - 1);
    return 0;
}

int CBankFrame::LuaTimeLet_GetLetInfo(lua_State* lua)
{
    const Rental* rental = FindRental(lua);
    if (!rental)
        return 0;
    const std::string key = PriceKey(*rental, lua);
    if (key.empty())
        return 0;
    const std::int32_t first = GetExchangeMoneyKeyValue(key, 0);
    const std::int32_t second = GetExchangeMoneyKeyValue(key, 1);
    if (first == 0 && second == 0)
        return 0;
    lua_pushnumber(lua, first);
    lua_pushnumber(lua, second);
    return 2;
}

int CBankFrame::LuaGetBankItemLink(lua_State* lua)
{
    ItemFieldStruct* item = NonEmpty(Role().GetBankItem(ZeroBasedArgument(lua, 1)));
    std::string link;
    if (!item || !BuildItemLink(item, link, true))
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

int CBankFrame::LuaRefreshBank(lua_State* /*lua*/)
{
    if (g_instance)
        g_instance->Refresh();
    return 0;
}
