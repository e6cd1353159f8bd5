#include "gamedata/role/RoleDataEx.h"

#include "RoleFixture.h"
#include "gamedata/role/ItemQueries.h"

#include <gmock/gmock.h>

#include <random>

namespace {

/// Fills a block with bytes of a seeded generator, so that a failure repeats.
template <class Block>
void Scramble(Block& block, std::mt19937& random)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(&block);
    for (std::size_t i = 0; i < sizeof(Block); ++i)
        bytes[i] = static_cast<std::uint8_t>(random());
}

/// Some records that the random ids of the blocks may meet, of each kind that the rules read.
class RoleRandomBytes : public RoleFixture {
protected:
    RoleRandomBytes()
    {
        RoleDataEx::Hooks().getRole = [this](std::int32_t id) -> RoleDataEx* {
            return id == other.GetRoleID() ? &other : nullptr;
        };
        std::mt19937 random(7);
        for (std::int32_t id = 0; id < 64; ++id) {
            const auto kind = static_cast<ObjectKind>(id % 27);
            GameObjDbStructEx& record = Add(kind, id);
            Scramble(record, random);
            record.GUID = id;
            record.Kind = kind;
        }
    }

    static const GameObjDbStructEx* GetObj(std::int32_t id) { return RoleDataEx::GetObj(id); }

    RoleDataEx other;
};

TEST_F(RoleRandomBytes, EveryQuerySurvivesARoleOfRandomBytes)
{
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 random(seed);
        const auto id = [&random] { return static_cast<std::int32_t>(random() % 80); };
        Scramble(role->Head(), random);
        Scramble(role->Base(), random);
        Scramble(role->Store(), random);
        Scramble(role->Relation(), random);
        Scramble(role->Scratch(), random);
        Scramble(role->Attr().Values, random);
        Scramble(other.Base(), random);
        role->Head().Kind = seed % 3 == 0 ? RoleDataEx::kKindNPC : RoleDataEx::kKindPlayer;

        for (int value = 0; value < 12000; ++value)
            role->GetValue(value);
        role->TickCooldowns();
        EXPECT_LE(role->Base().RunningCooldownCount, 596);
        EXPECT_GE(role->Base().RunningCooldownCount, 0);
        role->TickUpdate();
        role->RecalculateAll();
        for (int value = 0; value < 12000; value += 7)
            role->SetValue(value, static_cast<double>(static_cast<std::int32_t>(random())));
        role->SetValue(24, 3);

        for (int slot = -1; slot <= 240; ++slot) {
            role->IsBodySlotOpen(slot);
            role->IsBagSlotUsable(slot);
            role->GetBagOrder(slot);
        }
        for (int slot = -1; slot <= 300; ++slot)
            role->IsBankSlotOpen(slot);
        const ItemFieldStruct item = Item(id(), 3);
        role->FindBodyBagSlot(&item, true, 2);
        role->FindBankSlot(&item, true, 2);
        role->FindBodyItemByName("x");
        role->FindBankItemByName("x");
        role->HoldsObject(id(), true, true);
        role->CountBodyItem(id(), true);
        role->CountBodyItemMin1(id());
        role->CountEquippedItem(id());
        role->HasItemCount(id(), 2);
        role->HasItemTotal(id(), 2);
        role->CountQueuedItem(id());
        role->AddKeyItem(id());
        role->RemoveKeyItem(id());
        role->AddTitle(530000 + id());
        role->CanEarnTitle(id());
        role->IsInIdList(id());
        role->IsNameListed("x");
        role->GiveItem(item);
        role->AddAccountMoney(-5, true, true);
        role->SwapEquipmentSet(static_cast<int>(random() % 5));

        role->AddQuest(420000 + id());
        role->CheckQuestAccept(id(), GetObj(id()), false);
        role->CheckQuestAcceptRange(id(), GetObj(id()));
        role->CheckQuestItems(static_cast<int>(random() % 40) - 5, id(), GetObj(id()));
        role->CompleteQuest(420000 + id());

        float total = 0;
        float remaining = 0;
        role->GetSkillLevel(id());
        role->GetCooldown(id(), total, remaining);
        role->SetCooldown(static_cast<int>(random() % 5), static_cast<int>(random() % 600), 5, 1);
        role->CanUseItem(GetObj(id()), 15, false, id());
        role->UpdateSkillValueCaps();
        std::array<std::int32_t, 3> parts{};
        role->GetAttributeParts(11 + static_cast<int>(random() % 5), parts);
        role->GetWeaponDps();
        role->GetLevelRow();

        role->AddBuff(id(), id(), static_cast<std::int32_t>(random() % 10), true, 30);
        role->RemoveBuff(static_cast<int>(random() % 60));
        role->RemoveBuffsByMask(static_cast<std::uint32_t>(random()));
        role->GetBuffLevel(id());

        ItemFieldStruct result{};
        role->PredictBoxResult(result);
        CheckItemUse(&role->Base().EQ[random() % 22], &role->Store().Body[random() % 240]);
        RoleDataEx::CheckItemRepair(&role->Base().EQ[0], &role->Base().EQ[1], -1);

        other.Attr().RoleID = id();
        role->CanAttack(other);
        role->AddHate(other, 5, 3);
        role->AddHatePoints(other, -1);
        role->SetAttackTarget(other);
        role->GetTopHateEntry();
        role->SetInCombat(false);
    }
}

TEST_F(RoleRandomBytes, ASnapshotOfRandomBytesLeavesCountsThatFitTheirArrays)
{
    std::mt19937 random(99);
    auto base = std::make_unique<RoleBaseBlock>();
    auto store = std::make_unique<PlayerStore>();
    Scramble(*base, random);
    Scramble(*store, random);
    std::array<std::uint8_t, RoleHead::kWireSize> head{};
    role->ApplyBlock(*base, *store, head.data(), head.size());
    EXPECT_LE(role->Base().BuffCount, 50);
    EXPECT_GE(role->Base().BuffCount, 0);
    EXPECT_LE(role->Base().RunningCooldownCount, 596);
    EXPECT_LE(role->Store().QueueCount, 20);
    EXPECT_LE(role->Base().Job, 15);
    EXPECT_LE(role->Base().SubJob, 15);
    for (int p = 0; p < 180; ++p)
        EXPECT_GE(role->GetBagOrder(p), 60);
}

} // namespace
