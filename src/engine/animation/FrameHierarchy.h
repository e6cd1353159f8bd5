#pragma once

#include "engine/animation/AnimationInterpolator.h"
#include "engine/scene/EntityContainer.h"

#include <string>

/// One bone of a frame hierarchy, as files hold it. Frames stand depth first, and their topology bits give the tree.
struct SkHierarchyFrame {
    static constexpr std::uint32_t kEndsBranch = 1; ///< It has no children.
    static constexpr std::uint32_t kHasSibling = 2; ///< One follows its subtree.

    std::int32_t key = 0; ///< What controllers know it by.
    std::int32_t groupBits = CSkAnimationInterpolator::kAllGroups;
    std::uint32_t topology = 0; ///< BuildBindPose adds the parent's index in bits 2 to 9, where 255 is none.
    // The bind pose, relative to the parent.
    CSkVector3 scale = CSkVector3::All(1.0f);
    CSkQuaternion rotation = {};
    CSkVector3 translation = {};
};
static_assert(sizeof(SkHierarchyFrame) == 52);

/// An entity that rides on a frame, placed by a track of its own.
struct SkFrameAttachment {
    std::int32_t frameIndex = 0;
    std::int32_t reserved = -1;
    std::int32_t groupBits = CSkAnimationInterpolator::kAllGroups;
    std::string name = {};
    SkRef<CSkEntity> entity = {}; ///< May be null.
};

/// The skeleton that key-frame animations move. Its interpolator has a track for each frame, and after those one for
/// each attachment.
class CSkFrameHierarchy : public CSkEntity_Container_Impl {
public:
    SK_STREAMED_CLASS(CSkFrameHierarchy, CSkEntity_Container_Impl);
    SK_CLONEABLE();

    /// The interpolator is advanced at most this often, in seconds of Update.
    static constexpr float kSampleInterval = 0.0166667f;

    CSkFrameHierarchy();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    void ResetStates() override;
    /// Raises the update event between sampling and posing, so that its handlers can adjust the interpolator's pose.
    bool Update(float seconds) override;

    /// Replaces the frames, the attachments and the interpolator, makes the attached entities its children and builds
    /// the bind pose. False, and no change, when an attachment names a frame that is not there.
    bool Setup(std::vector<SkHierarchyFrame> frames, std::vector<SkFrameAttachment> attachments = {});
    /// Also detaches the attached entities.
    void ClearFrames();

    std::span<const SkHierarchyFrame> GetFrames() const { return m_frames; }
    /// The index of the first frame with that key, or -1.
    std::int32_t FindFrameIndex(std::int32_t key) const;
    /// -1 for a root and for an index that names no frame.
    std::int32_t GetParentIndex(std::int32_t frameIndex) const;

    std::span<const SkFrameAttachment> GetAttachments() const { return m_attachments; }
    /// The entity of the first attachment with exactly that name, or null.
    CSkEntity* FindAttachment(std::string_view name) const;

    /// Whether a frame or an attachment is in one of these groups. The first that has no groups of its own ends the
    /// search.
    bool UsesGroupBits(std::int32_t mask) const;

    CSkAnimationInterpolator& GetInterpolator() const { return *m_interpolator; }
    /// For each frame, from the bind pose to the pose of the last Update.
    std::span<const CSkMatrix4x4> GetSkinMatrices() const { return m_skinMatrices; }

private:
    void AdoptAttachments(std::vector<SkFrameAttachment> attachments);
    void BuildBindPose();
    /// While the skin matrices hold the frames' own transforms.
    void PlaceAttachments();

    std::vector<SkHierarchyFrame> m_frames;
    std::vector<std::int32_t> m_parents;
    std::vector<SkFrameAttachment> m_attachments;
    std::vector<CSkMatrix4x4> m_inverseBindMatrices;
    std::vector<CSkMatrix4x4> m_skinMatrices;
    SkRef<CSkAnimationInterpolator> m_interpolator;
    float m_unsampledTime = 0.0f;
};

/// The transform of the frame's parent in the hierarchy's space, when the interpolator poses it. The identity for a
/// root and for an index that names no frame.
CSkMatrix4x4 SkEntity_GetFrameParentTransform(std::int32_t frameIndex, const CSkFrameHierarchy& hierarchy,
                                              const CSkAnimationInterpolator& interpolator);
