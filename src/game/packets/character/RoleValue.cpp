#include "game/packets/character/RoleValue.h"
#include "game/windows/character/PetFrame.h"
#include "game/windows/skills/ActionFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/WorldModuleSupport.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/world/Move.h"
#include "game/packets/world/MovePackets.h"
#include "game/shell/GameMain.h"
#include "game/sprites/CombatTextEntry.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/character/AncillaryTitleFrame.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/hud/ScrollCombatTextFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/skills/ExchangeClassFrame.h"
#include "game/windows/skills/SkillBook.h"
#include "game/windows/skills/SuitSkillFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/MemoryStatus.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace world_packets;

namespace {

constexpr const char* kLevelUpModel = "model\\fx\\level_up\\act_level_up.ros";
constexpr std::int32_t kLevelUpPoint = 2;
constexpr std::int32_t kLevelUpPhase = 4;
constexpr std::int32_t kTitleBase = 530000;
constexpr std::uint32_t kTitleChanged = 0x10;
constexpr std::uint32_t kSkillBookChanged = 0x01;
constexpr std::int32_t kStandAction = 6;

// Combat text kinds of the gains.
constexpr std::int32_t kTextExpUp = 3;
constexpr std::int32_t kTextExpDown = 4;
constexpr std::int32_t kTextTpUp = 5;
constexpr std::int32_t kTextTpDown = 6;
constexpr std::int32_t kTextHonorUp = 7;
constexpr std::int32_t kTextHonorDown = 8;

NetCli_RoleValueChild* Child()
{
    return NetCli_RoleValueChild::GetInstance();
}

template <GamePacket Record, class Handler>
void On(Handler handler)
{
    RegisterPacket<Record>([handler](int, const Record& packet) {
        if (NetCli_RoleValueChild* child = Child())
            handler(*child, packet);
    });
}

/// The role data block of packet 482: the base block, 4 reserved bytes, the player block and the head.
constexpr std::size_t kBaseOffset = 4;
constexpr std::size_t kStoreOffset = kBaseOffset + sizeof(RoleBaseBlock) + 4;
constexpr std::size_t kHeadOffset = kStoreOffset + sizeof(PlayerStore);
constexpr std::size_t kHeadRead = 236;
constexpr std::size_t kBlockSize = kHeadOffset + kHeadRead;

void SystemChat(const std::string& text)
{
    ChatLine("CHAT_MSG_SYSTEM", text);
}

/// The life skill names of ids 715 to 725.
constexpr const char* kLifeSkillNames[] = {
    "SYS_SKILLNAME_BLACKSMITH", "SYS_SKILLNAME_CARPENTER", "SYS_SKILLNAME_MAKEARMOR", "SYS_SKILLNAME_TAILOR",
    "SYS_SKILLNAME_COOK",       "SYS_SKILLNAME_ALCHEMY",   "SYS_SKILLNAME_MINING",    "SYS_SKILLNAME_LUMBERING",
    "SYS_SKILLNAME_HERBLISM",   "SYS_SKILLNAME_FISHING",   "SYS_SKILLNAME_PLANT",
};

void AnnounceLifeSkill(std::int32_t id, double value, double old)
{
    DebugLine(2, "ID(%d)  Value=%f", id, value);
    const std::string name =
        id >= 715 && id <= 725 ? Text(kLifeSkillNames[id - 715]) : Text(FormatText("SYS_SKILLNAME_%d", id));
    SystemChat(FormatText(Text("SYS_SKILLLIFE_TEXT"), name, value - old));
    if (std::floor(value) > std::floor(old))
        SystemChat(FormatText(Text("SYS_SKILLLIFE_UP_TEXT"), name, FloatToInt(value)));
    WorldEvent("PLAYER_SKILLED_CHANGED", {std::int64_t{id}, value});
    WorldEvent("PLAYER_LIFESKILL_CHANGED", {std::int64_t{id}, value});
}

/// The event of a value id below 100, or null.
const char* SmallIdEvent(std::int32_t id)
{
    switch (id) {
    case 16: return "PLAYER_ABILITYPOINT_CHANGED";
    case 29: return "BANK_CAPACITY_CHANGED";
    case 31: return "TP_EXP_UPDATE";
    case 37:
    case 38:
    case 46:
    case 47: return "PLAYER_EXP_CHANGED";
    case 39: return "UPDATE_PLAYTIMEQUOTA";
    case 40: return "PLAYER_GOODEVIL_CHANGED";
    case 42: return "PLAYER_BOXENERGY_CHANGED";
    case 43: return "PLAYER_HONORPOINT_CHANGED";
    case 53: return "PLAYER_HONOR_CHANGED";
    default: return id >= 76 && id <= 82 ? "PLAYER_HONOR_CHANGED" : nullptr;
    }
}

void AnnounceSmallId(std::int32_t id, double value, double change)
{
    PlayerRoleObject& role = CNetGlobal::GetPlayerRole();
    switch (id) {
    case 3:
    case 24:
        if (CSuitSkillFrame* suits = CSuitSkillFrame::GetInstance())
            suits->SyncPlates();
        if (CRoleSprite* player = PlayerSprite())
            player->SetClass(role.Base().Job, role.Base().SubJob);
        WorldEvent("BANK_CAPACITY_CHANGED");
        return;
    case 5: DebugLine(2, change >= 0.0 ? "exp +%f" : "exp %f", change); return;
    case 6: DebugLine(2, "value(6) = %f", value); return;
    case 17:
        UpdateSkillBookPages(-1);
        DebugLine(2, "value(17) = %f", value);
        return;
    default: break;
    }
    if (id >= 65 && id <= 67) {
        // The title system's fame, level and experience show in the titles panel.
        if (CAncillaryTitleFrame* titles = CAncillaryTitleFrame::GetInstance())
            titles->RaiseUpdate();
        return;
    }
    if (const char* event = SmallIdEvent(id))
        WorldEvent(event);
}

void AnnounceValue(std::int32_t id, double value, double old)
{
    const float change = static_cast<float>(value - old);
    if (id >= 3000 && id <= 3999) {
        if (CPetFrame* pets = CPetFrame::GetInstance())
            pets->OnPetValue((id - 3000) / 100, (id - 3000) % 100, value);
        // Field 6 with the value 2 (a summoned pet) raises the role data's title change flag.
        if ((id - 3000) % 100 == 6 && value == 2.0)
            CNetGlobal::GetPlayerRole().SetChanged(kTitleChanged);
        return;
    }
    // An unchanged value from 4000 up to 8999 is not announced, unless it is one of those named below.
    const bool namedBelow = (id >= 6000 && id <= 6595) || id == 7054 || id == 8001;
    if (id >= 4000 && id < 9000 && !namedBelow && change == 0.0f)
        return;
    if (id >= 9000 && id <= 9249) {
        CNetGlobal::GetPlayerRole().SetChanged(kSkillBookChanged);
        UpdateSkillBookPages(-1);
        return;
    }
    if (id >= 6000 && id <= 6595) {
        RaiseSkillCooldownUpdate();
        if (CBagFrame* bag = CBagFrame::GetInstance())
            bag->UpdateCooldown();
        if (CCharacterFrame* character = CCharacterFrame::GetInstance())
            character->OnEquipmentCooldown();
        if (CActionFrame* actions = CActionFrame::GetInstance())
            actions->RaiseCooldownUpdate();
        return;
    }
    if (id >= 700 && id <= 729) {
        AnnounceLifeSkill(id, value, old);
        return;
    }
    if (id >= 1200 && id <= 1233) {
        if (id <= 1203)
            WorldEvent("PLAYER_BAG_CHANGED");
        else if (id >= 1210 && id <= 1213)
            WorldEvent("BANK_UPDATE");
        else if (id == 1220)
            SystemChat(Text(value >= 0.0 ? "SYS_HONOR_PARTY_ON" : "SYS_HONOR_PARTY_OFF"));
        else if (id >= 1230)
            WorldEvent("PET_COUNT_CHANGE");
        return;
    }
    if (id == 950) {
        static constexpr const char* kLevels[] = {"SYS_INSTANCE_LEVEL_EASY", "SYS_INSTANCE_LEVEL_NORMAL",
                                                  "SYS_INSTANCE_LEVEL_HARD"};
        const auto level = FloatToInt<std::int64_t>(value);
        if (level >= 0 && level <= 2)
            SystemChat(Text(kLevels[level]));
        return;
    }
    if (id >= 11000 && id <= 11255) {
        WorldEvent("PETBOOKFRAME_UPDATE");
        return;
    }
    if (id == 7054) {
        WorldEvent("WBG_SCORE_UPDATE");
        return;
    }
    if (id == 8001) {
        WorldEvent("PLAYER_MAXEQSKILLCOUNT_CHANGED");
        return;
    }
    if (id >= 3 && id <= 82)
        AnnounceSmallId(id, value, change);
}

/// A line for each skill of the player's main class that is learnt at this level and whose key item, when it needs
/// one, the player holds: its link, or its name when no link can be made.
void AnnounceLearnableSkills(std::int32_t level)
{
    const PlayerRoleObject& role = CNetGlobal::GetPlayerRole();
    const GameObjDbStructEx* record = CNetGlobal::GetObj(
        static_cast<std::int32_t>(std::int64_t{Net_GSrvConnect::GetClassBaseId()} + role.Base().Job));
    if (!IsLearnMagic(record))
        return;
    const auto announce = [&](std::span<const LearnMagicEntry> skills) {
        for (const LearnMagicEntry& skill : skills) {
            if (skill.Level != level || (skill.KeyItemID != 0 && !role.HasKeyItem(skill.KeyItemID)))
                continue;
            std::string shown;
            if (!BuildSkillLink(skill.MagicID, FloatToInt(role.GetSkillLevel(skill.MagicID)), shown))
                shown = GetDisplayName(CNetGlobal::GetObj(skill.MagicID));
            ChatLine("CHAT_MSG_SYSTEM_VALUE", FormatText(Text("LEVELUP_MESSAGE_SKILL"), shown));
        }
    };
    announce(record->LearnMagic.SpecialSkills());
    announce(record->LearnMagic.NormalSkills());
}

/// The five lines of what a new level adds to the base attributes, by a calculation of its own for the player's race,
/// sex and main class alone, at the level before and at the new one. Every line is shown, also for a gain of 0.
void AnnounceAttributeGains(std::int32_t level)
{
    const RoleBaseBlock& player = CNetGlobal::GetPlayerRole().Base();
    auto scratch = std::make_unique<PlayerRoleObject>();
    RoleBaseBlock& base = scratch->Base();
    base.Race = player.Race;
    base.Sex = player.Sex;
    base.Job = player.Job;
    base.SubJob = -1;
    const auto job =
        static_cast<std::size_t>(std::clamp(player.Job, 0, static_cast<std::int32_t>(PlayerStore::kClassCount) - 1));
    const auto attributesAt = [&](std::int32_t at) {
        scratch->Store().Classes[job].Header.Level = at;
        scratch->CalcBaseAttributes();
        return scratch->Attr().Values.BaseAttribute;
    };
    const auto before = attributesAt(level - 1);
    const auto after = attributesAt(level);
    // The base attributes stand in the order STR, STA, INT, MND, AGI; the lines come in another.
    static constexpr struct {
        const char* key;
        std::size_t attribute;
    } kLines[] = {{"LEVELUP_MESSAGE_STR", 0},
                  {"LEVELUP_MESSAGE_AGI", 4},
                  {"LEVELUP_MESSAGE_STA", 1},
                  {"LEVELUP_MESSAGE_INT", 2},
                  {"LEVELUP_MESSAGE_MND", 3}};
    for (const auto& line : kLines) {
        const auto gain = FloatToInt(after[line.attribute]) - FloatToInt(before[line.attribute]);
        ChatLine("CHAT_MSG_SYSTEM_VALUE", FormatText(Text(line.key), gain));
    }
}

/// The player's sprite stands up for a dialog that the server forces open, unless it lies dead. The game main
/// object's own dead flag is not asked: it holds whether the player may revive itself.
void StandUnlessDead()
{
    CRoleSprite* player = PlayerSprite();
    if (player != nullptr && !player->IsDead())
        player->PlayAction(kStandAction, CRoleSprite::kChannelAuto, false, nullptr);
}

/// Hands a gain to the combat text after its chat line.
void GainCombatText(std::int32_t kind, std::int32_t amount)
{
    CScrollCombatTextFrame* frame = CScrollCombatTextFrame::GetInstance();
    CGameMain* game = Game();
    if (frame == nullptr || game == nullptr)
        return;
    CombatTextEntry entry; // the three values before the amount stay at their "none"
    entry.kind = kind;
    entry.amount = amount;
    entry.sourceId = entry.targetId = game->GetPlayerGItemID();
    frame->AddCombatText(entry);
}

} // namespace

