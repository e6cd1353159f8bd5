#include "gamedata/role/RoleDataEx.h"

#include "engine/core/Numeric.h"
#include "gamedata/database/RuleTables.h"
#include "gamedata/role/RoleGlobals.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <cmath>
#include <cstring>

// Role values are a protocol shared with the server: an id names a field of the role and how it is written.

namespace {

constexpr std::int32_t kMoneyLimit = 999999999;
constexpr std::uint32_t kRecentMs = 3000;

/// A value in an id range of consecutive fields.
/// The index is worked out wide: an id from the server may lie anywhere in the 32-bit range.
template <class Field, std::size_t N>
Field* InRange(Field (&fields)[N], int id, int first)
{
    const std::int64_t index = std::int64_t{id} - first;
    return index >= 0 && index < static_cast<std::int64_t>(N) ? &fields[static_cast<std::size_t>(index)] : nullptr;
}

template <class Field, std::size_t N>
Field* InRange(std::array<Field, N>& fields, int id, int first)
{
    const std::int64_t index = std::int64_t{id} - first;
    return index >= 0 && index < static_cast<std::int64_t>(N) ? &fields[static_cast<std::size_t>(index)] : nullptr;
}

enum class PetField { None, Int, Float };

PetField PetFieldKind(int field)
{
    if (field == 13 || (field >= 16 && field <= 20) || (field >= 44 && field <= 48))
        return PetField::Float;
    if ((field >= 0 && field <= 15) || (field >= 21 && field <= 43))
        return PetField::Int;
    return PetField::None;
}

/// The experience that the main class's level needs, 0 outside the table.
std::int32_t LevelExp(int level)
{
    return ValueOr(EntryAt(GetRuleTables().levels.exp, std::int64_t{level} - 1));
}

/// Stores `value` unless the field holds it already; true when it changed.
template <class Field>
bool StoreIfChanged(Field& field, Field value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

/// The same for a float field that only changes when its whole part does.
bool StoreIfWholeChanged(float& field, double value)
{
    if (FloatToInt(field) == FloatToInt(value))
        return false;
    field = static_cast<float>(value);
    return true;
}

} // namespace

double RoleDataEx::GetValue(int id) const
{
    auto& self = const_cast<RoleDataEx&>(*this);
    const PlayerStore& store = *m_store;
    const ClassHeader& active = ActiveClass();
    const AttributeValues& values = m_attr.Values;
    const auto bit = [](std::uint32_t word, std::uint32_t mask) { return (word & mask) != 0 ? 1.0 : 0.0; };

    switch (id) {
    case 0: return m_base.HP;
    case 1: return m_base.MP;
    case 2: return m_base.Race;
    case 3: return m_base.Job;
    case 4: return m_base.Sex;
    case 5: return active.Exp;
    case 6: return active.Level;
    case 7: return m_base.X;
    case 8: return m_base.Y;
    case 9: return m_base.Z;
    case 10: return m_base.Dir;
    case 11: return active.STR;
    case 12: return active.STA;
    case 13: return active.INT;
    case 14: return active.MND;
    case 15: return active.AGI;
    case 16: return active.Value32;
    case 18: return m_base.SP;
    case 19: return m_base.SubSP;
    case 20: return values.F(466);
    case 21: return values.F(467);
    case 22: return values.F(468);
    case 23: return values.F(469);
    case 24: return m_base.SubJob;
    case 25: return values.SubLevel;
    case 26: return LevelExp(active.Level);
    case 28: return store.BodyCount;
    case 29: return store.BankCount;
    case 30: return m_base.RoomID;
    case 31: return active.Value8;
    case 32: return store.Money;
    case 33: return store.AccountMoney;
    case 35: return m_base.Value35;
    case 37: return active.Value20;
    case 38: return active.Value24;
    case 39: return store.PlayTimeQuota;
    case 40: return store.GoodEvil;
    case 41: return store.Value41;
    case 42: return store.Value42;
    case 43: return store.Value43;
    case 44: return store.Points;
    case 45: return store.Value45;
    case 46: return active.ExpDebt;
    case 47: return active.TpDebt;
    case 48: return values.F(460);
    case 49: return values.F(461);
    case 50: return values.F(463);
    case 51: return values.F(462);
    case 52: return values.F(464);
    case 53: return store.Value53;
    case 54: return store.Value54;
    case 55: return m_attr.Value55;
    case 57:
    case 58:
    case 59: return m_attr.Values57[static_cast<std::size_t>(id - 57)];
    case 60: return store.ValueGate >= 0 ? store.Value60 : 0;
    case 61: return store.ValueGate >= 0 ? store.Value61 : 0;
    case 62: return store.Value62;
    case 63: return m_scratch->AccountMoneyFigure;
    case 64: return m_base.TitleID;
    case 65: return store.AbilityTitlePercent;
    case 66: return store.Value66;
    case 67: return store.Value67;
    case 68:
    case 69:
    case 70:
    case 71: return store.AbilityTitles[id - 68];
    case 73: return m_attr.Value73;
    case 74: return m_attr.Value74;
    case 75: return store.Value75;
    case 76: return store.Currency76;
    case 77: return store.Currency77;
    case 78: return store.Currency78;
    case 79: return store.Currency79;
    case 80: return store.Currency80;
    case 81: return store.Currency81;
    case 82: return store.Currency82;
    case 83: return store.CraftSpeed;
    case 84: return m_attr.Value84;
    case 85: return store.Value85;
    case 86: return store.Currency86;
    case 87: return store.Currency87;
    case 2998: return store.Value2998;
    case 7000: return IsNPC() ? 1 : 0;
    case 7001: return IsPlayer() ? 1 : 0;
    case 7002: return m_base.ObjectID;
    case 7003: return GetAttackTargetID() >= 0 ? GetAttackTargetID() : 0;
    case 7004: return m_head.Value7004;
    case 7005: return bit(m_attr.Status, AttributeBlock::kStatus23);
    case 7006: {
        const HateEntry* top = GetTopHateEntry();
        return top ? top->RoleID : 0;
    }
    case 7007: return m_head.DBID;
    case 7008: return bit(m_attr.Status, AttributeBlock::kUntouchable);
    case 7009: {
        const GameObjDbStructEx* record = GetObj(m_base.ObjectID);
        return ::IsNPC(record) ? record->NPC.RaceGroupType : 0;
    }
    case 7010: return m_base.GuildID;
    case 7011: return GetZoneID() % 1000;
    case 7012: return store.Value7012;
    case 7013: return m_attr.CastingSlots[0].ObjID;
    case 7034: return m_attr.CastingSlots[1].ObjID;
    case 7014: return bit(m_attr.Status, AttributeBlock::kInCombat);
    case 7015: return bit(m_attr.Status, AttributeBlock::kStatus30);
    case 7016: return m_attr.Hate.Count != 0 ? m_attr.Value7016 : 0;
    case 7017: return m_attr.Camp;
    case 7018: return m_attr.Value7018;
    case 7019: return m_attr.OwnerID;
    case 7031: return m_attr.Values7031[0];
    case 7032: return m_attr.Values7031[1];
    case 7051: return m_attr.Values7031[2];
    case 7052: return m_attr.Values7031[3];
    case 7057: return m_attr.Value7057;
    case 7058: return m_attr.Values7031[4];
    case 7069: return m_attr.Values7031[5];
    case 7076: return m_attr.Values7031[6];
    case 7077: return m_attr.Values7031[7];
    case 7033: return m_scratch->Value7033;
    case 7060: return m_scratch->Value7060;
    case 7053: return m_attr.SpeedX != 0 || m_attr.SpeedZ != 0 ? 1 : 0;
    case 7054: return store.Value7054;
    case 7056: return (m_base.StateBytes[1] & 0x2) != 0 ? 1 : 0;
    case 7059: return (m_attr.Status & AttributeBlock::kStatus28) != 0 ? m_scratch->Value7059 : 0;
    case 7061: return m_attr.RecordValue;
    case 7075: return GetZoneID();
    case 8000: return store.Value8000;
    case 8001: return store.IdListCount;
    default: break;
    }

    static constexpr int kFinalsOf7035[] = {470, 492, 471, 473, 522, 472, 475, 474,
                                            476, 482, 478, 486, 479, 480, 487, 481};
    if (id >= 7035 && id <= 7050)
        return values.F(kFinalsOf7035[id - 7035]);
    if (id >= 7020 && id <= 7030)
        return GetClock() - m_attr.TimeStamps[static_cast<std::size_t>(id - 7020)] <= kRecentMs ? 1 : 0;
    if (id >= 7062 && id <= 7068)
        return GetRoleGlobals().sharedValues[static_cast<std::size_t>(id - 7062)];
    if (id >= 7070 && id <= 7074)
        return GetEquipmentAttribute(id - 7070);

    if (const auto* field = InRange(self.m_store->Reputation, id, 400))
        return *field;
    if (const auto* field = InRange(self.m_attr.Values450, id, 450))
        return *field;
    if (id >= 700 && id <= 729)
        return SkillValues()[id - 700];
    if (const auto* field = InRange(self.m_attr.SkillGain, id, 750))
        return *field;
    if (const auto* field = InRange(self.m_attr.Values.StandardSkillValue, id, 850))
        return *field;
    if (id >= 900 && id <= 915)
        return store.Classes[id - 900].Header.Level;
    if (const auto* field = InRange(self.m_store->Values950, id, 950))
        return *field;
    if (id >= 1000 && id < 1000 + static_cast<int>(RelationBlock::kValueCount))
        return m_relation->GetValue(static_cast<std::size_t>(id - 1000));
    if (const auto* field = InRange(self.m_scratch->Values1100, id, 1100))
        return *field;
    if (const auto* field = InRange(self.m_store->TimedCounter, id, 1200))
        return *field;
    if (const auto* field = InRange(self.m_store->Values1500, id, 1500))
        return *field;
    if (id >= 2000 && id <= 2299)
        return GetSkillSlotLevel(id - 2000);
    if (const auto* field = InRange(self.m_scratch->SkillList, id, 2300))
        return *field;
    if (id >= 3000 && id <= 3599) {
        const int slot = (id - 3000) / 100;
        const int field = id % 100;
        const std::uint8_t* at = reinterpret_cast<const std::uint8_t*>(store.Pets) + PlayerStore::kPetSlotSize * slot +
                                 PlayerStore::kPetValuesAt + 4 * field;
        switch (PetFieldKind(field)) {
        case PetField::Float: {
            float value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        case PetField::Int: {
            std::int32_t value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        case PetField::None: return 0;
        }
    }
    if (const auto* field = InRange(self.m_store->Values4000, id, 4000))
        return *field;
    if (const auto* field = InRange(self.m_base.Cooldown, id, 6000))
        return *field;
    if (const auto* field = InRange(self.m_store->IdList, id, 8100))
        return *field;
    if (const auto* field = InRange(self.m_store->Values8200, id, 8200))
        return *field;
    if (const auto* field = InRange(self.m_scratch->Values8500, id, 8500))
        return *field;
    if (id >= 9200 && id <= 9449) {
        const int index = id - 9200;
        if (IsPlayer())
            return store.Classes[std::clamp(m_base.Job, 0, 15)].SkillLevel[index];
        return index == 0 ? m_base.NpcClass.SkillLevel[0] : 0;
    }
    if (const auto* field = InRange(self.m_store->Values10000, id, 10000))
        return *field;
    if (id >= 11000 && id <= 11255)
        return store.Flags256.GetFlag(id - 11000) ? 1 : 0;
    return 0;
}

std::int32_t RoleDataEx::GetValueInt(int id) const
{
    return FloatToInt(GetValue(id));
}

float RoleDataEx::GetValueFloat(int id) const
{
    return static_cast<float>(GetValue(id));
}

void RoleDataEx::SetValue(int id, double value)
{
    PlayerStore& store = *m_store;
    ClassHeader& active = ActiveClass();
    const std::int32_t v = FloatToInt(value);
    const auto flagIf = [this](bool changed, std::uint32_t bits) {
        if (changed)
            SetChanged(bits);
    };
    const auto clampTo = [v](std::int32_t low, std::int32_t high) { return std::clamp(v, low, high); };
    const auto setBit = [v](std::uint32_t& word, std::uint32_t mask) { word = v != 0 ? word | mask : word & ~mask; };

    switch (id) {
    case 0: StoreIfWholeChanged(m_base.HP, value); return;
    case 1: StoreIfWholeChanged(m_base.MP, value); return;
    case 2: flagIf(StoreIfChanged(m_base.Race, v), RoleUpdateEvent::kRecalculate); return;
    case 3:
        if (StoreIfChanged(m_base.Job, v)) {
            SetChanged(RoleUpdateEvent::kJob | RoleUpdateEvent::kRecalculate);
            TickUpdate(true);
        }
        return;
    case 4: flagIf(StoreIfChanged(m_base.Sex, v), RoleUpdateEvent::kRecalculate); return;
    case 5: flagIf(StoreIfChanged(active.Exp, std::max(v, 0)), RoleUpdateEvent::kExp); return;
    case 6:
        if (StoreIfChanged(active.Level, v)) {
            m_attr.Values.Level = v;
            SetChanged(RoleUpdateEvent::kLevel);
        }
        return;
    case 7: m_base.X = static_cast<float>(value); return;
    case 8: m_base.Y = static_cast<float>(value); return;
    case 9: m_base.Z = static_cast<float>(value); return;
    case 10: m_base.Dir = static_cast<float>(value); return;
    case 11: flagIf(StoreIfChanged(active.STR, v), RoleUpdateEvent::kAbility); return;
    case 12: flagIf(StoreIfChanged(active.STA, v), RoleUpdateEvent::kAbility); return;
    case 13: flagIf(StoreIfChanged(active.INT, v), RoleUpdateEvent::kAbility); return;
    case 14: flagIf(StoreIfChanged(active.MND, v), RoleUpdateEvent::kAbility); return;
    case 15: flagIf(StoreIfChanged(active.AGI, v), RoleUpdateEvent::kAbility); return;
    case 16: StoreIfChanged(active.Value32, v); return;
    case 18: StoreIfWholeChanged(m_base.SP, value); return;
    case 19: StoreIfWholeChanged(m_base.SubSP, value); return;
    case 24:
        // Numbers below -1 would name no class either, so they are refused like those above 15.
        if (v > 15 || v < -1 || !StoreIfChanged(m_base.SubJob, v))
            return;
        if (v >= 0 && store.Classes[v].Header.Level == 0)
            store.Classes[v].Header.Level = 1;
        SetChanged(RoleUpdateEvent::kJob | RoleUpdateEvent::kRecalculate);
        return;
    case 25:
        if (m_base.SubJob >= 0 && m_base.SubJob <= 15) {
            store.Classes[m_base.SubJob].Header.Level = v;
            SetChanged(RoleUpdateEvent::kRecalculate);
        }
        return;
    case 27: SetDeadline(FloatToInt(value * 1000), "SYS SetValue"); return;
    case 28:
        store.BodyCount = clampTo(0, PlayerStore::kBodyCount);
        SetChanged(RoleUpdateEvent::kBag);
        return;
    case 29:
        store.BankCount = clampTo(0, PlayerStore::kBankCount);
        SetChanged(RoleUpdateEvent::kBank);
        return;
    case 31: {
        const auto unsignedValue = FloatToInt<std::uint32_t>(value);
        const std::uint32_t old = active.Value8;
        if (StoreIfChanged(active.Value8, unsignedValue) && unsignedValue > old)
            active.Value4 =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(active.Value4) + (unsignedValue - old));
        return;
    }
    case 32: AddMoney(std::int64_t{v} - store.Money); return;
    case 33: AddAccountMoney(std::int64_t{v} - store.AccountMoney); return;
    case 34: m_attr.Value34 = v; return;
    case 35: StoreIfChanged(m_base.Value35, v); return;
    case 36: {
        std::int32_t word;
        std::memcpy(&word, m_base.StateBytes, sizeof word);
        if (word != v)
            std::memcpy(m_base.StateBytes, &v, sizeof v);
        return;
    }
    case 37: StoreIfChanged(active.Value20, v); return;
    case 38: StoreIfChanged(active.Value24, v); return;
    case 39: store.PlayTimeQuota = v; return;
    case 40: store.GoodEvil = static_cast<float>(value); return;
    case 41: store.Value41 = std::min(v, 16); return;
    case 42: store.Value42 = v; return;
    case 43: store.Value43 = clampTo(0, kMoneyLimit); return;
    case 44: AddPoints(std::int64_t{v} - store.Points); return;
    case 45: store.Value45 = v; return;
    case 46:
    case 47: {
        if (v > 0)
            return;
        const std::int32_t exp = LevelExp(active.Level);
        const std::int32_t floor = id == 46 ? -exp : -(exp / 10);
        StoreIfChanged(id == 46 ? active.ExpDebt : active.TpDebt, std::max(v, std::min(floor, 0)));
        return;
    }
    case 53: store.Value53 = std::clamp(static_cast<float>(value), 0.0f, 25000.0f); return;
    case 54: store.Value54 = v; return;
    case 55: m_attr.Value55 = v; return;
    case 56: StoreIfChanged(active.Value4, v); return;
    case 65: {
        const float percent = std::clamp(static_cast<float>(value), 0.0f, 100.0f);
        flagIf(StoreIfChanged(store.AbilityTitlePercent, percent), RoleUpdateEvent::kAbility);
        return;
    }
    case 66: StoreIfChanged(store.Value66, v); return;
    case 67: StoreIfChanged(store.Value67, v); return;
    case 68:
    case 69:
    case 70:
    case 71: flagIf(StoreIfChanged(store.AbilityTitles[id - 68], v), RoleUpdateEvent::kAbility); return;
    case 73: m_attr.Value73 = clampTo(0, 6); return;
    case 74: m_attr.Value74 = v; return;
    case 75: store.Value75 = v; return;
    case 76: store.Currency76 = clampTo(0, 20000); return;
    case 77: store.Currency77 = clampTo(0, kMoneyLimit); return;
    case 78: store.Currency78 = clampTo(0, 10000); return;
    case 79: store.Currency79 = clampTo(0, kMoneyLimit); return;
    case 80: store.Currency80 = clampTo(0, 1000); return;
    case 81: store.Currency81 = clampTo(0, 10000); return;
    case 82: store.Currency82 = clampTo(0, kMoneyLimit); return;
    case 83: store.CraftSpeed = static_cast<float>(value); return;
    case 84: m_attr.Value84 = v; return;
    case 85: store.Value85 = v; return;
    case 86: store.Currency86 = clampTo(0, kMoneyLimit); return;
    case 87: store.Currency87 = clampTo(0, kMoneyLimit); return;
    case 600: m_base.KeyItems.SetFlag(v); return;
    case 601: m_base.KeyItems.ClearFlag(v); return;
    case 2998: StoreIfChanged(store.Value2998, v); return;
    case 2999: StoreIfChanged(store.Value2999, v); return;
    case 7004: m_head.Value7004 = v; return;
    case 7005: setBit(m_attr.Status, AttributeBlock::kStatus23); return;
    case 7010:
        if (!IsPlayer())
            m_base.GuildID = v;
        return;
    case 7011: m_base.ZoneValue = static_cast<std::uint32_t>(v); return;
    case 7015:
        setBit(m_attr.Status, AttributeBlock::kStatus30);
        m_attr.StatusByte = static_cast<std::uint8_t>(v != 0 ? m_attr.StatusByte | 1 : m_attr.StatusByte & ~1);
        return;
    case 7054: store.Value7054 = v; return;
    case 7055: SetChanged(RoleUpdateEvent::kAbility | RoleUpdateEvent::kRecalculate); return;
    case 7056:
        m_base.StateBytes[1] =
            static_cast<std::uint8_t>(v != 0 ? m_base.StateBytes[1] | 0x2 : m_base.StateBytes[1] & ~0x2);
        return;
    case 7061:
        if (!IsPlayer())
            m_attr.RecordValue = v;
        return;
    case 8000: store.Value8000 = v; return;
    case 8001: store.IdListCount = clampTo(0, static_cast<std::int32_t>(std::size(store.IdList))); return;
    default: break;
    }

    if (id >= 700 && id <= 729) {
        float& skill = SkillValues()[id - 700];
        const float old = skill;
        skill = static_cast<float>(value);
        if (std::floor(old) != std::floor(skill))
            SetChanged(RoleUpdateEvent::kSkillValue);
        m_attr.SkillGain[static_cast<std::size_t>(id - 700)] += skill - old;
        return;
    }
    if (id >= 900 && id <= 915) {
        store.Classes[id - 900].Header.Level = v;
        return;
    }
    if (id >= 1000 && id < 1000 + static_cast<int>(RelationBlock::kValueCount)) {
        m_relation->SetValue(static_cast<std::size_t>(id - 1000), static_cast<float>(value));
        return;
    }
    if (id >= 3000 && id <= 3599) {
        const int slot = (id - 3000) / 100;
        const int field = id % 100;
        std::uint8_t* at = reinterpret_cast<std::uint8_t*>(store.Pets) + PlayerStore::kPetSlotSize * slot +
                           PlayerStore::kPetValuesAt + 4 * field;
        if (PetFieldKind(field) == PetField::Float) {
            float old;
            std::memcpy(&old, at, sizeof old);
            const auto now = static_cast<float>(value);
            if (old != now)
                std::memcpy(at, &now, sizeof now);
        } else if (PetFieldKind(field) == PetField::Int) {
            std::memcpy(at, &v, sizeof v);
        }
        return;
    }
    if (auto* field = InRange(m_base.Cooldown, id, 6000)) {
        *field = v;
        AddRunningCooldown(id - 6000);
        return;
    }
    if (id >= 9200 && id <= 9449) {
        const int index = id - 9200;
        if (IsPlayer())
            store.Classes[std::clamp(m_base.Job, 0, 15)].SkillLevel[index] = static_cast<float>(value);
        else if (index == 0)
            m_base.NpcClass.SkillLevel[0] = static_cast<float>(value);
        return;
    }
    if (id >= 11000 && id <= 11255) {
        store.Flags256.SetFlag(id - 11000, v != 0);
        return;
    }

    const auto storeInt = [v](std::int32_t* field) {
        if (field)
            *field = v;
        return field != nullptr;
    };
    if (storeInt(InRange(store.Reputation, id, 400)) || storeInt(InRange(m_attr.Values450, id, 450)) ||
        storeInt(InRange(store.Values950, id, 950)) || storeInt(InRange(m_scratch->Values1100, id, 1100)) ||
        storeInt(InRange(store.TimedCounter, id, 1200)) || storeInt(InRange(store.Values1500, id, 1500)) ||
        storeInt(InRange(store.Values4000, id, 4000)) || storeInt(InRange(store.IdList, id, 8100)) ||
        storeInt(InRange(store.Values8200, id, 8200)) || storeInt(InRange(store.Values10000, id, 10000)))
        return;
    if (float* field = InRange(m_scratch->Values8500, id, 8500))
        *field = static_cast<float>(value);
}

int RoleDataEx::GetValueTier() const
{
    if ((m_base.StateBytes[0] & 0x10) != 0)
        return -4;
    if ((m_base.StateBytes[0] & 0x08) != 0)
        return 4;
    int a = FloatToInt(GetValue(40) / 30);
    a = a < 0 ? a - 1 : a + 1;
    return std::clamp(a / 2, -3, 3);
}

std::int32_t RoleDataEx::GetClassExperience(int job) const
{
    if (job < 0 || job >= static_cast<int>(PlayerStore::kClassCount))
        return 0;
    return m_store->Classes[job].Header.Exp;
}
