#include "game/windows/skills/EmoteFrame.h"
#include "game/windows/skills/MacroFrame.h"

#include "../../packets/StartManagers.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/social/Channel.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Unicode.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/interface/ScriptProbe.h"
#include "support/session/LoopbackTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr std::int32_t kPlayerId = 0x10001;
constexpr std::int32_t kOtherId = 0x10002;
constexpr std::int32_t kWave = 1;

MotionRow Row(std::int32_t id, std::int32_t motion, const char* icon)
{
    MotionRow row{};
    row.ID = id;
    row.MotionID = motion;
    std::memcpy(row.Icon.bytes, icon, std::strlen(icon));
    return row;
}

sample::GameDataSet TestData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    // Only these two emotes, whatever the sample's own are.
    data.ClearRows(TableId::Motion);
    data.AddRow(TableId::Motion, Row(kWave, 11, "emo_wave.dds"));
    // A name field without its zero: the icon stops at the field's end.
    MotionRow full = Row(2, 12, "");
    std::memset(full.Icon.bytes, 'b', sizeof full.Icon.bytes);
    data.AddRow(TableId::Motion, full);
    data.SetString("EMOTE_1_NAME", "Wave");
    data.SetString("EMOTE_1_TOKEN", "wave");
    data.SetString("EMOTE_1_MSG1", "%s waves at %s.");
    data.SetString("EMOTE_1_MSG2", "%s waves.");
    data.SetString("SYS_EMOTE_COLDOWN", "Too many emotes");
    return data;
}

class DataHome {
public:
    DataHome() { setenv("XDG_DATA_HOME", folder.Path().c_str(), 1); }
    ~DataHome() { unsetenv("XDG_DATA_HOME"); }

private:
    TempFolder folder;
};

class MacroGameMain : public CGameMain {
public:
    void Register(CRoleSprite& sprite)
    {
        sprite.SetRegisteredByDevice(true);
        m_sprites.byObjectId[sprite.GetId()] = &sprite;
    }
    void ForgetSprites()
    {
        m_sprites.byObjectId.clear();
        CSkalDev::SetPlayerSprite(nullptr);
    }
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
};

/// The macro and emote windows in a world interface whose ExecuteMacroLine writes each line down, and whose listener
/// writes down the emote lines of the chat.
class MacroEmoteTest : public ::testing::Test {
protected:
    MacroEmoteTest() : folder(TestData())
    {
        CNetGlobal::GetPlayerRole().Reset();
        g_pGameMain = &game;
        game.SetPlayerGItemID(kPlayerId);
        game.InstallInterface(std::make_unique<InterfaceManager>(folder.Path(), nullptr, InterfaceWindowTable{}));
        folder.Write("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        folder.Write("Interface/WorldXml/Listener.xml",
                     ListenerLayout("MACROFRAME_UPDATE CHAT_MSG_EMOTE",
                                    R"(heard = (heard or "") .. event .. "=" .. tostring(arg1) .. ";")"));
        manager()->SetUserFolder("ENUS", "ENUS", "US", "");
        manager()->SetCharacterFolder("Hero");
        LoadWorldInterface(*manager());
        cursor = std::make_unique<CItemClipboard>(manager());
        chat = std::make_unique<CChatFrame>(manager());
        macros = std::make_unique<CMacroFrame>(manager());
        emotes = std::make_unique<CEmoteFrame>(manager());
        macros->RegisterFunctions();
        emotes->RegisterFunctions();
        emotes->BuildEmoteTable();
        Run("function ExecuteMacroLine(line) lines = (lines or '') .. line .. '|' end");
        player = Unit(kPlayerId, "Hero");
        static_cast<CSkalDev&>(game).SetPlayerSprite(player);
        Heard();
    }
    ~MacroEmoteTest() override
    {
        game.ForgetSprites();
        SpriteSystem_DeleteAll();
        g_pGameMain = nullptr;
        CNetGlobal::GetPlayerRole().Reset();
    }

