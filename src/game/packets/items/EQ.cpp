#include "game/packets/items/EQ.h"

#include "game/packets/WorldModuleSupport.h"
#include "game/packets/items/ItemModuleSupport.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/skills/SuitSkillFrame.h"
#include "gamedata/role/ItemQueries.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <deque>

using namespace world_packets;
using namespace item_packets;

namespace {

constexpr std::int32_t kSlotsPerSet = 100;
constexpr std::int32_t kMainHand = 15;
constexpr std::int32_t kOffHand = 16;
constexpr std::int32_t kAmmunition = 9;
constexpr std::int32_t kLastSlot = 21;
constexpr std::int32_t kHeldLock = -1;
/// More requests than a player makes before their answers come.
constexpr std::size_t kMaxAwaited = 16;

/// Each 379 that waits for its 380, in order: the bag position that it holds locked for the item it puts away, or -1.
std::deque<std::int32_t>& AwaitedEquips()
{
    static std::deque<std::int32_t> awaited;
    return awaited;
}

void Await(std::int32_t heldBagPosition)
{
    std::deque<std::int32_t>& awaited = AwaitedEquips();
    if (awaited.size() >= kMaxAwaited)
        awaited.pop_front();
    awaited.push_back(heldBagPosition);
}

/// The held bag position of the request that the answer is for; -1 for none.
std::int32_t TakeAwaited()
{
    std::deque<std::int32_t>& awaited = AwaitedEquips();
    if (awaited.empty())
        return -1;
    const std::int32_t held = awaited.front();
    awaited.pop_front();
    return held;
}

void ReleaseHeld(std::int32_t bagPosition)
{
    ItemFieldStruct* slot = CNetGlobal::GetPlayerRole().GetBodyItem(bagPosition);
    if (slot != nullptr && slot->PendingMark == kHeldLock)
        slot->PendingMark = 0;
}

bool IsTwoHanded(const ItemFieldStruct& item)
{
    const GameObjDbStructEx* record = CNetGlobal::GetObj(item.ObjID);
    return IsWeapon(record) && record->Item.weaponPos == WeaponPosition::TwoHanded;
}

template <GamePacket Record>
bool Send(const Record& record)
{
    return SendPacket(record, PacketTarget::Local);
}

bool SendSetEQ(const ItemFieldStruct& item, std::int32_t source, std::int32_t target, std::uint16_t kind,
               std::uint8_t flag)
{
    auto packet = NewPacket<PG_EQ_CtoL_SetEQ>();
    packet.item = SentItem(item);
    packet.sourcePosition = source;
    packet.targetPosition = target;
    packet.sourceKind = kind;
    packet.flag = flag;
    if (!Send(packet))
        return false;
    Await(-1);
    return true;
}

/// Puts the item of the other hand into a free bag position before the two-handed weapon comes. False when there is
/// no room or the request could not be sent; the bag position is held until the answer.
bool PutAwayOtherHand(std::int32_t otherHand)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    const std::int32_t slot = role.FindBodyBagSlot(nullptr, false, 1);
    ItemFieldStruct* free = role.GetBodyItem(slot);
    if (free == nullptr) {
        Warning(Text("SYS_WEAR_EQ_ERR1"));
        return false;
    }
    free->PendingMark = kHeldLock;
    auto packet = NewPacket<PG_EQ_CtoL_SetEQ>();
    packet.item = SentItem(*free);
    packet.sourcePosition = slot;
    packet.targetPosition = otherHand;
    packet.sourceKind = PG_EQ_CtoL_SetEQ::kFromBody;
    if (!Send(packet)) {
        free->PendingMark = 0;
        return false;
    }
    Await(slot);
    return true;
}

template <GamePacket Record, class Handler>
void On(Handler handler)
{
    RegisterPacket<Record>([handler](int, const Record& packet) {
        if (NetCli_EQChild* child = NetCli_EQChild::GetInstance())
            handler(*child, packet);
    });
}

} // namespace

