#include "engine/animation/ACTMotion.h"

#include "engine/animation/ACTLists.h"
#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_ACTMotionNode, CSkACTMotionNode);
SK_OBJECT_MODULE(CSkObjectModule_ACTMotion, CSkACTMotion);

namespace {

constexpr std::int32_t kNodeVersion = 3;
constexpr std::int32_t kMotionVersion = 2;

} // namespace

CSkACTMotionNode::CSkACTMotionNode(std::string_view anchor, ISkEntity_Controller& controller)
    : m_controller(&controller)
{
    SetAnchor(anchor);
}

void CSkACTMotionNode::CopyTo(CSkACTMotionNode& copy)
{
    copy.m_controller = m_controller ? SkClone(*m_controller) : nullptr;
}

bool CSkACTMotionNode::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    if (in.MarkedHeader(kClassGuid, GetClassGUID()) == kNodeVersion && in.BaseChunk(*this))
        m_controller = in.RequiredObject<ISkEntity_Controller>();
    return in.Ok();
}

bool CSkACTMotionNode::SerializeTo(ISkStream& stream) const
{
    return m_controller &&
           SkChunkWriter(stream).MarkedHeader(kClassGuid, kNodeVersion).BaseChunk(*this).Object(*m_controller).Ok();
}

void CSkACTMotion::CopyTo(CSkACTMotion& copy)
{
    copy.m_id = m_id;
    copy.m_name = m_name;
    copy.m_rate = m_rate;
    copy.m_nodes = SkACT_CloneList(m_nodes);
}

bool CSkACTMotion::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Guid();
    in.MarkedVersion();
    const auto id = in.Read<std::int32_t>();
    std::string name = in.String();
    const auto rate = in.Read<float>();
    auto nodes = SkACT_ReadList<CSkACTMotionNode>(in, in.Count(sizeof(SkGuidBytes)));
    if (!in.Ok())
        return false;

    m_id = id;
    m_name = std::move(name);
    m_rate = rate;
    m_nodes = std::move(nodes);
    return true;
}

bool CSkACTMotion::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.MarkedHeader(kClassGuid, kMotionVersion).Write(m_id).String(m_name).Write(m_rate).Count(m_nodes.size());
    SkACT_WriteList(out, m_nodes);
    return out.Ok();
}

void CSkACTMotion::AddNode(std::string_view anchor, ISkEntity_Controller& controller)
{
    m_nodes.push_back(SkNew<CSkACTMotionNode>(anchor, controller));
}
