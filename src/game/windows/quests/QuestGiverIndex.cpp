#include "game/windows/quests/QuestGiverIndex.h"

#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <unordered_map>

namespace {

constexpr std::int32_t kFirstGiver = 110000;
constexpr std::int32_t kLastGiver = 199998;
constexpr int kNpcQuestCount = 20;

struct GiverIndex {
    std::uint64_t databaseSerial = 0;
    std::unordered_map<std::int32_t, std::int32_t> giverOfQuest;
};

GiverIndex& Index()
{
    static GiverIndex index;
    return index;
}

void Rebuild(GiverIndex& index, const ObjectDataClass& data)
{
    index.databaseSerial = data.GetSerial();
    index.giverOfQuest.clear();
    for (std::int32_t npcId = kFirstGiver; npcId <= kLastGiver; ++npcId) {
        const GameObjDbStructEx* npc = data.GetObj(npcId);
        if (!(IsKind(npc, ObjectKind::NPC) || IsKind(npc, ObjectKind::QuestNPC)) || npc->NPC.ZoneID <= 0)
            continue;
        for (int i = 0; i < kNpcQuestCount && npc->NPC.iQuestID[i] != 0; ++i)
            index.giverOfQuest.try_emplace(npc->NPC.iQuestID[i], npcId);
    }
}

} // namespace

std::int32_t FindQuestGiver(std::int32_t questId)
{
    const ObjectDataClass& data = GameData();
    GiverIndex& index = Index();
    if (index.databaseSerial != data.GetSerial())
        Rebuild(index, data);
    const auto found = index.giverOfQuest.find(questId);
    return found == index.giverOfQuest.end() ? -1 : found->second;
}
