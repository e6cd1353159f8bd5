#include "engine/animation/FrameHierarchy.h"

#include "engine/animation/Frame.h"
#include "engine/animation/FrameChunks.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_FrameHierarchy, CSkFrameHierarchy);

namespace {

/// Each is named after what it brought.
enum Version : std::int32_t {
    kFirst = 1,
    kAttachmentNames = 2,
    kOptionWord = 3,
    kGroupBits = 4,
    kContainerChunk = 5,
};

constexpr std::int32_t kNoFrame = -1;
constexpr std::uint32_t kParentShift = 2;
constexpr std::uint32_t kParentMask = 0xFF << kParentShift;

std::vector<SkHierarchyFrame> ReadFrames(SkChunkReader& in, std::int32_t version, std::int32_t count)
{
    if (version >= kGroupBits)
        return in.Array<SkHierarchyFrame>(count);

    std::vector<SkHierarchyFrame> frames;
    if (in.Expect(count, sizeof(SkHierarchyFrame) - sizeof(SkHierarchyFrame::groupBits)))
        frames.resize(static_cast<std::size_t>(count));
    for (SkHierarchyFrame& frame : frames) {
        frame.key = in.Read<std::int32_t>();
        frame.topology = in.Read<std::uint32_t>();
        frame.scale = in.Read<CSkVector3>();
        frame.rotation = in.Read<CSkQuaternion>();
        frame.translation = in.Read<CSkVector3>();
    }
    return frames;
}

/// Attach points were plain frames before there were link frames.
SkRef<CSkLinkFrame> LinkFrameInPlaceOf(CSkEntity& frame, std::string_view name)
{
    const auto linkFrame = SkNew<CSkLinkFrame>(name);
    for (CSkEntity& child : frame.Children())
        linkFrame->AddChild(child);
    return linkFrame;
}

SkFrameAttachment ReadAttachment(SkChunkReader& in, std::int32_t version)
{
    SkFrameAttachment attachment;
    attachment.frameIndex = in.Read<std::int32_t>();
    attachment.reserved = in.Read<std::int32_t>();
    if (version >= kGroupBits)
        attachment.groupBits = in.Read<std::int32_t>();
    if (version >= kAttachmentNames)
        attachment.name = in.NullableString().value_or("unnamed");

    const auto entity = in.Object<CSkEntity>();
    if (entity && entity->GetClassType() == CSkFrame::kType)
        attachment.entity = LinkFrameInPlaceOf(*entity, attachment.name);
    else if (version >= kContainerChunk)
        attachment.entity = entity;
    return attachment;
}

std::vector<std::int32_t> FindParents(std::span<const SkHierarchyFrame> frames)
{
    std::vector<std::int32_t> parents;
    std::vector<std::int32_t> awaitingSibling;
    std::int32_t parent = 0; // a frame that is its own parent has none
    for (const SkHierarchyFrame& frame : frames) {
        const auto index = static_cast<std::int32_t>(parents.size());
        parents.push_back(parent == index ? kNoFrame : parent);
        if (frame.topology & SkHierarchyFrame::kHasSibling)
            awaitingSibling.push_back(parent);

        if (!(frame.topology & SkHierarchyFrame::kEndsBranch)) {
            parent = index;
        } else if (awaitingSibling.empty()) {
            parent = index + 1;
        } else {
            parent = awaitingSibling.back();
            awaitingSibling.pop_back();
        }
    }
    return parents;
}

/// A parent always stands before its children.
void ComposeFrames(std::span<const SkKeyFrame> pose, std::span<const std::int32_t> parents,
                   std::span<CSkMatrix4x4> matrices)
{
    for (std::size_t i = 0; i < matrices.size(); ++i) {
        matrices[i] = pose[i].GetMatrix();
        if (parents[i] != kNoFrame)
            matrices[i] *= matrices[static_cast<std::size_t>(parents[i])];
    }
}

} // namespace

CSkFrameHierarchy::CSkFrameHierarchy() : m_interpolator(SkNew<CSkAnimationInterpolator>()) {}

