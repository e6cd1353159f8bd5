#include "engine/renderer/ui/RendererNodeUI.h"

#include "engine/core/Color4.h"
#include "engine/core/ObjectFactory.h"
#include "engine/device/ShaderManager.h"
#include "engine/device/TextureView.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/RenderTarget.h"
#include "engine/renderer/UtilityNodes.h"
#include "engine/resources/Material.h"
#include "engine/resources/ProxyMesh.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextureAtlas.h"
#include "engine/resources/TextureProxy.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_RendererNode_UI, CSkRendererNode_UI);

namespace {

struct Effect {
    const char* shaderName;
    std::uint32_t color;
    bool insetInAtlas; ///< It filters, and would pick up the neighbours of an atlas entry.
};

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kHalfGrey = 0x7777777F;

constexpr std::array<Effect, kSk2DEffectCount> kEffects{{
    {"sk2DFXTYPE_NULL", kWhite, false},
    {"sk2DFXTYPE_FLAT", kWhite, false},
    {"sk2DFXTYPE_FLAT_MASKED", kWhite, false},
    {"sk2DFXTYPE_BLIT", kWhite, false},
    {"sk2DFXTYPE_BLIT_ADD", kWhite, true},
    {"sk2DFXTYPE_BLIT_FILTER", kWhite, true},
    {"sk2DFXTYPE_BLIT_MASK", kWhite, true},
    {"sk2DFXTYPE_BLIT_MASKED", kWhite, true},
    {"sk2DFXTYPE_BLIT_MASK_Z", kWhite, true},
    {"sk2DFXTYPE_BLIT_LUMINANCE", kWhite, false},
    {"sk2DFXTYPE_TEXTBLIT_FILTER", kWhite, true},
    {"sk2DFXTYPE_DARKEN", kHalfGrey, false},
    {"sk2DFXTYPE_EXPONENTIATE", kHalfGrey, false},
    {"sk2DFXTYPE_GAUSSIAN", kHalfGrey, true},
    {"sk2DFXTYPE_DISTORTION", kWhite, true},
}};

constexpr std::uint32_t kImageAtlasSide = 1024;
constexpr std::uint32_t kAtlasBlockSide = 256;
constexpr std::uint32_t kTextAtlasLevels = 3;
/// What the shaders are told of a texture that is not there.
constexpr std::uint32_t kMissingTextureSide = 512;
/// In half pixels.
constexpr float kPixelOffset = 0.5f;

/// Three shader registers. The positions are in clip space.
struct Quad {
    float left, leftU, top, topV;
    float right, rightU, bottom, bottomV;
    CSkColor4 color;
};
static_assert(sizeof(Quad) == 48);

/// A vertex holds only its quad's number, in alpha, and its corner, in red and green.
SkRef<CSkMesh> MakeQuadMesh(std::uint32_t quadCount)
{
    constexpr std::uint32_t kCorners[] = {0x000000, 0x00FF00, 0xFFFF00, 0xFF0000};
    constexpr std::uint16_t kTriangles[] = {0, 2, 1, 0, 3, 2};

    auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, quadCount * 4, quadCount * 2, SkVertexFlags::kDiffuse);
    auto vertex = mesh->GetMorphTarget(0)->GetDiffuse().begin();
    auto index = mesh->GetTopology()->GetIndices().begin();
    for (std::uint32_t quad = 0; quad < quadCount; ++quad) {
        for (const std::uint32_t corner : kCorners)
            *vertex++ = quad << 24 | corner;
        for (const std::uint16_t corner : kTriangles)
            *index++ = static_cast<std::uint16_t>(quad * 4 + corner);
    }
    return mesh;
}

SkRef<ISkTexture> MakeAtlasTexture(std::string_view name, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t levels, SkSurfaceFormat format)
{
    const auto texture = SkNew<CSkTexture_Proxy>();
    texture->Allocate(width, height, levels, format);
    texture->SetTextureName(name);
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
        resources->AddTexture(texture.Get());
    return texture;
}

CSkVector3 Project(const CSkCamera& camera, const CSkVector3& point, const CSkVector2& screenSize)
{
    const CSkVector3 clip = camera.GetViewProjection().TransformPointProjective(point);
    return {(clip.x + 1.0f) * 0.5f * screenSize.x, (1.0f - clip.y) * 0.5f * screenSize.y, 0.0f};
}

} // namespace

