#include "engine/effects/WidgetLabel.h"

#include "engine/core/ObjectFactory.h"
#include "engine/device/Texture.h"
#include "engine/effects/EffectMeshes.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/Material.h"
#include "engine/resources/MeshTopology.h"
#include "engine/resources/MorphTarget.h"
#include "engine/shaders/Shader.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_Entity_Widget_Label, CSkEntity_Widget_Label);

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::int32_t kLabelAlphaReference = 10;
constexpr std::size_t kVerticesPerQuad = 4;
constexpr std::size_t kIndicesPerQuad = 6;

/// Top-left, top-right, bottom-left, bottom-right.
std::array<CSkVector3, 4> Corners(const SkRect& area, float dx = 0.0f, float dy = 0.0f)
{
    return {CSkVector3(area.left + dx, area.top + dy, 0), CSkVector3(area.right + dx, area.top + dy, 0),
            CSkVector3(area.left + dx, area.bottom + dy, 0), CSkVector3(area.right + dx, area.bottom + dy, 0)};
}

SkRef<CSkDynamicMesh> QuadMesh(std::size_t quads)
{
    const auto mesh =
        SkEffect_MakeDynamicMesh(SkPrimitiveKind::TriangleList, static_cast<std::uint32_t>(kVerticesPerQuad * quads),
                                 static_cast<std::uint32_t>(2 * quads), true);
    const std::span<std::uint16_t> indices = mesh->GetTopology()->GetIndices();
    for (std::size_t quad = 0; quad < quads; ++quad) {
        const auto base = static_cast<std::uint16_t>(kVerticesPerQuad * quad);
        const std::array<std::uint16_t, kIndicesPerQuad> corners = {base,
                                                                    static_cast<std::uint16_t>(base + 1),
                                                                    static_cast<std::uint16_t>(base + 2),
                                                                    static_cast<std::uint16_t>(base + 1),
                                                                    static_cast<std::uint16_t>(base + 3),
                                                                    static_cast<std::uint16_t>(base + 2)};
        std::ranges::copy(corners, indices.begin() + static_cast<std::ptrdiff_t>(kIndicesPerQuad * quad));
    }
    return mesh;
}

/// Writes one quad's corners, each moved by the offset, with the colour and the texture's coordinates.
void WriteQuad(ISkMorphTarget& target, std::size_t quad, const SkRect& area, const std::array<CSkVector2, 4>& uv,
               std::uint32_t color, float dx = 0.0f, float dy = 0.0f)
{
    const std::array<CSkVector3, 4> corners = Corners(area, dx, dy);
    for (std::size_t corner = 0; corner < kVerticesPerQuad; ++corner) {
        target.GetPositions()[kVerticesPerQuad * quad + corner] = corners[corner];
        target.GetDiffuse()[kVerticesPerQuad * quad + corner] = color;
        target.GetTexCoords()[kVerticesPerQuad * quad + corner] = uv[corner];
    }
}

std::array<CSkVector2, 4> TextureCorners(const SkRect& source, const ISkTexture& texture)
{
    const float width = static_cast<float>(std::max(texture.GetLevelWidth(0), 1u));
    const float height = static_cast<float>(std::max(texture.GetLevelHeight(0), 1u));
    const float u0 = source.left / width;
    const float u1 = source.right / width;
    const float v0 = source.top / height;
    const float v1 = source.bottom / height;
    return {CSkVector2(u0, v0), CSkVector2(u1, v0), CSkVector2(u0, v1), CSkVector2(u1, v1)};
}

} // namespace

CSkEntity_Widget_Label::CSkEntity_Widget_Label()
{
    // On the camera event, which comes before the render context copies the entity's parameters into the batches.
    GetCameraEvent().RegisterHandler(GetGUID(), [this](SkCameraEventArgs& args) {
        if (args.camera)
            OnRender(*args.camera);
    });
}

CSkEntity_Widget_Label::~CSkEntity_Widget_Label() = default;

SkMeshPair CSkEntity_Widget_Label::GetMesh(std::size_t index)
{
    if (index >= m_batches.size())
        return {};
    return {m_batches[index].mesh.Get(), m_batches[index].material.Get()};
}

