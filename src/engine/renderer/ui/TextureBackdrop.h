#pragma once

#include "engine/renderer/ui/TextureImage.h"

/// A frame's background, which is the image itself, and its border. Main thread only.
///
/// The edge image is eight strips side by side: the left, right, top and bottom edges, then the top-left, top-right,
/// bottom-left and bottom-right corners.
class CTextureBackdrop : public CTextureImage {
public:
    CTextureImage& GetEdgeImage() { return m_edge; }
    const CTextureImage& GetEdgeImage() const { return m_edge; }

    /// How far the background stays from each side.
    void SetInsets(const SkRect& insets) { m_insets = insets; }
    const SkRect& GetInsets() const { return m_insets; }
    /// The background is drawn, stretched, only when this is above 0.
    void SetTileSize(float size) { m_tileSize = size; }
    float GetTileSize() const { return m_tileSize; }
    /// The border's thickness; it is drawn only when this is above 0.
    void SetEdgeSize(float size) { m_edgeSize = size; }
    float GetEdgeSize() const { return m_edgeSize; }

    void CopyFrom(const CTextureBackdrop& other);

    void Draw(const SkRect& destination, std::uint32_t backgroundColor, std::uint32_t edgeColor);

private:
    void DrawBorder(const SkRect& frame, std::uint32_t color);

    CTextureImage m_edge;
    SkRect m_insets;
    float m_tileSize = 0.0f;
    float m_edgeSize = 0.0f;
};
