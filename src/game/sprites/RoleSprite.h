#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/sprites/BaseSprite.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CEffectSprite;
class CSkACT_ActionEvents;
class CSkController_GlobalAlpha;
class CSkEntity;
class CSkEntity_CollectorFX;
class CSkEntity_PolyLine;
class CSkEntity_Widget_Label;
class CSkFusion_Actor;
class CSkFusion_Mime;

/// The actor's ground stepper keeps a body on the ground; without it the body slides, falls and jumps.
void SetActorGroundFollowing(CSkFusion_Actor& actor, bool on);
struct GameObjDbStructEx;
struct SkMimeActionEventArgs;

/// A role sprite's 32-byte appearance record, as the server sends it for a player character.
struct RoleLook {
    std::int32_t headItem = 0;
    std::int32_t hairItem = 0;
    std::uint32_t hairColor = 0;
    std::uint32_t skinColor = 0;
    std::array<std::uint8_t, 11> bodyScales{}; ///< Percent, in the order of CRoleSprite::kBodyParts.
    std::array<std::uint8_t, 5> unused{};
};
static_assert(sizeof(RoleLook) == 32);

/// One buff as the sprite mirrors it.
struct RoleBuff {
    std::string name;
    std::int32_t casterId = 0;
    std::int32_t buffId = 0;
    CEffectSprite* effect = nullptr; ///< Not owned; cleared when that sprite goes.
    SkRef<CSkEntity> wornModel;
    float removalTimer = 0.0f; ///< Counts down while above 0; the record goes when it falls below 0.
    float durationLeft = 0.0f;
    float tickInterval = 0.0f;
    float tickTimer = 0.0f;
    std::int32_t ticksLeft = 0;
    std::uint8_t transformationApplied = 0;
    std::uint8_t mountApplied = 0;
    std::int32_t power = 0;
    float multiplier = 1.0f;
    std::uint8_t effectsWaiting = 0;
    std::int32_t key = 0;
};

/// What sprite event 15 points at, for the duration of the call.
struct BuffTickEvent {
    std::string buffName;
    std::int32_t casterId = 0;
    std::int32_t buffId = 0;
    std::int32_t valueKind = 0; ///< 0 health, 1 to 4 a class's power kind.
    std::int32_t amount = 0;
    std::uint8_t immune = 0;
};

/// The body in the scene of a game object that the server shows: players, NPCs and monsters, mounts, ground items and
/// placed objects. Besides the base's model it has a walking actor with its mime, a paperdoll, weapons and carried
/// models, a head label, the unit's values and relations, buffs with their effects, and what it rides or carries.
///
/// The device base creates, hands out and releases role sprites; the sprite system updates them once per frame,
/// parents first, and deletes them when their delete time runs out. Nothing deletes one directly. Main thread only.
class CRoleSprite : public IBaseSprite {
public:
    // Action channels
    static constexpr std::int32_t kChannelAuto = 0;
    static constexpr std::int32_t kChannelMain = 1;
    static constexpr std::int32_t kChannelUpper = 2;
    static constexpr std::int32_t kChannelOneShot = 3;
    static constexpr std::int32_t kChannelFourth = 4;

    // Sprite event codes
    static constexpr std::int32_t kEventClassChanged = 4;
    static constexpr std::int32_t kEventHealth = 5;
    static constexpr std::int32_t kEventMaxHealth = 6;
    static constexpr std::int32_t kEventMana = 7;
    static constexpr std::int32_t kEventMaxMana = 8;
    static constexpr std::int32_t kEventSkill = 9;
    static constexpr std::int32_t kEventMaxSkill = 10;
    static constexpr std::int32_t kEventLevel = 11;
    static constexpr std::int32_t kEventTargetChanged = 12;
    static constexpr std::int32_t kEventPetChanged = 13;
    static constexpr std::int32_t kEventBuffChanged = 14;
    static constexpr std::int32_t kEventBuffTick = 15;
    static constexpr std::int32_t kEventPortrait = 16;
    static constexpr std::int32_t kEventRelation = 18;
    static constexpr std::int32_t kEventCastingTime = 19;
    static constexpr std::int32_t kEventNameColor = 20;
    static constexpr std::int32_t kEventStealthStarted = 21;
    static constexpr std::int32_t kEventMarkFStarted = 22;
    static constexpr std::int32_t kEventLeftParent = 23;

    // Weapon slots
    static constexpr std::int32_t kMainHand = 0;
    static constexpr std::int32_t kOffHand = 1;
    static constexpr std::int32_t kRanged = 2;
    static constexpr std::int32_t kHeldItem = 3;
    static constexpr std::int32_t kAmmunition = 4;
    static constexpr std::int32_t kWeaponSlotCount = 5;

    /// The ten paperdoll parts, in the order of the image record.
    static constexpr std::array<std::string_view, 10> kPaperdollParts = {"head", "hair", "helmet", "shoulder", "torso",
                                                                         "hand", "belt", "leg",    "foot",     "back"};
    /// The eleven body parts that scale, in the order of the appearance record.
    static constexpr std::array<std::string_view, 11> kBodyParts = {
        "Head", "Breasts", "Body", "Chest", "Pelvis", "Arms", "Forearm", "Hand", "Legs", "Calf", "Foot"};

    /// The kind of a timed property change that drives the base's scale factor.
    static constexpr std::int32_t kPropertyScale = 2;

    /// The state counters that buffs raise, each on while above 0.
    enum Counter : std::int32_t {
        kStealth,
        kMarkA,
        kWalkOverride,
        kMarkB,
        kRooted,
        kMarkC,
        kStance183,
        kBlocking,
        kStunned,
        kStance141,
        kStance138,
        kLabelMarkA,
        kProtected,
        kTimeFrozen,
        kLabelMarkB,
        kMarkE,
        kMarkF,
        kCounterCount
    };

