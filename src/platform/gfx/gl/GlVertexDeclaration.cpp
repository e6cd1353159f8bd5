#include "platform/gfx/gl/GlVertexDeclaration.h"

#include <algorithm>

namespace platform::gfx {

namespace {

constexpr std::size_t kMaxElements = 64;
constexpr std::uint32_t kMaxOffset = 2047; // the least that OpenGL promises

struct AttributeFormat {
    GLint components;
    GLenum type;
    bool normalized;
};

/// In the order of ElementType.
constexpr AttributeFormat kAttributeFormats[] = {
    {1, GL_FLOAT, false},
    {2, GL_FLOAT, false},
    {3, GL_FLOAT, false},
    {4, GL_FLOAT, false},
    {GL_BGRA, GL_UNSIGNED_BYTE, true},
    {4, GL_UNSIGNED_BYTE, false},
    {2, GL_SHORT, false},
    {4, GL_SHORT, false},
    {4, GL_UNSIGNED_BYTE, true},
    {2, GL_SHORT, true},
    {4, GL_SHORT, true},
    {2, GL_UNSIGNED_SHORT, true},
    {4, GL_UNSIGNED_SHORT, true},
    {4, GL_UNSIGNED_INT_2_10_10_10_REV, false},
    {4, GL_INT_2_10_10_10_REV, true},
    {2, GL_HALF_FLOAT, false},
    {4, GL_HALF_FLOAT, false},
};
static_assert(std::size(kAttributeFormats) == std::size_t(ElementType::Unused));

/// Where prelude.glsl declares the input that an element feeds.
std::optional<GLuint> InputLocation(const VertexElement& element)
{
    struct Inputs {
        ElementUsage usage;
        GLuint count;
    };
    constexpr Inputs kInputs[] = {
        {ElementUsage::Position, 1}, {ElementUsage::BlendWeight, 1}, {ElementUsage::BlendIndices, 1},
        {ElementUsage::Normal, 1},   {ElementUsage::Color, 2},       {ElementUsage::Tangent, 1},
        {ElementUsage::Binormal, 1}, {ElementUsage::TexCoord, 8},
    };

    GLuint first = 0;
    for (const Inputs& inputs : kInputs) {
        if (inputs.usage == element.usage && element.usageIndex < inputs.count)
            return first + element.usageIndex;
        first += inputs.count;
    }
    return {};
}

} // namespace

std::shared_ptr<GlVertexDeclaration> GlVertexDeclaration::Create(std::shared_ptr<Context> context,
                                                                 const VertexElement* elements)
{
    if (!elements)
        return nullptr;

    auto declaration = std::make_shared<GlVertexDeclaration>(std::move(context));
    for (std::size_t index = 0; elements[index].stream != kEndOfElements.stream; ++index) {
        if (index == kMaxElements || !declaration->Add(elements[index]))
            return nullptr;
    }
    return declaration;
}

GlVertexDeclaration::GlVertexDeclaration(std::shared_ptr<Context> context) : Resource(std::move(context))
{
    GLuint name = 0;
    glCreateVertexArrays(1, &name);
    m_object = Object(*m_context, ObjectKind::VertexArray, name);
}

bool GlVertexDeclaration::Add(const VertexElement& element)
{
    const std::uint32_t size = ElementSize(element.type);
    if (size == 0 || element.stream >= kStreams || element.offset > kMaxOffset)
        return false;

    const std::optional<GLuint> location = InputLocation(element);
    if (!location)
        return true;
    if (m_fedInputs >> *location & 1)
        return false;
    m_fedInputs |= 1u << *location;

    m_streams.resize(std::max<std::size_t>(m_streams.size(), element.stream + 1));
    std::uint32_t& vertexSize = m_streams[element.stream].vertexSize;
    vertexSize = std::max(vertexSize, element.offset + size);

    const AttributeFormat& format = kAttributeFormats[std::size_t(element.type)];
    const GLuint name = m_object.Name();
    glEnableVertexArrayAttrib(name, *location);
    glVertexArrayAttribFormat(name, *location, format.components, format.type, format.normalized, element.offset);
    glVertexArrayAttribBinding(name, *location, element.stream);
    return true;
}

bool GlVertexDeclaration::CanRead(const StreamSources& streams, std::uint64_t vertexCount) const
{
    for (std::size_t index = 0; index < m_streams.size(); ++index) {
        const std::uint32_t vertexSize = m_streams[index].vertexSize;
        const auto& [buffer, stride] = streams[index];
        if (vertexSize != 0 &&
            (!buffer || buffer->IsLocked() || (vertexCount - 1) * stride + vertexSize > buffer->Size()))
            return false;
    }
    return true;
}

void GlVertexDeclaration::Bind(const StreamSources& streams, const GlBuffer* indices)
{
    DriverState& driver = m_context->Driver();
    driver.BindVertexArray(m_object.Get());

    for (std::size_t index = 0; index < m_streams.size(); ++index) {
        Stream& stream = m_streams[index];
        const auto& [buffer, stride] = streams[index];
        if (stream.vertexSize != 0 && driver.Update(stream.attached, {buffer->Get(), stride}))
            glBindVertexBuffer(GLuint(index), buffer->Get().name, 0, GLsizei(stride));
    }
    if (indices && driver.Update(m_attachedIndices, indices->Get()))
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->Get().name);
}

} // namespace platform::gfx
