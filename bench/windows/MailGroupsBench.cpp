#include "game/windows/commerce/MailFrame.h"

#include "BenchWorld.h"
#include "PacketModuleOnce.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/social/Guild.h"
#include "game/packets/social/GuildPackets.h"
#include "game/shell/GameMain.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/role/SocialBlock.h"
#include "net/session/CliNetTavik.h"
#include "support/engine/RunningEngine.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGuildMembers = 500;
constexpr int kRanks = 10;
constexpr int kServer = 3;
constexpr std::int32_t kGuild = 10;
constexpr std::int32_t kFirstDBID = 101;

using bench_world::BenchGameMain;

/// The Groups tab of the sample's mailbox, its five rows a page turned through every page, and the guild's rank names
/// as the sample's mail window reads them from the members.
constexpr const char* kGroupTab = R"(<Ui><Script>
function GF_GetRankStr(rank)
  local i = 1
  while true do
    local member, _, memberRank, rankName = GetGuildMemberInfo(i)
    if not member then return nil end
    if memberRank + 1 == rank then return rankName end
    i = i + 1
  end
end
function GroupTab_ShowAll()
  UpdateSendMailGroup()
  local count = GetSendMailNumGroups()
  local each = GetSendGroupMailMoney()
  for first = 1, count, 5 do
    for index = first, first + 4 do
      local name, members = GetSendMailGroupInfo(index)
      if name then
        if name == "" then name = "Group " .. index end
        Shown = Shown + 1
        Label = name .. " " .. members .. " members " .. (each * members)
      end
    end
  end
end
Shown = 0
</Script></Ui>)";

double Microseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

void WriteName(char (&field)[32], const std::string& name)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, name.data(), std::min(name.size(), sizeof field - 1));
}

/// A world interface with the guild and mail windows, a full friends list of 100 in ten named groups and a guild of
/// 500 members in ten ranks.
class GroupsBench {
public:
    GroupsBench()
    {
        bench::StartPacketModuleOnce<NetCli_GuildChild>();
        bench_world::SetWorldLayout(engine, "Groups.xml", kGroupTab);
        game.OnRoleSelected(kFirstDBID, "Aria");
        const InterfaceWindowTable windows{{}, {&MakeInterfaceWindow<CGuildFrame>, &MakeInterfaceWindow<CMailFrame>}};
        InterfaceManager& manager = bench_world::OpenWorldInterface(engine, game, windows);
        lua = manager.GetLuaState();
        mail = CMailFrame::GetInstance();

        SocialBlock& social = CNetGlobal::GetPlayerRole().Social();
        for (std::size_t group = 0; group < SocialBlock::kGroupCount; ++group)
            WriteName(social.GroupNames[group], "Friends " + std::to_string(group));
        for (int n = 0; n < static_cast<int>(SocialBlock::kFriendCount); ++n) {
            FriendEntry& entry = social.Friends[n];
            entry.DBID = 5000 + n;
            entry.Group = n % static_cast<int>(SocialBlock::kGroupCount);
            WriteName(entry.Name, "Friend" + std::to_string(n));
        }
        CNetGlobal::GetPlayerRole().Base().GuildID = kGuild;
        CliNetTavik& network = CNetGlobal::GetMainManager();
        auto info = NewPacket<PG_Guild_LtoC_GuildInfo>();
        info.Guild.GuildID = kGuild;
        CopyNameField32(info.Guild.GuildName, "Keepers");
        for (int rank = 0; rank < kRanks; ++rank)
            std::strncpy(info.Guild.RankName(rank), ("Rank " + std::to_string(rank)).c_str(),
                         GuildRecord::kRankNameSize - 1);
        network.OnServerPacket(kServer, PacketBytes(info));
        auto head = NewPacket<PG_Guild_LtoC_GuildMemberCount>();
        head.Count = kGuildMembers;
        head.GuildID = kGuild;
        network.OnServerPacket(kServer, PacketBytes(head));
        for (int i = 0; i < kGuildMembers; ++i) {
            auto entry = NewPacket<PG_Guild_LtoC_GuildMemberBaseInfo>();
            CopyNameField32(entry.Member.MemberName, i == 0 ? "Aria" : ("Member" + std::to_string(i)).c_str());
            entry.Member.MemberDBID = 1000 + i;
            entry.Member.Rank = i % kRanks;
            network.OnServerPacket(kServer, PacketBytes(entry));
        }
    }
    ~GroupsBench()
    {
        CNetGlobal::GetPlayerRole().Base().GuildID = 0;
        std::memset(&CNetGlobal::GetPlayerRole().Social(), 0, sizeof(SocialBlock));
        bench_world::CloseWorldInterface(game);
    }

