#include "game/packets/commerce/Gather.h"

#include "engine/core/Numeric.h"
#include "engine/sound/Audio.h"
#include "engine/sound/Symphony.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/Format.h"

#include <cmath>

namespace {

constexpr std::int32_t kToolItems[] = {210508, 210509, 210510};
constexpr const char* kSkillNames[] = {"SYS_SKILLNAME_MINING", "SYS_SKILLNAME_LUMBERING", "SYS_SKILLNAME_HERBLISM",
                                       "SYS_SKILLNAME_FISHING"};
constexpr const char* kTipKeys[] = {"SYS_GATHER_TIPS_MINE", "SYS_GATHER_TIPS_WOOD", "SYS_GATHER_TIPS_HERB"};
constexpr const char* kSuccessSounds[] = {"Sound\\Interface\\Gather_Mine_Success.mp3",
                                          "Sound\\Interface\\Gather_Wood_Success.mp3",
                                          "Sound\\Interface\\Gather_Herb_Success.mp3"};
constexpr const char* kFailedSounds[] = {"Sound\\Interface\\Gather_Mine_Failed.mp3",
                                         "Sound\\Interface\\Gather_Wood_Failed.mp3",
                                         "Sound\\Interface\\Gather_Herb_Failed.mp3"};
constexpr int kKindCount = 4;

enum GatherResult : std::int32_t { kSuccess = 2, kNoMessage = 3, kCancelled = -4, kBusy = -5 };

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

CRoleSprite* Player()
{
    return g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
}

CRoleSprite* Sprite(std::int32_t id)
{
    return g_pGameMain && id != 0 ? g_pGameMain->FindSpriteByGItemID(id) : nullptr;
}

void SystemLine(const std::string& text)
{
    if (g_pGameMain)
        g_pGameMain->SendSystemMessage(text.c_str());
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}

void ChatLine(std::string_view key)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", GameData().GetString(key), "");
}

const GameObjDbStructEx* MineRecord(std::int32_t objectId)
{
    const GameObjDbStructEx* record = GameData().GetObj(objectId);
    return IsKind(record, ObjectKind::Mine) ? record : nullptr;
}

/// The gather kind of the object behind a sprite, -1 for none.
std::int32_t KindOfTarget(std::int32_t target)
{
    CRoleSprite* sprite = Sprite(target);
    const GameObjDbStructEx* record = sprite ? MineRecord(sprite->GetObject()) : nullptr;
    return record ? record->Mine.ItemType : -1;
}

float PlayerSkill(std::int32_t kind)
{
    return CNetGlobal::GetPlayerRole().SkillValues()[CNetCli_Gather_Child::kFirstGatherSkill + kind];
}

float BarSeconds()
{
    const double bonus = CNetGlobal::GetPlayerRole().GetValue(CNetCli_Gather_Child::kSpeedBonusValue);
    const double seconds = CNetCli_Gather_Child::kBarSeconds / (1.0 + bonus / 100.0);
    // A bonus of -100 or below would give no time, or a negative one.
    return std::isfinite(seconds) && seconds > 0.0 ? static_cast<float>(seconds) : CNetCli_Gather_Child::kBarSeconds;
}

bool IsGatherAction(std::int32_t action)
{
    return (action >= 131 && action <= 136) || (action >= 201 && action <= 206);
}

CCastingBarFrame* Bar()
{
    return CCastingBarFrame::GetInstance();
}

void LeaveStance(CRoleSprite& sprite)
{
    sprite.RemoveWeapon(CRoleSprite::kHeldItem);
}

} // namespace

bool CNetCli_Gather::_Init()
{
    RegisterPacket<PG_Gather_LtoC_GatherResult>([](int, const auto& packet) {
        if (CNetCli_Gather_Child* child = CNetCli_Gather_Child::GetInstance())
            child->R_GatherResult(packet.result);
    });
    RegisterPacket<PG_Gather_LtoC_GatherAction>([](int, const auto& packet) {
        if (CNetCli_Gather_Child* child = CNetCli_Gather_Child::GetInstance())
            child->R_GatherAction(packet.GItemID, packet.action, packet.toolKind);
    });
    return true;
}