/// One draw. The render context reads the quads when the graph runs.
struct CSkRendererNode_UI::Batch {
    SkRef<CSkMaterial> material = SkNew<CSkMaterial>();
    std::array<Quad, kQuadsPerBatch> quads;
};

CSkRendererNode_UI::CSkRendererNode_UI()
    : m_fallbackCamera(SkNew<CSkCamera>()), m_stages{{SkTextureChannel::kDiffuse, {}}}
{
    for (std::size_t type = 0; type < kSk2DEffectCount; ++type)
        m_effectShaders[type] = CSkEngine_ShaderManager::GetShader(kEffects[type].shaderName);

    const SkRef<CSkMesh> quads = MakeQuadMesh(kQuadsPerBatch);
    for (std::uint32_t count = 0; count <= kQuadsPerBatch; ++count)
        m_quadMeshes.emplace_back(SkNew<CSkProxyMesh>())->SetProxiedRange(*quads, count * 2);

    CreateAtlases();
    if (!s_instance)
        s_instance = this;
}

CSkRendererNode_UI::~CSkRendererNode_UI()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void CSkRendererNode_UI::CreateAtlases()
{
    m_imageAtlas =
        MakeAtlasTexture("skSCENERENDERER_ATLAS_32BIT", kImageAtlasSide, kImageAtlasSide, 1, SkSurfaceFormat::A8R8G8B8);
    m_textAtlas = MakeAtlasTexture("skSCENERENDERER_ATLAS_32BIT_TEXT", kTextAtlasWidth, kTextAtlasHeight,
                                   kTextAtlasLevels, SkSurfaceFormat::L8);

    const auto page = SkNew<CSkTextureAtlas_Paged>();
    page->Initialize(m_imageAtlas.Get(), kAtlasBlockSide, kAtlasBlockSide);
    m_atlas = SkNew<CSkTextureAtlas_Aggregate>();
    m_atlas->AddPage(*page);
}

void CSkRendererNode_UI::Begin()
{
    m_inFrame = true;
    m_batchesUsed = 0;
    m_quadCount = 0;
    m_texelOffsetMode = SkTexelOffsetMode::Interface;
    m_rotation = 0.0f;
    m_maskCounter = 0;
    SetEffectType(sk2DFXTYPE_FLAT);
    ReadTargetSize();

    // The atlas may evict whatever has not been asked for in this frame.
    m_atlas->AdvanceFrame();
    SelectImage(m_image.texture.Get(), m_image.useAtlas);

    CSkRendererNode::Begin();
}

void CSkRendererNode_UI::Execute(SkExecutedNodes& executed)
{
    CloseSegment();
    CSkRendererNode::Execute(executed);
}

void CSkRendererNode_UI::End()
{
    CSkRendererNode::End();
    RemoveAllChildren();
    m_inFrame = false;
    m_segment = nullptr;
    m_segmentParent.Reset();
    m_segmentsUsed = 0;
    m_quadCount = 0;
    m_cameras.clear();
    m_virtualSizes.clear();

    // Batches that a busier frame left behind must not keep their textures from being unloaded.
    for (const auto& batch : std::span(m_batches).subspan(m_batchesUsed)) {
        for (const Stage& stage : m_stages)
            batch->material->SetTexture(stage.number, nullptr);
    }
}

void CSkRendererNode_UI::SetRenderTarget(ISkEngineResource* target)
{
    CloseSegment();
    m_target = target;
    ReadTargetSize();
}

bool CSkRendererNode_UI::PushRenderTarget(ISkEngineResource* target)
{
    if (!target)
        return false;
    m_savedTargets.push_back(m_target);
    SetRenderTarget(target);
    return true;
}

bool CSkRendererNode_UI::PopRenderTarget()
{
    if (m_savedTargets.empty())
        return false;
    SetRenderTarget(m_savedTargets.back().Get());
    m_savedTargets.pop_back();
    return true;
}

void CSkRendererNode_UI::ReadTargetSize()
{
    const auto* view = SkCast<ISkTextureView>(m_target.Get());
    const std::optional<SkTargetSize> size = SkRenderTarget_GetSize(view ? view->GetTexture() : m_target.Get());
    if (size) {
        m_targetWidth = size->width;
        m_targetHeight = size->height;
    }
}

