#include "gamedata/role/RoleDataEx.h"

#include "gamedata/role/RoleGlobals.h"

#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

/// The blocks that every role but the player's shares.
struct SharedBlocks {
    RelationBlock relation{};
    PlayerStore store{};
    ScratchBlock scratch{};
    SocialBlock social{};
};

SharedBlocks& Shared()
{
    static const auto blocks = [] {
        auto made = std::make_unique<SharedBlocks>();
        made->store.Reset();
        return made;
    }();
    return *blocks;
}

constexpr int kTicksPerPlayTimeStep = 600;
constexpr std::int32_t kFullPlayTimeQuota = 2592000; ///< Thirty days in seconds.
constexpr std::int32_t kBlockMark = 1234567890;

/// A word at a place of a block that no field names.
template <class Block>
void StoreWordAt(Block* block, std::size_t offset, std::int32_t value)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(block) + offset, &value, sizeof value);
}

} // namespace

RoleGlobals& GetRoleGlobals()
{
    static RoleGlobals globals;
    return globals;
}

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

RoleDataEx::RoleDataEx()
    : m_relation(&Shared().relation), m_store(&Shared().store), m_scratch(&Shared().scratch), m_social(&Shared().social)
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

void RoleDataEx::UseOwnBlocks(RelationBlock& relation, PlayerStore& store, ScratchBlock& scratch)
{
    m_relation = &relation;
    m_store = &store;
    m_scratch = &scratch;
}

bool RoleDataEx::IsBadFriend(std::string_view name) const
{
    if (name.empty())
        return false;
    const SocialBlock& social = Social();
    return std::any_of(std::begin(social.BadFriends), std::end(social.BadFriends),
                       [name](const char(&listed)[32]) { return SocialBlock::NameText(listed) == name; });
}

PlayerRoleObject::PlayerRoleObject()
{
    m_ownStore.Reset();
    UseOwnBlocks(m_ownRelation, m_ownStore, m_ownScratch);
    UseOwnSocialBlock(m_ownSocial);
    Reset();
}

void PlayerRoleObject::Reset()
{
    RoleDataEx::Reset();
    std::memset(&m_ownRelation, 0, sizeof m_ownRelation);
    std::memset(&m_ownStore, 0, sizeof m_ownStore);
    for (CoolSuitRecord& page : m_ownStore.CoolSuits)
        std::memset(page.ShowFlags, 0xFF, sizeof page.ShowFlags);
    std::memset(&m_ownScratch, 0, sizeof m_ownScratch);
    m_ownScratch.Word1392 = -1;
    std::memset(&m_ownSocial, 0, sizeof m_ownSocial);
    SetBillboardAnonymous(false);
    m_ownStore.PlayTimeQuota = kFullPlayTimeQuota;

    // The server recognises the blocks of a client by this word at their start.
    StoreWordAt(&Head(), RoleHead::kWireSize, kBlockMark);
    StoreWordAt(&Base(), 0, kBlockMark);
    StoreWordAt(&m_ownStore, 0, kBlockMark);
    StoreWordAt(&m_ownRelation, 0, kBlockMark);
}

void PlayerStore::Reset()
{
    struct Span {
        std::size_t offset;
        std::size_t size;
    };
    static constexpr Span kCleared[] = {
        {61232, 1}, {61264, 256}, {61520, 256}, {61776, 32}, {62424, 1024}, {63536, 1024}, {64724, 4},
        {69548, 1}, {75376, 4},   {86304, 4},   {88308, 4},  {88464, 4},    {88504, 32},
    };
    auto* bytes = reinterpret_cast<std::uint8_t*>(this);
    for (const Span& span : kCleared)
        std::memset(bytes + span.offset, 0, span.size);
    for (std::size_t pet = 0; pet < 6; ++pet) {
        bytes[75544 + kPetSlotSize * pet] = 0;
        std::memset(bytes + 75748 + kPetSlotSize * pet, 0, 4);
    }
}

RoleDataHooks& RoleDataEx::Hooks()
{
    return GetRoleGlobals().hooks;
}

const GameObjDbStructEx* RoleDataEx::GetObj(std::int32_t id)
{
    return GetRoleGlobals().hooks.getObj(id);
}

std::uint32_t RoleDataEx::GetClock()
{
    return GetRoleGlobals().clock;
}

std::uint32_t RoleDataEx::GetTickCount()
{
    return GetRoleGlobals().ticks;
}

void RoleDataEx::ClockTick()
{
    RoleGlobals& globals = GetRoleGlobals();
    globals.clock = platform::TickMs() - globals.clockBase;
    ++globals.ticks;
}

void RoleDataEx::SetZoneID(std::int32_t zoneId)
{
    GetRoleGlobals().zoneId = zoneId;
}