bool CSkEntity_Widget_Label::AppendQuads(std::int32_t line, std::span<const SkRect> sources, float height,
                                         std::uint32_t color, ISkTexture* texture, Placement placement)
{
    if (!texture || line < 0)
        return false;
    if (static_cast<std::size_t>(line) >= m_lines.size())
        m_lines.resize(static_cast<std::size_t>(line) + 1);
    for (const SkRect& source : sources) {
        Quad quad{.height = height, .color = color, .texture = texture, .source = source, .placement = placement};
        const float aspect = source.Height() != 0.0f ? source.Width() / source.Height() : 0.0f;
        quad.width = aspect * height;
        m_lines[static_cast<std::size_t>(line)].push_back(std::move(quad));
    }
    m_dirty = true;
    return true;
}

void CSkEntity_Widget_Label::ClearLines()
{
    m_lines.clear();
    m_dirty = true;
}

void CSkEntity_Widget_Label::SetEffectMode(std::int32_t mode)
{
    m_effectMode = mode;
    m_dirty = true;
}

void CSkEntity_Widget_Label::SetGlyphScale(float scale)
{
    m_glyphScale = scale;
    m_dirty = true;
}

bool CSkEntity_Widget_Label::Update(float seconds)
{
    if (m_dirty)
        Rebuild();
    return Super::Update(seconds);
}

void CSkEntity_Widget_Label::CalculateEntityBounds()
{
    CSkSphere bounds;
    bool first = true;
    for (const Batch& batch : m_batches) {
        if (first)
            bounds = batch.mesh->GetBounds();
        else
            bounds.Merge(batch.mesh->GetBounds());
        first = false;
    }
    SetLocalBounds(bounds);
}

std::vector<CSkEntity_Widget_Label::PlacedQuad> CSkEntity_Widget_Label::Layout()
{
    float total = 0.0f;
    for (std::vector<Quad>& line : m_lines) {
        float height = 0.0f;
        for (const Quad& quad : line)
            height = std::max(height, m_glyphScale * quad.height);
        total += height;
        // Icons put before the text come first, the last of them leftmost; those put after keep their order.
        std::vector<Quad> ordered;
        ordered.reserve(line.size());
        for (Quad& quad : line) {
            if (quad.placement == kBeforeAll)
                ordered.insert(ordered.begin(), std::move(quad));
        }
        for (Quad& quad : line) {
            if (quad.texture && quad.placement != kAfterAll)
                ordered.push_back(std::move(quad));
        }
        for (Quad& quad : line) {
            if (quad.texture && quad.placement == kAfterAll)
                ordered.push_back(std::move(quad));
        }
        line = std::move(ordered);
        for (Quad& quad : line)
            quad.placement = kInOrder;
    }

    std::vector<PlacedQuad> placed;
    float y = total;
    for (const std::vector<Quad>& line : m_lines) {
        float width = 0.0f;
        float height = 0.0f;
        for (const Quad& quad : line) {
            width += m_glyphScale * quad.width;
            height = std::max(height, m_glyphScale * quad.height);
        }
        float x = -width / 2.0f;
        for (const Quad& quad : line) {
            const float right = x + m_glyphScale * quad.width;
            placed.push_back({&quad, {x, y + m_glyphScale * quad.height, right, y}});
            x = right;
        }
        y -= height;
    }
    return placed;
}

void CSkEntity_Widget_Label::Rebuild()
{
    m_batches.clear();
    const std::vector<PlacedQuad> placed = Layout();
    for (std::size_t first = 0; first < placed.size();) {
        std::size_t end = first + 1;
        while (end < placed.size() && placed[end].quad->texture == placed[first].quad->texture)
            ++end;
        AddBatch(std::span(placed).subspan(first, end - first));
        first = end;
    }

    std::vector<Batch> effects;
    std::size_t first = 0;
    for (const Batch& batch : m_batches) {
        const std::size_t quads = batch.mesh->GetNumVertices() / kVerticesPerQuad;
        AddEffect(batch, std::span(placed).subspan(first, quads), effects);
        first += quads;
    }
    m_batches.insert(m_batches.begin(), effects.begin(), effects.end());
    m_dirty = false;
    InvalidateBounds();
}

