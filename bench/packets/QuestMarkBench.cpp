#include "game/packets/quests/Script.h"

#include "PacketModuleOnce.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "util/Schedular.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class BenchGameMain : public CGameMain {
public:
    void Map(CRoleSprite& sprite) { m_sprites.byObjectId[sprite.GetId()] = &sprite; }
    void Unmap(CRoleSprite& sprite) { m_sprites.byObjectId.erase(sprite.GetId()); }
};

constexpr std::int32_t kFirstNpc = 110100;
constexpr std::int32_t kFirstQuest = 420100;

/// The quest-mark tick over `count` NPCs in view, each offering two quests, with a full log of quests to hand in to
/// some of them.
void BM_QuestMarkTick(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RunningEngine engine;
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (int i = 0; i < count; ++i) {
        GameObjDbStructEx& npc = data.Add(ObjectKind::QuestNPC, kFirstNpc + i, "Quest Giver");
        npc.ImageID = data.Object(sample::id::kVillager).ImageID;
        for (int q = 0; q < 2; ++q) {
            const std::int32_t id = kFirstQuest + 2 * i + q;
            npc.NPC.iQuestID[q] = id;
            QuestDetailBody& quest = data.Add(ObjectKind::QuestDetail, id, "Errand").QuestDetail;
            quest.iCheck_LV = quest.iCheck_LowerLV = 1;
            quest.iCheck_HigherLV = 60;
            quest.iRequest_KillID[0] = sample::id::kWolf;
            quest.iRequest_KillVal[0] = 3;
            quest.iRequest_QuestID = kFirstNpc + i;
        }
    }
    sample::SaveLooseFiles(data.Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    bench::StartPacketModuleOnce<CNetCli_Script_Child>();
    {
        BenchGameMain game;
        g_pGameMain = &game;
        CRoleSprite player(true);
        player.SetId(1);
        game.SetPlayerSprite(&player);
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Base().Job = 1;
        role.ActiveClass().Level = 10;
        role.Attr().Values.Level = 10;
        for (int slot = 0; slot < 30; ++slot)
            role.AddQuest(kFirstQuest + 2 * (slot * count / 30));
        std::vector<std::unique_ptr<CRoleSprite>> npcs;
        for (int i = 0; i < count; ++i) {
            auto& npc = npcs.emplace_back(std::make_unique<CRoleSprite>(true));
            npc->SetId(0x20000 + i);
            npc->SetObject(kFirstNpc + i, true);
            npc->SetInteractionKind(CNetCli_Script_Child::kInteractNpc);
            npc->SetPosition({static_cast<float>(i % 20) * 10.0f, 0.0f, static_cast<float>(i / 20) * 10.0f});
            game.Map(*npc);
        }
        CNetCli_Script_Child& script = *CNetCli_Script_Child::GetInstance();
        script.OnQuestMarkTick();
        for (auto _ : state) {
            script.OnQuestMarkTick();
            state.PauseTiming();
            CNetGlobal::GetSchedular().Clear();
            state.ResumeTiming();
        }
        for (auto& npc : npcs)
            game.Unmap(*npc);
        game.SetPlayerSprite(nullptr);
        g_pGameMain = nullptr;
    }
    ObjectDataClass::Release();
}
BENCHMARK(BM_QuestMarkTick)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