    // Display bits
    static constexpr std::uint8_t kDisplayFacingLocked = 0x01;
    static constexpr std::uint8_t kDisplayPlacedObject = 0x02;
    static constexpr std::uint8_t kDisplaySelectable = 0x08;
    static constexpr std::uint8_t kDisplayObjectMark = 0x10;
    static constexpr std::uint8_t kDisplayNameTitleEnabled = 0x20;
    static constexpr std::uint8_t kDisplayNameTitleVisible = 0x40;
    static constexpr std::uint8_t kDisplayTitleVisible = 0x80;
    // Relation bits A
    static constexpr std::uint8_t kRelGuildVisible = 0x01;
    static constexpr std::uint8_t kRelAttackable = 0x10;
    static constexpr std::uint8_t kRelPkHostile = 0x20;
    static constexpr std::uint8_t kRelPkMark40 = 0x40;
    static constexpr std::uint8_t kRelPkMark80 = 0x80;
    // Relation bits B
    static constexpr std::uint8_t kRelDuelOpponent = 0x01;
    static constexpr std::uint8_t kRelHostileToAttack = 0x02;
    static constexpr std::uint8_t kRelHostile = 0x04;
    static constexpr std::uint8_t kRelFlag08 = 0x08;
    static constexpr std::uint8_t kRelFlag10 = 0x10;
    static constexpr std::uint8_t kRelNameTitleFlag = 0x20;
    // State bits C
    static constexpr std::uint8_t kStateMountMark = 0x01;
    static constexpr std::uint8_t kStateHalfAlpha = 0x02;
    static constexpr std::uint8_t kStateInvisible = 0x04;
    static constexpr std::uint8_t kStateStanceOverride = 0x08;
    static constexpr std::uint8_t kStateMounted = 0x10;
    static constexpr std::uint8_t kStateBuffMark20 = 0x20;
    static constexpr std::uint8_t kStateBuffMark40 = 0x40;
    static constexpr std::uint8_t kStatePartyMember = 0x80;
    // State bits D
    static constexpr std::uint8_t kStateAllyMark = 0x01;
    static constexpr std::uint8_t kStateSnapHeight = 0x02;
    static constexpr std::uint8_t kStateShortRange = 0x04;
    static constexpr std::uint8_t kStateTargetable = 0x08;
    static constexpr std::uint8_t kStateTitleIcon = 0x10;
    static constexpr std::uint8_t kStateGravity = 0x20;
    static constexpr std::uint8_t kStateGravitySaved = 0x40;
    static constexpr std::uint8_t kStateAlwaysArmed = 0x80;
    // State bits E
    static constexpr std::uint8_t kStateNoUpperIdle = 0x01;
    static constexpr std::uint8_t kStateRecordObjectMark = 0x02;
    static constexpr std::uint8_t kStateNoFaceTarget = 0x04;
    static constexpr std::uint8_t kStateTransformed = 0x08;
    static constexpr std::uint8_t kStateShownWhenPeaceful = 0x10;
    static constexpr std::uint8_t kStatePrimaryPet = 0x20;
    static constexpr std::uint8_t kStateBattleZone = 0x80;
    // State bits F
    static constexpr std::uint8_t kStateKnockedUp = 0x01;
    static constexpr std::uint8_t kStateRecordNpcMark = 0x02;
    static constexpr std::uint8_t kStateActionsLocked = 0x04;
    static constexpr std::uint8_t kStateHidden = 0x08;

    /// Registered sprites enter the sprite registry and raise sprite event 1.
    explicit CRoleSprite(bool registered = true);
    ~CRoleSprite() override;
    CRoleSprite(const CRoleSprite&) = delete;
    CRoleSprite& operator=(const CRoleSprite&) = delete;

    // ---- Overrides of the sprite base --------------------------------------------------------------------------

    int OnModelLoaded() override;
    void Update(float seconds) override;
    void Render() override;
    void OnSpriteRemoved(IBaseSprite* sprite) override;
    bool IsRenderable() const override;
    void SetObjectClass(std::int32_t objectClass) override;
    bool SetObject(std::int32_t objectId, bool asynchronous) override;
    bool LoadOverrideModel(const char* name) override;
    void SetPosition(const CSkVector3& position) override;
    /// Ignored without `force` while the facing is locked, and during a charge or a slide.
    void SetFacing(const CSkVector3& facing, bool force, bool immediate = false) override;
    /// While it sits on a carrier, the carrier's.
    void SetSpeedFactor(float factor) override;
    float GetSpeedFactor() const override;
    void SyncOrientation() override;
    void SetActorOption(std::int32_t value) override;
    /// 4 sheathes the weapons, 5 draws them.
    void SetCombatStance(std::int32_t request) override;
    void OnDetachedFromParent() override;
    void DetachAll() override;
    /// While riding its own mount, effects at "p_down" go to the mount.
    bool RegisterEffect(IBaseSprite* effect, std::int32_t attachPoint) override;
    void SetPassThrough(bool on) override;
    void ReleaseModel() override;
    void ReleaseOverrideModel() override;

    // ---- Core ---------------------------------------------------------------------------------------------------

    /// The device base adds one for each appearance of its object that it hands out.
    void AddReference() { ++m_referenceCount; }
    std::int32_t GetReferenceCount() const { return m_referenceCount; }
    /// At 0 the sprite fades out for 2 seconds and is then deleted; at once when `immediate` is set, or for an NPC
    /// whose record vanishes at once.
    void DropReference(bool immediate);
    void StartFade(bool fadeOut, float seconds);
    bool IsFadingOut() const { return m_fadeOut != 0; }
    /// A sprite handed out again while it fades out stays: its delete time goes and it fades back in.
    void CancelPendingDeletion();
    bool IsDeletionPending() const { return HasDeleteTime(); }
    /// What the device base keeps on the sprites it hands out: that it made them, and the ids it finds them by.
    void SetRegisteredByDevice(bool on) { m_registeredByDevice = on ? 1 : 0; }
    bool IsRegisteredByDevice() const { return m_registeredByDevice != 0; }
    /// Made by the spawn handler of the movement packets: a change of zone or partition lets go of it.
    void MarkServerSpawn() { m_serverSpawn = 1; }
    bool IsServerSpawn() const { return m_serverSpawn != 0; }
    void SetDatabaseId(std::int32_t id) { m_databaseId = id; }
    std::int32_t GetDatabaseId() const { return m_databaseId; }
    /// The realm of a party member's character, as the party-member packets give it.
    void SetRealmId(std::int32_t id) { m_realmId = id; }
    std::int32_t GetRealmId() const { return m_realmId; }
    void SetWorldId(std::int32_t id) { m_worldId = id; }
    std::int32_t GetWorldId() const { return m_worldId; }
    /// How the movement module's spawn handler made the sprite.
    void SetSpawnCategory(std::int32_t category) { m_spawnCategory = category; }
    std::int32_t GetSpawnCategory() const { return m_spawnCategory; }
    /// A private copy; nothing is kept for null or an empty blob.
    void SetClientData(const void* bytes, std::size_t length);
    void ClearClientData();
    const std::vector<std::uint8_t>& GetClientData() const { return m_clientData; }

    void CreateActor();
    void ReleaseActor();
    void CreateMime();
    void ReleaseMime();
    CSkFusion_Actor* GetActor() const { return m_actor.Get(); }
    CSkFusion_Actor* GetOverrideActor() const { return m_overrideActor.Get(); }
    /// The override actor while transformed, else the main actor.
    CSkFusion_Actor* GetActiveActor() const;
    CSkFusion_Mime* GetMime() const { return m_mime.Get(); }
    /// The mime of the transformation that the sprite shows, or null.
    CSkFusion_Mime* GetOverrideMime() const { return m_overrideMime.Get(); }
    bool IsActorBusy() const;
    /// The nearest hit of the segment in the sprite collision container, this sprite's own entity left out.
    std::optional<CSkVector3> ProbeSegment(const CSkVector3& from, const CSkVector3& to);