void NetCli_EQ::_Init()
{
    On<PG_EQ_LtoC_SetEQResult>([](NetCli_EQChild& child, const PG_EQ_LtoC_SetEQResult& packet) {
        const std::int32_t held = TakeAwaited();
        if (packet.value == 0) {
            child.R_SetEQOK();
        } else if (packet.value == 1) {
            // The item that was to be put away stays where it is.
            if (held >= 0)
                ReleaseHeld(held);
            child.R_SetEQFailed();
        }
    });
    On<PG_EQ_LtoC_EqItemBroken>(
        [](NetCli_EQChild& child, const PG_EQ_LtoC_EqItemBroken& packet) { child.R_EqItemBroken(packet.value); });
    On<PG_EQ_LtoC_Ignored405>([](NetCli_EQChild& child, const PG_EQ_LtoC_Ignored405& packet) {
        child.R_Ignored405(packet.value1, packet.value2);
    });
    On<PG_EQ_LtoC_SwapEquipmentResult>([](NetCli_EQChild& child, const PG_EQ_LtoC_SwapEquipmentResult& packet) {
        child.R_SwapEquipmentResult(packet.setIndex, packet.success != 0);
    });
    On<PG_EQ_LtoC_SuitSkillOpen>(
        [](NetCli_EQChild& child, const PG_EQ_LtoC_SuitSkillOpen& packet) { child.R_SuitSkillOpen(packet.value); });
    On<PG_EQ_LtoC_SuitSkillLearnResult>([](NetCli_EQChild& child, const PG_EQ_LtoC_SuitSkillLearnResult& packet) {
        child.R_SuitSkillLearnResult(packet.value1, packet.value2);
    });
    On<PG_EQ_LtoC_SuitSkillResult>(
        [](NetCli_EQChild& child, const PG_EQ_LtoC_SuitSkillResult& packet) { child.R_SuitSkillResult(packet.value); });
    On<PG_EQ_LtoC_SuitSkillCastResult>([](NetCli_EQChild& child, const PG_EQ_LtoC_SuitSkillCastResult& packet) {
        child.R_SuitSkillCastResult(packet.value);
    });
}

bool NetCli_EQ::_Release()
{
    ClearPendingEquips();
    return NetCli_EQChild::Release();
}

void NetCli_EQ::ClearPendingEquips()
{
    AwaitedEquips().clear();
}

// ---- senders

bool NetCli_EQ::SL_SetEQFromBag(const ItemFieldStruct& item, std::int32_t bagPosition, std::int32_t target,
                                std::uint8_t flag)
{
    return SendSetEQ(item, bagPosition, target, PG_EQ_CtoL_SetEQ::kFromBody, flag);
}

bool NetCli_EQ::SL_SetEQ(const ItemFieldStruct& item, std::int32_t bankPosition, std::int32_t target, std::uint8_t flag)
{
    return SendSetEQ(item, bankPosition, target, PG_EQ_CtoL_SetEQ::kFromBank, flag);
}

bool NetCli_EQ::SL_MoveEQ(const ItemFieldStruct& item, std::int32_t position, std::int32_t target)
{
    return SendSetEQ(item, position, target, PG_EQ_CtoL_SetEQ::kFromEquipment, 0);
}

bool NetCli_EQ::EquipFromBag(const ItemFieldStruct& item, std::int32_t bagPosition, std::int32_t target)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    // The hands of the set that the target lies in.
    const std::int32_t set = target / kSlotsPerSet;
    const std::int32_t slot = target % kSlotsPerSet;
    if (slot == kMainHand && IsTwoHanded(item)) {
        const std::int32_t offHand = set * kSlotsPerSet + kOffHand;
        if (ItemFieldStruct* held = role.GetEqItem(offHand); held != nullptr && !ItemFieldIsEmpty(*held))
            if (!PutAwayOtherHand(offHand))
                return false;
    } else if (slot == kOffHand) {
        const std::int32_t mainHand = set * kSlotsPerSet + kMainHand;
        if (ItemFieldStruct* held = role.GetEqItem(mainHand); held != nullptr && !ItemFieldIsEmpty(*held))
            if (IsTwoHanded(*held) && !PutAwayOtherHand(mainHand))
                return false;
    }
    return SL_SetEQFromBag(item, bagPosition, target, 0);
}

