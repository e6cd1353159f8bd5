#pragma once

#include "engine/core/Object.h"
#include "engine/core/Profiler.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/MersenneTwister.h"
#include "engine/math/Quaternion.h"

#include <vector>

class CSkACT_ActionEvents;
class CSkContainer_Collision;
class CSkEntity;
class CSkFusion_Mime;
class CSkFusion_Sojourner;

/// The body of one character: where it faces, how it moves, jumps, falls, lands and swims through the collision
/// geometry, and which motions its mime plays for that and for the game's actions. The game drives it with plain calls
/// and one Update a frame. Main thread only.
class CSkFusion_Actor : public ISkObject {
public:
    SK_CLASS(CSkFusion_Actor, ISkObject);
    SK_CLASS_GUID(0xE5AD9C6E, 0x57F347D0, 0x93F12EE0, 0xDB36D2C8);

    /// The game's action states that the body's update tells apart.
    enum ActionState : std::uint32_t {
        kOnGround = 0,
        kAirborne = 1,
        kJumping = 2,
        kSwimming = 3,
        kDiving = 4,
        kDying = 12,
        kDead = 13,
    };

    CSkFusion_Actor();
    ~CSkFusion_Actor() override;

    /// False for null. Takes the mime's entity tree as the body.
    bool SetMime(CSkFusion_Mime* mime);
    CSkFusion_Mime* GetMime() const { return m_mime.Get(); }
    CSkEntity* GetEntity() const { return m_entity.Get(); }
    /// A new sojourner over the container, or none for null.
    bool SetCollisionContainer(CSkContainer_Collision* container);
    CSkFusion_Sojourner* GetSojourner() const { return m_sojourner.Get(); }

    /// 0 on the ground, 1 free (flight and charges). False without a sojourner, which still keeps the mode.
    bool SetMovementMode(std::int32_t mode);
    /// 0 sets the rotation straight from the facing, 1 eases the body onto the slope.
    bool SetOrientationMode(std::int32_t mode);
    bool EnableCollision(bool enable);
    void EnableSmoothTurning(bool enable) { m_smoothTurning = enable; }
    void SetUserFlag(bool flag) { m_userFlag = flag; }
    bool GetUserFlag() const { return m_userFlag; }
    void SetUpVector(const CSkVector3& up) { m_up = up; }

    /// The body turns there at once when `immediate`, else over the following updates.
    void SetFacing(const CSkVector3& direction, bool immediate);
    const CSkVector3& GetFacing() const { return m_facing; }
    const CSkVector3& GetTargetFacing() const { return m_targetFacing; }
    float GetVerticalAim() const { return m_verticalAim; }

    /// Units per second squared, negative downwards. Clears the vertical speed.
    void SetGravity(float gravity);
    void SetScale(float scale) { m_scale = scale; }

    void SetIdleMotion(std::int32_t action) { m_idleMotion = action; }
    std::int32_t SetWalkMotion(std::int32_t action) { return m_walkMotion = action; }
    /// A back action of 0 keeps the one there is.
    void SetRunMotion(std::int32_t run, std::int32_t back);
    void SetBackMotion(std::int32_t action) { m_backMotion = action; }
    std::int32_t GetWalkMotion() const { return m_walkMotion; }
    std::int32_t GetRunMotion() const { return m_runMotion; }
    std::int32_t GetBackMotion() const { return m_backMotion; }

    /// In the actor's own frame: x to the side, z forward; y is ignored. Units per second.
    void SetMoveVelocity(const CSkVector3& velocity) { m_moveVelocity = {velocity.x, 0.0f, velocity.z}; }
    const CSkVector3& GetMoveVelocity() const { return m_moveVelocity; }
    /// False when refused: not standing on the ground, or less than half a second after the last jump.
    bool Jump(float verticalSpeed);
    /// Whatever the body is doing, with a horizontal velocity in the world.
    bool JumpWithVelocity(float verticalSpeed, const CSkVector3& velocity);
    bool EnableJumpInPlace(bool enable);
    const CSkVector3& GetJumpVelocity() const { return m_jumpVelocity; }
    float GetVerticalVelocity() const { return m_verticalVelocity; }

    std::uint32_t GetActionState() const { return m_actionState; }
    /// A body action by the game's code. False when refused (airborne and not forced) and for codes with motions,
    /// whose state changes when they start.
    bool SetActionState(std::uint32_t code, bool force);
    bool SetStance(std::int32_t code);
    std::int32_t GetStance() const { return m_stanceCode; }
    /// With `await`, IsAwaitedGestureReached tells when it has started.
    bool PlayGesture(std::int32_t code, bool await, CSkACT_ActionEvents* actionEvents);
    std::int32_t GetGesture() const { return m_gestureCode; }
    bool IsAwaitedGestureReached() const { return m_awaitedReached; }
    bool PlayHurt(std::int32_t kind);