    std::int8_t GetCounter(Counter counter) const { return m_counters[counter]; }
    bool IsCounterOn(Counter counter) const { return m_counters[counter] > 0; }
    std::uint8_t GetDisplayBits() const { return m_display; }
    std::uint8_t GetRelationBitsA() const { return m_relationA; }
    std::uint8_t GetRelationBitsB() const { return m_relationB; }
    std::uint8_t GetStateBitsC() const { return m_stateC; }
    std::uint8_t GetStateBitsD() const { return m_stateD; }
    std::uint8_t GetStateBitsE() const { return m_stateE; }
    std::uint8_t GetStateBitsF() const { return m_stateF; }
    void SetHidden(bool on);
    void SetInvisible(bool on);
    void SetActionsLocked(bool on);
    void SetSelectable(bool on);
    bool IsSelectable() const { return (m_display & kDisplaySelectable) != 0; }
    void SetTargetable(bool on);
    void SetFacingLocked(bool on);
    void SetFaceTargetDisabled(bool on);
    void SetShownOnlyWhenPeaceful(bool on);
    void SetHalfAlpha(bool on);
    void SetSnapHeight(bool on);
    void SetShortInteractRange(bool on);
    void SetBattleZone(bool on);

    // ---- Appearance ---------------------------------------------------------------------------------------------

    /// The equipment look (208 bytes) and its part bits as the server sent them, kept while the placeholder shows.
    using DeferredLook = std::array<std::uint8_t, 212>;
    /// The real object id of a character shown with the placeholder model while the crowd is large; 0 for none.
    void SetDeferredObject(std::int32_t objectId) { m_deferredObject = objectId; }
    std::int32_t GetDeferredObject() const { return m_deferredObject; }
    /// Null clears it.
    void SetDeferredLook(std::unique_ptr<DeferredLook> look) { m_deferredLook = std::move(look); }
    /// The kept look, which the sprite keeps no longer; null when none waits.
    std::unique_ptr<DeferredLook> TakeDeferredLook() { return std::move(m_deferredLook); }

    /// The transformation model of another object.
    bool LoadObjectModel(std::int32_t objectId, bool flag);
    bool SetPaperdollPart(std::string_view part, std::string_view component);
    bool SetPaperdollItem(std::string_view part, std::int32_t itemId);
    std::string GetPaperdollPart(std::string_view part) const;
    bool SetPaperdollColors(std::string_view part, std::uint32_t first, std::uint32_t second, bool applyToAll);
    bool GetPaperdollColors(std::string_view part, std::uint32_t colors[2]) const;
    void BuildPaperdoll(bool deferred);
    void FinishPaperdollBuild(bool flag);
    bool IsPaperdollDirty() const { return m_paperdollDirty != 0; }
    bool IsPaperdollBuildPending() const { return m_paperdollPending != 0; }
    void SetDyeColors(const std::array<std::uint32_t, 4>& colors);
    const std::array<std::uint32_t, 4>& GetDyeColors() const { return m_dyeColors; }
    void ApplyDyeColors();
    bool SetBoneScale(std::string_view part, float scale);
    std::map<std::string, float, std::less<>> GetBoneScales() const { return m_boneScales; }
    std::size_t GetBoneScalerCount() const;
    float GetBoneScalerValue(std::size_t index) const;
    std::string GetBoneScalerName(std::size_t index) const;
    void ReapplyBoneScales();
    void ApplyLook(const RoleLook& look);
    const RoleLook& GetLook() const { return m_look; }
    /// The engine's part setter, with the part's default component for an empty name.
    static bool SetPartComponentOrDefault(CSkEntity& entity, std::string_view part, std::string_view component);
    void SetNpcMark(std::int32_t mark) { m_npcMark = mark; }
    std::int32_t GetNpcMark() const { return m_npcMark; }

    // ---- Motions and actions ------------------------------------------------------------------------------------

    /// The action id of a motion name, 0 for a name that has none.
    static std::int32_t GetMotionIdByName(std::string_view name);
    void PlayAction(std::int32_t action, std::int32_t channel = kChannelAuto, bool flag = false,
                    CSkACT_ActionEvents* events = nullptr);
    std::int32_t GetActionState(std::int32_t channel) const;
    std::int32_t GetCurrentAction() const;
    void QueueAction(std::int32_t action, float seconds);
    void UpdateQueuedActions(float seconds);
    const std::map<std::int32_t, float>& GetQueuedActions() const { return m_delayedActions; }
    std::size_t GetPendingActionCount() const { return m_pendingActions.size(); }
    void SetStance(std::int32_t action);
    void SetWalkMotion(std::int32_t action);
    void SetRunMotion(std::int32_t action);
    void SetFallMotion(std::int32_t action);
    std::int32_t GetFallMotion() const { return m_fallMotion; }
    void UpdateStanceMotions();
    void EndLoopingAction();
    void SetSitting(bool on);
    void SetFloating(bool on);
    void SetWalking(bool on);
    void SetAttacking(bool on);
    void SetNoUpperIdle(bool on);
    bool IsSitting() const { return (m_state & kSitting) != 0; }
    bool IsFloating() const { return (m_state2 & kFloating) != 0; }
    bool IsWalking() const { return (m_state & kWalking) != 0; }
    bool IsAttacking() const { return (m_state & kAttacking) != 0; }
    bool AreWeaponsDrawn() const { return (m_state & kWeaponsDrawn) != 0; }
    void PlayCombatIdle();
    void PlayDrawSheatheMotion(bool draw);
    void PlayAttackMotion(bool offHand, CSkACT_ActionEvents* events, bool special);
    std::int32_t GetCombatReadyAction() const;
    void PlayMotionByName(std::string_view name);
    bool PlayCastMotion(CSkACT_ActionEvents* events);
    void PlayWeaponMotion(std::string_view name);
    void KnockUp();
    bool IsKnockedUp() const { return (m_stateF & kStateKnockedUp) != 0; }
    void SetDead(bool on);
    bool IsDead() const { return (m_state & kDead) != 0; }
    void EndCasting();
    /// The mime's action events; always consumed.
    bool OnMotionEvent(std::int32_t eventId, bool handled);

    // ---- Movement -----------------------------------------------------------------------------------------------