    InterfaceManager* manager() { return game.GetInterfaceManager(); }
    lua_State* lua() { return manager()->GetLuaState(); }
    std::string Lua(const std::string& text) { return CallLua(lua(), text); }
    void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(lua(), chunk), 0) << lua_tostring(lua(), -1); }
    std::string Heard() { return TakeGlobalText(lua()); }
    std::string Lines() { return TakeGlobalText(lua(), "lines"); }
    std::string MacroFile() { return platform::Utf16ToUtf8(macros->GetCharacterFilePathW(u"Macro.bsd")); }

    CRoleSprite* Unit(std::int32_t id, const char* name)
    {
        auto* sprite = new CRoleSprite(true);
        sprite->SetId(id);
        sprite->SetObjectClass(kObjectClass_Player);
        sprite->SetName(name);
        game.Register(*sprite);
        return sprite;
    }

    /// Frames of a tenth of a second for the given time.
    void Frames(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.001f; t += 0.1f)
            macros->Update(0.1f);
    }

    DataHome home;
    RunningEngine engine;
    GameDataFolder folder;
    MacroGameMain game;
    std::unique_ptr<CItemClipboard> cursor;
    std::unique_ptr<CChatFrame> chat;
    std::unique_ptr<CMacroFrame> macros;
    std::unique_ptr<CEmoteFrame> emotes;
    CRoleSprite* player = nullptr;
};

} // namespace

TEST_F(MacroEmoteTest, EditingReachesOnlyTheFiftySixMacrosAndCutsTheText)
{
    Run("EditMacro(0, 'zero', 1, 'a') EditMacro(57, 'past', 1, 'b') EditMacro(-1, 'neg', 1, 'c')");
    for (int i = 0; i < CMacroFrame::kMacroCount; ++i)
        EXPECT_EQ(macros->GetMacro(i)->icon, -1) << i;
    EXPECT_EQ(Heard(), "");
    const std::string text(900, 'x');
    Run(("EditMacro(56, 'last', 3, '" + text + "')").c_str());
    EXPECT_EQ(std::strlen(macros->GetMacro(55)->text), 767u);
    EXPECT_EQ(Lua("HasMacro(56), HasMacro(1), select('#', HasMacro(0)), select('#', HasMacro(57))"), "true false 0 0");
    EXPECT_EQ(Lua("(select(1, GetMacroInfo(56))), (select(2, GetMacroInfo(56)))"), "3 last");
    EXPECT_EQ(Lua("select('#', GetMacroInfo(0)), select('#', GetMacroInfo(1))"), "0 0");
    EXPECT_EQ(Heard(), "MACROFRAME_UPDATE=nil;");
    // Only a number deletes the macro.
    Run("EditMacro(56)");
    EXPECT_EQ(Lua("HasMacro(56)"), "false");
    EXPECT_EQ(Lua("GetMacroIconInfo(-1), GetMacroIconInfo(0)"),
              "Interface\\Icons\\Icon-Default Interface\\Icons\\Icon-Default");
}

TEST_F(MacroEmoteTest, WaitLinesPauseByTheirNumberAndNothingElse)
{
    // A table of wait texts and the pause each gives before the next line.
    const struct {
        const char* wait;
        float seconds;
    } cases[] = {{"2", 2.0f},   {"100", 60.0f}, {"-4", 0.0f},
                 {"nan", 0.0f}, {"inf", 0.0f},  {"1e999", 1.0f},
                 {"0.5", 0.5f}, {" 3", 3.0f},   {"99999999999999999999", 60.0f}};
    for (const auto& c : cases) {
        macros->SetMacro(0, "w", 1, (std::string("/say a\n/WAIT") + c.wait + "\n/say b").c_str());
        macros->RunMacro(macros->GetMacro(0)->id);
        macros->Update(0.0f);
        EXPECT_EQ(Lines(), "/say a|") << c.wait;
        EXPECT_FLOAT_EQ(macros->GetRunningWait(0), c.seconds) << c.wait;
        Frames(c.seconds + 0.15f);
        EXPECT_EQ(Lines(), "/say b|") << c.wait;
        EXPECT_EQ(macros->GetRunningCount(), 0u) << c.wait;
    }
    // Two waits in a row add up.
    macros->SetMacro(0, "w", 1, "/wait 2\n/wait 3\n/say c");
    macros->RunMacro(0);
    Frames(4.8f);
    EXPECT_EQ(Lines(), "");
    Frames(0.6f);
    EXPECT_EQ(Lines(), "/say c|");
}

