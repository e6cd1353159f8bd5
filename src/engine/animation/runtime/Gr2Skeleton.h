#pragma once

#include "engine/animation/runtime/Gr2TransformMath.h"

#include <memory>
#include <span>

/// The parent of a root, and the answer for a bone that was not found.
inline constexpr int kGr2NoBone = -1;

/// The indices of the bones that an operation covers. It includes their ancestors, each before its children.
using Gr2BoneList = std::span<const int>;

struct Gr2Bone {
    std::string name;
    std::int32_t parent = kGr2NoBone;
    Gr2Transform localTransform;                          ///< At rest, relative to the parent.
    CSkMatrix4x4 inverseWorld = CSkMatrix4x4::Identity(); ///< From the space of the skin to the bone's.
    float lodError = 0;
};

/// A skeleton as it is stored: a plain value that nothing has checked. Gr2Model makes one fit to animate.
struct Gr2Skeleton {
    /// By exact name, or kGr2NoBone. The search starts at `hint` and goes round.
    int FindBone(std::string_view boneName, std::size_t hint = 0) const;

    std::string name;
    std::vector<Gr2Bone> bones;
    std::int32_t lodType = 0;
};

/// A skeleton whose bones are known to form a forest. It never changes, so characters and threads share it.
class Gr2Model {
public:
    enum class BindPose {
        Stored,   ///< The inverse world matrices stay as they are.
        FromRest, ///< They are worked out from the local transforms.
    };

    /// Null, with a log line, when a parent does not exist or a bone is its own ancestor. Bones keep their indices.
    static std::shared_ptr<const Gr2Model> Build(Gr2Skeleton skeleton, BindPose bindPose);

    const Gr2Skeleton& Skeleton() const { return m_skeleton; }
    int BoneCount() const { return static_cast<int>(m_parents.size()); }
    int ParentOf(int bone) const { return m_parents[bone]; }
    /// False, with a log line, for an index that names no bone.
    bool CheckBone(int bone) const;

    /// In index order, as far as that puts parents first.
    Gr2BoneList AllBones() const { return m_order; }
    /// The local transforms, tidied.
    std::span<const Gr2Transform> RestPose() const { return m_restPose; }

private:
    bool SortBones();

    Gr2Skeleton m_skeleton;
    std::vector<int> m_parents;
    std::vector<int> m_order;
    std::vector<Gr2Transform> m_restPose;
};
