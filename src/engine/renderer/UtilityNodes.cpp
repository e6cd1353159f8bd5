#include "engine/renderer/UtilityNodes.h"

#include "engine/core/ObjectFactory.h"
#include "engine/device/Engine.h"
#include "engine/renderer/RenderTarget.h"

SK_OBJECT_MODULE(CSkObjectModule_RendererNode_ViewportClear, CSkRendererNode_ViewportClear);
SK_OBJECT_MODULE(CSkObjectModule_RendererNode_SetScissor, CSkRendererNode_SetScissor);
SK_OBJECT_MODULE(CSkObjectModule_RendererNode_TextureCopy, CSkRendererNode_TextureCopy);

void CSkRendererNode_ViewportClear::Execute(SkExecutedNodes& executed)
{
    Super::Execute(executed);
    ISkEngine* engine = ISkEngine::GetInstance();
    if (engine && m_viewport)
        SkViewport_SelectAndClear(*engine, *m_viewport);
}

void CSkRendererNode_ViewportClear::End()
{
    Super::End();
    m_viewport.Reset();
}

void CSkRendererNode_SetScissor::Execute(SkExecutedNodes& executed)
{
    Super::Execute(executed);
    if (ISkEngine* engine = ISkEngine::GetInstance())
        m_rectangle.Select(*engine);
}

void CSkRendererNode_TextureCopy::Execute(SkExecutedNodes& executed)
{
    Super::Execute(executed);
    ISkEngine* engine = ISkEngine::GetInstance();
    if (engine && m_source && m_destination)
        engine->StretchRect(m_source.Get(), m_destination.Get(), 0);
}

void CSkRendererNode_TextureCopy::End()
{
    Super::End();
    m_source.Reset();
    m_destination.Reset();
}