void NetCli_RoleValue::_Init()
{
    using C = NetCli_RoleValueChild;
    On<PG_RoleValue_LtoC_Unused451>([](C&, const auto&) {});
    On<PG_RoleValue_LtoC_SetRoleValue>([](C& c, const auto& p) { c.R_SetRoleValue(p.valueId, p.value); });
    On<PG_RoleValue_LtoC_Unused454>([](C&, const auto&) {});
    On<PG_RoleValue_LtoC_LevelUp>([](C& c, const auto& p) { c.R_LevelUp(p.GItemID, p.value); });
    On<PG_RoleValue_LtoC_TitleFlag>([](C& c, const auto& p) { c.R_TitleFlag(p.value, p.flag != 0); });
    On<PG_RoleValue_LtoC_Unused457>([](C&, const auto&) {});
    On<PG_RoleValue_LtoC_TitleChanged>([](C& c, const auto& p) {
        if (p.flag == 1)
            c.R_TitleIdChanged(p.value);
        else
            c.R_TitleListChanged();
    });
    On<PG_RoleValue_LtoC_SetSpriteLevelClass>([](C& c, const auto& p) { c.R_SetSpriteLevelClass(p); });
    On<PG_RoleValue_LtoC_ExchangeClassOpen>([](C& c, const auto& p) { c.R_ExchangeClassOpen(p.value); });
    On<PG_RoleValue_LtoC_ExchangeClassClose>([](C& c, const auto&) { c.R_ExchangeClassClose(); });
    On<PG_RoleValue_LtoC_ExchangeClassResult>([](C& c, const auto& p) { c.R_ExchangeClassResult(p.value); });
    On<PG_RoleValue_LtoC_SetRelationDisplay>([](C& c, const auto& p) { c.R_SetRelationDisplay(p.GItemID, p.bits); });
    On<PG_RoleValue_LtoC_ValueGain>(
        [](C& c, const auto& p) { c.R_ValueGainMessage(p.valueId, static_cast<float>(p.value)); });
    On<PG_RoleValue_LtoC_CampDialog>([](C& c, const auto& p) { c.R_CampDialog(p.value); });
    On<PG_RoleValue_LtoC_CampEnd>([](C& c, const auto&) { c.R_CampEnd(); });
    On<PG_RoleValue_LtoC_ParallelZoneResult>([](C& c, const auto& p) { c.R_ParallelZoneResult(p.value, p.flag != 0); });
    On<PG_RoleValue_LtoC_ClientMemoryRequest>([](C& c, const auto&) { c.R_ClientMemoryRequest(); });
    On<PG_RoleValue_LtoC_SetSpriteMode>([](C& c, const auto& p) { c.R_SetSpriteMode(p.GItemID, p.value); });
    RegisterRawPacket(482,
                      [](int, ByteView packet) {
                          if (packet.size() < kBlockSize) {
                              ReportDroppedPacket(packet, "shorter than its record");
                              return;
                          }
                          if (NetCli_RoleValueChild* child = Child())
                              child->R_RoleDataBlock(packet);
                      },
                      {.recordSize = kBlockSize});
    On<PG_RoleValue_LtoC_Unused483>([](C&, const auto&) {});
}

