#pragma once

#include "gamedata/database/RuleTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

/// A player role whose object lookup finds the records that the test adds, with empty rule tables. Everything that
/// the role data keeps for the process is put back afterwards.
class RoleFixture : public testing::Test {
protected:
    RoleFixture()
    {
        RoleDataEx::Hooks().getObj = [this](std::int32_t id) -> const GameObjDbStructEx* {
            const auto found = records.find(id);
            return found != records.end() ? found->second.get() : nullptr;
        };
        role->Head().Kind = RoleDataEx::kKindPlayer;
        role->Store().BodyCount = 240;
        role->Store().BankCount = 300;
        for (std::size_t p = 0; p < PlayerStore::kBagPositions; ++p)
            role->Store().ClientData[p] = static_cast<std::uint8_t>(60 + p);
        role->Base().Job = 1;
        role->Base().SubJob = -1;
        role->Store().Classes[1].Header.Level = 10;
        role->Attr().Values.Level = 10;
    }

    ~RoleFixture() override
    {
        RoleDataEx::Hooks() = {};
        RoleDataEx::SetPkRuleMode(0);
        GetRuleTables() = {};
    }

    GameObjDbStructEx& Add(ObjectKind kind, std::int32_t id)
    {
        auto& record = records[id];
        record = std::make_unique<GameObjDbStructEx>();
        record->GUID = id;
        record->Kind = kind;
        record->LimitVoc = record->LimitRace = record->LimitSex = -1;
        record->MaxHeap = 1;
        return *record;
    }

    GameObjDbStructEx& AddItem(ItemCategory itemClass, std::int32_t id, std::int32_t maxHeap = 1)
    {
        GameObjDbStructEx& record = Add(ObjectKind::Item, id);
        record.Item.ItemClass = itemClass;
        record.MaxHeap = maxHeap;
        return record;
    }

    static ItemFieldStruct Item(std::int32_t id, std::int32_t count = 1)
    {
        ItemFieldStruct item{};
        item.ObjID = id;
        item.Count = count;
        return item;
    }

    std::map<std::int32_t, std::unique_ptr<GameObjDbStructEx>> records;
    std::unique_ptr<PlayerRoleObject> role = std::make_unique<PlayerRoleObject>();
};