void CSkRendererNode_UI::PushViewport(ISkViewport& viewport)
{
    CloseSegment();
    m_viewports.emplace_back(&viewport);
}

bool CSkRendererNode_UI::PopViewport()
{
    if (m_viewports.empty())
        return false;
    CloseSegment();
    m_viewports.pop_back();
    return true;
}

void CSkRendererNode_UI::ClearViewport(ISkViewport& viewport)
{
    if (!m_inFrame)
        return;
    CloseSegment();
    const auto clear = SkNew<CSkRendererNode_ViewportClear>();
    clear->SetRenderer(m_renderer);
    clear->SetViewport(&viewport);
    SegmentParent().AddChild(*clear);
}

void CSkRendererNode_UI::SetClipRect(const SkRect* rectangle)
{
    CloseSegment();
    m_clipRect = rectangle ? std::optional(*rectangle) : std::nullopt;
}

SkRef<CSkRendererNode> CSkRendererNode_UI::NewSegmentParent()
{
    CloseSegment();
    m_segmentParent = SkNew<CSkRendererNode>();
    return m_segmentParent;
}

void CSkRendererNode_UI::RestoreSegmentParent()
{
    CloseSegment();
    m_segmentParent.Reset();
}

void CSkRendererNode_UI::PushCamera(CSkCamera& camera)
{
    m_cameras.emplace_back(&camera);
}

bool CSkRendererNode_UI::PopCamera()
{
    if (m_cameras.empty())
        return false;
    m_cameras.pop_back();
    return true;
}

void CSkRendererNode_UI::PushVirtualSize(float width, float height)
{
    m_virtualSizes.emplace_back(width, height);
}

bool CSkRendererNode_UI::PopVirtualSize()
{
    if (m_virtualSizes.empty())
        return false;
    m_virtualSizes.pop_back();
    return true;
}

bool CSkRendererNode_UI::SetEffectType(Sk2DEffectType type)
{
    if (static_cast<std::size_t>(type) >= kSk2DEffectCount)
        return false;

    ISkShader* shader = m_effectShaders[type].Get();
    if (type != m_effectType) {
        Flush();
        m_effectType = type;
        m_color = kEffects[type].color;
        m_maskId = 1;
        if (shader)
            m_shader = shader;
    }
    return shader != nullptr;
}

void CSkRendererNode_UI::SetColor(Sk2DColorKind kind, std::uint32_t value)
{
    switch (kind) {
    case Sk2DColorKind::GreyPercent:
        m_color = (FloatToInt(float(value) / 100.0f * 255.0f) & 0xFFu) * 0x01010101u;
        break;
    case Sk2DColorKind::Packed: m_color = value; break;
    case Sk2DColorKind::MaskId:
        if (std::uint8_t(value) != m_maskId)
            Flush();
        m_maskId = std::uint8_t(value);
        break;
    }
}

void CSkRendererNode_UI::SetTexture(ISkTexture* texture, bool useAtlas, std::int32_t stage)
{
    if (stage != SkTextureChannel::kDiffuse)
        BindStage(stage, texture);
    else if (m_image.texture != texture || m_image.useAtlas != useAtlas)
        SelectImage(texture, useAtlas);
}

void CSkRendererNode_UI::SelectImage(ISkTexture* texture, bool useAtlas)
{
    m_image.texture = texture;
    m_image.useAtlas = useAtlas;
    m_image.atlasEntry.reset();
    if (texture) {
        m_image.width = float(std::max(texture->GetLevelWidth(0), 1u));
        m_image.height = float(std::max(texture->GetLevelHeight(0), 1u));
    }

    const std::int32_t entry = texture && useAtlas ? m_atlas->Insert(texture, false) : CSkTextureAtlas_Base::kNoEntry;
    if (entry != CSkTextureAtlas_Base::kNoEntry) {
        m_image.atlasEntry = entry;
        texture = m_atlas->GetEntryTexture(entry);
    }
    BindStage(SkTextureChannel::kDiffuse, texture);
}

void CSkRendererNode_UI::BindStage(std::int32_t number, ISkTexture* texture)
{
    auto stage = std::ranges::find(m_stages, number, &Stage::number);
    if (stage == m_stages.end())
        stage = m_stages.insert(stage, {number, {}});
    if (stage->texture != texture) {
        Flush();
        stage->texture = texture;
    }
}

