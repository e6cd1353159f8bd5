#pragma once

#include "engine/renderer/ui/TextureImage.h"
#include "ui/widgets/Layout.h"

#include <span>

class CSkFX2D_IconCooldown;

/// In fractions of the image.
using UiTexCoords = SkRect;

/// An image stretched over the widget and tinted with its colour. Main thread only.
class CUiTexture : public CUiLayout {
public:
    CUiTexture(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiTexture() override;

    void Update(float seconds) override;
    void Render(float parentAlpha) override { DrawFraction(parentAlpha, 1.0f, 1.0f); }
    std::size_t GetMemorySize() const override;

    /// Draws that part of the image, from its top-left corner, with the widget's own corner at (x, y).
    void DrawAt(float alpha, float x, float y, float fractionX = 1.0f, float fractionY = 1.0f);
    void DrawFraction(float alpha, float fractionX, float fractionY);

    void SetFile(std::string_view file) { m_image.SetFileName(file); }
    /// The next draw reads the file again.
    void Reload() { m_image.ReleaseTexture(); }
    CTextureImage& GetImage() { return m_image; }
    const CTextureImage& GetImage() const { return m_image; }
    /// The image shows only within the shape of this one.
    void SetMaskFile(std::string_view file);
    void SetAlphaMode(UiAlphaMode mode) { m_alphaMode = mode; }
    UiAlphaMode GetAlphaMode() const { return m_alphaMode; }
    /// In radians.
    void SetRotate(float angle) { m_rotation = angle; }
    float GetRotate() const { return m_rotation; }
    /// A part is then drawn at the right edge.
    void SetReverse(bool reverse) { m_reverse = reverse; }
    bool GetReverse() const { return m_reverse; }
    /// In seconds.
    void SetCooldown(float total, float remaining);
    /// Takes the colour, the file, the alpha mode and the animation.
    void CopyFrom(const CUiTexture* other);

    /// More than one are the frames of an animation.
    void SetTexCoords(std::span<const UiTexCoords> rectangles);
    void ClearTexCoords() { m_texCoords.clear(); }
    std::size_t GetTexCoordCount() const { return m_texCoords.size(); }
    /// All 0 past the last.
    UiTexCoords GetTexCoord(std::size_t index) const;
    /// Frames a second when it is played once. A loop runs twice as fast.
    void SetAnimationSpeed(float speed) { m_animationSpeed = speed; }
    float GetAnimationSpeed() const { return m_animationSpeed; }
    /// Plays the frames once in place of the loop, and stays on the last.
    void PlayAnimation();
    /// Reaches 1 when the first frame has been played.
    float GetAnimationProgress() const;

private:
    UiTexCoords CurrentTexCoords() const;
    bool IsCoolingDown() const;

    CTextureImage m_image;
    std::unique_ptr<CTextureImage> m_mask;
    UiAlphaMode m_alphaMode = UiAlphaMode::Blend;
    SkRef<CSkFX2D_IconCooldown> m_cooldown;
    std::vector<UiTexCoords> m_texCoords;
    float m_animationSpeed = 0.0f;
    double m_runTime = 0.0;
    float m_playTime = 0.0f; ///< 0 while it loops.
    float m_rotation = 0.0f;
    bool m_reverse = false;
};
