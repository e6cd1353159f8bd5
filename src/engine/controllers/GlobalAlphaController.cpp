#include "engine/controllers/GlobalAlphaController.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_Controller_GlobalAlpha, CSkController_GlobalAlpha);

namespace {

constexpr std::int32_t kVersion = 2;
constexpr std::int32_t kLegacyVersion = 1;
constexpr int kLegacyTrackCount = 2;

constexpr unsigned char kDefaultTestValue = 128;

} // namespace

CSkController_GlobalAlpha::CSkController_GlobalAlpha()
{
    m_alphaMode.InsertKeyWithValue(0.0f, skBLENDMODE_DEFAULT);
    m_alpha.InsertKeyWithValue(0.0f, m_currentAlpha);
    m_testEnable.InsertKeyWithValue(0.0f, true);
    m_testValue.InsertKeyWithValue(0.0f, kDefaultTestValue);
    m_testMode.InsertKeyWithValue(0.0f, skALPHATEST_GREATER);
}

void CSkController_GlobalAlpha::CopyTo(CSkController_GlobalAlpha& copy)
{
    copy.m_legacy = m_legacy;
}

bool CSkController_GlobalAlpha::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (!in.BaseChunk(*this))
        return false;

    if (version == kLegacyVersion) {
        m_legacy = true;
        ReadTracks(in, kLegacyTrackCount);
    } else if (version == kVersion) {
        ReadTracks(in);
    }
    return in.Ok();
}

bool CSkController_GlobalAlpha::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteTracks(out.Header(kClassGuid, kVersion).BaseChunk(*this));
    return out.Ok();
}

SkAnimTrackRef CSkController_GlobalAlpha::GetTrack(int index)
{
    return PickTrack(index, {m_alphaMode, m_alpha, m_testEnable, m_testValue, m_testMode});
}

bool CSkController_GlobalAlpha::Update(float seconds)
{
    const SkRef<CSkEntity> keepAlive = this; // its lifetime may end in the step
    Super::Update(seconds);
    if (const std::optional<float> time = GetTrackTime(); time && m_target && !IsLifetimeOver())
        Apply(std::min(*time, m_duration));
    return true;
}

void CSkController_GlobalAlpha::Apply(float time)
{
    m_currentAlpha = m_alpha.GetValueAt(time);
    const bool tests = m_testEnable.GetValueAt(time) != 0 && !m_legacy;

    CSkParameterBlock& parameters = m_target->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_ALPHA, m_currentAlpha);
    parameters.SetParameter(skPARAMTYPE_BLEND_MODE, m_alphaMode.GetValueAt(time));
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE, std::int32_t{m_testValue.GetValueAt(time)});
    if (m_legacy && m_currentAlpha >= 1.0f)
        parameters.RemoveParameter(skPARAMTYPE_ALPHA_TEST_MODE);
    else
        parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_MODE, tests ? m_testMode.GetValueAt(time) : skALPHATEST_OFF);
}

void CSkController_GlobalAlpha::SetStartAlpha(float alpha)
{
    m_alpha.SetKeyValue(0, alpha);
}

int CSkController_GlobalAlpha::SetEndAlpha(float alpha)
{
    if (m_alpha.GetNumKeys() < 2)
        m_alpha.InsertKeyWithValue(0.0f, m_currentAlpha);
    m_alpha.SetKeyValue(1, alpha);
    return m_alpha.MoveKey(1, m_duration);
}
