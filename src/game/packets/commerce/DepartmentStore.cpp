#include "game/packets/commerce/DepartmentStore.h"

#include "game/shell/GameMain.h"
#include "game/windows/commerce/ItemMallData.h"
#include "game/windows/commerce/MerchantFrame.h"
#include "game/windows/login/LoginSecrets.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/services/TicketPlatform.h"
#include "util/BlockPacking.h"
#include "util/Format.h"
#include "util/Schedular.h"
#include "util/TextUtilities.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {

bool g_webBagPolling = false;
/// Each Init starts one web-bag job; a job of an earlier run of the module ends itself.
int g_webBagJobRun = 0;

NetCli_DepartmentStoreChild* Child()
{
    return NetCli_DepartmentStoreChild::GetInstance();
}

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

void Warn(const std::string& text)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(text.c_str());
}

void SystemLine(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendSystemMessage(text.c_str());
}

/// The warning and the chat line of one text.
void WarnAndTell(const std::string& text)
{
    Warn(text);
    SystemLine(text);
}

/// The mall's window and data, both or neither.
ItemMallData* MallData()
{
    return CMerchantFrame::GetInstance() ? ItemMallData::GetInstance() : nullptr;
}

/// The object of a sale entry as the game database knows it, -1 when it does not.
std::int32_t KnownObjectId(const ItemMallItem* record)
{
    return record && GameData().GetObj(record->item.ObjID) ? record->item.ObjID : -1;
}

template <std::size_t N>
void WipeField(char (&field)[N])
{
    WipeBytes(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(field), N));
}

void ScheduleWebBagJob(int run)
{
    CNetGlobal::GetSchedular().Schedule(
        [run](SchedularInfo*, void*) {
            if (run == g_webBagJobRun) {
                NetCli_DepartmentStore::WebBagRequestJob();
                ScheduleWebBagJob(run);
            }
            return 0;
        },
        NetCli_DepartmentStore::kWebBagPollMs);
}

/// A packed block that follows a 12-byte head: nothing when its size is negative or more than the packet holds.
std::optional<ByteView> PackedTail(ByteView bytes, std::int32_t packedSize)
{
    constexpr std::size_t kHead = sizeof(PG_DepartmentStore_LtoC_MessageList);
    if (packedSize < 0 || static_cast<std::size_t>(packedSize) > bytes.size() - kHead) {
        ReportDroppedPacket(bytes, "with a packed size beyond what it holds");
        return std::nullopt;
    }
    return bytes.subspan(kHead, static_cast<std::size_t>(packedSize));
}

} // namespace

bool NetCli_DepartmentStore::_Init()
{
    RegisterPacket<PG_DepartmentStore_LtoC_StoreNotice>([](int, const auto&) {
        if (Child())
            Child()->R_StoreNotice();
    });
    RegisterRawPacket(PG_DepartmentStore_LtoC_SellType::kPGId, [](int, ByteView bytes) {
        const auto head = ReadPacket<PG_DepartmentStore_LtoC_SellType>(bytes);
        if (!head || !Child())
            return;
        const auto types = ReadPacketTail<std::int32_t>(bytes, sizeof(*head), head->count, kMaxMallItems);
        if (types)
            Child()->R_SellType(static_cast<std::int32_t>(types->size()), types->data());
    });
    RegisterRawPacket(PG_DepartmentStore_LtoC_ShopInfo::kPGId, [](int, ByteView bytes) {
        const auto head = ReadPacket<PG_DepartmentStore_LtoC_ShopInfo>(bytes);
        if (!head || !Child())
            return;
        const auto items = ReadPacketTail<ItemMallItem>(bytes, sizeof(*head), head->count, kMaxMallItems);
        if (items)
            Child()->R_ShopInfo(static_cast<std::int32_t>(items->size()), items->data());
    });
    RegisterRawPacket(PG_DepartmentStore_LtoC_PackedShopInfo::kPGId, [](int, ByteView bytes) {
        const auto head = ReadPacket<PG_DepartmentStore_LtoC_PackedShopInfo>(bytes);
        if (!head || !Child())
            return;
        if (const auto packed = PackedTail(bytes, head->packedSize)) {
            const std::vector<ItemMallItem> items = UnpackShopItems(head->count, *packed);
            Child()->R_ShopInfo(static_cast<std::int32_t>(items.size()), items.data());
        }
    });
    RegisterPacket<PG_DepartmentStore_LtoC_BuyItemResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_BuyItemResult(packet.value);
    });
    RegisterPacket<PG_DepartmentStore_LtoC_DepositResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_DepositResult(packet.amount);
    });
    RegisterPacket<PG_DepartmentStore_LtoC_ItemExchangeResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_ItemExchangeResult(packet.result);
    });
    RegisterRawPacket(PG_DepartmentStore_LtoC_MessageList::kPGId, [](int, ByteView bytes) {
        const auto head = ReadPacket<PG_DepartmentStore_LtoC_MessageList>(bytes);
        if (!head || !Child())
            return;
        if (const auto packed = PackedTail(bytes, head->packedSize))
            Child()->R_MessageList(UnpackMessages(head->count, *packed));
    });
    RegisterPacket<PG_DepartmentStore_LtoC_MailGiftResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_MailGiftResult(packet.value);
    });
    RegisterPacket<PG_DepartmentStore_LtoC_GameBarNotify>([](int, const auto&) {
        if (Child())
            Child()->R_GameBarNotify();
    });
    RegisterPacket<PG_DepartmentStore_LtoC_GameBarInfo>([](int, const auto& packet) {
        if (Child())
            Child()->R_GameBarInfo(packet);
    });
    RegisterPacket<PG_DepartmentStore_LtoC_GameBarResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_GameBarResult(packet.failed, packet.itemId, packet.value);
    });
    RegisterPacket<PG_DepartmentStore_LtoC_WebBagItem>([](int, const auto& packet) {
        if (Child())
            Child()->R_WebBagItem(packet.itemObjectId, packet.count);
    });
    return true;
}

