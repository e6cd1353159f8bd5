#include "gamedata/role/RoleDataEx.h"

#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct RoleGlobals {
    RoleDataHooks hooks;
    std::uint32_t clock = 0;
    std::uint32_t clockBase = 0; ///< Nothing moves it: the role clock is the system's.
    std::uint32_t ticks = 0;
    std::int32_t zoneId = 0;
    std::int64_t moneyGained = 0;
    std::int64_t moneySpent = 0;
    std::int64_t accountGained = 0;
    std::int64_t accountSpent = 0;
};

RoleGlobals& Globals()
{
    static RoleGlobals globals;
    return globals;
}

/// The blocks that every role but the player's shares.
struct SharedBlocks {
    RelationBlock relation{};
    PlayerStoreBlock store{};
    ScratchBlock scratch{};
};

SharedBlocks& Shared()
{
    static const auto blocks = std::make_unique<SharedBlocks>();
    return *blocks;
}

constexpr int kTicksPerPlayTimeStep = 600;

} // namespace

/// A block that a host may hang on a role; the client hangs none.
struct RoleDataEx::OwnedBlock {};

AttributeBlock::AttributeBlock()
{
    Reset();
}

void AttributeBlock::Reset()
{
    // Everything here is plain data, so a value-initialised copy clears every field, padding included.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    RoleID = OwnerID = OwnerDBID = FurtherID = -1;
    OtherIDs.fill(-1);
    TargetID = PrevTargetID = -1;
    TimeStamp = RoleDataEx::GetClock();
    Counter15 = 15;
    Factors.fill(1.0f);
    NegativeFloats.fill(-1.0f);
    Float500 = 500.0f;
    Float100 = 100.0f;
    Counter10 = 10;
    for (CastingSlot& slot : CastingSlots) {
        slot.State = 2;
        slot.ObjID = slot.TargetID = -1;
    }
    for (HateEntry& entry : Hate.Entries)
        entry = {-1, -1, 0, 0, 0, -1};
}

RoleDataEx::RoleDataEx() : m_relation(&Shared().relation), m_store(&Shared().store), m_scratch(&Shared().scratch)
{
    std::memset(&m_head, 0, sizeof m_head);
    m_head.Deadline = -1;
    m_base.Clear();
    Reset();
}

RoleDataEx::~RoleDataEx()
{
    ReleaseOwned();
}

void RoleDataEx::UseOwnBlocks(RelationBlock& relation, PlayerStoreBlock& store, ScratchBlock& scratch)
{
    m_relation = &relation;
    m_store = &store;
    m_scratch = &scratch;
}

PlayerRoleData::PlayerRoleData()
{
    UseOwnBlocks(m_ownRelation, m_ownStore, m_ownScratch);
}

RoleDataHooks& RoleDataEx::Hooks()
{
    return Globals().hooks;
}

const GameObjDbStructEx* RoleDataEx::GetObj(std::int32_t id)
{
    return Globals().hooks.getObj(id);
}

std::uint32_t RoleDataEx::GetClock()
{
    return Globals().clock;
}

std::uint32_t RoleDataEx::GetTickCount()
{
    return Globals().ticks;
}

void RoleDataEx::ClockTick()
{
    RoleGlobals& globals = Globals();
    globals.clock = platform::TickMs() - globals.clockBase;
    ++globals.ticks;
}

void RoleDataEx::SetZoneID(std::int32_t zoneId)
{
    Globals().zoneId = zoneId;
}

std::int32_t RoleDataEx::GetZoneID()
{
    return Globals().zoneId;
}

std::int64_t RoleDataEx::GetMoneyGained()
{
    return Globals().moneyGained;
}

std::int64_t RoleDataEx::GetMoneySpent()
{
    return Globals().moneySpent;
}

std::int64_t RoleDataEx::GetAccountMoneyGained()
{
    return Globals().accountGained;
}

std::int64_t RoleDataEx::GetAccountMoneySpent()
{
    return Globals().accountSpent;
}

void RoleDataEx::Reset()
{
    m_head.Kind = -1;
    m_head.DBID = -1;
    m_head.Word12 = 0;
    std::memset(reinterpret_cast<std::uint8_t*>(&m_head) + RoleHead::kWireSize, 0, sizeof m_head - RoleHead::kWireSize);
    m_head.Deadline = -1;
    m_base.Clear();
    m_attr.Reset();
    ReleaseOwned();
    m_attr.FirstBuild = true;
}

void RoleDataEx::ReleaseOwned()
{
    delete m_owned;
    m_owned = nullptr;
}

ClassHeader& RoleDataEx::ActiveClass()
{
    return const_cast<ClassHeader&>(std::as_const(*this).ActiveClass());
}

const ClassHeader& RoleDataEx::ActiveClass() const
{
    if (!IsPlayer())
        return m_base.NpcClass.Header;
    const auto job = static_cast<std::size_t>(std::clamp(m_base.Job, 0, 15));
    return m_store->Classes[job].Header;
}

float* RoleDataEx::SkillValues()
{
    return IsPlayer() ? m_base.SkillValue : m_attr.OwnSkillValue.data();
}

const float* RoleDataEx::SkillValues() const
{
    return IsPlayer() ? m_base.SkillValue : m_attr.OwnSkillValue.data();
}

std::int32_t RoleDataEx::GetAttackTargetID() const
{
    return (m_attr.Status & AttributeBlock::kAttacking) != 0 ? m_attr.TargetID : -1;
}