    void MoveTo(const CSkVector3& point, bool turn = true);
    /// A `correction` move only puts the sprite back where the server has it; the mark ends with the move.
    void SetMoveVector(const CSkVector3& vector, float seconds, bool flag = false, bool correction = false);
    bool GetCorrectionFlag() const { return m_correcting != 0; }
    /// The last step is forgotten, so that a jump in place is not taken for a step (a vehicle turns by its steps).
    void ClearStepHistory() { m_previousPosition = GetPosition(); }
    CSkVector3 ComputeMoveVector(std::int32_t forward, std::int32_t strafe) const;
    bool Jump();
    void JumpTo(const CSkVector3& point);
    /// A jump with a world velocity: its y is the speed upward, x and z the speed across.
    void JumpWithVelocity(const CSkVector3& velocity);
    void ChargeTo(const CSkVector3& point);
    void SlideTo(const CSkVector3& point);
    void SetMoveMode(std::int32_t mode);
    std::int32_t GetMoveMode() const { return m_moveMode; }
    void SetTargetFacing(float x, float y, float z);
    const CSkVector3& GetTargetFacing() const { return m_facingTarget; }
    void SetActorFacing(const CSkVector3& facing);
    void SetHorizontal(bool on);
    bool GetHorizontal() const { return m_horizontal != 0; }
    void SetGravity(bool on);
    bool HasGravity() const { return (m_stateD & kStateGravity) != 0; }
    void SetJumpStrength(float value);
    float GetJumpStrength() const { return m_jumpStrength; }
    void SetGravityDivisor(float value);
    float GetGravityDivisor() const { return m_gravityDivisor; }
    void SetSmoothTurning(bool on);
    /// The server's switch for an object that faces a new direction at once rather than turning to it.
    void SetInstantTurn(bool on)
    {
        m_instantTurn = on ? 1 : 0;
        SetSmoothTurning(!on);
    }
    bool IsInstantTurn() const { return m_instantTurn != 0; }
    void SetActorMoveMode(std::int32_t value);
    void SetFollowTarget(CRoleSprite* target, float distance);
    void SetFollowTargetByPoints(CRoleSprite* target, std::string_view targetPoint, std::string_view ownPoint);
    void UpdateFollow(float seconds);
    CRoleSprite* GetFollowTarget() const { return m_followTarget; }
    void SetAttachParent(IBaseSprite* parent, std::int32_t attachPoint, bool followRotation);
    IBaseSprite* GetAttachParent() const { return m_attachParent; }
    void SetBodySize(float size);
    float GetBodySize() const { return m_bodySize; }
    /// A timed change of a property; kind 2 is the base's scale factor.
    void StartPropertyAnimation(std::int32_t kind, float seconds, float from, float to);
    void UpdatePropertyAnimations(float seconds);
    void EndPropertyAnimation(std::int32_t kind);
    bool IsInWater() const;
    /// Its actor swims below the surface.
    bool IsUnderWater() const;
    CSkVector3 GetActorVelocity() const;
    const CSkVector3& GetMoveVector() const { return m_moveVector; }
    bool GetMoveVectorFlag() const { return m_moveVectorFlag != 0; }
    /// Seconds; 1000 stands for one frame.
    float GetMoveTimeLeft() const { return m_moveTimeLeft; }
    const CSkVector3& GetDestination() const { return m_destination; }
    const CSkVector3& GetQueuedDestination() const { return m_queuedDestination; }
    void CreateDebugLines();
    void ReleaseDebugLines();

    // ---- Name label and markers ---------------------------------------------------------------------------------

    void SetName(const char* name, bool markDirty = true);
    /// The override display name when set, else the base name, else "".
    std::string GetName() const;
    void SetDisplayName(const char* name);
    void SetTitleText(const char* text);
    std::string GetTitleText() const { return m_titleText; }
    void SetGuildText(const char* text);
    std::string GetGuildText() const { return m_guildText; }
    void SetTitleVisible(bool on);
    void SetGuildVisible(bool on);
    void SetTitleIconVisible(bool on);
    void SetNameTitleEnabled(bool on);
    void SetNameTitleVisible(bool on);
    void SetNameTitleFlag(bool on);
    void AttachNameLabel();
    void ReleaseNameLabel();
    void SetGoodEvil(std::int32_t value, float companion);
    std::int32_t GetGoodEvil() const { return m_goodEvil; }
    void SetRaidTarget(std::int32_t index);
    std::int32_t GetRaidTarget() const { return m_raidTarget; }
    void MarkLabelDirty() { m_labelDirty = 1; }
    bool IsLabelDirty() const { return m_labelDirty != 0; }
    void RebuildNameLabel();
    float DrawLabelText(std::u16string_view text, float height, std::uint32_t color);
    void DrawClassIcon(std::int32_t line, float offset);
    void DrawGoodEvilIcon(std::int32_t line, float offset);
    float DrawRaidTargetIcon(std::int32_t line);
    CSkEntity_Widget_Label* GetNameLabel() const { return m_pSkWidget.Get(); }
    /// -1 before the first label build.
    std::uint32_t GetNameColor() const { return m_nameColor; }
    void SetQuestMarker(std::int32_t kind);
    void ReleaseQuestMarker();
    std::int32_t GetQuestMarker() const { return m_questMarkerKind; }

    // ---- Values, relations and sprite events --------------------------------------------------------------------

