#include "engine/resources/RenderTargetPool.h"

#include "engine/device/Engine.h"

ISkTexture* SkRenderTargetPool::Lend(ISkEngine& engine)
{
    SkRef<ISkTexture> target;
    if (m_free.empty()) {
        target = engine.CreateRenderTarget(m_width, m_height, 1, m_format);
    } else {
        target = std::move(m_free.back());
        m_free.pop_back();
    }
    return target ? m_inUse.emplace_back(std::move(target)).Get() : nullptr;
}

void SkRenderTargetPool::Recycle()
{
    m_free.insert(m_free.end(), m_inUse.begin(), m_inUse.end());
    m_inUse.clear();
}
