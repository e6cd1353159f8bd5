#pragma once

#include "engine/core/ParameterBlock.h"
#include "engine/core/Profiler.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/renderer/RendererNode.h"
#include "engine/shaders/Shader.h"

#include <array>
#include <span>

class CSkCamera;
class CSkEntity;
class CSkProxyMesh;
class CSkRendererNode_RenderContext;
class CSkTextureAtlas_Aggregate;
class ISkEngineResource;
class ISkMaterial;
class ISkMesh;
class ISkTexture;
class ISkViewport;

/// How quads are drawn. Each is the shader of its name: see QuadShaders.h.
enum Sk2DEffectType : std::int32_t {
    sk2DFXTYPE_NULL = 0, ///< Has no built-in shader, so quads keep the one before it.
    sk2DFXTYPE_FLAT = 1,
    sk2DFXTYPE_FLAT_MASKED = 2,
    sk2DFXTYPE_BLIT = 3,
    sk2DFXTYPE_BLIT_ADD = 4,
    sk2DFXTYPE_BLIT_FILTER = 5,
    sk2DFXTYPE_BLIT_MASK = 6,
    sk2DFXTYPE_BLIT_MASKED = 7,
    sk2DFXTYPE_BLIT_MASK_Z = 8,
    sk2DFXTYPE_BLIT_LUMINANCE = 9,
    sk2DFXTYPE_TEXTBLIT_FILTER = 10,
    sk2DFXTYPE_DARKEN = 11,
    sk2DFXTYPE_EXPONENTIATE = 12,
    sk2DFXTYPE_GAUSSIAN = 13,
    sk2DFXTYPE_DISTORTION = 14,
};

inline constexpr std::size_t kSk2DEffectCount = 15;

/// What the value of CSkRendererNode_UI::SetColor stands for.
enum class Sk2DColorKind : std::int32_t {
    GreyPercent = 0, ///< In all four channels.
    Packed = 1,      ///< 0xAARRGGBB
    MaskId = 3,      ///< The low byte is the stencil value that the mask effects write and test.
};

/// How far quads are moved against the pixel grid, and their edges drawn in from an atlas entry's neighbours.
enum class SkTexelOffsetMode : std::int32_t {
    Interface = 0, ///< A quarter of a pixel, and a texel.
    None = 1,      ///< For copies of whole pictures.
    Narrow = 2,    ///< A quarter of a pixel, and three quarters of a texel.
};

/// Draws everything two-dimensional. Choose an effect and a texture, then Blit: quads that share both are drawn
/// together. Draw between the renderer's BeginFrame and EndFrame; at any other time nothing is drawn. Main thread only.
///
/// What shares a target, a viewport and a clip rectangle is a segment: a render context below this node, which keeps
/// the order in which it was drawn.
class CSkRendererNode_UI final : public CSkRendererNode {
public:
    SK_STREAMED_CLASS(CSkRendererNode_UI, CSkRendererNode);

    static constexpr std::size_t kQuadsPerBatch = 84;
    static constexpr std::uint32_t kTextAtlasWidth = 2048;
    static constexpr std::uint32_t kTextAtlasHeight = 1024;

    /// The first one made is the program's, for as long as it lives.
    CSkRendererNode_UI();
    static CSkRendererNode_UI* GetInstance() { return s_instance; }

    void SetRenderer(CSkRenderer* renderer) override { m_renderer = renderer; }
    void Begin() override;
    void Execute(SkExecutedNodes& executed) override;
    void End() override;

    /// A swap chain, a texture, a texture view or a surface.
    void SetRenderTarget(ISkEngineResource* target);
    /// False, and nothing changes, for null.
    bool PushRenderTarget(ISkEngineResource* target);
    bool PopRenderTarget();
    std::uint32_t GetTargetWidth() const { return m_targetWidth; }
    std::uint32_t GetTargetHeight() const { return m_targetHeight; }

    void PushViewport(ISkViewport& viewport);
    bool PopViewport();
    /// Clears the viewport by its own settings, between what has been drawn and what will be.
    void ClearViewport(ISkViewport& viewport);
    /// In virtual coordinates. Lasts until it is set again; null switches clipping off.
    void SetClipRect(const SkRect* rectangle);

    /// Later segments go below the new node that this answers, which the caller places in the graph.
    SkRef<CSkRendererNode> NewSegmentParent();
    /// Later segments go below this node again.
    void RestoreSegmentParent();

    /// For entities. The cameras are forgotten at the end of the frame.
    void PushCamera(CSkCamera& camera);
    bool PopCamera();

    /// While both sides are above 0, that many units span the target. Otherwise a unit is a pixel.
    void PushVirtualSize(float width, float height);
    bool PopVirtualSize();

    /// A change of effect also sets the colour to the effect's own and the mask id to 1. False for an effect without a
    /// shader. Every frame starts with sk2DFXTYPE_FLAT.
    bool SetEffectType(Sk2DEffectType type);
    Sk2DEffectType GetEffectType() const { return m_effectType; }
    /// The colour is that of quads which bring none. Other kinds than the named ones change nothing.
    void SetColor(Sk2DColorKind kind, std::uint32_t value);
    std::uint32_t GetColor() const { return m_color; }
    /// A mask id that has not been handed out in this frame, until they wrap.
    std::uint8_t NextMaskId() { return ++m_maskCounter; }

