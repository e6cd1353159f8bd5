#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/skills/CombatMeter.h"

#include "engine/math/Vector3.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/skills/Magic.h"
#include "game/shell/GameMain.h"
#include "game/sprites/CombatFxManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/interface/ScriptProbe.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

constexpr std::int32_t kPlayerId = 0x10001;
constexpr std::int32_t kWolfId = 0x20002;
constexpr std::int32_t kFireball = 491000;
constexpr std::int32_t kFireballHit = 501000;
constexpr std::int32_t kQuickBolt = 491001; ///< shows no casting bar
constexpr std::int32_t kMendTick = 501001;  ///< a heal over time: its ticks of 0 are worded as heals
constexpr std::int32_t kSerial = 41;

sample::GameDataSet GameData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.Add(ObjectKind::MagicCollect, kFireball, "Fireball");
    data.Add(ObjectKind::MagicCollect, kQuickBolt, "Quick Bolt").MagicCollect.Flag = 1 << 10;
    data.Add(ObjectKind::Magic, kFireballHit, "Fireball hit");
    data.Add(ObjectKind::Magic, kMendTick, "Mend").Magic.DotBase = 10;
    data.SetString("SYS_COMBAT_MAGIC_ABSORB", "[$TN] absorbs [$AB] of [$MN]");
    data.SetString("SYS_COMBAT_MAGIC_NORMAL", "[$SN] burns [$TN] for [$VA] [$AT]");
    data.SetString("SYS_COMBAT_MAGIC_HEAL_SELF", "[$SN] heals for [$VA]");
    data.SetString("SYS_MANA", "mana");
    return data;
}

class SkillsGameMain : public CGameMain {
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
    void SetClock(double seconds) { m_frame.clock = seconds; }
};

/// A world interface whose listener writes down the events that these windows raise, with their arguments and the
/// meter's globals; the windows made by hand, the player, a wolf and the spell module's handlers.
class SkillWindowsTest : public ::testing::Test {
protected:
    SkillWindowsTest() : folder(GameData())
    {
        CNetGlobal::GetPlayerRole().Reset();
        g_pGameMain = &game;
        game.SetPlayerGItemID(kPlayerId);
        game.InstallInterface(std::make_unique<InterfaceManager>(folder.Path(), nullptr, InterfaceWindowTable{}));
        folder.Write("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        folder.Write(
            "Interface/WorldXml/Listener.xml",
            ListenerLayout("CASTING_START CASTING_STOP CASTING_FAILED CASTING_DELAYED COMBATMETER_DAMAGE "
                           "COMBATMETER_HEAL CLIENT_COUNT_DOWN_START CLIENT_COUNT_DOWN_STOP CHAT_MSG_COMBAT",
                           R"(heard = (heard or "") .. event .. "=" .. tostring(arg1) .. "," .. tostring(arg2) ..
      "," .. tostring(arg3) .. "," .. tostring(arg4)
    if _type then heard = heard .. "|" .. _source .. "," .. _target .. "," .. _skill .. "," .. _type .. "," ..
      tostring(_damage) .. "," .. tostring(_heal) end
    heard = heard .. ";" arg1 = nil arg2 = nil arg3 = nil arg4 = nil _type = nil _damage = nil _heal = nil)"));
        LoadWorldInterface(*game.GetInterfaceManager());
        bar = std::make_unique<CCastingBarFrame>(game.GetInterfaceManager());
        meter = std::make_unique<CCombatMeter>(game.GetInterfaceManager());
        countDown = std::make_unique<CClientCountDownBarFrame>(game.GetInterfaceManager());
        player = Unit(kPlayerId, kObjectClass_Player, "Hero");
        static_cast<CSkalDev&>(game).SetPlayerSprite(player);
        wolf = Unit(kWolfId, kObjectClass_Npc, "Wolf");
    }
    ~SkillWindowsTest() override
    {
        game.ForgetSprites();
        SpriteSystem_DeleteAll();
        g_pGameMain = nullptr;
        CNetGlobal::GetPlayerRole().Reset();
    }

    CRoleSprite* Unit(std::int32_t id, std::int32_t objectClass, const char* name)
    {
        auto* sprite = new CRoleSprite(true);
        sprite->SetId(id);
        sprite->SetObjectClass(objectClass);
        sprite->SetName(name);
        game.Register(*sprite);
        return sprite;
    }

    std::string Heard() { return TakeGlobalText(game.GetInterfaceManager()->GetLuaState()); }

    RunningEngine engine;
    GameDataFolder folder;
    SkillsGameMain game;
    CombatFxManager fx;
    std::unique_ptr<CCastingBarFrame> bar;
    std::unique_ptr<CCombatMeter> meter;
    std::unique_ptr<CClientCountDownBarFrame> countDown;
    NetCli_MagicChild magic;
    CRoleSprite* player = nullptr;
    CRoleSprite* wolf = nullptr;
};

} // namespace