bool CNetCli_Gather_Child::SL_GatherRequest(std::int32_t target)
{
    auto packet = NewPacket<PG_Gather_CtoL_GatherRequest>();
    packet.GItemID = target;
    return SendPacket(packet, PacketTarget::Local);
}

bool CNetCli_Gather_Child::SL_GatherInterrupted(std::int32_t target)
{
    auto packet = NewPacket<PG_Gather_CtoL_GatherInterrupted>();
    packet.GItemID = target;
    return SendPacket(packet, PacketTarget::Local);
}

std::int32_t CNetCli_Gather_Child::CheckSkill(std::int32_t objectId)
{
    const GameObjDbStructEx* record = MineRecord(objectId);
    const std::int32_t kind = record ? record->Mine.ItemType : -1;
    if (kind < 0 || kind >= kKindCount)
        return -4;
    const float skill = PlayerSkill(kind);
    if (skill == 0.0f)
        return -4;
    return skill < static_cast<float>(record->Mine.LVLimit) ? -1 : 1;
}

bool CNetCli_Gather_Child::GetGatherTip(std::int32_t objectId, GatherTip& tip)
{
    const GameObjDbStructEx* record = MineRecord(objectId);
    if (!record || record->Mine.ItemType < 0 || record->Mine.ItemType >= kKindCount)
        return false;
    tip.kind = record->Mine.ItemType;
    const bool fishing = tip.kind == kKindCount - 1;
    tip.text = fishing ? std::string() : Text(kTipKeys[tip.kind]);
    tip.skill = fishing ? 0 : FloatToInt(PlayerSkill(tip.kind));
    tip.required = fishing ? 0 : record->Mine.LVLimit;
    return true;
}

void CNetCli_Gather_Child::OnFrame(float seconds)
{
    m_tickTimer += seconds;
    if (m_tickTimer < kTickSeconds)
        return;
    m_tickTimer = 0.0f;
    Tick();
}

void CNetCli_Gather_Child::Tick()
{
    CRoleSprite* player = Player();
    if (m_target == 0 || m_state != 1 || !player || m_interruptSent)
        return;
    if (IsGatherAction(player->GetActionState(CRoleSprite::kChannelMain)))
        return;
    // Once per gathering: the server's answer ends it.
    m_interruptSent = SL_GatherInterrupted(m_target);
}

void CNetCli_Gather_Child::GatherRequest(std::int32_t target)
{
    RoleDataEx& role = GetPlayerRole();
    if (role.Store().PlayTimeQuota < kMinPlaySeconds) {
        SystemLine(Text("BTI_MSG_NOTHEALTH"));
        return;
    }
    CRoleSprite* player = Player();
    if (!player)
        return;
    CRoleSprite* sprite = Sprite(target);
    if (!sprite) {
        if (m_cooldown != 0) {
            FinishPlayerAction();
            m_target = 0;
        }
        return;
    }
    if (target == m_target)
        return;
    if (m_target != 0) {
        CRoleSprite* current = Sprite(m_target);
        if (current) {
            const CSkVector3 a = current->GetPosition();
            const CSkVector3 b = player->GetPosition();
            if (std::hypot(a.x - b.x, a.z - b.z) <= kKeepTargetReach)
                return;
        }
    }
    m_target = target;
    const GameObjDbStructEx* record = MineRecord(sprite->GetObject());
    const std::int32_t kind = record ? record->Mine.ItemType : -1;
    const std::string skillName = kind >= 0 && kind < kKindCount ? Text(kSkillNames[kind]) : std::string();
    switch (CheckSkill(sprite->GetObject())) {
    case 1:
        // A request that did not go out leaves no target, or the next click on it would be taken for a repeat.
        if (!SL_GatherRequest(target)) {
            m_target = 0;
            return;
        }
        if (kind < 3)
            player->SetWeapon(CRoleSprite::kHeldItem, kToolItems[kind], 0, {});
        m_cooldown = 0;
        return;
    case -1:
        SystemLine(FormatText(Text("GATHER_MSG_SKILLTOOLOW"), skillName));
        m_target = 0;
        return;
    default:
        SystemLine(FormatText(Text("GATHER_MSG_NOSKILL"), skillName));
        m_target = 0;
        return;
    }
}