    void SetClass(std::int32_t mainClass, std::int32_t subClass);
    void SetLevel(std::int32_t mainLevel, std::int32_t subLevel);
    std::int32_t GetClass() const { return m_mainClass; }
    std::int32_t GetSubClass() const { return m_subClass; }
    std::int32_t GetLevel() const { return m_mainLevel; }
    std::int32_t GetSubLevel() const { return m_subLevel; }
    void SetSex(std::int32_t sex) { m_sex = sex; }
    std::int32_t GetSex() const { return m_sex; }
    void SetRace(std::int32_t race) { m_race = race; }
    std::int32_t GetRace() const { return m_race; }
    void SetHP(std::int32_t value);
    void SetMaxHP(std::int32_t value);
    void SetMP(std::int32_t value);
    void SetMaxMP(std::int32_t value);
    void SetSP(std::int32_t value);
    void SetMaxSP(std::int32_t value);
    std::int32_t GetHP() const { return m_hp; }
    std::int32_t GetPreviousHP() const { return m_previousHp; }
    std::int32_t GetMaxHP() const { return m_maxHp; }
    std::int32_t GetMP() const { return m_mp; }
    std::int32_t GetMaxMP() const { return m_maxMp; }
    std::int32_t GetSP() const { return m_sp; }
    std::int32_t GetMaxSP() const { return m_maxSp; }
    std::int32_t ChangeHP(std::int32_t delta, bool apply);
    std::int32_t ChangeMP(std::int32_t delta, bool apply);
    std::int32_t ChangeSP(std::int32_t delta, bool apply);
    void SetCastingTime(float castTime, float elapsed);
    float GetCastingTime() const { return m_castTime; }
    float GetCastingElapsed() const { return m_castElapsed; }
    std::int32_t GetCurrentSpell() const { return m_currentSpell; }
    /// The power kind of a class: 2, 3 or 4 for the classes that have one, else 1.
    static std::int32_t PowerTypeOf(std::int32_t classId);
    std::int32_t GetPowerType() const { return PowerTypeOf(m_mainClass); }
    std::int32_t GetSubPowerType() const { return PowerTypeOf(m_subClass); }
    void SetInteraction(std::int32_t first, std::int32_t touchRange, std::int32_t replyRange);
    void SetInteractionKind(std::int32_t kind) { m_interactionKind = kind; }
    std::int32_t GetInteractionKind() const { return m_interactionKind; }
    std::int32_t GetTouchRange() const;
    std::int32_t GetReplyRange() const;
    void SetTouchRange(std::int32_t range) { m_interaction[1] = range; }
    /// The range within which the player's approach starts the object's plot.
    void SetReplyRange(std::int32_t range) { m_interaction[2] = range; }
    bool IsInteractive() const;
    float GetInteractDistance() const;
    /// The radius of the object's model, as its image record gives it; never negative.
    float GetModelRadius() const;
    /// The interaction radius from the object's model record, as it is.
    float GetInteractRadius() const { return m_interactRadius; }
    bool IsInInteractRange(float distance) const;
    void SetSpawnValues(std::int32_t first, std::int32_t second);
    std::int32_t GetSpawnValue() const;
    void SetTarget(CRoleSprite* target);
    CRoleSprite* GetTarget() const { return m_target; }
    /// Where the server says the object aims: a target's GItemID (0 for none) and a vector, as given.
    void SetAim(std::int32_t targetGItemID, const CSkVector3& vector)
    {
        m_aimTarget = targetGItemID;
        m_aimVector = vector;
    }
    std::int32_t GetAimTarget() const { return m_aimTarget; }
    const CSkVector3& GetAimVector() const { return m_aimVector; }
    /// A number that the server's scripts keep on the object; nothing here reads it.
    void SetServerValue(std::int32_t value) { m_serverValue = value; }
    std::int32_t GetServerValue() const { return m_serverValue; }
    void SetMaster(CRoleSprite* master, bool primary);
    CRoleSprite* GetMaster() const { return m_master; }
    /// The owner the sprite was spawned with, whose sprite may arrive later; 0 for none.
    void SetOwnerId(std::int32_t id) { m_ownerId = id; }
    std::int32_t GetOwnerId() const { return m_ownerId; }
    /// Whether the sprite becomes its master's primary follower.
    void SetPrimaryPet(bool on) { SetFlag(m_stateE, kStatePrimaryPet, on); }
    bool IsPrimaryPet() const { return (m_stateE & kStatePrimaryPet) != 0; }
    CRoleSprite* GetPrimaryFollower() const { return m_primaryFollower; }
    const std::set<CRoleSprite*>& GetFollowers() const { return m_followers; }
    CRoleSprite* GetPet() const;
    void RemoveFollower(CRoleSprite* follower);
    /// The top of the chain of masters. A chain that comes back on itself ends before it repeats.
    const CRoleSprite& GetOwner() const;
    void SetAttackable(bool on);
    void SetPkHostile(bool on);
    void SetPkMark40(bool on);
    void SetPkMark80(bool on);
    void SetDuelOpponent(bool on);
    void SetHostileToAttack(bool on);
    void SetHostile(bool on);
    void SetRelationFlag08(bool on);
    void SetRelationFlag10(bool on);
    void SetAllyMark(bool on);
    void SetPartyMember(bool on);
    bool CanAttack() const;
    bool IsEnemy() const;
    bool IsTargetable() const;
    bool IsProtected() const { return IsCounterOn(kProtected); }
    /// The guild of a player character; 0 for none.
    void SetGuildId(std::int32_t id) { m_guildId = id; }
    std::int32_t GetGuildId() const { return m_guildId; }
    /// The camp (faction) whose row or column of the zone's camp-relation table applies to the sprite.
    void SetCampId(std::int32_t id) { m_campId = id; }
    std::int32_t GetCampId() const { return m_campId; }
    bool IsPkHostile() const { return (m_relationA & kRelPkHostile) != 0; }
    /// PvP hostility is the first of the two further PK marks.
    bool IsPvPHostile() const { return (m_relationA & kRelPkMark40) != 0; }
    bool IsAttackable() const { return (m_relationA & kRelAttackable) != 0; }
    bool IsHostile() const { return (m_relationB & kRelHostile) != 0; }
    bool IsPartyMember() const { return (m_stateC & kStatePartyMember) != 0; }
    /// Under a stealth effect, whether or not the player sees through it.
    void SetStealthed(bool on) { m_stealthed = on ? 1 : 0; }
    bool IsStealthed() const { return m_stealthed != 0; }
    bool IsHidden() const { return (m_stateF & kStateHidden) != 0; }
    /// A corpse or treasure that holds loot.
    void SetLootable(bool on) { SetFlag(m_state2, kLootable, on); }
    bool IsLootable() const { return (m_state2 & kLootable) != 0; }
    /// An object that a click attacks before anything else.
    void SetAttackFirst(bool on) { m_attackFirst = on ? 1 : 0; }
    bool IsAttackFirst() const { return m_attackFirst != 0; }
    /// A character whose equipment can not be inspected.
    void SetNoInspect(bool on) { m_noInspect = on ? 1 : 0; }
    bool IsNoInspect() const { return m_noInspect != 0; }
    /// The mouse cursor kind that an object asks for while the mouse is over it; 0 for none.
    void SetCursorKind(std::int32_t kind) { m_cursorKind = kind; }
    std::int32_t GetCursorKind() const { return m_cursorKind; }
    /// Target cycling steps only through sprites with the object mark.
    bool IsTabTarget() const { return (m_display & kDisplayObjectMark) != 0; }
    /// A ground object that is picked up by walking over it.
    void SetPickupMark(bool on) { m_pickupMark = on ? 1 : 0; }
    bool HasPickupMark() const { return m_pickupMark != 0; }
    /// Set while the player stands close enough to it; the pick-up is asked for once per approach.
    void SetInPickupRange(bool on) { m_inPickupRange = on ? 1 : 0; }
    bool IsInPickupRange() const { return m_inPickupRange != 0; }
    /// How the quest module highlights the object: 0 none, 1..3 and 53..55, 70, 71 with its head mark, 49 and 50 as a
    /// target of the player's quests.
    void SetHighlightKind(std::int32_t kind) { m_highlightKind = kind; }
    std::int32_t GetHighlightKind() const { return m_highlightKind; }
    /// The map icon kind 0..71 that the minimap shows for the object when it has no highlight; 0 shows none.
    void SetMinimapKind(std::int32_t kind) { m_minimapKind = kind; }
    std::int32_t GetMinimapKind() const { return m_minimapKind; }
    /// Set from state bit 27: the object offers no quests and cannot be talked to.
    void SetStateFlag20(bool on) { m_stateFlag20 = on ? 1 : 0; }
    bool GetStateFlag20() const { return m_stateFlag20 != 0; }
    /// A quest NPC that its display condition hides.
    void SetHiddenByCondition(bool on) { m_hiddenByCondition = on ? 1 : 0; }
    bool IsHiddenByCondition() const { return m_hiddenByCondition != 0; }
    bool HasLabelMarkA() const { return IsCounterOn(kLabelMarkA); }
    bool HasLabelMarkB() const { return IsCounterOn(kLabelMarkB); }

