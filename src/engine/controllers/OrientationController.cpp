#include "engine/controllers/OrientationController.h"

#include "engine/core/ChunkWriter.h"

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

void CSkController_Orientation::CopyTo(CSkController_Orientation&) {}

bool CSkController_Orientation::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    return in.BaseChunk(*this);
}

bool CSkController_Orientation::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).BaseChunk(*this).Ok();
}
