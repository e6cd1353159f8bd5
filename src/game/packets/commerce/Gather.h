#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"

#include <cstdint>
#include <string>

struct SkSampleDescriptor;

using PG_Gather_CtoL_GatherRequest = PG_Object<1600>;
using PG_Gather_CtoL_GatherInterrupted = PG_Object<1603>;

struct PG_Gather_LtoC_GatherResult {
    GAME_PACKET_ID(1601);
    std::int32_t result; ///< 2 success, 3 no message, -4 cancelled, -5 object busy, others failure
    std::int32_t value[2];
};
static_assert(sizeof(PG_Gather_LtoC_GatherResult) == 16);

struct PG_Gather_LtoC_GatherAction {
    GAME_PACKET_ID(1602);
    std::int32_t GItemID;
    std::int32_t action;
    std::int32_t toolKind; ///< 0 mining, 1 lumbering, 2 herbalism
};
static_assert(sizeof(PG_Gather_LtoC_GatherAction) == 16);

/// Mining, lumbering, herb picking and fishing at gatherable objects: the skill check, the request, the gathering
/// actions, sounds and casting bar, the next gathering after a success and the report of an interrupted one. Main
/// thread only.
class CNetCli_Gather : public CNetGlobal {
public:
    static bool _Init();

    /// What the tooltip shows of a gatherable object.
    struct GatherTip {
        std::string text;
        std::int32_t kind = 0;
        std::int32_t skill = 0; ///< the player's level, truncated
        std::int32_t required = 0;
    };

    virtual void GatherRequest(std::int32_t target) = 0;
    virtual void R_GatherResult(std::int32_t result) = 0;
    virtual void R_GatherAction(std::int32_t spriteId, std::int32_t action, std::int32_t toolKind) = 0;
    virtual void Reserved() {}
    virtual void StopGatherSound() = 0;
    virtual void PlaySuccessSound(std::int32_t kind) = 0;
    virtual void PlayFailedSound(std::int32_t kind) = 0;
};

class CNetCli_Gather_Child final : public CNetCli_Gather, public PacketModuleChild<CNetCli_Gather_Child> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    static constexpr std::int32_t kMinPlaySeconds = 7200;
    static constexpr float kKeepTargetReach = 40.0f;
    static constexpr float kBarSeconds = 5.0f;
    static constexpr float kTickSeconds = 0.1f;
    static constexpr std::int32_t kCooldownAfterResult = 5;
    static constexpr float kSoundVolume = 0.881f;
    /// Role value of the gathering speed bonus, in percent.
    static constexpr int kSpeedBonusValue = 83;
    /// The player's skill of gather kind k is skill value kFirstGatherSkill + k.
    static constexpr int kFirstGatherSkill = 21;

    static bool SL_GatherRequest(std::int32_t target);
    static bool SL_GatherInterrupted(std::int32_t target);

    /// -4 without the skill (or for a kind outside 0..3), -1 below the object's level, 1 when it may be gathered.
    static std::int32_t CheckSkill(std::int32_t objectId);
    /// False for an object that is not gatherable.
    static bool GetGatherTip(std::int32_t objectId, GatherTip& tip);
    /// The network's per-frame step; the tick runs at most every kTickSeconds.
    void OnFrame(float seconds);
    void Tick();

    void GatherRequest(std::int32_t target) override;
    void R_GatherResult(std::int32_t result) override;
    void R_GatherAction(std::int32_t spriteId, std::int32_t action, std::int32_t toolKind) override;
    void StopGatherSound() override;
    void PlaySuccessSound(std::int32_t kind) override;
    void PlayFailedSound(std::int32_t kind) override;

    std::int32_t GetTarget() const { return m_target; }
    std::int32_t GetState() const { return m_state; }
    std::int32_t GetCooldown() const { return m_cooldown; }

private:
    /// The player's running gather action ends with its closing motion.
    void FinishPlayerAction();

    std::int32_t m_target = 0;
    std::int32_t m_state = 0;
    std::int32_t m_cooldown = 0;
    bool m_suppressed = false;
    bool m_interruptSent = false;
    float m_tickTimer = 0.0f;
    SkSampleDescriptor* m_sound = nullptr;
};
