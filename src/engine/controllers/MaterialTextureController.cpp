#include "engine/controllers/MaterialTextureController.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/Texture.h"
#include "engine/resources/Material.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Renderable.h"
#include "engine/shaders/Shader.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Ascii.h"

SK_OBJECT_MODULE(CSkObjectModule_Controller_MaterialTexture, CSkController_MaterialTexture);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

CSkController_MaterialTexture::CSkController_MaterialTexture() : m_channel(SkTextureChannel::kDiffuse) {}

CSkController_MaterialTexture::~CSkController_MaterialTexture() = default;

void CSkController_MaterialTexture::CopyTo(CSkController_MaterialTexture& copy)
{
    copy.m_channel = m_channel;
}

bool CSkController_MaterialTexture::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.Header(kClassGuid, GetClassGUID());
    if (in.BaseChunk(*this) && version == kVersion) {
        m_channel = in.Read<std::int32_t>();
        ReadTracks(in);
    }
    return in.Ok();
}

bool CSkController_MaterialTexture::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteTracks(out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_channel));
    return out.Ok();
}

SkAnimTrackRef CSkController_MaterialTexture::GetTrackByName(std::string_view name)
{
    return platform::EqualsIgnoreCase(name, "texture name") ? GetTrack(0) : SkAnimTrackRef();
}

bool CSkController_MaterialTexture::SetTarget(ISkObject* target)
{
    const bool isEntity = SkIsKindOf<CSkEntity>(target);
    m_target = target;
    m_onTargetDisposed =
        isEntity ? target->GetDisposeEvent().Subscribe([this] { OnTargetDisposed(); }) : SkSubscription();
    m_heldTarget = isEntity ? nullptr : target;
    return true;
}

void CSkController_MaterialTexture::OnTargetDisposed()
{
    m_target = nullptr;
    m_texture = nullptr;
    m_textures.clear();
}

bool CSkController_MaterialTexture::Update(float seconds)
{
    if (const std::optional<float> time = GetTrackTime(); time && m_target) {
        SelectTexture(m_textureNames.GetValueAt(*time));
        ApplyTexture();
    }
    return Super::Update(seconds);
}

void CSkController_MaterialTexture::SelectTexture(const std::string& name)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (name.empty() || !resources)
        return;
    const auto [entry, isNew] = m_textures.try_emplace(name);
    if (isNew)
        entry->second = resources->LoadTexture(name, SkSurfaceFormat::Unknown, 0, /*asynchronous=*/true);
    m_texture = entry->second.Get();
}

void CSkController_MaterialTexture::ApplyTexture()
{
    if (auto* material = SkCast<ISkMaterial>(m_target)) {
        material->SetTexture(m_channel, m_texture);
    } else if (auto* renderable = SkCast<ISkEntity_Renderable>(m_target)) {
        for (std::size_t index = 0; index < renderable->GetNumMeshes(); ++index) {
            if (const SkMeshPair pair = renderable->GetMesh(index))
                pair.material->SetTexture(m_channel, m_texture);
        }
    } else {
        platform::DebugOutput("Unsupported\n");
    }
}