bool NetCli_DepartmentStore::_Release()
{
    // The job of this run ends at its next turn, and no overlay notice reaches a module that is gone.
    ++g_webBagJobRun;
    platform::SetOverlayListener({});
    return NetCli_DepartmentStoreChild::Release();
}

bool NetCli_DepartmentStoreChild::Init()
{
    if (!PacketModuleChild::Init())
        return false;
    platform::SetOverlayListener(&OnGameOverlayActivated);
    ScheduleWebBagJob(++g_webBagJobRun);
    return true;
}

void NetCli_DepartmentStoreChild::OnGameOverlayActivated(bool active)
{
    SetWebBagPolling(active);
}

void NetCli_DepartmentStore::SetWebBagPolling(bool on)
{
    g_webBagPolling = on;
}

bool NetCli_DepartmentStore::IsWebBagPolling()
{
    return g_webBagPolling;
}

int NetCli_DepartmentStore::WebBagRequestJob()
{
    if (!g_webBagPolling)
        return 0;
    SL_WebBagRequest();
    if (g_pGameMain && g_pGameMain->IsDebugMsgEnabled())
        g_pGameMain->SendChatSystemMessage("SL_WebBagRequest");
    return 0;
}

std::vector<std::string> NetCli_DepartmentStore::UnpackMessages(std::int32_t count, ByteView packed)
{
    std::vector<std::string> texts;
    if (count <= 0)
        return texts;
    std::vector<std::uint8_t> buffer(kMallMessageBytes);
    const std::optional<std::size_t> size = UnpackBuffer(packed, buffer);
    if (!size)
        return texts;
    std::string_view rest(reinterpret_cast<const char*>(buffer.data()), *size);
    while (static_cast<std::int32_t>(texts.size()) < count && !rest.empty()) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        texts.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return texts;
}

std::vector<ItemMallItem> NetCli_DepartmentStore::UnpackShopItems(std::int32_t count, ByteView packed)
{
    std::vector<ItemMallItem> items(kMaxMallItems);
    std::memset(items.data(), 0, items.size() * sizeof(ItemMallItem));
    for (ItemMallItem& item : items)
        item.saleId = ItemMallItem::kUnused;
    const std::span<std::uint8_t> buffer(reinterpret_cast<std::uint8_t*>(items.data()),
                                         items.size() * sizeof(ItemMallItem));
    if (!UnpackBuffer(packed, buffer))
        return {};
    items.resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxMallItems)));
    std::erase_if(items, [](const ItemMallItem& item) { return item.saleId == ItemMallItem::kUnused; });
    return items;
}

// Senders

