#include "engine/resources/MeshInstantiators.h"

#include "engine/core/Numeric.h"
#include "engine/device/Engine.h"
#include "engine/resources/InstanceManager.h"
#include "engine/resources/Mesh.h"
#include "engine/shaders/VertexFormats.h"
#include "platform/os/DebugOutput.h"

#include <cstring>

namespace {

using Bytes4 = std::array<std::uint8_t, 4>;
using Shorts2 = std::array<std::int16_t, 2>;
using gfx::ElementType;
using gfx::ElementUsage;

constexpr CSkVector3 kZero;
constexpr CSkVector3 kUp = CSkVector3::UnitY();
constexpr CSkVector2 kNoTexCoord;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr SkBlendIndices kFirstBone{};
constexpr SkBlendWeights kFirstBoneOnly{1.0f};

/// A layout that only the instantiators know.
constexpr SkVertexElement kUncolored[] = {
    {.offset = 0, .type = ElementType::Float3, .usage = ElementUsage::Position},
    {.offset = 12, .type = ElementType::Float3, .usage = ElementUsage::Normal},
    {.offset = 24, .type = ElementType::Float2, .usage = ElementUsage::TexCoord},
    gfx::kEndOfElements,
};

template <ElementType Type, ElementUsage Usage>
constexpr SkVertexElement kSingle[] = {{.type = Type, .usage = Usage}, gfx::kEndOfElements};

/// An array, or one default for every vertex where the array is missing, so that the loops need not ask which.
template <class T>
class Attribute {
public:
    /// The default is borrowed.
    Attribute(std::span<const T> values, std::uint32_t count, const T& fallback)
        : m_first(values.size() >= count ? values.data() : &fallback), m_step(values.size() >= count ? 1 : 0)
    {}

    bool IsPresent() const { return m_step != 0; }
    const T& operator[](std::size_t vertex) const { return m_first[vertex * m_step]; }

private:
    const T* m_first;
    std::size_t m_step;
};

/// The attributes that most layouts have, with their usual defaults.
struct Sources {
    Sources(const ISkMorphTarget& target, std::uint32_t count)
        : positions(target.GetPositions(), count, kZero), normals(target.GetNormals(), count, kUp),
          colors(target.GetDiffuse(), count, kWhite), texCoords(target.GetTexCoords(), count, kNoTexCoord)
    {}

    Attribute<CSkVector3> positions;
    Attribute<CSkVector3> normals;
    Attribute<std::uint32_t> colors;
    Attribute<CSkVector2> texCoords;
};

/// Writes vertices field by field, without gaps.
class VertexWriter {
public:
    explicit VertexWriter(void* destination) : m_next(static_cast<std::byte*>(destination)) {}

    template <class... Fields>
    void Add(const Fields&... fields)
    {
        ((std::memcpy(m_next, &fields, sizeof fields), m_next += sizeof fields), ...);
    }

private:
    std::byte* m_next;
};

/// For a stream of one attribute.
template <class T, class Convert = std::identity>
void WriteEach(const Attribute<T>& values, std::uint32_t count, void* destination, Convert convert = {})
{
    VertexWriter out(destination);
    for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        out.Add(convert(values[vertex]));
}

// The packed forms truncate, and a value out of their range wraps around.

std::uint8_t LowByte(float value)
{
    return static_cast<std::uint8_t>(FloatToInt(value));
}

Bytes4 PackNormal(const CSkVector3& normal)
{
    const auto pack = [](float component) { return LowByte(component * 127.0f + 127.0f); };
    return {pack(normal.x), pack(normal.y), pack(normal.z), 0};
}

Shorts2 PackTexCoord(const CSkVector2& texCoord)
{
    const auto pack = [](float component) { return static_cast<std::int16_t>(FloatToInt(component * 32767.0f)); };
    return {pack(texCoord.x), pack(texCoord.y)};
}

/// What truncation loses goes to the first bone, or the vertex would be drawn towards the origin.
Bytes4 PackWeights(const SkBlendWeights& weights)
{
    Bytes4 packed;
    int lost = 255;
    for (std::size_t bone = 0; bone < packed.size(); ++bone) {
        packed[bone] = LowByte(weights[bone] * 255.0f);
        lost -= packed[bone];
    }
    if (lost > 0)
        packed[0] = static_cast<std::uint8_t>(packed[0] + lost);
    return packed;
}

Bytes4 PackIndices(const SkBlendIndices& indices)
{
    const auto low = [&](std::size_t place) { return static_cast<std::uint8_t>(indices[place]); };
    return {low(0), low(1), low(2), low(3)};
}

template <class... Instantiators>
void RegisterEach(ISkEngine_InstanceManager& manager)
{
    (manager.RegisterMeshInstantiator(SkNew<Instantiators>(*manager.GetEngine()).Get()), ...);
}

} // namespace