    RunningEngine engine;
    BenchGameMain game;
    lua_State* lua = nullptr;
    CMailFrame* mail = nullptr;
};

/// The same lists grouped bare: the friends by group number and the members other than the player by rank, their
/// names copied into a map of name lists.
std::size_t GroupBare(std::map<std::int32_t, std::vector<std::string>>& groups)
{
    groups.clear();
    const SocialBlock& social = CNetGlobal::GetPlayerRole().Social();
    for (const FriendEntry& entry : social.Friends)
        if (entry.DBID > 0)
            groups[entry.Group].emplace_back(entry.Name, strnlen(entry.Name, sizeof entry.Name));
    const CGuildFrame* guild = CGuildFrame::GetInstance();
    for (int i = 0; i < guild->GetMemberCount(); ++i) {
        const std::optional<GuildMember> member = guild->GetMember(i);
        if (!member)
            continue;
        std::string name(member->entry.MemberName, strnlen(member->entry.MemberName, sizeof member->entry.MemberName));
        if (name != "Aria")
            groups[kRanks + member->entry.Rank].push_back(std::move(name));
    }
    return groups.size();
}

/// The mail's groups made from a full friends list and a guild of 500 and shown page by page through the Groups tab's
/// functions, against grouping the same names bare. The two take turns.
void BM_MailGroupList(benchmark::State& state)
{
    GroupsBench bench;
    if (!bench.mail || !bench.lua || !CGuildFrame::GetInstance() ||
        CGuildFrame::GetInstance()->GetMemberCount() != kGuildMembers)
        return state.SkipWithError("no mail window or guild");
    std::map<std::int32_t, std::vector<std::string>> bare;
    double groupsUs = 0;
    double bareUs = 0;
    int rounds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bench.mail->BuildGroups();
        lua_getglobal(bench.lua, "GroupTab_ShowAll");
        const bool shown = lua_pcall(bench.lua, 0, 0, 0) == 0;
        groupsUs += Microseconds(std::chrono::steady_clock::now() - start);
        if (!shown)
            return state.SkipWithError(lua_tostring(bench.lua, -1));

        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(GroupBare(bare));
        bareUs += Microseconds(std::chrono::steady_clock::now() - start);
        ++rounds;
    }
    const std::vector<MailGroup>& groups = bench.mail->GetGroups();
    lua_getglobal(bench.lua, "Shown");
    const double shown = lua_tonumber(bench.lua, -1);
    lua_pop(bench.lua, 1);
    const std::size_t expected = SocialBlock::kGroupCount + kRanks;
    if (groups.size() != expected || bare.size() != expected || groups.back().name.empty() ||
        shown != static_cast<double>(rounds) * static_cast<double>(expected))
        return state.SkipWithError("the groups were not all made and shown");
    state.counters["groups_us"] = {groupsUs, benchmark::Counter::kAvgIterations};
    state.counters["bare_us"] = {bareUs, benchmark::Counter::kAvgIterations};
    state.counters["ratio"] = groupsUs / bareUs;
}
BENCHMARK(BM_MailGroupList)->Unit(benchmark::kMicrosecond)->MinTime(1);

} // namespace