    // ---- Marks and values that the server sets ----------------------------------------------------------------

    /// The display marks of the spawn and sprite-mode packets. Each marks the head label for rebuilding.
    enum ServerMark : std::uint16_t {
        kMarkPlayer = 0x0001,
        kMarkItem = 0x0002,
        kMarkDisplay02 = 0x0004,
        kMarkDisplay10 = 0x0008,
        kMarkDisplay40 = 0x0010,
        kMark04 = 0x0020,
        kMarkMode20 = 0x0040,
    };
    void SetPlayerFlag(bool on) { SetServerMark(kMarkPlayer, on); }
    void SetItemFlag(bool on) { SetServerMark(kMarkItem, on); }
    void SetDisplayFlag02(bool on) { SetServerMark(kMarkDisplay02, on); }
    void SetDisplayFlag10(bool on) { SetServerMark(kMarkDisplay10, on); }
    void SetDisplayFlag40(bool on) { SetServerMark(kMarkDisplay40, on); }
    void SetMarkFlag04(bool on) { SetServerMark(kMark04, on); }
    void SetModeFlag20(bool on) { SetServerMark(kMarkMode20, on); }
    bool HasServerMark(ServerMark mark) const { return (m_serverMarks & mark) != 0; }
    /// The name without the realm that a cross-realm zone puts in front of it.
    void SetShortName(std::string name) { m_shortName = std::move(name); }
    const std::string& GetShortName() const { return m_shortName; }
    /// What touching the object does; the spawn keeps the sprite's when it sends 0.
    void SetTouchAction(std::int32_t action) { m_touchAction = action; }
    std::int32_t GetTouchAction() const { return m_touchAction; }
    void SetTouchActionArg(std::int32_t value) { m_touchActionArg = value; }
    std::int32_t GetTouchActionArg() const { return m_touchActionArg; }
    /// A value that the server shows on the object; 0 for none.
    void SetDisplayValue(std::int32_t value) { m_displayValue = value; }
    std::int32_t GetDisplayValue() const { return m_displayValue; }
    /// Whether the idle action that the spawn starts loops.
    void SetIdleLoop(bool on) { m_idleLoop = on ? 1 : 0; }
    bool IsIdleLoop() const { return m_idleLoop != 0; }
    /// The find-party word that the board shows; bit 0 says that the character looks for a party.
    static constexpr std::int32_t kFindingParty = 0x1;
    void SetFindPartyState(bool on) { m_findParty = on ? m_findParty | kFindingParty : m_findParty & ~kFindingParty; }
    bool GetFindPartyState() const { return (m_findParty & kFindingParty) != 0; }
    std::int32_t GetFindPartyWord() const { return m_findParty; }

    // ---- Buffs and attached effects -----------------------------------------------------------------------------

    void AddBuff(std::int32_t casterId, std::int32_t buffId, float duration, std::int32_t power, const char* name,
                 std::int32_t key, float multiplier);
    void AddSimpleBuff(std::int32_t casterId, std::int32_t buffId, float duration);
    void RemoveBuff(std::int32_t buffId, std::int32_t key);
    void EndBuff(std::int32_t buffId, std::int32_t key, bool atOnce);
    void RemoveAllBuffs();
    void ClearBuffs();
    void UpdateBuffs(float seconds);
    void BuildBuffEffects(const GameObjDbStructEx& magic, RoleBuff& buff);
    void RebuildBuffEffects();
    const RoleBuff* GetBuff(std::size_t index) const;
    std::size_t GetBuffCount() const { return m_buffs.size(); }
    std::int32_t FindBuffIndex(std::int32_t n, bool includeHidden) const;
    std::int32_t FindDebuffIndex(std::int32_t n, bool includeHidden) const;
    bool HasBlockingBuff() const;
    std::int32_t GetMountBuffObject() const;
    void AttachEffect(std::string_view model, std::string_view point, std::int32_t option, float scale);
    void ClearAttachedEffects();
    void EndAttachedEffects();
    void RemoveFinishedEffects();
    const std::vector<CEffectSprite*>& GetAttachedEffects() const { return m_attachedEffects; }
    void BeginCastEffects(std::int32_t spellId, bool playMotion);
    void ShowPickupEffect();
    void HidePickupEffect();
    void ShowActiveItemEffect(const CSkVector3& target);
    void ReleaseActiveItemEffect();

    // ---- Riding, mounts and carriers ----------------------------------------------------------------------------

    bool RideOn(CRoleSprite* sprite, std::string_view point);
    void GetOffMount();
    /// The outermost sprite that carries this one, or this one.
    CRoleSprite* GetRootMount();
    std::int32_t GetMountId() const { return m_mountId; }
    void Mount(std::int32_t mountObjectId);
    void Dismount();
    void SetRideStance();
    CRoleSprite* GetOwnMount() const { return m_ownMount; }
    bool IsMounted() const { return (m_stateC & kStateMounted) != 0; }
    void BoardCarrier(CRoleSprite* carrier, std::int32_t attachPoint, std::int32_t stance, std::int32_t seatKind);
    void LeaveCarrier();
    void SetVehicle(CRoleSprite* carrier);
    CRoleSprite* GetVehicle() const { return m_carrier; }
    void SetDrivable(bool on) { m_drivable = on ? 1 : 0; }
    bool IsDrivable() const { return m_drivable != 0; }
    void SetIsDriver(bool on) { m_isDriver = on ? 1 : 0; }
    bool IsDriver() const { return m_isDriver != 0; }
    void SetSeatCapacity(std::int32_t seats) { m_seatCapacity = seats; }
    std::int32_t GetSeatCapacity() const { return m_seatCapacity; }
    void SetPassengerCount(std::int32_t count) { m_passengerCount = count < 0 ? 0 : count; }
    std::int32_t GetPassengerCount() const { return m_passengerCount; }
    std::int32_t GetSeatKind() const { return m_seatKind; }
    /// The passenger seats of the mount that the sprite drives, 0 when it drives none.
    std::int32_t GetMountSeatCount() const;
    bool SteersCarrier() const { return m_steersCarrier != 0; }
    void SetVehicleVector(std::int32_t value, float x, float y, float z);
    const CSkVector3& GetVehicleVector() const { return m_vehicleVector; }
    std::int32_t GetVehicleValue() const { return m_vehicleValue; }
    bool CanMove() const;

