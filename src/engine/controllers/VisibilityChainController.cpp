#include "engine/controllers/VisibilityChainController.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_Controller_VisibilityChain, CSkController_VisibilityChain);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

void CSkController_VisibilityChain::CopyTo(CSkController_VisibilityChain&) {}

bool CSkController_VisibilityChain::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Header(kClassGuid);
    return in.BaseChunk(*this);
}

bool CSkController_VisibilityChain::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).BaseChunk(*this).Ok();
}