void CSkFrameHierarchy::CopyTo(CSkFrameHierarchy& copy)
{
    std::vector<SkFrameAttachment> attachments = m_attachments;
    for (SkFrameAttachment& attachment : attachments) {
        if (attachment.entity)
            attachment.entity = SkClone(*attachment.entity);
    }
    copy.ClearFrames();
    copy.m_frames = m_frames;
    copy.m_parents = m_parents;
    copy.m_inverseBindMatrices = m_inverseBindMatrices;
    copy.m_skinMatrices = m_skinMatrices;
    copy.m_interpolator = SkClone(*m_interpolator);
    copy.AdoptAttachments(std::move(attachments));
}

bool CSkFrameHierarchy::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    const std::int32_t version = in.MarkedVersion();
    if (version < kFirst || version > kContainerChunk)
        return in.Ok();

    if (version == kContainerChunk)
        in.BaseChunk(*this);
    else if (version >= kOptionWord)
        SetOptionWord(in.Read<std::uint32_t>());
    const auto frameCount = in.Read<std::int32_t>();
    const std::size_t attachmentCount = in.Count(sizeof(SkGuidBytes));
    const std::int32_t childCount = version < kContainerChunk ? in.Read<std::int32_t>() : 0;

    std::vector<SkHierarchyFrame> frames = ReadFrames(in, version, frameCount);
    std::vector<SkFrameAttachment> attachments;
    while (in.Ok() && attachments.size() < attachmentCount)
        attachments.push_back(ReadAttachment(in, version));
    SkFrame_ReadChildren(in, childCount, *this);
    return in.Ok() && Setup(std::move(frames), std::move(attachments));
}

bool CSkFrameHierarchy::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.MarkedHeader(kClassGuid, kContainerChunk).BaseChunk(*this);
    out.Count(m_frames.size()).Count(m_attachments.size()).Elements(m_frames);
    for (const SkFrameAttachment& attachment : m_attachments) {
        out.Write(attachment.frameIndex).Write(attachment.reserved).Write(attachment.groupBits).String(attachment.name);
        if (attachment.entity)
            out.Object(*attachment.entity);
        else
            out.Object(*SkNew<CSkFrame>()); // the format cannot say that there is none
    }
    return out.Ok();
}

bool CSkFrameHierarchy::Setup(std::vector<SkHierarchyFrame> frames, std::vector<SkFrameAttachment> attachments)
{
    for (const SkFrameAttachment& attachment : attachments) {
        if (attachment.frameIndex < 0 || attachment.frameIndex >= std::ssize(frames))
            return false;
    }
    ClearFrames();
    m_frames = std::move(frames);
    AdoptAttachments(std::move(attachments));

    m_interpolator = SkNew<CSkAnimationInterpolator>(m_frames.size() + m_attachments.size());
    std::size_t track = 0;
    for (const SkHierarchyFrame& frame : m_frames)
        m_interpolator->SetTrackGroupBits(track++, frame.groupBits);
    for (const SkFrameAttachment& attachment : m_attachments)
        m_interpolator->SetTrackGroupBits(track++, attachment.groupBits);
    BuildBindPose();
    return true;
}

void CSkFrameHierarchy::AdoptAttachments(std::vector<SkFrameAttachment> attachments)
{
    m_attachments = std::move(attachments);
    for (const SkFrameAttachment& attachment : m_attachments) {
        if (attachment.entity) {
            attachment.entity->SetOption(SkEntityOption::NotCloned, 1);
            attachment.entity->SetOption(SkEntityOption::NotStreamed, 1);
            AddChild(*attachment.entity);
        }
    }
}

void CSkFrameHierarchy::BuildBindPose()
{
    m_parents = FindParents(m_frames);
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        SkHierarchyFrame& frame = m_frames[i];
        const std::uint32_t parentBits = static_cast<std::uint32_t>(m_parents[i]) << kParentShift;
        frame.topology = (frame.topology & ~kParentMask) | (parentBits & kParentMask);
        m_interpolator->SetTrackPose(i, frame.scale, frame.rotation, frame.translation);
    }

    m_skinMatrices.assign(m_frames.size(), CSkMatrix4x4::Identity());
    m_inverseBindMatrices.resize(m_frames.size());
    ComposeFrames(m_interpolator->GetPose(), m_parents, m_inverseBindMatrices);
    for (CSkMatrix4x4& matrix : m_inverseBindMatrices)
        matrix = matrix.GetInverse();
}

