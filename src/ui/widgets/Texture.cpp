#include "ui/widgets/Texture.h"

#include "engine/core/Numeric.h"
#include "engine/core/Ref.h"
#include "engine/renderer/ui/IconCooldown.h"
#include "engine/renderer/ui/RendererNodeUI.h"

#include <algorithm>

CUiTexture::CUiTexture(std::string_view name, CUiLayout* parent, CUi* ui) : CUiLayout(name, parent, ui, UiKind::Texture)
{}

CUiTexture::~CUiTexture()
{
    BeginDestruction();
}

void CUiTexture::Update(float seconds)
{
    m_runTime += seconds;
    if (m_playTime > 0.0f)
        m_playTime += seconds;
    if (IsCoolingDown())
        m_cooldown->Update(seconds);
}

std::size_t CUiTexture::GetMemorySize() const
{
    std::size_t size = CUiLayout::GetMemorySize() + 76 + 16 * m_texCoords.size() + 16;
    if (!m_image.GetFileName().empty())
        size += m_image.GetFileName().size() + 1;
    if (m_mask) {
        size += 28;
        if (!m_mask->GetFileName().empty())
            size += m_mask->GetFileName().size() + 1;
    }
    if (m_cooldown)
        size += 160;
    return size;
}

void CUiTexture::SetMaskFile(std::string_view file)
{
    if (!m_mask)
        m_mask = std::make_unique<CTextureImage>();
    m_mask->SetFileName(file);
}

void CUiTexture::SetCooldown(float total, float remaining)
{
    if (!m_cooldown)
        m_cooldown = SkNew<CSkFX2D_IconCooldown>();
    m_cooldown->SetCooldown(total, std::min(total, remaining));
}

bool CUiTexture::IsCoolingDown() const
{
    return m_cooldown && m_cooldown->GetRemaining() > 0.0f;
}

void CUiTexture::CopyFrom(const CUiTexture* other)
{
    if (!other)
        return;
    const UiColor& color = other->GetColor();
    SetColor(color.red, color.green, color.blue);
    SetAlpha(color.alpha);
    m_image.SetFileName(other->m_image.GetFileName());
    m_alphaMode = other->m_alphaMode;
    m_texCoords = other->m_texCoords;
    m_animationSpeed = other->m_animationSpeed;
}

void CUiTexture::SetTexCoords(std::span<const UiTexCoords> rectangles)
{
    m_texCoords.assign(rectangles.begin(), rectangles.end());
}

UiTexCoords CUiTexture::GetTexCoord(std::size_t index) const
{
    return index < m_texCoords.size() ? m_texCoords[index] : UiTexCoords{};
}

void CUiTexture::PlayAnimation()
{
    m_playTime = 0.01f;
}

float CUiTexture::GetAnimationProgress() const
{
    return std::min(m_playTime * m_animationSpeed, 1.0f);
}

UiTexCoords CUiTexture::CurrentTexCoords() const
{
    std::size_t frame = 0;
    const std::size_t count = m_texCoords.size();
    if (m_animationSpeed > 0.0f && count >= 2) {
        if (m_playTime > 0.0f) {
            const double played = static_cast<double>(m_playTime) * m_animationSpeed;
            frame = std::min(FloatToInt<std::size_t>(played), count - 1);
        } else {
            const double looped = m_runTime * 2.0 * m_animationSpeed;
            frame = FloatToInt<std::size_t>(looped) % count;
        }
    }
    return m_texCoords[frame];
}

void CUiTexture::DrawFraction(float alpha, float fractionX, float fractionY)
{
    const CSkVector2 corner = GetScreenPos();
    DrawAt(alpha, corner.x, corner.y, fractionX, fractionY);
}

void CUiTexture::DrawAt(float alpha, float x, float y, float fractionX, float fractionY)
{
    if (!CUiLayout::IsVisible())
        return;
    const CSkVector2 size = GetRealSize();
    UiTexCoords source{0.0f, 0.0f, fractionX, fractionY};
    if (!m_texCoords.empty()) {
        const UiTexCoords frame = CurrentTexCoords();
        source = {frame.left, frame.top, frame.right * fractionX, frame.bottom * fractionY};
    }
    SkRect destination{x, y, x + size.x * fractionX, y + size.y * fractionY};
    if (m_reverse) {
        destination.left = x + size.x - size.x * fractionX;
        destination.right = x + size.x;
    }
    const std::uint32_t color = FadeColor(PackColor(GetColor()), alpha);

    auto mode = static_cast<SkImageBlendMode>(m_alphaMode);
    if (m_mask) {
        m_mask->Draw(destination, {0.0f, 0.0f, 1.0f, 1.0f}, SkImageBlendMode::Mask, 0xFFFFFFFF);
        mode = SkImageBlendMode::Masked;
    }
    CSkRendererNode_UI* const renderer = CSkRendererNode_UI::GetInstance();
    if (m_rotation != 0.0f && renderer)
        renderer->SetRotation(m_rotation);
    m_image.Draw(destination, source, mode, color);
    if (m_rotation != 0.0f && renderer)
        renderer->SetRotation(0.0f);

    if (IsCoolingDown() && renderer) {
        m_cooldown->SetSize(size.x, size.y);
        m_cooldown->SetPosition({x, y, 0.0f});
        m_cooldown->Render(*renderer, 0.0f);
    }
}
