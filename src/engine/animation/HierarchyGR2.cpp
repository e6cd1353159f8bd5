// The hierarchy's life, its stream and its bones.

#include "engine/animation/HierarchyGR2State.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "platform/text/Ascii.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_Hierarchy_GR2, CSkHierarchy_GR2);

namespace {

constexpr std::int32_t kVersion = 2;
constexpr std::int32_t kVersionWithRestAnimation = 2;
/// A bone, a mode and the start of a chunk.
constexpr std::size_t kSmallestLink = 2 * sizeof(std::int32_t) + sizeof(SkGuidBytes);

/// The bind pose of a legacy skeleton lives in its inverse world matrices alone.
std::shared_ptr<const Gr2Model> MakeWorkingModel(const std::shared_ptr<const Gr2Model>& stored, bool isLegacy)
{
    return isLegacy ? stored : Gr2Model::Build(stored->Skeleton(), Gr2Model::BindPose::FromRest);
}

} // namespace

void CSkHierarchy_GR2::State::SetModels(std::shared_ptr<const Gr2Model> stored, std::shared_ptr<const Gr2Model> working)
{
    storedModel = std::move(stored);
    model = std::move(working);
    const std::size_t count = model->BoneCount();
    boneKeys.resize(count);
    groupBits.resize(count);
    boneBounds.resize(count);
    isUsed.resize(count);
    worldPose = Gr2WorldPose(count);
    restWorldMatrices = worldPose.world;
}

CSkHierarchy_GR2::CSkHierarchy_GR2() : m_state(std::make_unique<State>()) {}

CSkHierarchy_GR2::~CSkHierarchy_GR2() = default;

void CSkHierarchy_GR2::Adopt(std::unique_ptr<State> state)
{
    for (const State::Link& link : m_state->links)
        RemoveChild(*link.frame);
    m_state = std::move(state);
    m_usedBonesDirty = true;

    // The links copy and store their frames, so the container must not do so as well.
    for (const State::Link& link : m_state->links) {
        link.frame->SetOption(SkEntityOption::NotCloned, 1);
        link.frame->SetOption(SkEntityOption::NotStreamed, 1);
        AddChild(*link.frame);
    }
    RebuildChannels();
}

void CSkHierarchy_GR2::CopyTo(CSkHierarchy_GR2& copy)
{
    auto state = std::make_unique<State>();
    state->SetModels(m_state->storedModel, m_state->model);
    state->isLegacy = m_state->isLegacy;
    state->restAnimation = m_state->restAnimation;
    state->boneKeys = m_state->boneKeys;
    state->groupBits = m_state->groupBits;
    state->boneBounds = m_state->boneBounds;
    state->skinSphere = m_state->skinSphere;
    state->skinBox = m_state->skinBox;
    state->hasBounds = m_state->hasBounds;
    for (const State::Link& link : m_state->links)
        state->links.push_back({link.bone, link.mode, SkClone(*link.frame)});

    copy.m_alwaysUpdate = m_alwaysUpdate;
    copy.Adopt(std::move(state));
}

bool CSkHierarchy_GR2::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (!in.BaseChunk(*this))
        return false;

    auto state = std::make_unique<State>();
    auto skeleton = SkGR2_ReadSkeleton(stream, &state->isLegacy);
    const auto stored = skeleton ? Gr2Model::Build(std::move(*skeleton), Gr2Model::BindPose::Stored) : nullptr;
    if (!stored)
        return false;
    state->SetModels(stored, MakeWorkingModel(stored, state->isLegacy));

    for (int bone = 0; bone < stored->BoneCount(); ++bone) {
        state->boneKeys[bone] = in.Read<std::int32_t>();
        state->groupBits[bone] = in.Read<std::int32_t>();
    }
    state->links.resize(in.Count(kSmallestLink));
    for (State::Link& link : state->links) {
        link.bone = in.Read<std::int32_t>();
        link.mode = in.Read<std::int32_t>();
        link.frame = SkNew<CSkLinkFrame>();
        if (!in.Ok() || !stored->CheckBone(link.bone) || !link.frame->SerializeFrom(stream))
            return false;
    }
    if (version >= kVersionWithRestAnimation)
        state->restAnimation = SkGR2_ReadEmbeddedAnimation(in);
    if (!in.Ok())
        return false;

    Adopt(std::move(state));
    return true;
}

bool CSkHierarchy_GR2::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    if (!out.Header(kClassGuid, kVersion).BaseChunk(*this).Ok() ||
        !SkGR2_WriteSkeleton(m_state->isLegacy, m_state->storedModel->Skeleton(), stream))
        return false;

    for (int bone = 0; bone < GetNumBones(); ++bone)
        out.Write(m_state->boneKeys[bone]).Write(m_state->groupBits[bone]);
    out.Count(m_state->links.size());
    for (const State::Link& link : m_state->links)
        out.Write<std::int32_t>(link.bone).Write(link.mode).Object(*link.frame);
    SkGR2_WriteEmbeddedAnimation(out, m_state->restAnimation.get());
    return out.Ok();
}