void CSkFrameHierarchy::ClearFrames()
{
    for (const SkFrameAttachment& attachment : std::exchange(m_attachments, {})) {
        if (attachment.entity)
            attachment.entity->DetachFromParent();
    }
    m_frames.clear();
    m_parents.clear();
    m_inverseBindMatrices.clear();
    m_skinMatrices.clear();
    if (m_interpolator->GetNumTracks() > 0)
        m_interpolator = SkNew<CSkAnimationInterpolator>();
}

void CSkFrameHierarchy::ResetStates()
{
    m_interpolator->ResetClocks();
    Super::ResetStates();
}

bool CSkFrameHierarchy::Update(float seconds)
{
    m_unsampledTime += seconds;
    if (m_unsampledTime >= kSampleInterval)
        m_interpolator->Advance(std::exchange(m_unsampledTime, 0.0f));
    const bool result = Super::Update(seconds);

    ComposeFrames(m_interpolator->GetPose(), m_parents, m_skinMatrices);
    PlaceAttachments();
    for (std::size_t i = 0; i < m_skinMatrices.size(); ++i)
        m_skinMatrices[i] = m_inverseBindMatrices[i] * m_skinMatrices[i];
    return result;
}

void CSkFrameHierarchy::PlaceAttachments()
{
    const auto tracks = m_interpolator->GetPose().subspan(m_frames.size());
    for (std::size_t i = 0; i < m_attachments.size(); ++i) {
        CSkEntity* entity = m_attachments[i].entity.Get();
        if (!entity)
            continue;
        entity->SetLocalTransform(SkMath_MaxComponent(tracks[i].scale), tracks[i].rotation, tracks[i].translation);
        const auto frameIndex = static_cast<std::size_t>(m_attachments[i].frameIndex);
        entity->Transform(m_skinMatrices[frameIndex], SkTransformMode::ParentSpace);
    }
}

std::int32_t CSkFrameHierarchy::FindFrameIndex(std::int32_t key) const
{
    const auto frame = std::ranges::find(m_frames, key, &SkHierarchyFrame::key);
    return frame == m_frames.end() ? kNoFrame : static_cast<std::int32_t>(frame - m_frames.begin());
}

std::int32_t CSkFrameHierarchy::GetParentIndex(std::int32_t frameIndex) const
{
    return frameIndex >= 0 && frameIndex < std::ssize(m_parents) ? m_parents[static_cast<std::size_t>(frameIndex)]
                                                                 : kNoFrame;
}

CSkEntity* CSkFrameHierarchy::FindAttachment(std::string_view name) const
{
    const auto attachment = std::ranges::find(m_attachments, name, &SkFrameAttachment::name);
    return attachment == m_attachments.end() ? nullptr : attachment->entity.Get();
}

bool CSkFrameHierarchy::UsesGroupBits(std::int32_t mask) const
{
    constexpr std::int32_t kUngrouped = CSkAnimationInterpolator::kAllGroups;
    const auto decides = [mask](const auto& part) { return part.groupBits == kUngrouped || (part.groupBits & mask); };

    if (const auto frame = std::ranges::find_if(m_frames, decides); frame != m_frames.end())
        return frame->groupBits != kUngrouped;
    const auto attachment = std::ranges::find_if(m_attachments, decides);
    return attachment != m_attachments.end() && attachment->groupBits != kUngrouped;
}

CSkMatrix4x4 SkEntity_GetFrameParentTransform(std::int32_t frameIndex, const CSkFrameHierarchy& hierarchy,
                                              const CSkAnimationInterpolator& interpolator)
{
    const auto pose = interpolator.GetPose();
    CSkMatrix4x4 transform = CSkMatrix4x4::Identity();
    for (std::int32_t ancestor = hierarchy.GetParentIndex(frameIndex);
         ancestor != kNoFrame && ancestor < std::ssize(pose); ancestor = hierarchy.GetParentIndex(ancestor))
        transform *= pose[static_cast<std::size_t>(ancestor)].GetMatrix();
    return transform;
}