    // ---- Weapons and carried models -----------------------------------------------------------------------------

    void SetWeapon(std::int32_t slot, std::int32_t itemId, std::int32_t enchantment, std::string_view point);
    void RemoveWeapon(std::int32_t slot);
    void SetWeaponAttachPoint(std::int32_t slot, std::int32_t attachPoint);
    void SetWeaponsDrawn(bool drawn, bool force);
    bool GetShootPoint(CSkVector3& point) const;
    void SetEquipmentModel(std::int32_t slot, std::int32_t first, std::int32_t second, bool show);
    std::pair<std::int32_t, std::int32_t> GetEquipmentModel(std::int32_t slot) const;
    void SetArmorItem(std::int32_t itemId) { m_armorItem = itemId; }
    std::int32_t GetArmorItem() const { return m_armorItem; }
    std::string_view GetArmorMaterial() const;
    static std::int32_t GetWeaponKind(std::int32_t itemId);
    std::string_view GetWeaponSoundName(bool offHand) const;
    void ShowHeldItem(std::string_view point);
    void HideHeldItem();
    void SetAlwaysArmed(bool on);
    std::int32_t GetWeaponItem(std::int32_t slot) const;
    std::int32_t GetWeaponPoint(std::int32_t slot) const;
    CSkEntity* GetWeaponModel(std::int32_t slot) const;
    SkRef<CSkEntity> CreateFlagEntity(std::int32_t itemId, const char* insignia, const std::uint32_t* insigniaColors,
                                      const char* banner, const std::uint32_t* bannerColors);
    void SetGuildFlag(std::int32_t itemId, const char* insignia, const std::uint32_t* insigniaColors,
                      const char* banner, const std::uint32_t* bannerColors, bool showAtOnce);
    void ReleaseCarriedEntity();
    void SetCarriedFlag(std::int32_t itemId);
    void ReleaseCarriedFlag();
    void ShowCarriedEntity(bool atOnce);
    void HideCarriedEntity(bool atOnce);
    bool PlayCarriedMotion(std::string_view name);
    void UpdateCarriedMotion();
    CSkEntity* GetCarriedEntity() const { return m_carried.Get(); }
    std::int32_t GetCarriedItem() const { return m_carriedItem; }
    const std::string& GetCarriedMotion() const { return m_carriedMotion; }
    CSkEntity* GetCarriedFlag() const { return m_carriedFlag.Get(); }

private:
    /// Whether the actor's body passes through water surfaces (it swims) or stands on them.
    static void ApplyPassThrough(CSkFusion_Actor& actor, bool on);

    // State bits
    static constexpr std::uint8_t kWeaponsDrawn = 0x01;
    static constexpr std::uint8_t kWalking = 0x02;
    static constexpr std::uint8_t kAttacking = 0x04;
    static constexpr std::uint8_t kDead = 0x08;
    static constexpr std::uint8_t kSitting = 0x20;
    static constexpr std::uint8_t kFloating = 0x02; ///< Of the second state bits.
    static constexpr std::uint8_t kLootable = 0x04; ///< Of the second state bits.

    struct WeaponSlot {
        std::int32_t index = -1;
        SkRef<CSkEntity> model;
        SkRef<CSkEntity> enchantment;
        std::int32_t attachPoint = 0;
        std::int32_t itemId = 0;
    };

    struct PropertyAnimation {
        std::int32_t kind = 0;
        float duration = 0.0f;
        float elapsed = 0.0f;
        float from = 0.0f;
        float to = 0.0f;
    };

    // Core
    void ApplyAlpha();
    void RemoveReferencesTo(IBaseSprite* sprite);
    const GameObjDbStructEx* ObjectRecord() const;
    const GameObjDbStructEx* ImageRecord() const;
    static bool IsPlayerObject(std::int32_t objectId);
    // Appearance
    /// For an NPC look that the device's cache has built before: its model takes the place of the paperdoll's parts.
    bool TakeCachedPaperdoll(CSkEntity& entity);
    // Motions
    void PlayOnActors(std::int32_t channel, std::int32_t action, bool hold, bool flag, CSkACT_ActionEvents* events);
    std::int32_t MainAction() const;
    std::int32_t MainWeaponKind() const;
    std::int32_t OffWeaponKind() const;
    std::int32_t RangedWeaponKind() const;
    /// The ready and release actions of a firearm in place of a bow's.
    std::int32_t WithRangedMotions(std::int32_t action) const;
    // Movement
    void MovementStep(float seconds);
    void UpdateActorWithGravity(CSkFusion_Actor& actor, float seconds);
    bool IsMoving() const { return m_moveTimeLeft > 0.1f && m_moveTimeLeft < 1000.0f; }
    void TurnToward(const CSkVector3& delta, bool force, bool immediate);
    CSkVector3 ToOwnFrame(const CSkVector3& world) const;
    void DrawDebugLine(std::size_t index, const CSkVector3& from, const CSkVector3& to, std::uint32_t color);
    // Label
    void ChooseNameColor();
    // Values
    void SetFlag(std::uint8_t& bits, std::uint8_t mask, bool on) { bits = on ? bits | mask : bits & ~mask; }
    void SetRelationBit(std::uint8_t& bits, std::uint8_t mask, bool on);
    void SetServerMark(ServerMark mark, bool on);
    // Buffs
    RoleBuff* FindBuff(const GameObjDbStructEx& magic, std::int32_t buffId, std::int32_t key);
    void RaiseCounters(const GameObjDbStructEx& magic, std::int32_t casterId);
    void LowerCounters(const GameObjDbStructEx& magic);
    bool IsShielded(const GameObjDbStructEx* tickingMagic) const;
    void MoveEffectsAtFoot(IBaseSprite& from, CSkEntity* to);
    // Riding
    /// Back on its own feet: gravity, turning, standing stance, upright, on the ground within the range.
    void BecomeFree(float snapRange);
    /// Carried: no gravity or turning of its own, the given stance.
    void StopOwnMovement(std::int32_t stance);
    // Weapons
    void AttachWeapon(std::int32_t slot, std::int32_t attachPoint);
    void AttachCarriedFlag();

    // Owned engine objects
    SkRef<CSkEntity> m_questMarker;
    SkRef<CSkController_GlobalAlpha> m_fade;
    SkRef<CSkEntity_Widget_Label> m_pSkWidget;
    SkRef<CSkFusion_Mime> m_mime;
    SkRef<CSkFusion_Actor> m_actor;
    SkRef<CSkFusion_Mime> m_overrideMime;
    SkRef<CSkFusion_Actor> m_overrideActor;
    std::array<SkRef<CSkEntity_PolyLine>, 3> m_debugLines;
    std::array<SkRef<CSkEntity>, 3> m_debugEnds; ///< What each line reaches for.
    SkRef<CSkEntity_CollectorFX> m_activeItemEffect;
    SkRef<CSkEntity> m_activeItemModel;
    SkRef<CSkEntity> m_carried;
    SkRef<CSkEntity> m_carriedFlag;

