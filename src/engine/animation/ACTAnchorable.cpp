#include "engine/animation/ACTAnchorable.h"

#include "engine/core/ChunkWriter.h"

namespace {

constexpr std::int32_t kVersion = 1;
using ReservedWords = std::array<std::int32_t, 2>;

} // namespace

void CSkACT_Anchorable::CopyTo(CSkACT_Anchorable& copy)
{
    copy.m_anchor = m_anchor;
}

bool CSkACT_Anchorable::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid, GetClassGUID());
    if (in.BaseChunk(*this) && version == kVersion) {
        m_anchor = in.NullableString();
        in.Read<ReservedWords>();
    }
    return in.Ok();
}

bool CSkACT_Anchorable::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this);
    return out.String(m_anchor ? m_anchor->c_str() : nullptr).Write(ReservedWords{}).Ok();
}