    bool IsOverWater() const { return m_overWater; }
    bool GetWaterContact() const { return m_waterContact; }

    /// The rider leaves its former carrier first.
    void AttachChildActor(CSkFusion_Actor* rider);
    void DetachChildActor(CSkFusion_Actor* rider);
    void DetachAll();
    CSkFusion_Actor* GetCarrier() const { return m_carrier; }
    const std::vector<CSkFusion_Actor*>& GetRiders() const { return m_riders; }

    /// Runs at most once for each hundredth of a second; shorter frames only add up.
    bool Update(float seconds);

    /// Whole-body yaw, upper-body yaw and pitch, in radians, as handed to the mime.
    const CSkVector3& GetBodyLean() const { return m_lean; }
    float GetContactHeight() const { return m_contactHeight; }

    void OnMimeActionStarted(std::int32_t channel, std::int32_t action, std::uint32_t userValue);

private:
    struct SweepResult {
        CSkVector3 centre;
        bool landed = false;
        bool fallingFast = false;
    };

    bool Play(std::uint32_t userValue, std::int32_t channel, std::int32_t action, std::int32_t mode,
              CSkACT_ActionEvents* events = nullptr);
    void Orient(const CSkVector3& facing, float rate);
    void ApplyTilt();
    float Turn(float seconds, int& shuffle);
    CSkVector3 Displacement(float acc, float seconds, float& dy, float& speed);
    SweepResult MoveBody(const CSkVector3& start, const CSkVector3& move, float acc);
    void TestWater();
    void ChooseGroundMotion(float acc, float seconds, int shuffle, bool fallingFast);
    void ChooseLanding();
    void ChooseSwimMotion();
    void EaseLean(float seconds);

    float m_accumulated = 0.0f;
    SkRef<CSkEntity> m_entity;
    SkRef<CSkFusion_Mime> m_mime;
    bool m_collision = true;
    SkRef<CSkFusion_Sojourner> m_sojourner;
    CSkMatrix4x4 m_modelFrame = CSkMatrix4x4::Scaling({-1.0f, 1.0f, -1.0f});
    std::uint32_t m_actionState = kOnGround;
    bool m_overWater = false;
    bool m_waterContact = false;
    std::int32_t m_stanceCode = 0;
    std::int32_t m_gestureCode = 0;
    bool m_smoothTurning = true;
    bool m_userFlag = false;
    CSkVector3 m_up = CSkVector3::UnitY();
    CSkVector3 m_facing = CSkVector3::UnitX();
    CSkVector3 m_targetFacing = CSkVector3::UnitX();
    float m_verticalAim = 0.0f;
    CSkQuaternion m_tilt;
    float m_smoothing = 0.0f;
    CSkMersenneTwister m_random{0};
    float m_idleBreakDelay = 0.0f;
    float m_idleTime = 0.0f;
    bool m_idleLastUpdate = true;
    std::int32_t m_orientationMode = 1;
    std::int32_t m_movementMode = 0;
    std::int32_t m_awaitedGesture = 0;
    bool m_awaitedReached = false;
    bool m_jumpInPlace = false;
    float m_slopeLimit = 45.0f;
    float m_gravity = -98.0f;
    float m_runThreshold = 20.0f;
    float m_scale = 1.0f;
    CSkVector3 m_enterWater{0, 15, 0};
    CSkVector3 m_leaveWater{0, 13, 0};
    CSkVector3 m_dive{0, 20, 0};
    CSkVector3 m_surface{0, 16, 0};
    std::int32_t m_idleMotion = 11;
    std::int32_t m_walkMotion = 104;
    std::int32_t m_runMotion = 101;
    std::int32_t m_backMotion = 103;
    CSkVector3 m_moveVelocity;
    CSkVector3 m_jumpVelocity;
    float m_verticalVelocity = 0.0f;
    float m_timeSinceJump = 10.0f;
    float m_contactHeight = 0.0f;
    CSkVector3 m_leanTarget;
    CSkVector3 m_lean;
    float m_shuffleTime = 3.4028235e38f;
    CSkFusion_Actor* m_carrier = nullptr;
    std::vector<CSkFusion_Actor*> m_riders;
    SkProbe m_probe{"Actor Update", "default", 3};
    float m_deadTime = 0.0f;
};