    // Weapons and equipment
    std::array<WeaponSlot, kWeaponSlotCount> m_weapons;
    std::array<std::int32_t, 5> m_equipFirst{};
    std::array<std::int32_t, 5> m_equipSecond{};
    std::int32_t m_carriedItem = 0;
    std::int32_t m_carriedFlagItem = 0;
    std::string m_carriedMotion;

    std::int32_t m_referenceCount = 0;
    std::uint8_t m_registeredByDevice = 0;
    std::uint8_t m_serverSpawn = 0;
    std::int32_t m_databaseId = 0;
    std::int32_t m_realmId = 0;
    std::int32_t m_worldId = 0;
    std::int32_t m_spawnCategory = 0;

    // Movement
    float m_moveTimeLeft = 0.0f;
    float m_interactRadius = 0.0f;
    CSkVector3 m_moveVector;
    CSkVector3 m_moveStart;
    CSkVector3 m_destination;
    CSkVector3 m_queuedDestination;
    CSkVector3 m_facingTarget;
    std::int32_t m_moveMode = 0;

    std::uint8_t m_fadeOut = 1;
    std::uint8_t m_paperdollDirty = 0;
    std::uint8_t m_paperdollPending = 1;
    std::uint8_t m_labelDirty = 0;
    std::int32_t m_deferredObject = 0;
    std::unique_ptr<DeferredLook> m_deferredLook;
    std::uint8_t m_state = 0;
    std::uint8_t m_state2 = 0;

    std::map<std::int32_t, float> m_delayedActions;
    std::vector<std::pair<std::int16_t, std::int16_t>> m_pendingActions;
    std::vector<CEffectSprite*> m_attachedEffects;
    std::vector<RoleBuff> m_buffs;

    CRoleSprite* m_target = nullptr;
    CRoleSprite* m_master = nullptr;
    CRoleSprite* m_primaryFollower = nullptr;
    CRoleSprite* m_ownMount = nullptr; ///< Made and deleted by this sprite.
    std::set<CRoleSprite*> m_followers;

    std::string m_baseName;
    std::string m_titleText;
    std::string m_guildText;
    std::string m_displayName;
    std::uint32_t m_nameColor = 0xFFFFFFFF;

    // Values
    std::int32_t m_hp = 0;
    std::int32_t m_previousHp = 0;
    std::int32_t m_maxHp = 0;
    std::int32_t m_mp = 0;
    std::int32_t m_maxMp = 0;
    std::int32_t m_sp = 0;
    std::int32_t m_maxSp = 0;
    std::array<std::int32_t, 3> m_interaction{};
    std::int32_t m_aimTarget = 0;
    CSkVector3 m_aimVector;
    std::int32_t m_serverValue = 0;
    std::int32_t m_interactionKind = 0;
    std::int32_t m_questMarkerKind = 0;
    std::int32_t m_mainClass = -1;
    std::int32_t m_mainLevel = 0;
    std::int32_t m_subClass = -1;
    std::int32_t m_subLevel = 0;
    std::int32_t m_sex = 2;
    std::int32_t m_race = -1;
    std::int32_t m_armorItem = 0;
    std::array<std::int32_t, 2> m_spawnValues{};
    std::int32_t m_goodEvil = 0;
    float m_goodEvilFloat = 0.0f;
    std::int32_t m_currentSpell = 0;
    float m_castTime = 0.0f;
    float m_castElapsed = 0.0f;
    std::int32_t m_npcMark = 0;
    std::int32_t m_guildId = 0;
    std::int32_t m_ownerId = 0;
    std::int32_t m_campId = 0;
    std::uint8_t m_stealthed = 0;
    std::uint8_t m_pickupMark = 0;
    std::uint8_t m_inPickupRange = 0;
    std::uint8_t m_stateFlag20 = 0;
    std::uint8_t m_hiddenByCondition = 0;
    std::int32_t m_highlightKind = 0;
    std::int32_t m_minimapKind = 0;
    std::uint8_t m_attackFirst = 0;
    std::uint8_t m_noInspect = 0;
    std::int32_t m_cursorKind = 0;

    std::array<std::int8_t, kCounterCount> m_counters{};

    std::uint8_t m_display = 0xF8;
    std::uint8_t m_relationA = kRelGuildVisible;
    std::uint8_t m_relationB = 0;
    std::uint8_t m_stateC = 0;
    std::uint8_t m_stateD = kStateTargetable;
    std::uint8_t m_stateE = 0;
    std::uint8_t m_stateF = 0;

    CRoleSprite* m_followTarget = nullptr;
    float m_followDistance = 0.0f;
    CEffectSprite* m_pickupEffect = nullptr;
    float m_jumpStrength = 1.0f;
    float m_gravityDivisor = 1.0f;
    std::int32_t m_raidTarget = -1;
    std::int32_t m_mountObjectId = 0;
    std::int32_t m_mountId = 0;
    std::array<std::uint32_t, 4> m_dyeColors{};
    std::uint8_t m_dyePending = 0;
    RoleLook m_look;
    std::map<std::string, float, std::less<>> m_boneScales;
    std::vector<PropertyAnimation> m_propertyAnimations;
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>, std::less<>> m_paperdollColors;
    std::vector<std::uint8_t> m_clientData;
    std::int32_t m_seatCapacity = 0;
    std::int32_t m_passengerCount = 0;
    CRoleSprite* m_carrier = nullptr;
    std::int32_t m_seatKind = 0;
    std::uint8_t m_steersCarrier = 0;
    std::uint8_t m_isDriver = 0;
    std::uint8_t m_drivable = 0;
    CSkVector3 m_vehicleVector;
    std::int32_t m_vehicleValue = 0;
    float m_bodySize = 1.0f;
    IBaseSprite* m_attachParent = nullptr;
    std::int32_t m_attachParentPoint = 0;
    std::uint8_t m_followParentRotation = 0;
    std::uint8_t m_horizontal = 1;
    std::string m_ridePoint; ///< At most 63 characters.
    CSkVector3 m_previousPosition;
    float m_knockUpTimer = 0.0f;
    std::uint8_t m_moveVectorFlag = 0;
    float m_sizeMultiplier = 0.0f;
    std::int32_t m_fallMotion = 103;
    std::uint8_t m_correcting = 0;
    std::uint8_t m_instantTurn = 0;
    std::uint16_t m_serverMarks = 0;
    std::string m_shortName;
    std::int32_t m_touchAction = 0;
    std::int32_t m_touchActionArg = 0;
    std::int32_t m_displayValue = 0;
    std::uint8_t m_idleLoop = 0;
    std::int32_t m_findParty = 0;
    SkSubscription m_motionEvents;
};