TEST_F(SkillWindowsTest, OnlyTheSourceThatStartedTheBarEndsOrDelaysIt)
{
    game.SetClock(10.0);
    bar->StartCasting(CCastingBarFrame::kGatherSource, "Mining", 3.0f);
    EXPECT_EQ(Heard(), "CASTING_START=Mining,3,nil,nil;");
    EXPECT_FLOAT_EQ(bar->GetEndTime(), 13.0f);

    bar->StopCasting(CCastingBarFrame::kSpellSource);
    bar->FailCasting(CCastingBarFrame::kSpellSource);
    bar->DelayCasting(CCastingBarFrame::kAnySource, 1.0f);
    EXPECT_EQ(Heard(), "") << "a spell neither ends nor delays a gathering bar, and 7 delays nothing";
    EXPECT_EQ(bar->GetSource(), CCastingBarFrame::kGatherSource);

    bar->DelayCasting(CCastingBarFrame::kGatherSource, 0.5f);
    EXPECT_EQ(Heard(), "CASTING_DELAYED=0.5,nil,nil,nil;");
    EXPECT_FLOAT_EQ(bar->GetStartTime(), 10.5f);
    EXPECT_FLOAT_EQ(bar->GetEndTime(), 13.5f);

    bar->StopCasting(CCastingBarFrame::kAnySource);
    EXPECT_EQ(Heard(), "CASTING_STOP=nil,nil,nil,nil;");
    EXPECT_EQ(bar->GetSource(), 0);
    EXPECT_EQ(bar->GetName(), "");
    EXPECT_FLOAT_EQ(bar->GetEndTime(), 0.0f);

    // A bar without a name, replaced without a stop; connecting to a game server ends whatever is shown.
    bar->StartCasting(CCastingBarFrame::kItemSource, nullptr, 1.0f);
    bar->StartCasting(CCastingBarFrame::kSpellSource, "Fireball", 2.0f);
    bar->OnGameServerConnected();
    EXPECT_EQ(Heard(), "CASTING_START=,1,nil,nil;CASTING_START=Fireball,2,nil,nil;CASTING_STOP=nil,nil,nil,nil;");
    EXPECT_FALSE(bar->GetCastingFlag());
}

TEST_F(SkillWindowsTest, MeterValuesGoToTheUnderscoreGlobalsAndTheCountDownToItsArguments)
{
    meter->AddDamage("Hero", "Wolf", "ATTACK", "MISS", 0);
    meter->AddHeal("Hero", "Hero", "Mend", "CRITIAL", 30);
    EXPECT_EQ(Heard(), "COMBATMETER_DAMAGE=nil,nil,nil,nil|Hero,Wolf,ATTACK,MISS,0,nil;"
                       "COMBATMETER_HEAL=nil,nil,nil,nil|Hero,Hero,Mend,CRITIAL,nil,30;");

    countDown->Stop();
    countDown->Start("Race", 30.0, 5.0, 2);
    EXPECT_EQ(Heard(), "CLIENT_COUNT_DOWN_STOP=nil,nil,nil,nil;CLIENT_COUNT_DOWN_START=Race,30,2,5;");
}