void CSkEntity_Widget_Label::AddBatch(std::span<const PlacedQuad> run)
{
    ISkTexture& texture = *run.front().quad->texture;
    const SkRef<CSkDynamicMesh> mesh = QuadMesh(run.size());
    for (std::size_t quad = 0; quad < run.size(); ++quad)
        WriteQuad(*mesh->GetMorphTarget(0), quad, run[quad].area, TextureCorners(run[quad].quad->source, texture),
                  run[quad].quad->color);
    SkEffect_CommitMesh(*mesh, static_cast<std::uint32_t>(kVerticesPerQuad * run.size()),
                        static_cast<std::uint32_t>(2 * run.size()));
    mesh->UpdateBounds();

    const SkRef<CSkMaterial> material = SkEffect_MakeMaterial("skSHADER_WIDGET_LABEL");
    material->SetTexture(SkTextureChannel::kDiffuse, &texture);
    CSkParameterBlock& parameters = material->GetParameterBlock();
    parameters.SetParameter(skPARAMTYPE_ALPHA_TEST_REFERENCE, kLabelAlphaReference);
    // A one-channel texture holds glyphs; any other, a picture.
    parameters.SetParameter(skPARAMTYPE_FX_PARAM1, texture.GetSurfaceFormat() == SkSurfaceFormat::L8 ? 0 : 1);
    m_batches.push_back({mesh, material});
}

void CSkEntity_Widget_Label::AddEffect(const Batch& batch, std::span<const PlacedQuad> run,
                                       std::vector<Batch>& effects) const
{
    if (m_effectMode != kDropShadow && m_effectMode != kOutline)
        return;
    const float offset = m_glyphScale * m_effectOffset;
    const std::span<const CSkVector2> texCoords = batch.mesh->GetMorphTarget(0)->GetTexCoords();
    const auto uvOf = [&](std::size_t quad) {
        return std::array<CSkVector2, 4>{texCoords[4 * quad], texCoords[4 * quad + 1], texCoords[4 * quad + 2],
                                         texCoords[4 * quad + 3]};
    };

    SkRef<CSkDynamicMesh> mesh;
    if (m_effectMode == kDropShadow) {
        mesh = QuadMesh(run.size());
        for (std::size_t quad = 0; quad < run.size(); ++quad)
            WriteQuad(*mesh->GetMorphTarget(0), quad, run[quad].area, uvOf(quad), kBlack, offset, -offset);
    } else {
        constexpr std::array<CSkVector2, 4> kShifts = {CSkVector2(1, 0), CSkVector2(-1, 0), CSkVector2(0, 1),
                                                       CSkVector2(0, -1)};
        mesh = QuadMesh(kShifts.size() * run.size());
        for (std::size_t quad = 0; quad < run.size(); ++quad) {
            for (std::size_t shift = 0; shift < kShifts.size(); ++shift)
                WriteQuad(*mesh->GetMorphTarget(0), kShifts.size() * quad + shift, run[quad].area, uvOf(quad), kBlack,
                          kShifts[shift].x * offset, kShifts[shift].y * offset);
        }
    }
    const std::uint32_t quads = mesh->GetVertexCapacity() / kVerticesPerQuad;
    SkEffect_CommitMesh(*mesh, quads * kVerticesPerQuad, 2 * quads);
    mesh->UpdateBounds();
    const auto material = SkCast<CSkMaterial>(batch.material->Clone());
    material->GetParameterBlock().SetParameter(skPARAMTYPE_DEPTH_WRITE_MODE, 1);
    effects.push_back({mesh, material});
}

void CSkEntity_Widget_Label::OnRender(const CSkCamera& camera)
{
    const CSkVector3 near = camera.GetView().TransformPoint(GetTranslation(SkSpace::World));
    const float depth = std::clamp(near.z / (m_fadeDistance * 0.25f), 0.0f, 1.0f);
    const CSkMatrix4x4& projection = camera.GetProjection();
    const float unit =
        (projection.TransformPointProjective(near + CSkVector3(1, 0, 0)) - projection.TransformPointProjective(near))
            .Magnitude();
    const float scale = unit > 0.0f ? (1.0f - depth) / unit : 0.0f;
    GetParameterBlock().SetParameter(skPARAMTYPE_FX_PARAM0, scale);
}