ISkMeshInstantiator::ISkMeshInstantiator(ISkEngine& engine, const SkVertexElement* elements)
    : m_layout(engine.GetVertexStreamLayout(elements, 0))
{}

void ISkMeshInstantiator::Instantiate(const ISkMesh& mesh, std::uint32_t morphTarget, void* destination) const
{
    const ISkMorphTarget* source = mesh.GetMorphTarget(morphTarget);
    if (source && mesh.GetNumVertices() > 0)
        WriteVertices(*source, mesh.GetNumVertices(), destination);
}

CSkMeshInstantiator_Static::CSkMeshInstantiator_Static(ISkEngine& engine) : Super(engine, kUncolored) {}

void CSkMeshInstantiator_Static::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                               void* destination) const
{
    const Sources from(source, count);
    const Attribute normals(source.GetNormals(), count, kZero);
    VertexWriter out(destination);
    for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        out.Add(from.positions[vertex], normals[vertex], from.texCoords[vertex]);
}

CSkMeshInstantiator_StaticColored::CSkMeshInstantiator_StaticColored(ISkEngine& engine)
    : Super(engine, SkVertexFormat::kStatic)
{}

void CSkMeshInstantiator_StaticColored::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                                      void* destination) const
{
    const Sources from(source, count);
    const Attribute second(source.GetTexCoords(SkVertexChannel::kTexture1), count, kNoTexCoord);
    const auto& lightMapCoords = from.texCoords.IsPresent() && second.IsPresent() ? second : from.texCoords;
    VertexWriter out(destination);
    for (std::uint32_t vertex = 0; vertex < count; ++vertex) {
        out.Add(from.positions[vertex], PackNormal(from.normals[vertex]), from.colors[vertex], from.texCoords[vertex],
                PackTexCoord(lightMapCoords[vertex]));
    }
}

CSkMeshInstantiator_StaticColoredOld::CSkMeshInstantiator_StaticColoredOld(ISkEngine& engine)
    : Super(engine, SkVertexFormat::kFull)
{}

void CSkMeshInstantiator_StaticColoredOld::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                                         void* destination) const
{
    const Sources from(source, count);
    VertexWriter out(destination);
    for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        out.Add(from.positions[vertex], from.normals[vertex], from.colors[vertex], from.texCoords[vertex]);
}

CSkMeshInstantiator_Prelit::CSkMeshInstantiator_Prelit(ISkEngine& engine) : Super(engine, SkVertexFormat::kPrelit) {}

void CSkMeshInstantiator_Prelit::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                               void* destination) const
{
    const Sources from(source, count);
    if (!from.positions.IsPresent() && !from.colors.IsPresent()) {
        platform::DebugOutput("Completely invalid mesh... doesn't even have position!\n");
        return;
    }
    const auto texCoords = from.positions.IsPresent() ? from.texCoords : Attribute({}, count, kNoTexCoord);
    VertexWriter out(destination);
    for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        out.Add(from.positions[vertex], from.colors[vertex], texCoords[vertex]);
}

CSkMeshInstantiator_PrelitNoTex::CSkMeshInstantiator_PrelitNoTex(ISkEngine& engine)
    : Super(engine, SkVertexFormat::kColored)
{}

void CSkMeshInstantiator_PrelitNoTex::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                                    void* destination) const
{
    const Sources from(source, count);
    if (!from.positions.IsPresent()) {
        platform::DebugOutput("Hmm 22222m\n");
        return;
    }
    VertexWriter out(destination);
    for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        out.Add(from.positions[vertex], from.colors[vertex]);
}

