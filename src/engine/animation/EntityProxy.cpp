#include "engine/animation/EntityProxy.h"

#include "engine/animation/EntitySearch.h"
#include "engine/animation/Frame.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/ResourceManager.h"

SK_OBJECT_MODULE(CSkObjectModule_Entity_Proxy, CSkEntity_Proxy);

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

void CSkEntity_Proxy::CopyTo(CSkEntity_Proxy&) {}

bool CSkEntity_Proxy::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Header(kClassGuid, GetClassGUID());
    return in.BaseChunk(*this);
}

bool CSkEntity_Proxy::SerializeTo(ISkStream& stream) const
{
    return SkChunkWriter(stream).Header(kClassGuid, kVersion).BaseChunk(*this).Ok();
}

bool CSkEntity_Proxy::Update(float seconds)
{
    const SkRef<CSkEntity> self = this; // a handler of the load event may let go of it
    Resolve();
    return Super::Update(seconds);
}

void CSkEntity_Proxy::SetProxyName(std::string_view name)
{
    SetResourceName(name);
    if (const SkRef<CSkEntity> former = std::exchange(m_entity, nullptr))
        RemoveChild(*former);
    Resolve();
}

void CSkEntity_Proxy::Resolve()
{
    const char* name = GetResourceName();
    if (m_entity || !name || !*name)
        return;

    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (resources && resources->InstantiateEntityAsync(name, m_entity)) {
        if (!m_entity)
            return;
        // PENDING(ISkPaperdoll): when both have one, each part of the loaded paperdoll's template gets the component
        // and the colours that it has on the proxy's
        MoveAttachmentsTo(*m_entity);
        RemoveAllChildren();
        AddChild(*m_entity);
    }
    m_loadEvent.Trigger();
}

void CSkEntity_Proxy::MoveAttachmentsTo(CSkEntity& loaded)
{
    for (CSkEntity& child : Children()) {
        auto* placeholder = SkCast<CSkLinkFrame>(&child);
        if (!placeholder || !placeholder->GetFirstChild())
            continue;
        if (CSkEntity* point = SkEntity_FindLinkFrame(loaded, placeholder->GetLinkName())) {
            for (CSkEntity& attached : placeholder->Children())
                point->AddChild(attached);
        }
        placeholder->RemoveAllChildren();
    }
}