std::int32_t RoleDataEx::GetZoneID()
{
    return GetRoleGlobals().zoneId;
}

std::int64_t RoleDataEx::GetMoneyGained()
{
    return GetRoleGlobals().moneyGained;
}

std::int64_t RoleDataEx::GetMoneySpent()
{
    return GetRoleGlobals().moneySpent;
}

std::int64_t RoleDataEx::GetAccountMoneyGained()
{
    return GetRoleGlobals().accountGained;
}

std::int64_t RoleDataEx::GetAccountMoneySpent()
{
    return GetRoleGlobals().accountSpent;
}

std::int32_t RoleDataEx::GetHighestClassLevel() const
{
    if (!m_store)
        return 0;
    std::int32_t highest = 0;
    for (const ClassBlock& block : m_store->Classes)
        highest = std::max(highest, block.Header.Level);
    return highest;
}

void RoleDataEx::Reset()
{
    m_honorValue = -1;
    m_head.Kind = -1;
    m_head.DBID = -1;
    m_head.Word12 = 0;
    std::memset(reinterpret_cast<std::uint8_t*>(&m_head) + RoleHead::kWireSize, 0, sizeof m_head - RoleHead::kWireSize);
    m_head.Deadline = -1;
    m_base.Clear();
    m_attr.Reset();
    ReleaseOwned();
    m_attr.FirstBuild = true;
    m_titleShown = false;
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

void RoleDataEx::SetLearnMagicBase(std::int32_t base)
{
    GetRoleGlobals().learnMagicBase = base;
}

void RoleDataEx::SetPkRuleMode(int mode)
{
    GetRoleGlobals().pkRuleMode = mode;
}

namespace {

template <class Count>
void ClampCount(Count& count, std::size_t capacity)
{
    count = std::clamp<Count>(count, 0, static_cast<Count>(capacity));
}

/// Keeps the running cooldowns that name a counter, in their order.
void CheckRunningCooldowns(RoleBaseBlock& base)
{
    ClampCount(base.RunningCooldownCount, RoleBaseBlock::kCooldownCount);
    const std::span running(base.RunningCooldown, static_cast<std::size_t>(base.RunningCooldownCount));
    const auto kept = std::remove_if(running.begin(), running.end(), [](std::int16_t index) {
        return index < 0 || index >= static_cast<int>(RoleBaseBlock::kCooldownCount);
    });
    base.RunningCooldownCount = static_cast<std::int32_t>(kept - running.begin());
}

/// The bag order must show each body slot of the pages once.
void CheckBagOrder(PlayerStore& store)
{
    constexpr int kFirstPageSlot = 60;
    std::array<bool, PlayerStore::kBodyCount> seen{};
    bool valid = true;
    for (std::size_t p = 0; p < PlayerStore::kBagPositions && valid; ++p) {
        const int slot = store.ClientData[p];
        valid = slot >= kFirstPageSlot && slot < static_cast<int>(PlayerStore::kBodyCount) && !seen[slot];
        if (valid)
            seen[slot] = true;
    }
    if (!valid)
        for (std::size_t p = 0; p < PlayerStore::kBagPositions; ++p)
            store.ClientData[p] = static_cast<std::uint8_t>(kFirstPageSlot + p);
}

} // namespace

void RoleDataEx::ApplyBlock(const RoleBaseBlock& base, const PlayerStore& store, const void* head, std::size_t headSize)
{
    m_base = base;
    *m_store = store;
    std::memcpy(&m_head, head, std::min(headSize, RoleHead::kWireSize));
    m_head.Kind = kKindPlayer;

    // The server's counts index arrays of ours, so they are held to their capacities before anything reads them.
    ClampCount(m_base.BuffCount, RoleBaseBlock::kBuffCapacity);
    CheckRunningCooldowns(m_base);
    ClampCount(m_store->QueueCount, PlayerStore::kQueueCount);
    ClampCount(m_store->CountdownCount, PlayerStore::kCountdownCount);
    ClampCount(m_store->IdListCount, std::size(m_store->IdList));
    CheckBagOrder(*m_store);

    RecalculateAll();
    m_attr.Changes.Flags = RoleUpdateEvent::kAll;
    for (std::int32_t& counter : m_base.Cooldown) // seconds on the wire, tenths here
        counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{counter} * 10, INT32_MIN, INT32_MAX));

    std::int64_t figure = m_store->LedgerCurrent;
    for (const std::int32_t day : m_store->Ledger)
        figure += day;
    m_scratch->AccountMoneyFigure = static_cast<std::int32_t>(std::clamp<std::int64_t>(figure, INT32_MIN, INT32_MAX));
}

