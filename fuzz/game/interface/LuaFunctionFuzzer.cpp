// The game's global Lua functions, called as an add-on's script could call them: the world interface of the sample
// with every window of the game, over the sample's database and a player who has entered the zone. An input is a few
// calls, each a function chosen by position and up to six arguments, each chosen by one byte from values that a
// script can make and that no window expects: nil, tables, NaN, infinities, numbers beyond 32 and 64 bits, long texts.

#include "Fuzzer.h"
#include "fuzz/game/packets/PacketSession.h"

#include "engine/core/ByteReader.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"
#include "ui/xml/XmlUi.h"

#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>

namespace {

constexpr int kCallsPerInput = 6;
constexpr int kMostArguments = 6;
constexpr std::size_t kLongText = 100 * 1024;
constexpr std::int32_t kBagPlaces = 50;

/// What would end the process, hand the fuzzer's bytes to the Lua compiler or stop for the player.
const std::set<std::string, std::less<>> kNotCalled = {
    "QuitGame", "Logout", "ReloadUI", "RunScript", "ExitGame", "CancelLogout", "Quit", "ForceQuit", "Disconnect",
};

/// The kinds of argument that a byte chooses: below kSmallNumbers, a fixed value; from there, a small number.
enum class Argument : std::uint8_t {
    Nil,
    Table,
    NaN,
    Infinity,
    MinusInfinity,
    Tiny,
    Huge,
    PastInt32,
    BeforeInt32,
    Int32Max,
    Int32Min,
    Near64,
    PastInt64,
    Past32Bits,
    LongText,
    NumberText,
    Text,
    True,
    False,
    Half,
    Widget,
    Unit,
    kSmallNumbers,
};

class FuzzGameMain : public CGameMain {
public:
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
};

FuzzGameMain* g_game = nullptr;
lua_State* g_lua = nullptr;
std::vector<std::string> g_functions;

void Save(const std::string& path, std::string_view text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

/// The names of the global C functions that a bare Lua state with its libraries has.
std::set<std::string> LibraryFunctions()
{
    std::set<std::string> names;
    lua_State* bare = luaL_newstate();
    luaL_openlibs(bare);
    lua_pushnil(bare);
    while (lua_next(bare, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(bare, -2) == LUA_TSTRING)
            names.insert(lua_tostring(bare, -2));
        lua_pop(bare, 1);
    }
    lua_close(bare);
    return names;
}

/// The game's global C functions, sorted, so that a position names the same function in every run.
std::vector<std::string> GameFunctions(lua_State* lua)
{
    const std::set<std::string> library = LibraryFunctions();
    std::set<std::string> names;
    lua_pushnil(lua);
    while (lua_next(lua, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(lua, -2) == LUA_TSTRING && lua_iscfunction(lua, -1)) {
            std::string name = lua_tostring(lua, -2);
            if (!library.contains(name) && !kNotCalled.contains(name))
                names.insert(std::move(name));
        }
        lua_pop(lua, 1);
    }
    return {names.begin(), names.end()};
}

void PushArgument(lua_State* lua, std::uint8_t byte, ByteReader& in)
{
    const auto kind = static_cast<Argument>(byte % 64);
    switch (kind) {
    case Argument::Nil: lua_pushnil(lua); return;
    case Argument::Table: lua_newtable(lua); return;
    case Argument::NaN: lua_pushnumber(lua, std::numeric_limits<double>::quiet_NaN()); return;
    case Argument::Infinity: lua_pushnumber(lua, HUGE_VAL); return;
    case Argument::MinusInfinity: lua_pushnumber(lua, -HUGE_VAL); return;
    case Argument::Tiny: lua_pushnumber(lua, -1e300); return;
    case Argument::Huge: lua_pushnumber(lua, 1e300); return;
    case Argument::PastInt32: lua_pushnumber(lua, 2147483648.0); return;
    case Argument::BeforeInt32: lua_pushnumber(lua, -2147483649.0); return;
    case Argument::Int32Max: lua_pushnumber(lua, 2147483647.0); return;
    case Argument::Int32Min: lua_pushnumber(lua, -2147483648.0); return;
    case Argument::Near64: lua_pushnumber(lua, byte & 64 ? -9.3e18 : 9.3e18); return;
    case Argument::PastInt64: lua_pushnumber(lua, byte & 64 ? -1.8e19 : 1.8e19); return;
    case Argument::Past32Bits: lua_pushnumber(lua, byte & 64 ? 4294967297.0 : -4294967295.0); return;
    case Argument::LongText: lua_pushstring(lua, std::string(kLongText, 'A').c_str()); return;
    case Argument::NumberText: lua_pushstring(lua, byte & 64 ? "1e300" : "-2147483649"); return;
    case Argument::Text: {
        const std::size_t length = std::min<std::size_t>(in.Read<std::uint8_t>() % 32, in.Remaining());
        const ByteView text = in.Bytes(length);
        lua_pushlstring(lua, reinterpret_cast<const char*>(text.data()), text.size());
        return;
    }
    case Argument::True: lua_pushboolean(lua, 1); return;
    case Argument::False: lua_pushboolean(lua, 0); return;
    case Argument::Half: lua_pushnumber(lua, byte & 64 ? 0.5 : -0.5); return;
    case Argument::Widget: lua_getglobal(lua, byte & 64 ? "UIParent" : "WorldFrame"); return;
    case Argument::Unit: lua_pushstring(lua, byte & 64 ? "player" : "target"); return;
    case Argument::kSmallNumbers: break;
    }
    // From -4 to 37 and, with the top bit, from a double of the input.
    if (byte & 128) {
        const auto value = in.Read<double>();
        lua_pushnumber(lua, in.Ok() ? value : 0.0);
        return;
    }
    lua_pushnumber(lua, static_cast<double>(byte % 64) - static_cast<double>(Argument::kSmallNumbers) - 4.0 +
                            static_cast<double>(byte & 64 ? 20 : 0));
}

/// One call: two bytes of position, a byte that counts the arguments, then each argument's byte.
bool Call(ByteReader& in)
{
    const auto position = in.Read<std::uint16_t>();
    const auto count = in.Read<std::uint8_t>();
    if (!in.Ok())
        return false;
    const std::string& name = g_functions[position % g_functions.size()];
    lua_settop(g_lua, 0);
    lua_getglobal(g_lua, name.c_str());
    const int arguments = count % (kMostArguments + 1);
    for (int argument = 0; argument < arguments; ++argument) {
        const auto byte = in.Read<std::uint8_t>();
        PushArgument(g_lua, in.Ok() ? byte : 0, in);
    }
    // A Lua error is an answer too: the function refused its arguments.
    lua_pcall(g_lua, arguments, 0, 0);
    lua_settop(g_lua, 0);
    return true;
}

ByteBuffer Seed(std::uint16_t position, std::initializer_list<std::uint8_t> arguments)
{
    ByteWriter out;
    out.Write(position).Write(static_cast<std::uint8_t>(arguments.size()));
    for (std::uint8_t argument : arguments)
        out.Write(argument);
    return out.Take();
}

constexpr std::uint8_t SmallNumber(int value)
{
    return static_cast<std::uint8_t>(static_cast<int>(Argument::kSmallNumbers) + 4 + value);
}

} // namespace

void FuzzSetUp()
{
    static const CXmlUi keepsTheParserStarted;
    setenv("XDG_DATA_HOME", FuzzFolder().c_str(), 1);
    StartPacketModules();
    for (const sample::interface::TextFile& file : sample::interface::SampleUiFiles())
        Save(FuzzFolder() + "/" + file.name, file.text);
    // It lives to the end of the process, as the client's own does.
    g_game = new FuzzGameMain;
    g_pGameMain = g_game;
    g_game->InstallInterface(std::make_unique<InterfaceManager>(FuzzFolder(), nullptr));
    InterfaceManager& manager = *g_game->GetInterfaceManager();
    manager.SetUserFolder("ENUS", "ENUS", "US", "");
    manager.OnScreenResize(1024.0f, 768.0f);
    FuzzCheck(manager.LoadWorldUi(), "the world interface loads");
    manager.SetMode(InterfaceManager::Mode::World);
    for (int step = 0; step < 1000 && manager.LoadNextFiles() < 1.0f; ++step) {
    }
    FuzzCheck(manager.LoadVariables(), "the world interface ends its loading");
    // The player enters the zone, so that the windows have a role, a bag and others around.
    for (const auto& [position, body] : SampleZonePackets())
        DeliverPacket({static_cast<std::uint16_t>(position), 0}, body);
    // A few items in the bag, so that a valid position finds one.
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Store().BodyCount = kBagPlaces;
    const std::int32_t items[] = {sample::id::kHealingPotion, sample::id::kWolfPelt, sample::id::kShortSword,
                                  sample::id::kLeatherVest};
    for (std::int32_t place = 0; place < 4; ++place) {
        ItemFieldStruct& item = *role.GetBodyItem(place);
        item = {};
        item.ObjID = items[place];
        item.Count = 1 + place;
        item.Serial1 = place + 1;
    }
    g_lua = manager.GetLuaState();
    g_functions = GameFunctions(g_lua);
    FuzzCheck(g_functions.size() > 500, "the windows register their functions");
}

std::vector<FuzzSeed> FuzzSeeds()
{
    // Each function with a valid first and second argument, and with the values that the windows least expect.
    std::vector<FuzzSeed> seeds;
    for (std::size_t position = 0; position < g_functions.size(); ++position) {
        const auto at = static_cast<std::uint16_t>(position);
        ByteBuffer bytes = Seed(at, {SmallNumber(1), SmallNumber(1)});
        for (const Argument hostile : {Argument::Tiny, Argument::NaN, Argument::PastInt32, Argument::Nil}) {
            const ByteBuffer call = Seed(at, {static_cast<std::uint8_t>(hostile), static_cast<std::uint8_t>(hostile)});
            bytes.insert(bytes.end(), call.begin(), call.end());
        }
        const ByteBuffer last = Seed(at, {SmallNumber(1), static_cast<std::uint8_t>(Argument::Int32Max),
                                          static_cast<std::uint8_t>(Argument::BeforeInt32)});
        bytes.insert(bytes.end(), last.begin(), last.end());
        seeds.push_back({g_functions[position], std::move(bytes)});
    }
    // Runs of neighbouring functions, which are mostly those of one window, so that the calls build on each other.
    constexpr auto kRun = static_cast<std::size_t>(kCallsPerInput);
    for (std::size_t first = 0; first < g_functions.size(); first += kRun / 2) {
        ByteBuffer bytes;
        for (std::size_t call = 0; call < kRun; ++call) {
            const auto at = static_cast<std::uint16_t>((first + call) % g_functions.size());
            const ByteBuffer one = Seed(at, {SmallNumber(1), SmallNumber(static_cast<int>(call % 3)), SmallNumber(1)});
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        seeds.push_back({"run-" + g_functions[first], std::move(bytes)});
    }
    return seeds;
}

void FuzzInput(ByteView input)
{
    ByteReader in(input);
    for (int call = 0; call < kCallsPerInput && Call(in); ++call) {
    }
    // As a frame does: the connections that the calls opened and that failed get their end, and their sockets close.
    NetBridge_Process(0);
}