    /// With `useAtlas` a small texture is drawn from a copy that shares a page with others, so its contents must not
    /// change and its coordinates cannot wrap. Only the diffuse stage has an atlas.
    void SetTexture(ISkTexture* texture, bool useAtlas, std::int32_t stage = SkTextureChannel::kDiffuse);
    /// Turns each quad about its centre, in radians.
    void SetRotation(float angle);
    void SetTexelOffsetMode(SkTexelOffsetMode mode) { m_texelOffsetMode = mode; }
    /// For effects with values of their own. Holds for the next batch of quads.
    void SetBatchParameter(SkParameterType type, SkParameterValue value);

    /// Sources are in texels and destinations in virtual coordinates, one of each for a quad. The colours, when given,
    /// too. Answers the number of quads.
    std::size_t Blit(std::span<const SkRect> sources, std::span<const SkRect> destinations,
                     std::span<const std::uint32_t> colors = {});
    void Blit(const SkRect& source, const SkRect& destination) { Blit(source, destination, m_color); }
    void Blit(const SkRect& source, const SkRect& destination, std::uint32_t color);
    /// Seen through the camera that was pushed last.
    void DrawEntity(CSkEntity& entity);
    void DrawMesh(ISkMesh& mesh, ISkMaterial& material);

    // From virtual coordinates to pixels.
    SkRect ScaleRect(const SkRect& rectangle) const;
    CSkVector3 ScalePoint(const CSkVector3& point) const;
    // From the world to virtual coordinates, and to pixels.
    CSkVector3 ProjectToVirtual(const CSkCamera& camera, const CSkVector3& point) const;
    CSkVector3 ProjectToScreen(const CSkCamera& camera, const CSkVector3& point) const;
    /// From pixels. z is kept.
    CSkVector3 ScreenToClip(const CSkVector3& point) const;

    /// One byte a texel, in three levels. All of it belongs to the glyph cache.
    ISkTexture* GetTextAtlas() const { return m_textAtlas.Get(); }
    /// The batches of quads that have been closed since Begin: each is one draw.
    std::size_t GetBatchCount() const { return m_batchesUsed; }

private:
    struct Batch;

    struct Stage {
        std::int32_t number = SkTextureChannel::kNone;
        SkRef<ISkTexture> texture;
    };

    /// The texture that source rectangles refer to, as the caller gave it.
    struct Image {
        SkRef<ISkTexture> texture;
        bool useAtlas = false;
        std::optional<std::int32_t> atlasEntry;
        float width = 4.0f;
        float height = 4.0f;
    };

    ~CSkRendererNode_UI() override;

    void CreateAtlases();
    void SelectImage(ISkTexture* texture, bool useAtlas);
    void BindStage(std::int32_t number, ISkTexture* texture);
    SkRect ToTextureSpace(const SkRect& source) const;
    CSkVector2 ToClip(float x, float y, float offset) const;
    CSkVector2 GetVirtualSize() const;

    Batch& OpenBatch();
    void Flush();
    /// Ends the open segment. The next one is made, from the state as it is then, when something is drawn.
    void CloseSegment();
    CSkRendererNode_RenderContext& Segment();
    CSkRendererNode& SegmentParent() { return m_segmentParent ? *m_segmentParent : *this; }
    void ReadTargetSize();

    static inline CSkRendererNode_UI* s_instance = nullptr;

    CSkRenderer* m_renderer = nullptr;
    bool m_inFrame = false;

    SkRef<ISkEngineResource> m_target;
    std::vector<SkRef<ISkEngineResource>> m_savedTargets;
    std::uint32_t m_targetWidth = 1;
    std::uint32_t m_targetHeight = 1;
    std::vector<SkRef<ISkViewport>> m_viewports;
    std::vector<CSkVector2> m_virtualSizes;
    std::optional<SkRect> m_clipRect;
    std::vector<SkRef<CSkCamera>> m_cameras;
    SkRef<CSkCamera> m_fallbackCamera; ///< Quads use no camera, but a render context wants one.

    std::array<SkRef<ISkShader>, kSk2DEffectCount> m_effectShaders;
    Sk2DEffectType m_effectType = sk2DFXTYPE_NULL;
    ISkShader* m_shader = nullptr;
    std::uint32_t m_color = 0xFFFFFFFF;
    std::uint8_t m_maskId = 1;
    std::uint8_t m_maskCounter = 0;
    float m_rotation = 0.0f;
    SkTexelOffsetMode m_texelOffsetMode = SkTexelOffsetMode::Interface;
    std::vector<Stage> m_stages; ///< The first is the diffuse one.
    Image m_image;

    SkRef<ISkTexture> m_imageAtlas;
    SkRef<ISkTexture> m_textAtlas;
    SkRef<CSkTextureAtlas_Aggregate> m_atlas;

    std::vector<SkRef<CSkProxyMesh>> m_quadMeshes; ///< Mesh n has n quads.
    std::vector<std::unique_ptr<Batch>> m_batches; ///< The first m_batchesUsed are closed, and the next is open.
    std::size_t m_batchesUsed = 0;
    std::size_t m_quadCount = 0;

    std::vector<SkRef<CSkRendererNode_RenderContext>> m_segments;
    std::size_t m_segmentsUsed = 0;
    CSkRendererNode_RenderContext* m_segment = nullptr;
    SkRef<CSkRendererNode> m_segmentParent;

    SkProbe m_submitProbe{"2D Submit", "Scene", 2};
    SkProbe m_batchSizeProbe{"2D Batch Size", "Scene"};
    SkProbe m_batchesProbe{"2D Batches", "Scene"};
    SkProbe m_flushProbe{"2D Flush", "Scene"};
};