void RoleDataEx::SetDeadline(std::int32_t milliseconds, std::string_view text)
{
    auto& field = m_head.DeadlineText;
    if (milliseconds == -1) {
        m_head.Deadline = -1;
        field.Assign({});
        return;
    }
    if (milliseconds == 0)
        GetRoleGlobals().hooks.deadlineReached(GetRoleID());
    m_head.Deadline = static_cast<std::int32_t>(GetClock() + static_cast<std::uint32_t>(milliseconds));
    field.Assign(text);
}

bool RoleDataEx::IsDeadlinePassed() const
{
    if (m_head.Deadline == -1)
        return false;
    // The role clock wraps, so the deadline has passed when the clock is not behind it.
    return static_cast<std::int32_t>(GetClock() - static_cast<std::uint32_t>(m_head.Deadline)) >= 0;
}

void RoleDataEx::AddRunningCooldown(int index)
{
    const std::span running(m_base.RunningCooldown,
                            static_cast<std::size_t>(std::clamp<std::int32_t>(m_base.RunningCooldownCount, 0,
                                                                              RoleBaseBlock::kCooldownCount)));
    if (std::find(running.begin(), running.end(), index) != running.end() ||
        running.size() >= RoleBaseBlock::kCooldownCount)
        return;
    m_base.RunningCooldown[running.size()] = static_cast<std::int16_t>(index);
    m_base.RunningCooldownCount = static_cast<std::int32_t>(running.size() + 1);
}

void RoleDataEx::TickCooldowns()
{
    CheckRunningCooldowns(m_base);
    int count = m_base.RunningCooldownCount;
    for (int i = 0; i < count;) {
        std::int32_t& counter = m_base.Cooldown[m_base.RunningCooldown[i]];
        CountDown(counter);
        if (counter > 0) {
            ++i;
            continue;
        }
        std::copy(m_base.RunningCooldown + i + 1, m_base.RunningCooldown + count, m_base.RunningCooldown + i);
        --count;
    }
    m_base.RunningCooldownCount = count;
}

void RoleDataEx::TickCountdowns()
{
    PlayerStore& store = *m_store;
    ClampCount(store.CountdownCount, PlayerStore::kCountdownCount);
    const std::span entries(store.Countdown, static_cast<std::size_t>(store.CountdownCount));
    for (CountdownEntry& entry : entries)
        CountDown(entry.Time);
    const auto kept =
        std::remove_if(entries.begin(), entries.end(), [](const CountdownEntry& e) { return e.Time <= 0; });
    std::fill(kept, entries.end(), CountdownEntry{});
    store.CountdownCount = static_cast<std::int32_t>(kept - entries.begin());
}

void RoleDataEx::CountPlayTime()
{
    const auto offset = static_cast<std::int16_t>(GetRoleID() & 0xFFFF);
    if ((static_cast<std::int64_t>(GetTickCount()) - offset) % kTicksPerPlayTimeStep == 0) {
        CountUp(m_base.PlayTime);
        CountUp(ActiveClass().PlayTime);
        for (std::int32_t& counter : m_store->TimedCounter)
            if (counter >= 0)
                --counter;
    }
    CountDown(m_store->PlayTimeQuota);
}

void RoleDataEx::TickUpdate(bool flagsOnly)
{
    if (IsDeadlinePassed())
        return;
    if (!flagsOnly) {
        ProcessPendingBuffRemoval();
        TickCountdowns();
        TickBuffTimes();
        CountPlayTime();
    }

    RoleUpdateEvent event = m_attr.Changes;
    if (event.Flags == 0)
        return;
    if (event.Has(RoleUpdateEvent::kEquipment))
        event.Flags |= RoleUpdateEvent::kAbility;
    if (event.Has(RoleUpdateEvent::kLevel | RoleUpdateEvent::kJob))
        event.Flags |= RoleUpdateEvent::kRecalculate | RoleUpdateEvent::kLevelOrJob12 | RoleUpdateEvent::kLevelOrJob13;

    if (event.Has(RoleUpdateEvent::kRecalculate | RoleUpdateEvent::kSkillKeyItem)) {
        RecalculateAll();
    } else if (event.Has(RoleUpdateEvent::kAbility)) {
        ApplyEquipmentStage();
        ApplyBuffStage();
        ComputeFinals();
    } else if (event.Has(RoleUpdateEvent::kBuff)) {
        ApplyBuffStage();
        ComputeFinals();
    }
    if (event.Has(RoleUpdateEvent::kJob))
        m_scratch->Flags |= ScratchBlock::kClassChanged;
    if (event.Has(RoleUpdateEvent::kLevel))
        RebuildLevelTitles();

    GetRoleGlobals().hooks.onChange(this, event);
    m_attr.Changes.Flags = 0;
}