TEST_F(MacroEmoteTest, AMacroLineCannotStartAnotherMacroAndARunRestarts)
{
    macros->SetMacro(1, "inner", 1, "/say inner");
    macros->SetMacro(0, "outer", 1, "/say one\n/run\n/wait 1\n/say two");
    Run("function ExecuteMacroLine(line) lines = (lines or '') .. line .. '|' "
        "if line == '/run' then RunInner() end end");
    lua_pushcfunction(lua(), [](lua_State*) {
        CMacroFrame::GetInstance()->RunMacro(1);
        return 0;
    });
    lua_setglobal(lua(), "RunInner");
    macros->RunMacro(0);
    macros->Update(0.1f);
    EXPECT_EQ(Lines(), "/say one|/run|");
    EXPECT_LT(macros->GetRunningWait(1), 0.0f);
    macros->RunMacro(0);
    macros->Update(0.1f);
    EXPECT_EQ(Lines(), "/say one|/run|");
}

TEST_F(MacroEmoteTest, SwappingMacrosKeepsTheirIds)
{
    macros->SetMacro(0, "first", 1, "/say 1");
    macros->SetMacro(1, "second", 2, "/say 2");
    Run("PickupMacroItem(1)");
    EXPECT_EQ(cursor->GetKind(), CursorKind::Macro);
    Run("PickupMacroItem(2)");
    EXPECT_TRUE(cursor->IsEmpty());
    EXPECT_STREQ(macros->GetMacro(0)->name, "second");
    EXPECT_EQ(macros->GetMacro(0)->id, 1);
    EXPECT_EQ(macros->GetMacroById(0)->name, std::string("first"));
    // The record on the cursor went meanwhile: the drop only empties the cursor.
    cursor->PickupMacro(77);
    Run("PickupMacroItem(1) PickupMacroItem(0) PickupMacroItem(57)");
    EXPECT_TRUE(cursor->IsEmpty());
    EXPECT_STREQ(macros->GetMacro(0)->name, "second");
}

TEST_F(MacroEmoteTest, TheMacroFileAndClientDataHoldTheirHeadersAndOnlyWholeRecordsLoad)
{
    macros->SetMacro(3, "four", 7, "/cast Fireball");
    const ByteBuffer file = *platform::ReadWholeFile(MacroFile());
    ASSERT_EQ(file.size(), 8u + 72128u);
    EXPECT_EQ(ByteBuffer(file.begin(), file.begin() + 8), Hex("08050000 38000000")); // 1288 bytes, 56 records
    const ByteBuffer data = macros->PackClientData();
    EXPECT_EQ(ByteBuffer(data.begin(), data.begin() + 8), Hex("01000000 C0190100")); // version 1, 72128 bytes
    // The fourth record: id 3, icon 7, then the name.
    EXPECT_EQ(ByteBuffer(data.begin() + 8 + 3 * 1288, data.begin() + 8 + 3 * 1288 + 12),
              Hex("03000000 07000000 'four'"));

    macros->OnLeaveWorld();
    EXPECT_EQ(macros->GetMacro(3)->icon, -1);
    macros->LoadClientData(3, static_cast<std::uint32_t>(data.size() - 1), data.data());
    EXPECT_EQ(macros->GetMacro(3)->icon, -1);
    macros->LoadClientData(3, static_cast<std::uint32_t>(data.size()), data.data());
    EXPECT_STREQ(macros->GetMacro(3)->text, "/cast Fireball");

    ForEachDamagedCopy(file, [&](std::span<const std::uint8_t> copy) {
        platform::ReplaceFile(MacroFile(), copy);
        macros->LoadLocalSettings();
        for (int i = 0; i < CMacroFrame::kMacroCount; ++i) {
            EXPECT_LT(strnlen(macros->GetMacro(i)->name, 256), 256u);
            EXPECT_LT(strnlen(macros->GetMacro(i)->text, 1024), 1024u);
        }
    });
}