CSkMeshInstantiator_Skinned::CSkMeshInstantiator_Skinned(ISkEngine& engine) : Super(engine, SkVertexFormat::kSkinned) {}

void CSkMeshInstantiator_Skinned::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                                void* destination) const
{
    const Sources from(source, count);
    const Attribute bones(source.GetBlendIndices(), count, kFirstBone);
    const Attribute weights(source.GetBlendWeights(), count, kFirstBoneOnly);
    VertexWriter out(destination);
    for (std::uint32_t vertex = 0; vertex < count; ++vertex) {
        out.Add(from.positions[vertex], PackNormal(from.normals[vertex]), from.colors[vertex],
                PackIndices(bones[vertex]), PackWeights(weights[vertex]), PackTexCoord(from.texCoords[vertex]));
    }
}

CSkMeshInstantiator_CompressedTerrain::CSkMeshInstantiator_CompressedTerrain(ISkEngine& engine)
    : Super(engine, SkVertexFormat::kPackedTerrain)
{}

void CSkMeshInstantiator_CompressedTerrain::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                                          void* destination) const
{
    const Sources from(source, count);
    const Attribute packedPositions(source.GetBlendIndices(), count, kFirstBone);
    VertexWriter out(destination);
    for (std::uint32_t vertex = 0; vertex < count; ++vertex)
        out.Add(PackIndices(packedPositions[vertex]), from.colors[vertex]);
}

CSkMeshInstantiator_Position::CSkMeshInstantiator_Position(ISkEngine& engine)
    : Super(engine, kSingle<ElementType::Float3, ElementUsage::Position>)
{}

void CSkMeshInstantiator_Position::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                                 void* destination) const
{
    WriteEach(Sources(source, count).positions, count, destination);
}

CSkMeshInstantiator_Normal::CSkMeshInstantiator_Normal(ISkEngine& engine)
    : Super(engine, kSingle<ElementType::Float3, ElementUsage::Normal>)
{}

void CSkMeshInstantiator_Normal::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                               void* destination) const
{
    WriteEach(Sources(source, count).normals, count, destination);
}

CSkMeshInstantiator_Normal_UBYTE4::CSkMeshInstantiator_Normal_UBYTE4(ISkEngine& engine)
    : Super(engine, kSingle<ElementType::UByte4, ElementUsage::Normal>)
{}

void CSkMeshInstantiator_Normal_UBYTE4::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                                      void* destination) const
{
    WriteEach(Sources(source, count).normals, count, destination, PackNormal);
}

CSkMeshInstantiator_Diffuse::CSkMeshInstantiator_Diffuse(ISkEngine& engine)
    : Super(engine, kSingle<ElementType::Color, ElementUsage::Color>)
{}

void CSkMeshInstantiator_Diffuse::WriteVertices(const ISkMorphTarget& source, std::uint32_t count,
                                                void* destination) const
{
    WriteEach(Sources(source, count).colors, count, destination);
}

CSkMeshInstantiator_UV0::CSkMeshInstantiator_UV0(ISkEngine& engine)
    : Super(engine, kSingle<ElementType::Float2, ElementUsage::TexCoord>)
{}

void CSkMeshInstantiator_UV0::WriteVertices(const ISkMorphTarget& source, std::uint32_t count, void* destination) const
{
    WriteEach(Sources(source, count).texCoords, count, destination);
}

void SkEngine_RegisterMeshInstantiators(ISkEngine_InstanceManager& manager)
{
    RegisterEach<CSkMeshInstantiator_Static, CSkMeshInstantiator_StaticColored, CSkMeshInstantiator_StaticColoredOld,
                 CSkMeshInstantiator_Prelit, CSkMeshInstantiator_PrelitNoTex, CSkMeshInstantiator_Skinned,
                 CSkMeshInstantiator_CompressedTerrain, CSkMeshInstantiator_Position, CSkMeshInstantiator_Normal,
                 CSkMeshInstantiator_Normal_UBYTE4, CSkMeshInstantiator_Diffuse, CSkMeshInstantiator_UV0>(manager);
}