void CNetCli_Gather_Child::R_GatherAction(std::int32_t spriteId, std::int32_t action, std::int32_t toolKind)
{
    CRoleSprite* sprite = Sprite(spriteId);
    if (!sprite)
        return;
    const bool isPlayer = sprite == Player();
    if (!m_suppressed && toolKind >= 0 && toolKind < 3)
        sprite->SetWeapon(CRoleSprite::kHeldItem, kToolItems[toolKind], 0, {});
    switch (action) {
    case 131:
    case 134:
    case 201:
    case 204:
        if (!m_suppressed) {
            sprite->PlayAction(action);
            sprite->SetWeaponsDrawn(false, false);
        }
        if (isPlayer) {
            m_state = 1;
            m_interruptSent = false;
            CRoleSprite* target = Sprite(m_target);
            if (CCastingBarFrame* bar = Bar())
                bar->StartCasting(CCastingBarFrame::kGatherSource, target ? target->GetName().c_str() : "",
                                  BarSeconds());
        }
        return;
    case 133:
    case 136:
    case 203:
    case 206:
        if (!m_suppressed) {
            sprite->PlayAction(action);
            LeaveStance(*sprite);
            StopGatherSound();
        }
        if (isPlayer)
            m_state = 0;
        return;
    default: return;
    }
}

void CNetCli_Gather_Child::R_GatherResult(std::int32_t result)
{
    m_suppressed = false;
    const std::int32_t kind = KindOfTarget(m_target);
    switch (result) {
    case kSuccess:
        if (CCastingBarFrame* bar = Bar())
            bar->StopCasting(CCastingBarFrame::kGatherSource);
        PlaySuccessSound(kind);
        m_suppressed = true;
        break;
    case kNoMessage: return;
    case kBusy:
        ChatLine("GATHER_MSG_OBJBUSY");
        if (CCastingBarFrame* bar = Bar())
            bar->FailCasting(CCastingBarFrame::kGatherSource);
        PlayFailedSound(kind);
        break;
    case kCancelled:
        if (CCastingBarFrame* bar = Bar())
            bar->StopCasting(CCastingBarFrame::kGatherSource);
        break;
    default:
        if (CCastingBarFrame* bar = Bar())
            bar->FailCasting(CCastingBarFrame::kGatherSource);
        ChatLine("GATHER_MSG_FAILED");
        PlayFailedSound(kind);
        break;
    }
    if (!m_suppressed)
        FinishPlayerAction();
    const std::int32_t target = m_target;
    m_state = 0;
    m_cooldown = kCooldownAfterResult;
    m_target = 0;
    if (result == kSuccess)
        GatherRequest(target);
}

void CNetCli_Gather_Child::FinishPlayerAction()
{
    CRoleSprite* player = Player();
    if (!player)
        return;
    switch (player->GetActionState(CRoleSprite::kChannelMain)) {
    case 131:
    case 132: player->PlayAction(133); break;
    case 201:
    case 202: player->PlayAction(203); break;
    case 204:
    case 205: player->PlayAction(206); break;
    case 134:
    case 135: player->PlayAction(136); break;
    default: return;
    }
    LeaveStance(*player);
}

void CNetCli_Gather_Child::StopGatherSound()
{
    if (CSkSymphony* symphony = SkFusion_GetSymphony(); symphony && m_sound)
        symphony->StopSample(m_sound);
    m_sound = nullptr;
}

void CNetCli_Gather_Child::PlaySuccessSound(std::int32_t kind)
{
    StopGatherSound();
    if (kind < 0 || kind >= 3)
        return;
    if (CSkSymphony* symphony = SkFusion_GetSymphony())
        m_sound = symphony->PlaySound(kSuccessSounds[kind], false, kSoundVolume, 0);
}

void CNetCli_Gather_Child::PlayFailedSound(std::int32_t kind)
{
    StopGatherSound();
    if (kind < 0 || kind >= 3)
        return;
    if (CSkSymphony* symphony = SkFusion_GetSymphony())
        m_sound = symphony->PlaySound(kFailedSounds[kind], false, kSoundVolume, 0);
}
