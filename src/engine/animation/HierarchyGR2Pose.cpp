// From the hierarchy's channels to its pose.

#include "engine/animation/HierarchyGR2State.h"
#include "engine/resources/Mesh.h"
#include "engine/scene/EntityEnumeration.h"

#include <algorithm>
#include <numbers>

namespace {

/// A bone that was flattened stays so in its children.
CSkVector3 Reciprocal(const CSkVector3& scale)
{
    const auto invert = [](float factor) { return std::isnormal(factor) ? 1 / factor : 1.0f; };
    return {invert(scale.x), invert(scale.y), invert(scale.z)};
}

/// Applies a change that is given about the model's axes to one bone of a pose.
void ChangeAboutModelAxes(const Gr2Model& model, Gr2LocalPose& pose, int bone, const Gr2Transform& change)
{
    const Gr2Transform axes = Gr2MakeTransform({}, Gr2OrientationOf(Gr2ModelSpaceTransform(model, pose, bone)));
    pose[bone] = pose[bone] * (Gr2Inverse(axes) * change * axes);
}

} // namespace

bool CSkHierarchy_GR2::HasChannel(std::int32_t key) const
{
    return m_state->mixer.FindPose(key) != nullptr;
}

bool CSkHierarchy_GR2::PlayAnimation(std::int32_t key, CSkAnimation_GR2& animation, float loopGap, float speed)
{
    return m_state->mixer.Play(key, animation, loopGap, speed);
}

bool CSkHierarchy_GR2::SetChannelSpeed(std::int32_t key, float speed)
{
    return m_state->mixer.SetSpeed(key, speed);
}

bool CSkHierarchy_GR2::StopChannel(std::int32_t key, float fadeTime)
{
    return m_state->mixer.Stop(key, fadeTime);
}

bool CSkHierarchy_GR2::SyncChannelClock(std::int32_t key)
{
    return m_state->mixer.SyncClock(key);
}

void CSkHierarchy_GR2::RebuildChannels()
{
    m_state->blendPose = Gr2NewRestPose(*m_state->model);
    if (m_state->restAnimation)
        ShowRestPose();

    SkChannelMixer mixer(m_state->model, m_state->groupBits, m_state->blendPose);
    mixer.CarryOver(m_state->mixer);
    m_state->mixer = std::move(mixer);
}

void CSkHierarchy_GR2::ShowRestPose()
{
    State& state = *m_state;
    Gr2Control control(*state.model);
    control.Begin(state.restAnimation->animation);
    control.Sample(state.model->AllBones(), state.blendPose);
    state.worldPose.Build(*state.model, state.blendPose, state.model->AllBones());
    state.restWorldMatrices = state.worldPose.world;

    for (State::Link& link : state.links) {
        link.binding = (link.mode != 0 ? state.worldPose.world : state.worldPose.skinning)[link.bone];
        link.frame->SetTransformFromMatrix(link.binding);
    }
}

CSkHierarchy_GR2::State::Adjustment* CSkHierarchy_GR2::State::FindAdjustment(const ISkObject* owner, int bone)
{
    const auto found = std::ranges::find_if(adjustments, [&](const Adjustment& adjustment) {
        return adjustment.owner == owner && adjustment.bone == bone;
    });
    return found != adjustments.end() ? &*found : nullptr;
}

bool CSkHierarchy_GR2::SetBoneAdjustment(const ISkObject* owner, int bone, const CSkVector3& scale,
                                         const CSkQuaternion& rotation, const CSkVector3&)
{
    if (!m_state->model->CheckBone(bone))
        return false;
    State::Adjustment* adjustment = m_state->FindAdjustment(owner, bone);
    if (!adjustment)
        adjustment = &m_state->adjustments.emplace_back(owner, bone);
    adjustment->scale = scale;
    adjustment->rotation = rotation;
    return true;
}

bool CSkHierarchy_GR2::AddBoneAdjustmentChild(const ISkObject* owner, int child, int bone)
{
    State::Adjustment* adjustment = m_state->FindAdjustment(owner, bone);
    if (!adjustment || !m_state->model->CheckBone(child))
        return false;
    if (std::ranges::find(adjustment->children, child) == adjustment->children.end())
        adjustment->children.push_back(child);
    return true;
}

void CSkHierarchy_GR2::State::ApplyAdjustment(const Adjustment& adjustment)
{
    const bool changesNothing = adjustment.scale == CSkVector3::All(1) && adjustment.rotation == CSkQuaternion();
    if (!isUsed[adjustment.bone] || changesNothing)
        return;

    const Gr2Transform undo = Gr2MakeTransform({}, adjustment.rotation, Reciprocal(adjustment.scale));
    for (const int child : adjustment.children) {
        if (isUsed[child])
            ChangeAboutModelAxes(*model, blendPose, child, undo);
    }
    ChangeAboutModelAxes(*model, blendPose, adjustment.bone,
                         Gr2MakeTransform({}, adjustment.rotation.Conjugate(), adjustment.scale));
}