bool NetCli_EQ::SL_SwapEquipmentSet(std::int32_t setIndex)
{
    auto packet = NewPacket<PG_EQ_CtoL_SwapEquipmentSet>();
    packet.value = setIndex;
    return Send(packet);
}

bool NetCli_EQ::SL_SuitSkillClose()
{
    return Send(NewPacket<PG_EQ_CtoL_SuitSkillClose>());
}

bool NetCli_EQ::SL_SuitSkillLearn(std::span<const std::int32_t> values, std::int32_t value)
{
    if (values.empty() || values.size() > PG_EQ_CtoL_SuitSkillLearn::kMaxValues)
        return false;
    auto packet = NewPacket<PG_EQ_CtoL_SuitSkillLearn>();
    packet.count = static_cast<std::int32_t>(values.size());
    std::ranges::copy(values, packet.values);
    packet.value = value;
    return Send(packet);
}

bool NetCli_EQ::SL_SuitSkillSet(std::int32_t value1, std::int32_t value2)
{
    auto packet = NewPacket<PG_EQ_CtoL_SuitSkillSet>();
    packet.value1 = value1;
    packet.value2 = value2;
    return Send(packet);
}

bool NetCli_EQ::SL_CastAtPosition(std::int32_t value1, std::int32_t value2, float x, float y, float z)
{
    auto packet = NewPacket<PG_EQ_CtoL_CastAtPosition>();
    packet.value1 = value1;
    packet.value2 = value2;
    packet.x = x;
    packet.y = y;
    packet.z = z;
    return Send(packet);
}

// ---- handlers

void NetCli_EQChild::R_SetEQOK() {}
void NetCli_EQChild::R_SetEQFailed() {}
void NetCli_EQChild::R_Ignored405(std::int32_t, std::int32_t) {}
void NetCli_EQChild::R_SuitSkillCastResult(std::int32_t) {}

void NetCli_EQChild::R_EqItemBroken(std::int32_t position)
{
    // A negative position would reach the stored sets below the worn one.
    if (position < 0 || position > kLastSlot)
        return;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    ItemFieldStruct* item = role.GetEqItem(position);
    if (item == nullptr)
        return;
    if (position == kAmmunition) {
        // Used up: the next stack of the same ammunition comes from the bag. One already cleared matches nothing.
        const std::int32_t objectId = item->ObjID;
        if (objectId == 0)
            return;
        const std::int32_t used = std::clamp<std::int32_t>(role.Store().BodyCount, 0, PlayerStore::kBodyCount);
        for (std::int32_t slot = 0; slot < used; ++slot) {
            ItemFieldStruct* stack = role.GetBodyItem(slot);
            if (stack == nullptr || ItemFieldIsEmpty(*stack) || stack->ObjID != objectId)
                continue;
            if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
                frame->EquipItem(kAmmunition, CCharacterFrame::Source::BodyBag, slot, -1);
            return;
        }
        return;
    }
    char name[256] = {};
    GetItemName(item, name, sizeof name);
    const std::string text = FormatKey("SYS_ITEM_BROKEN", name);
    Warning(text);
    ChatLine("CHAT_MSG_SYSTEM", text);
}

void NetCli_EQChild::R_SwapEquipmentResult(std::int32_t setIndex, bool success)
{
    if (success && setIndex >= 0 && setIndex < static_cast<std::int32_t>(PlayerStore::kEqSetCount))
        CNetGlobal::GetPlayerRole().SwapEquipmentSet(setIndex);
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->OnSwapEquipmentResult(success);
}

void NetCli_EQChild::R_SuitSkillOpen(std::int32_t value)
{
    if (CSuitSkillFrame* window = CSuitSkillFrame::GetInstance())
        window->Open(value);
}

void NetCli_EQChild::R_SuitSkillLearnResult(std::int32_t value1, std::int32_t value2)
{
    if (CSuitSkillFrame* window = CSuitSkillFrame::GetInstance())
        window->OnLearnResult(value1, value2);
}

void NetCli_EQChild::R_SuitSkillResult(std::int32_t value)
{
    if (CSuitSkillFrame* window = CSuitSkillFrame::GetInstance())
        window->OnPlateResult(value);
}