bool NetCli_DepartmentStore::SL_FunctionRequest(std::int32_t value)
{
    auto packet = NewPacket<PG_DepartmentStore_CtoL_Function>();
    packet.value = value;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_DepartmentStore::SL_SellTypeRequest()
{
    return SendPacket(NewPacket<PG_DepartmentStore_CtoL_SellTypeRequest>(), PacketTarget::Local);
}

bool NetCli_DepartmentStore::SL_ShopInfoRequest(std::int32_t sellType)
{
    auto packet = NewPacket<PG_DepartmentStore_CtoL_ShopInfoRequest>();
    packet.value = sellType;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_DepartmentStore::SL_BuyItemRequest(std::int32_t saleId, std::int32_t bagPosition, std::int32_t count,
                                               const char* password)
{
    auto packet = NewPacket<PG_DepartmentStore_CtoL_BuyItem>();
    packet.saleId = saleId;
    packet.count = count;
    packet.bagPosition = bagPosition;
    CopyNameField32(packet.password, password);
    const bool sent = SendPacket(packet, PacketTarget::Local);
    WipeField(packet.password);
    return sent;
}

bool NetCli_DepartmentStore::SL_BalanceReloadRequest()
{
    return SendPacket(NewPacket<PG_DepartmentStore_CtoL_BalanceReloadRequest>(), PacketTarget::Local);
}

bool NetCli_DepartmentStore::SL_ItemExchangeRequest(std::string_view text1, std::string_view text2)
{
    auto packet = NewPacket<PG_DepartmentStore_CtoL_ItemExchange>();
    std::memcpy(packet.text2, text2.data(), std::min(text2.size(), kMallExchangeTextField));
    std::memcpy(packet.text1, text1.data(), std::min(text1.size(), kMallExchangeTextField));
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_DepartmentStore::SL_MessageListRequest()
{
    return SendPacket(NewPacket<PG_DepartmentStore_CtoL_MessageListRequest>(), PacketTarget::Local);
}

bool NetCli_DepartmentStore::SL_MailGiftRequest(std::int32_t saleId, std::int32_t count, const char* password,
                                                std::int32_t value, const char* recipient, const char* title,
                                                const char* text)
{
    auto packet = NewPacket<PG_DepartmentStore_CtoL_MailGift>();
    packet.saleId = saleId;
    packet.count = count;
    CopyNameField32(packet.password, password);
    packet.value = value;
    CopyNameField32(packet.recipient, recipient);
    CopyNameField32(packet.title, title);
    CopyTextField(packet.text, text);
    const bool sent = SendPacket(packet, PacketTarget::Local);
    WipeField(packet.password);
    return sent;
}

bool NetCli_DepartmentStore::SL_WebBagRequest()
{
    return SendPacket(NewPacket<PG_DepartmentStore_CtoL_WebBagRequest>(), PacketTarget::Local);
}

bool NetCli_DepartmentStore::SL_GameBarInfoRequest()
{
    return SendPacket(NewPacket<PG_DepartmentStore_CtoL_GameBarInfoRequest>(), PacketTarget::Local);
}

bool NetCli_DepartmentStore::SL_GameBarStart()
{
    return SendPacket(NewPacket<PG_DepartmentStore_CtoL_GameBarStart>(), PacketTarget::Local);
}

bool NetCli_DepartmentStore::SL_GameBarStop()
{
    return SendPacket(NewPacket<PG_DepartmentStore_CtoL_GameBarStop>(), PacketTarget::Local);
}

// Answers

void NetCli_DepartmentStoreChild::R_ShopInfo(std::int32_t count, const ItemMallItem* items)
{
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance(); frame && ItemMallData::GetInstance())
        frame->OnShopItems(count, items);
}

void NetCli_DepartmentStoreChild::R_SellType(std::int32_t count, const std::int32_t* sellTypes)
{
    if (ItemMallData* data = MallData())
        data->SetShopTypes(count, sellTypes);
}

void NetCli_DepartmentStoreChild::R_BuyItemResult(std::int32_t result)
{
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance(); frame && ItemMallData::GetInstance())
        frame->OnBuyResult(result);
}

void NetCli_DepartmentStoreChild::R_DepositResult(std::int32_t amount)
{
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance(); frame && ItemMallData::GetInstance())
        frame->OnRuneInResult(amount);
}