bool NetCli_RoleValue::_Release()
{
    return NetCli_RoleValueChild::Release();
}

// ---- senders ----------------------------------------------------------------------------------------------------

bool NetCli_RoleValue::SL_SetTitleRequest(std::int32_t titleId, std::int32_t value)
{
    auto packet = NewPacket<PG_RoleValue_CtoL_SetTitleRequest>();
    packet.titleId = titleId;
    packet.value = value;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_RoleValue::SL_CloseExchangeClass()
{
    return SendPacket(NewPacket<PG_RoleValue_CtoL_CloseExchangeClass>(), PacketTarget::Local);
}

bool NetCli_RoleValue::SL_ExchangeClassRequest(std::int32_t mainClass, std::int32_t subClass)
{
    auto packet = NewPacket<PG_RoleValue_CtoL_ExchangeClassRequest>();
    packet.mainClass = mainClass;
    packet.subClass = subClass;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_RoleValue::SL_CampStart()
{
    return SendPacket(NewPacket<PG_RoleValue_CtoL_CampStart>(), PacketTarget::Local);
}

bool NetCli_RoleValue::SL_CampEnd()
{
    return SendPacket(NewPacket<PG_RoleValue_CtoL_CampEnd>(), PacketTarget::Local);
}

bool NetCli_RoleValue::SL_FindPartyRequest(std::int32_t state)
{
    auto packet = NewPacket<PG_RoleValue_CtoL_FindPartyRequest>();
    packet.value = state;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_RoleValue::SL_ParallelZoneRequest(std::int32_t zoneChoice)
{
    auto packet = NewPacket<PG_RoleValue_CtoL_ParallelZoneRequest>();
    packet.value = zoneChoice;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_RoleValue::SL_ParallelZoneCancel()
{
    return SendPacket(NewPacket<PG_RoleValue_CtoL_ParallelZoneCancel>(), PacketTarget::Local);
}

bool NetCli_RoleValue::SL_ClientMemoryReport(const ClientMemoryRecord& memory)
{
    auto packet = NewPacket<PG_RoleValue_CtoL_ClientMemoryReport>();
    packet.memory = memory;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_RoleValue::SL_SetClientData(const std::uint8_t (&data)[256])
{
    auto packet = NewPacket<PG_RoleValue_CtoL_SetClientData>();
    std::memcpy(packet.data, data, sizeof(packet.data));
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_RoleValue::SL_StatusValue(std::int32_t value)
{
    auto packet = NewPacket<PG_RoleValue_CtoL_StatusValue>();
    packet.value = value;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_RoleValue::SL_SaveClientRecord(const std::uint8_t (&record)[32])
{
    auto packet = NewPacket<PG_RoleValue_CtoL_SaveClientRecord>();
    std::memcpy(packet.record, record, sizeof(packet.record));
    return SendPacket(packet, PacketTarget::Local);
}

// ---- handlers ---------------------------------------------------------------------------------------------------

void NetCli_RoleValueChild::R_SetRoleValue(std::int32_t valueId, double value)
{
    // Cooldowns travel in seconds and are kept in tenths.
    if (valueId >= 6000 && valueId <= 6595)
        value *= 10.0;
    PlayerRoleObject& role = CNetGlobal::GetPlayerRole();
    const double old = role.GetValue(valueId);
    role.SetValue(valueId, value);
    if (valueId < 1000 || valueId > 1019)
        AnnounceValue(valueId, value, old);
}

void NetCli_RoleValueChild::R_ValueGainMessage(std::int32_t valueId, float change)
{
    if (PlayerSprite() == nullptr)
        return;
    const std::int32_t up = FloatToInt(change);
    const std::int32_t down = FloatToInt(-change);
    const auto line = [](const char* key, std::int32_t amount) {
        ChatLine("CHAT_MSG_SYSTEM_VALUE", FormatText(Text(key), amount));
    };
    switch (valueId) {
    case 5:
        if (change > 0.0f) {
            line("SYS_INCREASE_EXP", up);
            GainCombatText(kTextExpUp, up);
        } else {
            line("SYS_DECREASE_EXP", down);
            GainCombatText(kTextExpDown, down);
        }
        break;
    case 31:
        if (change > 0.0f) {
            line("SYS_INCREASE_TP", up);
            GainCombatText(kTextTpUp, up);
        } else {
            line("SYS_DECREASE_TP", down);
            GainCombatText(kTextTpDown, down);
        }
        break;
    case 53:
        if (change >= 1.0f) {
            line("SYS_INCREASE_HONOR", up);
            GainCombatText(kTextHonorUp, up);
        } else if (change <= -1.0f) {
            line("SYS_DECREASE_HONOR", down);
            GainCombatText(kTextHonorDown, down);
        } else {
            GainCombatText(0, 0);
        }
        break;
    case 46:
        if (change < 0.0f)
            line("SYS_DECREASE_DEBT_EXP", down);
        else
            line("SYS_INCREASE_DEBT_EXP", up);
        break;
    case 47:
        if (change < 0.0f)
            line("SYS_DECREASE_DEBT_TP", down);
        else
            line("SYS_INCREASE_DEBT_TP", up);
        break;
    default: break;
    }
}

void NetCli_RoleValueChild::R_LevelUp(std::int32_t GItemID, std::int32_t level)
{
    DebugLine(2, "GItemID(%d)  等級上升為%d", GItemID, level);
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr)
        return;
    sprite->SetLevel(level, sprite->GetSubLevel());
    auto* effect = new CEffectSprite(true);
    if (effect->LoadModel(kLevelUpModel, false, 1.0f)) {
        effect->AttachTo(sprite, kLevelUpPoint);
        effect->PlayPhase(kLevelUpPhase);
    } else {
        delete effect;
    }
    if (sprite != PlayerSprite())
        return;
    ChatLine("CHAT_MSG_SYSTEM_VALUE", FormatText(Text("LEVELUP_MESSAGE"), level));
    AnnounceAttributeGains(level);
    AnnounceLearnableSkills(level);
    if (CGameMain* game = Game())
        game->SendSystemMessageF(Text("LEVELUP_MESSAGE_POINT"), level);
    WorldEvent("PLAYER_LEVEL_UP");
}

void NetCli_RoleValueChild::R_TitleFlag(std::int32_t title, bool gained)
{
    PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    // A title outside the set changes nothing and is not announced.
    const bool known = store.Titles.SetFlag(title, gained);
    CCharacterFrame* character = CCharacterFrame::GetInstance();
    if (character && known)
        character->OnTitleFlagChanged(title, gained);
    if (gained && known) {
        CNetGlobal::GetPlayerRole().SetChanged(kTitleChanged);
        const std::string text =
            FormatText(Text("SYS_GET_TITLE"), GetDisplayName(CNetGlobal::GetObj(kTitleBase + title)));
        if (CGameMain* game = Game()) {
            game->SendSystemMessage(text.c_str());
            game->SendChatSystemMessage(text.c_str());
        }
    }
    WorldEvent("PLAYER_TITLE_FLAG_CHANGED");
}

void NetCli_RoleValueChild::R_TitleIdChanged(std::int32_t titleId)
{
    CNetGlobal::GetPlayerRole().Base().TitleID = titleId;
    CNetGlobal::GetPlayerRole().SetChanged(kTitleChanged);
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->OnTitleChanged();
    else
        WorldEvent("PLAYER_TITLE_ID_CHANGED");
    // The general page lists the current title's skill.
    UpdateSkillBookPages(0);
}

void NetCli_RoleValueChild::R_TitleListChanged()
{
    if (CCharacterFrame* frame = CCharacterFrame::GetInstance())
        frame->UpdateTitleInfo();
}

void NetCli_RoleValueChild::R_SetSpriteLevelClass(const PG_RoleValue_LtoC_SetSpriteLevelClass& packet)
{
    if (CRoleSprite* sprite = FindSprite(packet.GItemID)) {
        sprite->SetLevel(packet.level, packet.subLevel);
        sprite->SetClass(packet.mainClass, packet.subClass);
    }
}

void NetCli_RoleValueChild::R_ExchangeClassOpen(std::int32_t value)
{
    if (CExchangeClassFrame* window = CExchangeClassFrame::GetInstance())
        window->Open(value);
    WorldEvent("EXCHANGECLASS_SHOW");
}

void NetCli_RoleValueChild::R_ExchangeClassResult(std::int32_t result)
{
    CExchangeClassFrame* window = CExchangeClassFrame::GetInstance();
    const std::int32_t classes[] = {window ? window->GetRequestedPrimary() : -1,
                                    window ? window->GetRequestedSecondary() : -1};
    if (window)
        window->ClearPending();
    CGameMain* game = Game();
    if (result != 0) {
        const std::string text = Text("SYS_EXCHANGE_CLASS_ERR_1");
        if (game != nullptr) {
            game->SendSystemMessage(text.c_str());
            game->SendChatSystemMessage(text.c_str());
        }
        return;
    }
    WorldEvent("EXCHANGECLASS_SUCCESS");
    if (game != nullptr) {
        game->SendChatSystemMessage(Text("SYS_EXCHANGE_CLASS_SUCCESS").c_str());
        if (PlayerSprite() != nullptr) {
            // The classes that the request named, each with its level when the player has it.
            std::string text = Text("SYS_EXCHANGE_CLASS_RESULT");
            const PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
            for (const std::int32_t job : classes) {
                if (job < 0 || job >= static_cast<std::int32_t>(PlayerStore::kClassCount))
                    continue;
                if (const std::int32_t level = store.Classes[job].Header.Level; level > 0)
                    text += FormatText(" %s Lv%d", GameData().GetClassName(job), level);
            }
            game->SendSystemMessage(text.c_str());
        }
    }
}

void NetCli_RoleValueChild::R_ExchangeClassClose()
{
    WorldEvent("EXCHANGECLASS_CLOSED");
}

void NetCli_RoleValueChild::R_CampDialog(std::int32_t value)
{
    CGameMain* game = Game();
    StandUnlessDead();
    WorldEvent("FORCE_DIALOG_SHOW", {std::string_view("CAMP"), std::int64_t{value}, std::string_view()});
    if (g_pAccountLogin != nullptr)
        g_pAccountLogin->SetCamping(true);
    // Saving the settings also sends the windows' pending client data.
    if (game != nullptr)
        game->SaveGameSettings();
}

void NetCli_RoleValueChild::R_CampEnd()
{
    if (g_pAccountLogin != nullptr)
        g_pAccountLogin->SetCamping(false);
    if (CGameMain* game = Game())
        game->SetLogoutRequested(false);
}

void NetCli_RoleValueChild::R_ParallelZoneResult(std::int32_t value, bool success)
{
    CGameMain* game = Game();
    if (game == nullptr)
        return;
    if (!success) {
        game->SendWarningMessage(Text("SYS_PARALLEL_FAILED").c_str());
        game->ClearRequestedParallelID();
        return;
    }
    StandUnlessDead();
    // The dialog counts the zone's wait and five seconds more, and names the channel that the player stands in.
    WorldEvent("FORCE_DIALOG_SHOW",
               {std::string_view("PARALLEL"), std::int64_t{value} + 5, std::int64_t{CurrentParallelZone()} + 1});
}

void NetCli_RoleValueChild::R_ClientMemoryRequest()
{
    ClientMemoryRecord record{};
    CGameMain* game = Game();
    const platform::MemoryStatus memory = platform::ReadMemoryStatus();
    const std::uint64_t available =
        memory.physicalBytes / 100 * (100 - std::min<std::uint32_t>(memory.memoryLoad, 100));
    record.frameRate = game != nullptr ? FloatToInt(game->GetFramesPerSecond()) : 0;
    record.totalPhysicalMB = static_cast<std::uint32_t>(memory.physicalBytes >> 20);
    record.availablePhysicalMB = static_cast<std::uint32_t>(available >> 20);
    record.workingSetMB = static_cast<std::uint32_t>(memory.workingSetBytes.value_or(0) >> 20);
    record.zoneId = game != nullptr ? game->GetZoneID() : 0;
    SL_ClientMemoryReport(record);
}

void NetCli_RoleValueChild::R_SetSpriteMode(std::int32_t GItemID, std::uint32_t modeBits)
{
    CGameMain* game = Game();
    if (game != nullptr && IsPlayer(GItemID)) {
        SL_SetClientData(CNetGlobal::GetPlayerRole().Store().ClientData);
    }
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr)
        return;
    const auto bit = [modeBits](std::uint32_t mask) { return (modeBits & mask) != 0; };
    sprite->SetVisible(bit(SpawnMode::kVisible));
    if (sprite->GetObjectClass() != kObjectClass_Player) {
        sprite->SetTargetable(bit(SpawnMode::kTargetable));
        sprite->SetNameTitleEnabled(!bit(SpawnMode::kNameTitleHidden));
        if (game != nullptr)
            sprite->SetNameTitleVisible(game->GetNPCTitleVisible());
    }
    sprite->SetCollidable(bit(SpawnMode::kFlagA02B04));
    sprite->SetAuxFlagA(bit(SpawnMode::kFlagA02B04));
    sprite->SetGravity(bit(SpawnMode::kGravity));
    sprite->SetHorizontal(bit(SpawnMode::kHorizontal));
    sprite->SetInstantTurn(bit(SpawnMode::kInstantTurn));
    sprite->SetPlayerFlag(bit(SpawnMode::kPlayerFlag));
    sprite->SetDisplayFlag10(bit(SpawnMode::kDisplayFlag10));
    sprite->SetDisplayFlag40(bit(SpawnMode::kDisplayFlag40));
    sprite->SetModeFlag20(bit(SpawnMode::kModeFlag20));
    sprite->SetMarkFlag04(bit(SpawnMode::kMarkFlag04));
}

void NetCli_RoleValueChild::R_SetRelationDisplay(std::int32_t GItemID, std::uint8_t relationBits)
{
    DebugLine(2, "GItemID(%d)  全區域設定改變", GItemID);
    if (CRoleSprite* sprite = FindSprite(GItemID))
        SetRelationDisplay(*sprite, relationBits);
}

void NetCli_RoleValueChild::R_RoleDataBlock(ByteView block)
{
    // The blocks are copied out: the packet's bytes need not be aligned for them.
    auto base = std::make_unique<RoleBaseBlock>();
    auto store = std::make_unique<PlayerStore>();
    std::memcpy(base.get(), block.data() + kBaseOffset, sizeof(RoleBaseBlock));
    std::memcpy(store.get(), block.data() + kStoreOffset, sizeof(PlayerStore));
    CNetGlobal::GetPlayerRole().ApplyBlock(*base, *store, block.data() + kHeadOffset, kHeadRead);
}
