#include "engine/animation/runtime/Gr2Skeleton.h"

#include "engine/gr2/Gr2Log.h"

#include <algorithm>

int Gr2Skeleton::FindBone(std::string_view boneName, std::size_t hint) const
{
    for (std::size_t tried = 0, index = hint; tried < bones.size(); ++tried, ++index) {
        if (index >= bones.size())
            index = 0;
        if (bones[index].name == boneName)
            return static_cast<int>(index);
    }
    return kGr2NoBone;
}

std::shared_ptr<const Gr2Model> Gr2Model::Build(Gr2Skeleton skeleton, BindPose bindPose)
{
    const auto model = std::make_shared<Gr2Model>();
    for (const Gr2Bone& bone : skeleton.bones) {
        if (bone.parent < kGr2NoBone || bone.parent >= std::ssize(skeleton.bones)) {
            Gr2Log("SetBoneParent bone index (%d) is out of specified bone domain (%d)", bone.parent,
                   static_cast<int>(skeleton.bones.size()));
            return nullptr;
        }
        model->m_parents.push_back(bone.parent);
        model->m_restPose.push_back(Gr2Tidy(bone.localTransform));
    }
    if (!model->SortBones())
        return nullptr;

    if (bindPose == BindPose::FromRest) {
        std::vector<Gr2Transform> world = model->m_restPose;
        for (const int bone : model->m_order) {
            if (const int parent = model->ParentOf(bone); parent != kGr2NoBone)
                world[bone] = world[parent] * world[bone];
            skeleton.bones[bone].inverseWorld = Gr2CompositeMatrix(Gr2Inverse(world[bone]));
        }
    }
    model->m_skeleton = std::move(skeleton);
    return model;
}

bool Gr2Model::SortBones()
{
    std::vector<bool> placed(m_parents.size());
    for (int bone = 0; bone < BoneCount(); ++bone) {
        // Climbs to a bone that has its place, and then turns the way up round.
        const std::ptrdiff_t start = std::ssize(m_order);
        for (int above = bone; above != kGr2NoBone && !placed[above]; above = m_parents[above]) {
            if (std::ssize(m_order) == BoneCount()) {
                Gr2Log("Bone %d is its own ancestor", above);
                return false;
            }
            m_order.push_back(above);
        }
        std::reverse(m_order.begin() + start, m_order.end());
        for (const int added : AllBones().subspan(start))
            placed[added] = true;
    }
    return true;
}

bool Gr2Model::CheckBone(int bone) const
{
    const bool exists = bone >= 0 && bone < BoneCount();
    if (!exists)
        Gr2Log("BoneIndex %d is out of range [0, %d)", bone, BoneCount());
    return exists;
}