TEST_F(SkillWindowsTest, ThePlayersCastFillsTheBarAndItsHitReachesTheMeter)
{
    auto begin = NewPacket<PG_Magic_LtoC_BeginSpell>();
    begin.casterGItemID = kPlayerId;
    begin.targetGItemID = kWolfId;
    begin.magicId = kFireball;
    begin.serial = kSerial;
    begin.castTimeMs = 2000;
    magic.R_BeginSpell(begin);
    EXPECT_EQ(Heard(), "CASTING_START=Fireball,2,nil,nil;");
    magic.R_EndSpell(kSerial);
    EXPECT_EQ(Heard(), "CASTING_STOP=nil,nil,nil,nil;");

    // The server's results, recorded in the cast's phase: 25 damage and a heal of 250 on itself.
    CombatFxEntry* entry = fx.FindEntry(kSerial);
    ASSERT_NE(entry, nullptr);
    entry->AddHitGroup(1, &kWolfId, CSkVector3(0.0f, 0.0f, 0.0f));
    magic.R_MagicAttack(kFireballHit, 0, kSerial, {{kWolfId, 1, -25.0f, -25.0f}, {kPlayerId, 1, 250.0f, 250.0f}});
    EXPECT_EQ(Heard(), "COMBATMETER_DAMAGE=nil,nil,nil,nil|Hero,Wolf,Fireball,NORMAL,25,nil;"
                       "COMBATMETER_HEAL=nil,nil,nil,nil|Hero,Hero,Fireball,NORMAL,nil,250;");
    // An absorbed hit: 20 absorbed, 80 taken. Mana results make no meter entries.
    magic.R_MagicAttack(kFireballHit, 0, kSerial, {{kWolfId, 4, -80.0f, -100.0f}});
    EXPECT_EQ(Heard(), "COMBATMETER_DAMAGE=nil,nil,nil,nil|Hero,Wolf,Fireball,ABSORB,20,nil;"
                       "COMBATMETER_DAMAGE=nil,nil,nil,nil|Hero,Wolf,Fireball,NORMAL,80,nil;");
    magic.R_MagicAttack(kFireballHit, 1, kSerial, {{kWolfId, 1, -25.0f, -25.0f}});
    EXPECT_EQ(Heard(), "");
    // A result without effect is a miss on the meter, whether or not the spell asks for its combat line; parries
    // and blocks make no entry.
    magic.R_MagicAttack(kFireballHit, 0, kSerial, {{kWolfId, 3, 0.0f, 0.0f}, {kWolfId, 8, -3.0f, -3.0f}});
    EXPECT_EQ(Heard(), "COMBATMETER_DAMAGE=nil,nil,nil,nil|Hero,Wolf,Fireball,MISS,0,nil;");

    // An interrupted cast fails the bar; one that shows no bar starts none.
    begin.serial = kSerial + 1;
    magic.R_BeginSpell(begin);
    magic.R_SpellInterrupted(kPlayerId, kSerial + 1);
    EXPECT_EQ(Heard(), "CASTING_START=Fireball,2,nil,nil;CASTING_FAILED=nil,nil,nil,nil;");
    begin.serial = kSerial + 2;
    begin.magicId = kQuickBolt;
    magic.R_BeginSpell(begin);
    EXPECT_EQ(Heard(), "");
    EXPECT_FLOAT_EQ(player->GetCastingTime(), 0.0f);
}

TEST_F(SkillWindowsTest, SpellResultsWriteTheirCombatLinesInTheirColours)
{
    CChatFrame chat(game.GetInterfaceManager());
    auto instant = NewPacket<PG_Magic_LtoC_InstantSpell>();
    instant.casterGItemID = kPlayerId;
    instant.targetGItemID = kWolfId;
    instant.magicId = kFireball;
    instant.serial = kSerial;
    magic.R_InstantSpell(instant);

    // 20 absorbed of 100, 80 taken: the absorb line, then the damage line; the meter's share is checked elsewhere.
    magic.R_MagicAttack(kFireballHit, 0, kSerial, {{kWolfId, 4, -80.0f, -100.0f}});
    const std::string heard = Heard();
    EXPECT_NE(heard.find("CHAT_MSG_COMBAT=|cFFF4F021Wolf absorbs |cFFFF660020|r of Fireball|r"), std::string::npos)
        << heard;
    EXPECT_NE(heard.find("CHAT_MSG_COMBAT=|cFFF4F021Hero burns Wolf for |cFFFF660080|r health|r"), std::string::npos)
        << heard;

    // A heal on oneself is green, and mana results name their resource but reach no meter.
    magic.R_MagicAttack(kFireballHit, 0, kSerial, {{kPlayerId, 1, 250.0f, 250.0f}});
    EXPECT_NE(Heard().find("CHAT_MSG_COMBAT=|cFF05FF0FHero heals for |cFFFF6600250|r|r"), std::string::npos);
    magic.R_MagicAttack(kFireballHit, 1, kSerial, {{kWolfId, 1, -5.0f, -5.0f}});
    const std::string mana = Heard();
    EXPECT_NE(mana.find("CHAT_MSG_COMBAT=|cFFF4F021Hero burns Wolf for |cFFFF66005|r mana|r"), std::string::npos)
        << mana;
    EXPECT_EQ(mana.find("COMBATMETER"), std::string::npos);
}

