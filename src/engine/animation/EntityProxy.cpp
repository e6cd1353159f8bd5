#include "engine/animation/EntityProxy.h"

#include "engine/actors/Paperdoll.h"
#include "engine/actors/PaperdollTemplate.h"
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
        CopyPaperdollTo(*m_entity);
        MoveAttachmentsTo(*m_entity);
        RemoveAllChildren();
        AddChild(*m_entity);
    }
    m_loadEvent.Trigger();
}

void CSkEntity_Proxy::CopyPaperdollTo(CSkEntity& loaded)
{
    // What was set on the stand-in while the body was loading goes to the body.
    ISkPaperdoll* const mine = SkEntity_FindPaperdoll(*this);
    ISkPaperdoll* const theirs = SkEntity_FindPaperdoll(loaded);
    const CSkPaperdollTemplate* const body = theirs ? theirs->GetPaperdollTemplate() : nullptr;
    if (!mine || !body)
        return;
    for (std::size_t i = 0; i < body->GetNumParts(); ++i) {
        const std::string part = body->GetPartName(static_cast<std::int32_t>(i));
        if (const std::string component = mine->GetComponent(part); !component.empty())
            theirs->SetComponent(part, component);
        ISkPaperdoll::Flags flags{};
        ISkPaperdoll::Colors colors{};
        if (mine->GetComponentColors(part, flags, colors))
            theirs->SetComponentColors(part, flags, colors);
    }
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