void CSkRendererNode_UI::SetRotation(float angle)
{
    if (m_rotation != -angle)
        Flush();
    m_rotation = -angle;
}

void CSkRendererNode_UI::SetBatchParameter(SkParameterType type, SkParameterValue value)
{
    Flush();
    OpenBatch().material->GetParameterBlock().SetParameter(type, value);
}

std::size_t CSkRendererNode_UI::Blit(std::span<const SkRect> sources, std::span<const SkRect> destinations,
                                     std::span<const std::uint32_t> colors)
{
    const SkScopedSample sample(m_submitProbe);
    const std::size_t count = std::min(sources.size(), destinations.size());
    for (std::size_t i = 0; i < count; ++i)
        Blit(sources[i], destinations[i], i < colors.size() ? colors[i] : m_color);
    return count;
}

void CSkRendererNode_UI::Blit(const SkRect& source, const SkRect& destination, std::uint32_t color)
{
    if (!m_inFrame)
        return;
    if (m_quadCount == kQuadsPerBatch)
        Flush();
    // A new segment scales the clip rectangle, and the virtual size may have changed by the time of the flush.
    Segment();

    const float offset = m_texelOffsetMode == SkTexelOffsetMode::None ? 0.0f : kPixelOffset;
    const SkRect pixels = ScaleRect(destination);
    const CSkVector2 topLeft = ToClip(pixels.left, pixels.top, offset);
    const CSkVector2 bottomRight = ToClip(pixels.right, pixels.bottom, offset);
    const SkRect uv = ToTextureSpace(source);
    OpenBatch().quads[m_quadCount++] = {topLeft.x,     uv.left,       topLeft.y,
                                        uv.top,        bottomRight.x, uv.right,
                                        bottomRight.y, uv.bottom,     CSkColor4::FromARGB(color)};
}

SkRect CSkRendererNode_UI::ToTextureSpace(const SkRect& source) const
{
    SkRect uv{source.left / m_image.width, source.top / m_image.height, source.right / m_image.width,
              source.bottom / m_image.height};
    if (!m_image.atlasEntry)
        return uv;

    const float inset = kEffects[m_effectType].insetInAtlas ? 1.0f : 0.0f;
    const float texels = m_texelOffsetMode == SkTexelOffsetMode::Interface ? 1.0f
                         : m_texelOffsetMode == SkTexelOffsetMode::None    ? 0.0f
                                                                           : 0.75f;
    m_atlas->GetEntryUV(*m_image.atlasEntry, uv.left, uv.top, inset, inset, texels, uv.left, uv.top);
    m_atlas->GetEntryUV(*m_image.atlasEntry, uv.right, uv.bottom, -inset, -inset, texels, uv.right, uv.bottom);
    return uv;
}

void CSkRendererNode_UI::DrawEntity(CSkEntity& entity)
{
    if (!m_inFrame)
        return;
    CloseSegment();
    Segment().SubmitEntity(entity);
    CloseSegment();
}

void CSkRendererNode_UI::DrawMesh(ISkMesh& mesh, ISkMaterial& material)
{
    if (!m_inFrame)
        return;
    CloseSegment();
    Segment().SubmitMesh(nullptr, mesh, material);
    CloseSegment();
}

CSkRendererNode_UI::Batch& CSkRendererNode_UI::OpenBatch()
{
    if (m_batchesUsed == m_batches.size())
        m_batches.push_back(std::make_unique<Batch>());
    return *m_batches[m_batchesUsed];
}

