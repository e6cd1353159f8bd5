#include "game/windows/skills/SkillBook.h"

#include "game/packets/NetGlobal.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "util/Format.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kMainJob = sample::kMageClass;
constexpr std::int32_t kSubJob = sample::kWarriorClass;
constexpr std::int32_t kFirstSkill = 496000;
constexpr int kNormalCount = 300;
constexpr int kSpecialCount = 200;
constexpr int kNormalPlaces = 200;
constexpr int kSpecialPlaces = 50;

/// Both jobs learn 300 normal skills over 200 places and 200 special ones over 50, as ranks of one skill share its
/// place; every fifth special skill is a pet skill.
sample::GameDataSet BookData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (int i = 0; i < kNormalCount + kSpecialCount; ++i) {
        const int group = i < kNormalCount ? i % kNormalPlaces : (i - kNormalCount) % kSpecialPlaces;
        GameObjDbStructEx& skill = data.Add(ObjectKind::MagicCollect, kFirstSkill + i,
                                            FormatText("%s %03d", i < kNormalCount ? "Skill" : "Art", group));
        skill.MagicCollect.MaxSkillLv = 50;
        skill.MagicCollect.ExpTableRate = 1;
        skill.MagicCollect.PetSkillType = i >= kNormalCount && group % 5 == 0 ? 1 : -1;
    }
    for (const std::int32_t job : {kMainJob, kSubJob}) {
        LearnMagicBody& list = data.Object(590000 + job).LearnMagic;
        list = {};
        for (int i = 0; i < kNormalCount; ++i)
            list.NormalMagicInfo[list.NormalMagicCount++] = {
                kFirstSkill + i, 1 + i / 7, 0, {}, {}, static_cast<std::uint8_t>(i % kNormalPlaces), 0};
        for (int i = 0; i < kSpecialCount; ++i)
            list.SPMagicInfo[list.SPMagicCount++] = {
                kFirstSkill + kNormalCount + i, 1 + i / 5, 0, {}, {}, static_cast<std::uint8_t>(i % kSpecialPlaces), 0};
    }
    return data;
}

/// The first rank of every place learned: 200 normal and 50 special skills of the main job, and the sub job's 50.
void LearnSkills()
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Reset();
    role.Base().Job = kMainJob;
    role.Base().SubJob = kSubJob;
    role.Attr().Values.Level = 50;
    std::int32_t* list = role.Scratch().SkillList;
    ClassBlock& mage = role.Store().Classes[kMainJob];
    for (int place = 0; place < kNormalPlaces; ++place) {
        list[place] = kFirstSkill + place;
        mage.SkillLevel[place] = 3.5f;
    }
    for (int place = 0; place < kSpecialPlaces; ++place) {
        list[200 + place] = kFirstSkill + kNormalCount + place;
        list[250 + place] = kFirstSkill + kNormalCount + place;
        mage.SkillLevel[200 + place] = 2.25f;
    }
}

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

/// All five pages built again after a change, against a copy of the same 500 entries into a vector sorted with the
/// book's comparison; the two take turns, so that both meet the same load.
void BM_SkillBookPages(benchmark::State& state)
{
    RunningEngine engine;
    sample::SaveLooseFiles(BookData().Build(), engine.Folder().Path());
    ObjectDataClass::Init(engine.Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false);
    RoleDataEx::Hooks().getObj = [](std::int32_t id) { return GameData().GetObj(id); };
    LearnSkills();

    std::vector<SkillBookEntry> entries;
    for (int i = 0; i < kNormalCount + kSpecialCount; ++i) {
        SkillBookEntry entry;
        entry.skillId = kFirstSkill + i;
        entry.learned = i % 2 == 0;
        entry.learnLevel = 1 + i / 7;
        entry.firstRankLearnLevel = 1 + (i % kNormalPlaces) / 7;
        entry.name = GetDisplayName(GameData().GetObj(entry.skillId));
        entries.push_back(std::move(entry));
    }
    std::size_t shown = 0;
    for (int page = 0; page < CUI_SkillBook::kPageCount; ++page) {
        const std::vector<SkillBookEntry>* entriesOfPage = GetSkillBookPage(page);
        if (!entriesOfPage)
            return state.SkipWithError("a page cannot be built");
        shown += entriesOfPage->size();
    }

    double pagesUs = 0;
    double sortUs = 0;
    std::vector<SkillBookEntry> sorted;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        UpdateSkillBookPages(-1);
        for (int page = 0; page < CUI_SkillBook::kPageCount; ++page)
            benchmark::DoNotOptimize(GetSkillBookPage(page));
        pagesUs += Microseconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        sorted = entries;
        std::sort(sorted.begin(), sorted.end(), SkillBookEntrySortLess);
        benchmark::DoNotOptimize(sorted.data());
        sortUs += Microseconds(std::chrono::steady_clock::now() - start);
    }
    state.counters["pages_us"] = {pagesUs, benchmark::Counter::kAvgIterations};
    state.counters["sort_us"] = {sortUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = pagesUs / sortUs;
    state.counters["shown"] = static_cast<double>(shown);
    CNetGlobal::GetPlayerRole().Reset();
    ObjectDataClass::Release();
}
BENCHMARK(BM_SkillBookPages)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