TEST_F(MacroEmoteTest, EmotesAreListedFromZeroAndTheirIconNameIsBounded)
{
    EXPECT_EQ(Lua("GetEmoteInfoCount()"), "2");
    EXPECT_EQ(Lua("GetEmoteInfo(0)"), "1 Wave wave interface/Icons/emo_wave.dds");
    EXPECT_EQ(Lua("select('#', GetEmoteInfo(2)), select('#', GetEmoteInfo(-1)), select('#', GetEmoteInfo('x'))"),
              "0 0 0");
    EXPECT_EQ(emotes->GetEmote(2)->iconFile, std::string(64, 'b'));
    Run("DragEmoteItem(1)");
    EXPECT_EQ(cursor->GetKind(), CursorKind::Emote);
    EXPECT_EQ(cursor->GetIconFile(), "interface/Icons/emo_wave.dds");
}

TEST_F(MacroEmoteTest, ARelayedEmoteNamesAKnownActorAndTheNamesAreOnlyArguments)
{
    Unit(kOtherId, "Rogue%s");
    emotes->PlayEmote(kOtherId, "Hero%d%s", kWave);
    EXPECT_EQ(Heard(), "CHAT_MSG_EMOTE=Rogue%s waves at Hero%d%s.;");
    emotes->PlayEmote(kOtherId, "", kWave);
    emotes->PlayEmote(kOtherId, "Rogue%s", kWave);
    EXPECT_EQ(Heard(), "CHAT_MSG_EMOTE=Rogue%s waves.;CHAT_MSG_EMOTE=Rogue%s waves.;");
    emotes->PlayEmote(0x7777, "", kWave);
    emotes->PlayEmote(kOtherId, "", 99);
    EXPECT_EQ(Heard(), "");

    // From the zone: 865 = 0x361 with 44 = 0x2C bytes of kind 200 = 0xC8, the actor 0x10002, a target name of 32
    // letters without its zero, which ends at its field, and the emote.
    const PacketRegistryScope registry;
    NetCli_ChannelChild::Init();
    NetCli_OtherChild::Init();
    ByteBuffer relayed = Layout(8 + 44, {{0, "61030000 2C000000 C8000000 02000100"}, {48, "01000000"}});
    std::memset(relayed.data() + 16, 'B', 32);
    CNetGlobal::GetMainManager().OnServerPacket(3, relayed);
    EXPECT_EQ(Heard(), "CHAT_MSG_EMOTE=Rogue%s waves at " + std::string(32, 'B') + ".;");
    NetCli_Other::_Release();
    NetCli_Channel::_Release();
}

TEST_F(MacroEmoteTest, TheFloodGuardRefusesAndThenRecovers)
{
    for (int i = 0; i < 25; ++i)
        emotes->DoEmote(kWave);
    EXPECT_FLOAT_EQ(emotes->GetFloodCounter(), 21.0f);
    for (int i = 0; i < 5; ++i)
        emotes->Update(1.0f);
    emotes->DoEmote(kWave);
    EXPECT_FLOAT_EQ(emotes->GetFloodCounter(), 17.0f);
    // A long frame leaves the frame's own time, not zero.
    emotes->Update(100.0f);
    EXPECT_FLOAT_EQ(emotes->GetFloodCounter(), 100.0f);
}

TEST_F(MacroEmoteTest, TheIconListHoldsTheSkillIconsThatExistInTheirOrder)
{
    folder.Write("Interface/Icons/SKILL_MAG3-4.DDS", "DDS ");
    folder.Write("Interface/Icons/skill_war1-2.dds", "DDS ");
    folder.Write("Interface/Icons/skill_war100-1.dds", "DDS ");
    EXPECT_EQ(Lua("GetNumMacroIcons()"), "2");
    EXPECT_EQ(Lua("GetMacroIconInfo(0), GetMacroIconInfo(1), GetMacroIconInfo(2)"),
              "Interface\\Icons\\skill_war1-2.dds Interface\\Icons\\skill_mag3-4.dds Interface\\Icons\\Icon-Default");
    // The list is made once.
    folder.Write("Interface/Icons/skill_thi1-1.dds", "DDS ");
    EXPECT_EQ(Lua("GetNumMacroIcons()"), "2");
}
