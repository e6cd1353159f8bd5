#include "engine/animation/Frame.h"

#include "engine/animation/FrameChunks.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_Frame, CSkFrame);
SK_OBJECT_MODULE(CSkObjectModule_LinkFrame, CSkLinkFrame);

namespace {

enum FrameVersion : std::int32_t {
    kFrameBare = 1,
    kFrameWithOptions = 2,
    kFrameAsContainer = 3,
};

enum LinkFrameVersion : std::int32_t {
    kLinkFrameBare = 1,
    kLinkFrameAsContainer = 2,
};

void ReadTransform(SkChunkReader& in, CSkEntity& entity)
{
    const auto scale = in.Read<CSkVector3>();
    const auto rotation = in.Read<CSkQuaternion>();
    const auto translation = in.Read<CSkVector3>();
    if (in.Ok())
        entity.SetLocalTransform(SkMath_MaxComponent(scale), rotation, translation);
}

} // namespace

void SkFrame_ReadChildren(SkChunkReader& in, std::int32_t count, CSkEntity& parent)
{
    for (in.Expect(count, sizeof(SkGuidBytes)); in.Ok() && count > 0; --count) {
        if (const auto child = in.Object<CSkEntity>())
            parent.AddChild(*child);
    }
}

void CSkFrame::CopyTo(CSkFrame&) {}

bool CSkFrame::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    switch (in.MarkedVersion()) {
    case kFrameWithOptions: SetOptionWord(in.Read<std::uint32_t>()); [[fallthrough]];
    case kFrameBare: {
        const auto childCount = in.Read<std::int32_t>();
        ReadTransform(in, *this);
        SkFrame_ReadChildren(in, childCount, *this);
        break;
    }
    case kFrameAsContainer: in.BaseChunk(*this); break;
    }
    return in.Ok();
}

bool CSkFrame::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).MarkedHeader(kClassGuid, kFrameAsContainer).BaseChunk(*this).Ok();
}

void CSkLinkFrame::CopyTo(CSkLinkFrame& copy)
{
    copy.m_linkName = m_linkName;
}

bool CSkLinkFrame::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    switch (in.AnyHeader()) {
    case kLinkFrameBare: {
        SetOptionWord(in.Read<std::uint32_t>());
        const auto childCount = in.Read<std::int32_t>();
        ReadTransform(in, *this);
        m_linkName = in.String();
        SkFrame_ReadChildren(in, childCount, *this);
        break;
    }
    case kLinkFrameAsContainer:
        in.BaseChunk(*this);
        m_linkName = in.String();
        break;
    }
    SetObjectName(m_linkName);
    return in.Ok();
}

bool CSkLinkFrame::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).Header(kClassGuid, kLinkFrameAsContainer).BaseChunk(*this).String(m_linkName).Ok();
}

void CSkLinkFrame::SetLinkName(std::string_view name)
{
    m_linkName = name;
    SetObjectName(m_linkName);
}