TEST_F(SkillWindowsTest, BuffTicksOnOrByThePlayerWriteTheirCombatLines)
{
    CChatFrame chat(game.GetInterfaceManager());
    const auto tick = [&](CRoleSprite* sprite, std::int32_t caster, std::int32_t kind, std::int32_t amount,
                          std::uint8_t immune) {
        BuffTickEvent event;
        event.casterId = caster;
        event.buffId = kFireballHit;
        event.valueKind = kind;
        event.amount = amount;
        event.immune = immune;
        game.OnSpriteEvent(sprite, CRoleSprite::kEventBuffTick, reinterpret_cast<std::intptr_t>(&event), 0);
        return Heard();
    };
    struct Case {
        const char* what;
        bool onPlayer;
        std::int32_t kind;
        std::int32_t amount;
        std::uint8_t immune;
        const char* line;
    };
    const Case cases[] = {
        {"the wolf's damage on the player", true, 0, -30, 0,
         "CHAT_MSG_COMBAT=|cFFF4F021Wolf burns Hero for |cFFFF660030|r health|r"},
        {"an absorbed tick names no attribute and writes 0", true, 0, -30, 1,
         "CHAT_MSG_COMBAT=|cFFF4F021Hero absorbs |cFFFF66000|r of Fireball hit|r"},
        {"the player's drain of the wolf's mana", false, 1, -5, 0,
         "CHAT_MSG_COMBAT=|cFFF4F021Hero burns Wolf for |cFFFF66005|r mana|r"},
        {"a kind past the attributes names none", false, 7, -5, 0,
         "CHAT_MSG_COMBAT=|cFFF4F021Hero burns Wolf for |cFFFF66005|r |r"},
        {"the most negative amount", false, 0, INT_MIN, 0,
         "CHAT_MSG_COMBAT=|cFFF4F021Hero burns Wolf for |cFFFF66002147483647|r health|r"},
    };
    for (const Case& c : cases) {
        const std::string heard = c.onPlayer ? tick(player, kWolfId, c.kind, c.amount, c.immune)
                                             : tick(wolf, kPlayerId, c.kind, c.amount, c.immune);
        EXPECT_NE(heard.find(c.line), std::string::npos) << c.what << ": " << heard;
    }

    EXPECT_NE(tick(player, kPlayerId, 0, 40, 0).find("CHAT_MSG_COMBAT=|cFF05FF0FHero heals for |cFFFF660040|r|r"),
              std::string::npos);
    EXPECT_EQ(tick(wolf, kWolfId, 0, -30, 0).find("CHAT_MSG_COMBAT"), std::string::npos)
        << "a tick that neither lands on nor comes from the player writes no line";
}

TEST_F(SkillWindowsTest, BuffTicksOfHealthReachTheMeterByTheirSign)
{
    const auto meterEntries = [&](CRoleSprite* sprite, std::int32_t caster, std::int32_t buff, std::int32_t kind,
                                  std::int32_t amount, std::uint8_t immune) {
        BuffTickEvent event;
        event.casterId = caster;
        event.buffId = buff;
        event.valueKind = kind;
        event.amount = amount;
        event.immune = immune;
        game.OnSpriteEvent(sprite, CRoleSprite::kEventBuffTick, reinterpret_cast<std::intptr_t>(&event), 0);
        std::string entries;
        const std::string heard = Heard();
        for (std::size_t at = heard.find("COMBATMETER_"); at != std::string::npos;
             at = heard.find("COMBATMETER_", at + 1))
            entries += heard.substr(at, heard.find(';', at) + 1 - at);
        return entries;
    };
    struct Case {
        const char* what;
        bool onPlayer;
        std::int32_t buff;
        std::int32_t kind;
        std::int32_t amount;
        std::uint8_t immune;
        const char* entries;
    };
    const Case cases[] = {
        {"damage on the player", true, kFireballHit, 0, -30, 0,
         "COMBATMETER_DAMAGE=nil,nil,nil,nil|Wolf,Hero,Fireball hit,NORMAL,30,nil;"},
        {"a heal by the player", false, kMendTick, 0, 40, 0,
         "COMBATMETER_HEAL=nil,nil,nil,nil|Hero,Wolf,Mend,NORMAL,nil,40;"},
        {"a heal of 0 is damage of 0", false, kMendTick, 0, 0, 0,
         "COMBATMETER_DAMAGE=nil,nil,nil,nil|Hero,Wolf,Mend,NORMAL,0,nil;"},
        {"an absorbed hurt", true, kFireballHit, 0, -30, 1,
         "COMBATMETER_DAMAGE=nil,nil,nil,nil|Wolf,Hero,Fireball hit,ABSORB,30,nil;"},
        {"an absorbed heal", true, kMendTick, 0, 30, 1, ""},
        {"an absorbed tick of 0", true, kFireballHit, 0, 0, 1, ""},
        {"mana drained", false, kFireballHit, 1, -5, 0, ""},
        {"mana restored", true, kMendTick, 1, 5, 0, ""},
        {"another resource", false, kFireballHit, 3, -5, 0, ""},
        {"an absorbed hurt of mana", true, kFireballHit, 1, -5, 1, ""},
    };
    for (const Case& c : cases) {
        const std::string entries = c.onPlayer ? meterEntries(player, kWolfId, c.buff, c.kind, c.amount, c.immune)
                                               : meterEntries(wolf, kPlayerId, c.buff, c.kind, c.amount, c.immune);
        EXPECT_EQ(entries, c.entries) << c.what;
    }
    EXPECT_EQ(meterEntries(wolf, kWolfId, kFireballHit, 0, -30, 0), "")
        << "a tick that concerns neither the player nor the party counts nothing";
}
