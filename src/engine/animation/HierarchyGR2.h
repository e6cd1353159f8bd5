#pragma once

#include "engine/scene/EntityContainer.h"

#include <span>

class CSkAnimation_GR2;
class CSkLinkFrame;
class ISkMesh;

/// The skeleton of an animated model. It plays animations on channels and blends them into one pose, which deforms the
/// skinned models below it and moves the link frames that are bound to its bones.
///
/// The base channel covers every bone. Each group bit that some bone has adds a channel with that bit as its key, which
/// covers the bones of the group. Channels that play at once count equally; one that plays alone poses every bone.
///
/// Only the bones that its meshes, link frames and corrections use are posed, and only while it is in view.
class CSkHierarchy_GR2 : public CSkEntity_Container_Impl {
public:
    SK_STREAMED_CLASS(CSkHierarchy_GR2, CSkEntity_Container_Impl);
    /// A clone plays nothing, and has no bone scales, adjustments or corrections.
    SK_CLONEABLE();

    static constexpr std::int32_t kBaseChannel = -1;
    /// The channel that orientation corrections lean towards.
    static constexpr std::int32_t kUpperBodyChannel = 4;
    static constexpr int kNoBone = -1;

    CSkHierarchy_GR2();
    ~CSkHierarchy_GR2() override;

    /// A damaged chunk leaves the skeleton as it was.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    // Each has the next update find out which bones are in use, even AddChild with a present child.
    bool AddChild(CSkEntity& child) override;
    bool RemoveChild(CSkEntity& child) override;
    void RemoveAllChildren() override;

    /// Does nothing, not even to the children.
    void ResetStates() override {}
    bool Update(float seconds) override;
    /// Answers a ray pick from the bones' bounds, once it has them.
    bool QueryCollision(CSkCollisionQuery& query) override;

    /// Poses it even while it is out of view.
    void SetAlwaysUpdate(bool always) { m_alwaysUpdate = always; }
    bool GetAlwaysUpdate() const { return m_alwaysUpdate; }
    /// Raised after each new pose.
    CSkEvent<SkEntityEventArgs>& GetPoseEvent() { return m_poseEvent; }

    int GetNumBones() const;
    /// By exact name, or kNoBone.
    int FindBoneIndex(std::string_view name) const;
    /// The first bone with this stored key, or kNoBone.
    int FindBoneByKey(std::int32_t key) const;

    // One matrix for each bone, in the hierarchy's space. They keep their addresses until a skeleton is read.

    /// From the bind pose to the present pose.
    std::span<const CSkMatrix4x4> GetSkinningMatrices() const;
    std::span<const CSkMatrix4x4> GetBoneWorldMatrices() const;
    /// In the pose of the rest animation; identities without one.
    std::span<const CSkMatrix4x4> GetRestWorldMatrices() const;

    /// Sets or adds the bits of the named bone, whatever its case, and of all below it. Answers how many those are.
    /// What plays goes on playing, at normal speed.
    int SetBoneGroupBits(std::string_view name, std::int32_t bits, bool replace);
    bool HasChannel(std::int32_t key) const;

    /// Fades over from what the channel played. With a gap below 0 the animation plays once; else it repeats, holding
    /// its last pose for the gap. False without such a channel.
    bool PlayAnimation(std::int32_t key, CSkAnimation_GR2& animation, float loopGap, float speed);
    bool SetChannelSpeed(std::int32_t key, float speed);
    /// An animation that is played within `fadeTime` fades in from the present pose. False when the channel is idle.
    bool StopChannel(std::int32_t key, float fadeTime);
    /// Takes the time of another channel that plays the same animation. False when there is none.
    bool SyncChannelClock(std::int32_t key);

    /// From the next update on the skin round the bone, and below it, is larger by `scale` along the bone's own axes,
    /// on top of earlier calls. The named children keep their size. False for a scale that has no reciprocal.
    bool SetBoneScale(const CSkVector3& scale, std::string_view name, std::span<const std::string> childNames = {});
    bool ResetBoneScales();

    /// Scales and turns a bone about the hierarchy's axes, on top of its animation. Each owner has one adjustment for a
    /// bone. The translation has no effect. False for an index that names no bone.
    bool SetBoneAdjustment(const ISkObject* owner, int bone, const CSkVector3& scale, const CSkQuaternion& rotation,
                           const CSkVector3& translation);
    /// Has the adjustment undone at `child`. False without that adjustment or that child.
    bool AddBoneAdjustmentChild(const ISkObject* owner, int child, int bone);

    /// While several channels play, turns the bone by `weight` towards where the upper-body channel alone would have
    /// it.
    bool AddOrientationCorrection(int bone, float weight);
    void SetCorrectionsEnabled(bool enabled) { m_correctionsEnabled = enabled; }

    /// Fits, or without `replace` widens, each bone's bounds round the vertices that it moves. False for a mesh that is
    /// not skinned.
    bool ComputeBoneBounds(const ISkMesh& mesh, bool replace);
    /// In the present pose. Empty for an index that names no bone.
    CSkSphere GetBoneWorldSphere(int bone) const;

    /// Moves a link frame to its bone now: updates move only those that carry something. False when it is not bound.
    bool RefreshLinkFrame(CSkLinkFrame& linkFrame);

private:
    struct State;

    /// Takes over a new skeleton with its link frames.
    void Adopt(std::unique_ptr<State> state);
    void RebuildChannels();
    void BuildWorkingSkeleton();
    void ShowRestPose();
    void FindUsedBones();
    bool IsInView() const;
    void UpdatePose(float seconds);

    std::unique_ptr<State> m_state;
    CSkEvent<SkEntityEventArgs> m_poseEvent;
    bool m_forceUpdate = true; ///< Until the first pose, so that nothing comes into view in its bind pose.
    bool m_alwaysUpdate = false;
    bool m_correctionsEnabled = true;
    bool m_usedBonesDirty = true;
    bool m_boneScalesDirty = false;
};
