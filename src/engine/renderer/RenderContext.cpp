#include "engine/renderer/RenderContext.h"

#include "engine/core/ObjectFactory.h"
#include "engine/device/Engine.h"
#include "engine/renderer/RenderContextState.h"
#include "engine/renderer/RenderTarget.h"
#include "platform/gfx/Device.h"

SK_OBJECT_MODULE(CSkObjectModule_RendererNode_RenderContext, CSkRendererNode_RenderContext);

namespace {

/// For a target that does not tell its size.
constexpr std::uint32_t kDefaultViewportSize = 32;
constexpr std::size_t kReservedBatches = 64;

template <class T>
bool PopLast(std::vector<T>& stack)
{
    if (stack.empty())
        return false;
    stack.pop_back();
    return true;
}

} // namespace

CSkRendererNode_RenderContext::CSkRendererNode_RenderContext() : m_state(std::make_unique<State>()) {}

CSkRendererNode_RenderContext::~CSkRendererNode_RenderContext()
{
    if (s_default == this)
        s_default = nullptr;
}

void CSkRendererNode_RenderContext::Begin()
{
    Super::Begin();
    m_drawCount = 0;
    m_faceCount = 0;
    ++m_frameCounter;
    FitViewportToTarget();
    m_state->DropBatches();
}

void CSkRendererNode_RenderContext::End()
{
    Super::End();
    m_state->DropBatches();
    m_state->clipPlaneSets.clear();
    m_state->cameras.clear();
    m_state->decalReceivers.clear();
    m_state->decalReceiverReferences.clear();
    m_state->probes.faces.Add(static_cast<float>(m_faceCount));
    m_state->probes.batches.Add(static_cast<float>(m_drawCount));
}

void CSkRendererNode_RenderContext::SetRenderTarget(ISkEngineResource* target)
{
    m_target = target;
    m_state->viewportOverride.Reset();
    scissor = {};

    // Pooled contexts come here every frame, so a viewport that nobody shares is used again.
    SkRef<ISkViewport>& viewport = m_state->ownViewport;
    if (viewport && viewport->GetRefCount() == 1)
        viewport->SetRect(0, 0, kDefaultViewportSize, kDefaultViewportSize);
    else if (ISkEngine* engine = ISkEngine::GetInstance())
        viewport = engine->CreateViewport(0, 0, kDefaultViewportSize, kDefaultViewportSize);
    FitViewportToTarget();
    SetClear(gfx::kClearTarget | gfx::kClearDepth | gfx::kClearStencil, 0, 1.0f);
}

void CSkRendererNode_RenderContext::FitViewportToTarget()
{
    const std::optional<SkTargetSize> size = SkRenderTarget_GetSize(m_target);
    if (size && m_state->ownViewport)
        m_state->ownViewport->SetRect(0, 0, size->width, size->height);
}

void CSkRendererNode_RenderContext::SetViewport(ISkViewport* viewport)
{
    m_state->viewportOverride = viewport;
}

ISkViewport* CSkRendererNode_RenderContext::GetViewport() const
{
    return (m_state->viewportOverride ? m_state->viewportOverride : m_state->ownViewport).Get();
}

bool CSkRendererNode_RenderContext::SetClear(std::uint32_t flags, std::uint32_t color, float depth)
{
    ISkViewport* viewport = m_state->ownViewport.Get();
    if (!viewport)
        return false;
    viewport->SetClearFlags(flags);
    viewport->SetClearColor(color);
    viewport->SetClearDepth(depth);
    viewport->SetClearStencil(0);
    return true;
}

void CSkRendererNode_RenderContext::PushCamera(CSkCamera& camera)
{
    m_state->cameras.emplace_back(&camera);
}

bool CSkRendererNode_RenderContext::PopCamera()
{
    return PopLast(m_state->cameras);
}

CSkCamera* CSkRendererNode_RenderContext::GetCamera() const
{
    return m_state->cameras.empty() ? nullptr : m_state->cameras.back().Get();
}

void CSkRendererNode_RenderContext::PushClipPlaneSet(CSkClipPlaneSet& planes)
{
    m_state->clipPlaneSets.emplace_back(&planes);
}

bool CSkRendererNode_RenderContext::PopClipPlaneSet()
{
    return PopLast(m_state->clipPlaneSets);
}

void CSkRendererNode_RenderContext::PushParameterBlock(const CSkParameterBlock& block)
{
    m_state->parameterBlocks.push_back(&block);
}

bool CSkRendererNode_RenderContext::PopParameterBlock()
{
    return PopLast(m_state->parameterBlocks);
}

SkRenderMode CSkRendererNode_RenderContext::PopMode()
{
    if (m_eventlessDepth == 0)
        return SkRenderMode::None;
    --m_eventlessDepth;
    return SkRenderMode::Eventless;
}

void CSkRendererNode_RenderContext::PushMaterialOverride(MaterialOverride substitute)
{
    m_state->materialOverrides.push_back(std::move(substitute));
}

void CSkRendererNode_RenderContext::PopMaterialOverride()
{
    PopLast(m_state->materialOverrides);
}

void CSkRendererNode_RenderContext::ReserveBatches()
{
    m_state->DropBatches();
    m_state->batches.reserve(kReservedBatches);
}

std::size_t CSkRendererNode_RenderContext::GetBatchCount() const
{
    return m_state->batches.size();
}