void NetCli_DepartmentStoreChild::R_ItemExchangeResult(std::int32_t result)
{
    if (!MallData())
        return;
    const char* key = nullptr;
    switch (result) {
    case 0: key = "ITEMEXCHANGE_OK"; break;
    case -1: key = "ITEMEXCHANGE_NOT_FIND"; break;
    case -2: key = "ITEMEXCHANGE_ITEM_USED"; break;
    case -3: key = "ITEMEXCHANGE_WORLD_ERROR"; break;
    case -5: key = "ITEMEXCHANGE_DATA_ERROR"; break;
    case -6: key = "ITEMEXCHANGE_ACCOUNT_LIMITED"; break;
    case -7: key = "ITEMEXCHANGE_ROLE_LIMITED"; break;
    case -8: key = "ITEMEXCHANGE_DEPLETED"; break;
    default: return;
    }
    Warn(Text(key));
}

void NetCli_DepartmentStoreChild::R_MessageList(std::vector<std::string> texts)
{
    if (ItemMallData* data = MallData())
        data->SetMessages(std::move(texts));
}

void NetCli_DepartmentStoreChild::R_MailGiftResult(std::int32_t result)
{
    ItemMallData* data = MallData();
    if (!data)
        return;
    static constexpr const char* kTexts[] = {
        "SYS_ACCOUNT_BUY_SUCCEEDED", "SYS_ACCOUNT_ERR_7", "SYS_ACCOUNT_ERR_3", "SYS_ACCOUNT_ERR_1",
        "SYS_LOGIN_PASSWORLD_FAIL",  "SYS_ACCOUNT_ERR_3", "SYS_ACCOUNT_ERR_6", "SYS_ACCOUNT_ERR_5",
        "SYS_ACCOUNT_ERR_8",         "SYS_ACCOUNT_ERR_9",
    };
    const bool known = result >= 0 && result < static_cast<std::int32_t>(std::size(kTexts));
    const bool success = result == 0;
    CMerchantFrame* frame = CMerchantFrame::GetInstance();
    if (result == 1)
        frame->SendWorldEvent("ITEMMALL_PLAYER_NOTFAND");
    WarnAndTell(Text(known ? kTexts[result] : "SYS_ACCOUNT_ERR_1"));
    frame->SendItemResult(success, success ? KnownObjectId(data->GetLastRecord()) : -1);
    if (!success)
        data->StartFullReload();
}

void NetCli_DepartmentStoreChild::R_GameBarNotify()
{
    if (MallData())
        SL_GameBarInfoRequest();
}

void NetCli_DepartmentStoreChild::R_GameBarInfo(const PG_DepartmentStore_LtoC_GameBarInfo& packet)
{
    if (ItemMallData* data = MallData())
        data->SetReels(packet.itemId, packet.value);
}

void NetCli_DepartmentStoreChild::R_GameBarResult(std::int32_t failed, std::int32_t itemId, std::int32_t value)
{
    if (CMerchantFrame* frame = CMerchantFrame::GetInstance(); frame && ItemMallData::GetInstance())
        frame->OnSlotMachineResult(failed, itemId, value);
}

void NetCli_DepartmentStoreChild::R_WebBagItem(std::int32_t itemObjectId, std::int32_t count)
{
    switch (itemObjectId) {
    case -4: WarnAndTell(Text("SYS_ACCOUNT_ERR_3")); return;
    case -3: WarnAndTell(Text("SYS_ACCOUNT_ERR1_3")); return;
    case -2: WarnAndTell(Text("SYS_ACCOUNT_ERR1_2")); return;
    case -1: WarnAndTell(Text("SYS_ACCOUNT_ERR1_1")); return;
    default: break;
    }
    const ObjectDataClass& data = GameData();
    const GameObjDbStructEx* record = data.GetObj(itemObjectId);
    if (!record)
        return;
    const std::string item =
        FormatText("%s%s|r", ObjectDataClass::GetItemQualityColorCode(data.GetItemQuality(record, nullptr)),
                   GetDisplayName(record));
    const std::string line =
        count < 2 ? StringReplaceAll(Text("SYS_GIVE_ITEM"), "<ITEM>", item)
                  : StringReplaceAll(StringReplaceInt(Text("SYS_GIVE_ITEMS"), "<ITEMCOUNT>", count), "<ITEM>", item);
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM_GET", line.c_str(), "");
}
