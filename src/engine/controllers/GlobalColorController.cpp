#include "engine/controllers/GlobalColorController.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

SK_OBJECT_MODULE(CSkObjectModule_Controller_GlobalColor, CSkController_GlobalColor);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

CSkController_GlobalColor::CSkController_GlobalColor()
{
    m_color.InsertKeyWithValue(0.0f, CSkColor4::White());
    m_color.InsertKeyWithValue(0.0f, CSkColor4::White());
}

void CSkController_GlobalColor::CopyTo(CSkController_GlobalColor&) {}

bool CSkController_GlobalColor::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (in.BaseChunk(*this) && version == kVersion)
        ReadTracks(in);
    return in.Ok();
}

bool CSkController_GlobalColor::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteTracks(out.Header(kClassGuid, kVersion).BaseChunk(*this));
    return out.Ok();
}

bool CSkController_GlobalColor::Update(float seconds)
{
    if (m_target && IsEnabled()) {
        CSkParameterBlock& parameters = m_target->GetParameterBlock();
        if (const std::optional<float> time = GetTrackTime())
            parameters.SetParameter(skPARAMTYPE_DIFFUSE_COLOR, m_color.GetValueAt(*time).GetARGB());
        else
            parameters.RemoveParameter(skPARAMTYPE_DIFFUSE_COLOR);
    }
    return Super::Update(seconds);
}

void CSkController_GlobalColor::SetStartColor(const CSkColor4& color)
{
    m_color.SetKeyValue(0, color);
}

int CSkController_GlobalColor::SetEndColor(const CSkColor4& color)
{
    m_color.SetKeyValue(1, color);
    return m_color.MoveKey(1, m_duration);
}