bool CSkHierarchy_GR2::AddChild(CSkEntity& child)
{
    m_usedBonesDirty = true;
    return Super::AddChild(child);
}

bool CSkHierarchy_GR2::RemoveChild(CSkEntity& child)
{
    m_usedBonesDirty = true;
    return Super::RemoveChild(child);
}

void CSkHierarchy_GR2::RemoveAllChildren()
{
    m_usedBonesDirty = true;
    Super::RemoveAllChildren();
}

int CSkHierarchy_GR2::GetNumBones() const
{
    return m_state->model->BoneCount();
}

int CSkHierarchy_GR2::FindBoneIndex(std::string_view name) const
{
    return m_state->model->Skeleton().FindBone(name);
}

int CSkHierarchy_GR2::FindBoneByKey(std::int32_t key) const
{
    const auto found = std::ranges::find(m_state->boneKeys, key);
    return found != m_state->boneKeys.end() ? static_cast<int>(found - m_state->boneKeys.begin()) : kNoBone;
}

std::span<const CSkMatrix4x4> CSkHierarchy_GR2::GetSkinningMatrices() const
{
    return m_state->worldPose.skinning;
}

std::span<const CSkMatrix4x4> CSkHierarchy_GR2::GetBoneWorldMatrices() const
{
    return m_state->worldPose.world;
}

std::span<const CSkMatrix4x4> CSkHierarchy_GR2::GetRestWorldMatrices() const
{
    return m_state->restWorldMatrices;
}

int CSkHierarchy_GR2::SetBoneGroupBits(std::string_view name, std::int32_t bits, bool replace)
{
    const Gr2Model& model = *m_state->model;
    const std::vector<Gr2Bone>& bones = model.Skeleton().bones;
    const auto top =
        std::ranges::find_if(bones, [&](const Gr2Bone& bone) { return platform::EqualsIgnoreCase(bone.name, name); });
    if (top == bones.end())
        return 0;

    int changed = 0;
    std::vector<bool> isMember(bones.size());
    for (const int bone : model.AllBones()) {
        const int parent = model.ParentOf(bone);
        isMember[bone] = bone == top - bones.begin() || (parent != kGr2NoBone && isMember[parent]);
        if (isMember[bone]) {
            m_state->groupBits[bone] = replace ? bits : m_state->groupBits[bone] | bits;
            ++changed;
        }
    }
    RebuildChannels();
    return changed;
}

bool CSkHierarchy_GR2::SetBoneScale(const CSkVector3& scale, std::string_view name,
                                    std::span<const std::string> childNames)
{
    if (!std::isnormal(scale.x) || !std::isnormal(scale.y) || !std::isnormal(scale.z))
        return false;

    m_boneScalesDirty = true;
    const CSkVector3 reciprocal = CSkVector3::All(1) / scale;
    for (State::BoneScale& record : m_state->boneScales) {
        if (platform::EqualsIgnoreCase(record.name, name)) {
            record.reciprocal *= reciprocal;
            return true;
        }
    }
    m_state->boneScales.push_back({std::string(name), reciprocal, {childNames.begin(), childNames.end()}});
    return true;
}

bool CSkHierarchy_GR2::ResetBoneScales()
{
    for (State::BoneScale& record : m_state->boneScales)
        record.reciprocal = CSkVector3::All(1);
    m_boneScalesDirty = true;
    return true;
}

void CSkHierarchy_GR2::BuildWorkingSkeleton()
{
    m_boneScalesDirty = false;
    if (m_state->isLegacy)
        return;

    const Gr2Skeleton& stored = m_state->storedModel->Skeleton();
    Gr2Skeleton scaled = stored;
    for (const State::BoneScale& record : m_state->boneScales) {
        const int bone = scaled.FindBone(record.name);
        if (bone == kGr2NoBone)
            continue;
        Gr2Transform& local = scaled.bones[bone].localTransform;
        local = Gr2Tidy(local) * Gr2MakeTransform({}, {}, record.reciprocal);

        for (const std::string& childName : record.childNames) {
            const int index = scaled.FindBone(childName);
            if (index == kGr2NoBone)
                continue;
            Gr2Bone& child = scaled.bones[index];
            const Gr2Transform place = SkGR2_GetBoneRestTransform(stored, child.parent) * Gr2Tidy(child.localTransform);
            child.localTransform = Gr2Inverse(SkGR2_GetBoneRestTransform(scaled, child.parent)) * place;
        }
    }
    m_state->model = Gr2Model::Build(std::move(scaled), Gr2Model::BindPose::FromRest);
}