void CSkRendererNode_UI::Flush()
{
    if (m_quadCount == 0)
        return;

    const SkScopedSample sample(m_flushProbe);
    m_batchSizeProbe.Add(float(m_quadCount));
    m_batchesProbe.Add();

    Batch& batch = OpenBatch();
    CSkMaterial& material = *batch.material;
    material.SetShader(m_shader);
    for (const Stage& stage : m_stages) {
        if (stage.texture != material.GetTexture(stage.number))
            material.SetTexture(stage.number, stage.texture.Get());
    }

    const ISkTexture* texture = m_stages.front().texture.Get();
    CSkParameterBlock& parameters = material.GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_TEXTURE_WIDTH, texture ? texture->GetLevelWidth(0) : kMissingTextureSide);
    parameters.SetParameter(skPARAMTYPE_TEXTURE_HEIGHT, texture ? texture->GetLevelHeight(0) : kMissingTextureSide);
    parameters.SetParameter(skPARAMTYPE_INSTANCE_COUNT, std::int32_t(m_quadCount));
    parameters.SetParameter(skPARAMTYPE_INSTANCE_DATA, batch.quads.data());
    parameters.SetParameter(skPARAMTYPE_FX_PARAM0, m_rotation);
    parameters.SetParameter(skPARAMTYPE_FX_PARAM1, float(m_targetWidth) / float(m_targetHeight));
    parameters.SetParameter(skPARAMTYPE_FX_PARAM2, SkMath_Sin(m_rotation));
    parameters.SetParameter(skPARAMTYPE_FX_PARAM3, SkMath_Cos(m_rotation));
    parameters.SetParameter(skPARAMTYPE_STENCIL_REFERENCE, std::int32_t(m_maskId));
    Segment().SubmitMesh(nullptr, *m_quadMeshes[m_quadCount], material);

    // The context has copied the values, and those of SetBatchParameter must not turn up in a later frame.
    parameters.Clear();
    ++m_batchesUsed;
    m_quadCount = 0;
}

void CSkRendererNode_UI::CloseSegment()
{
    Flush();
    m_segment = nullptr;
}

CSkRendererNode_RenderContext& CSkRendererNode_UI::Segment()
{
    if (m_segment)
        return *m_segment;

    if (m_segmentsUsed == m_segments.size())
        m_segments.push_back(SkNew<CSkRendererNode_RenderContext>());
    m_segment = m_segments[m_segmentsUsed++].Get();

    m_segment->SetRenderer(m_renderer);
    m_segment->SetRenderTarget(m_target.Get());
    m_segment->SetClear(0, 0, 0.0f);
    m_segment->SetViewport(m_viewports.empty() ? nullptr : m_viewports.back().Get());
    if (m_clipRect) {
        const SkRect pixels = ScaleRect(*m_clipRect);
        m_segment->scissor = {pixels.left, pixels.top, pixels.right, pixels.bottom};
    }
    m_segment->sortingEnabled = false;
    m_segment->Begin();
    m_segment->PushCamera(m_cameras.empty() ? *m_fallbackCamera : *m_cameras.back());
    SegmentParent().AddChild(*m_segment);
    return *m_segment;
}

CSkVector2 CSkRendererNode_UI::GetVirtualSize() const
{
    if (!m_virtualSizes.empty() && m_virtualSizes.back().x > 0.0f && m_virtualSizes.back().y > 0.0f)
        return m_virtualSizes.back();
    return {float(m_targetWidth), float(m_targetHeight)};
}

SkRect CSkRendererNode_UI::ScaleRect(const SkRect& rectangle) const
{
    const CSkVector3 scale = ScalePoint(CSkVector3::All(1.0f));
    return rectangle.Scaled(scale.x, scale.y);
}

CSkVector3 CSkRendererNode_UI::ScalePoint(const CSkVector3& point) const
{
    const CSkVector2 size = GetVirtualSize();
    return {point.x * (float(m_targetWidth) / size.x), point.y * (float(m_targetHeight) / size.y), point.z};
}

CSkVector3 CSkRendererNode_UI::ProjectToVirtual(const CSkCamera& camera, const CSkVector3& point) const
{
    return Project(camera, point, GetVirtualSize());
}

CSkVector3 CSkRendererNode_UI::ProjectToScreen(const CSkCamera& camera, const CSkVector3& point) const
{
    return Project(camera, point, {float(m_targetWidth), float(m_targetHeight)});
}

CSkVector3 CSkRendererNode_UI::ScreenToClip(const CSkVector3& point) const
{
    const CSkVector2 clip = ToClip(point.x, point.y, kPixelOffset);
    return {clip.x, clip.y, point.z};
}

CSkVector2 CSkRendererNode_UI::ToClip(float x, float y, float offset) const
{
    const auto convert = [offset](float pixels, float size) { return 2.0f * (pixels / size - 0.5f) - offset / size; };
    return {convert(x, float(m_targetWidth)), -convert(y, float(m_targetHeight))};
}