bool CSkHierarchy_GR2::AddOrientationCorrection(int bone, float weight)
{
    if (!m_state->model->CheckBone(bone))
        return false;
    m_state->corrections.emplace_back(bone, weight);
    m_usedBonesDirty = true;
    return true;
}

void CSkHierarchy_GR2::State::ApplyCorrection(Correction& correction, const Gr2LocalPose& upperBody)
{
    const Gr2Transform wanted = Gr2ModelSpaceTransform(*model, upperBody, correction.bone);
    const Gr2Transform blended = Gr2ModelSpaceTransform(*model, blendPose, correction.bone);
    if (const auto difference = Gr2CompositeMatrix(Gr2Inverse(blended) * wanted).Decompose()) {
        // An angle that jumps by half a turn has only come round, and a share of it would snap the bone.
        const CSkVector3 jump = SkMath_Abs(difference->rotation - correction.angles);
        if (std::max({jump.x, jump.y, jump.z}) < std::numbers::pi_v<float>)
            correction.angles = difference->rotation;
    }

    const CSkVector3 angles = correction.angles * correction.weight;
    const CSkQuaternion turn = CSkQuaternion().SetFromEulerAngles(angles.x, angles.y, angles.z);
    Gr2Transform& local = blendPose[correction.bone];
    Gr2SetOrientation(local, turn.Conjugate() * Gr2OrientationOf(local));
}

void CSkHierarchy_GR2::State::MoveLinkFrame(const Link& link) const
{
    link.frame->SetTransformFromMatrix(link.binding * worldPose.skinning[link.bone]);
}

bool CSkHierarchy_GR2::RefreshLinkFrame(CSkLinkFrame& linkFrame)
{
    for (const State::Link& link : m_state->links) {
        if (link.frame.Get() == &linkFrame) {
            m_state->MoveLinkFrame(link);
            return true;
        }
    }
    return false;
}

void CSkHierarchy_GR2::FindUsedBones()
{
    m_usedBonesDirty = false;
    State& state = *m_state;
    state.isUsed.assign(state.isUsed.size(), false);
    const auto use = [&](int bone) {
        for (; bone != kGr2NoBone && !state.isUsed[bone]; bone = state.model->ParentOf(bone))
            state.isUsed[bone] = true;
    };

    std::vector<ISkMesh*> meshes;
    SkEntity_EnumerateMeshes(*this, meshes);
    for (const ISkMesh* mesh : meshes) {
        const ISkMorphTarget* vertices = mesh->GetMorphTarget(0);
        if (!vertices)
            continue;
        for (const SkBlendIndices& indices : vertices->GetBlendIndices()) {
            for (const int bone : indices) {
                if (bone < state.model->BoneCount())
                    use(bone);
            }
        }
    }
    for (const State::Link& link : state.links)
        use(link.bone);
    for (const State::Correction& correction : state.corrections)
        use(correction.bone);

    state.usedBones.clear();
    std::ranges::copy_if(state.model->AllBones(), std::back_inserter(state.usedBones),
                         [&](int bone) { return state.isUsed[bone]; });
}

bool CSkHierarchy_GR2::IsInView() const
{
    for (const CSkEntity* entity = this; entity; entity = entity->GetParent()) {
        if (!entity->WasRendered())
            return false;
    }
    return true;
}

bool CSkHierarchy_GR2::Update(float seconds)
{
    {
        const SkScopedSample sample(m_state->updateProbe);
        if (m_boneScalesDirty) {
            BuildWorkingSkeleton();
            RebuildChannels();
        }
        if (m_usedBonesDirty)
            FindUsedBones();
        if (m_forceUpdate || m_alwaysUpdate || IsInView())
            UpdatePose(seconds);
    }
    return Super::Update(seconds);
}

void CSkHierarchy_GR2::UpdatePose(float seconds)
{
    State& state = *m_state;
    // The link frames are moved after the pose is built, and updated after that as children: in a crowd they have
    // left the cache since the last frame, and the mixing leaves time to fetch them.
    for (const State::Link& link : state.links)
        link.frame->PrefetchForUpdate();
    const int channelCount = state.mixer.Advance(seconds, state.usedBones);
    if (channelCount == 0)
        return;
    m_forceUpdate = false;
    state.mixer.Mix(state.usedBones, state.blendPose);

    for (const State::Adjustment& adjustment : state.adjustments)
        state.ApplyAdjustment(adjustment);
    const Gr2LocalPose* upperBody = state.mixer.FindPose(kUpperBodyChannel);
    if (m_correctionsEnabled && channelCount > 1 && upperBody) {
        for (State::Correction& correction : state.corrections)
            state.ApplyCorrection(correction, *upperBody);
    }

    state.worldPose.Build(*state.model, state.blendPose, state.usedBones);
    for (const State::Link& link : state.links) {
        if (link.frame->GetFirstChild())
            state.MoveLinkFrame(link);
    }
    m_poseEvent.Trigger({{}, this});
}
