#pragma once

#include "platform/gfx/gl/Context.h"
#include "platform/gfx/gl/GlBuffer.h"

namespace platform::gfx {

struct StreamSource {
    std::shared_ptr<GlBuffer> buffer;
    std::uint32_t stride = 0;
};

using StreamSources = std::array<StreamSource, kStreams>;

/// A vertex array object, which also remembers the buffers that it was last drawn with.
class GlVertexDeclaration final : public VertexDeclaration, public Resource<GlVertexDeclaration> {
public:
    /// As Device::CreateVertexDeclaration.
    static std::shared_ptr<GlVertexDeclaration> Create(std::shared_ptr<Context> context, const VertexElement* elements);

    explicit GlVertexDeclaration(std::shared_ptr<Context> context);

    /// Whether every stream that it reads has an unlocked buffer with at least that many vertices.
    bool CanRead(const StreamSources& streams, std::uint64_t vertexCount) const;

    /// `indices` is null for a draw without them.
    void Bind(const StreamSources& streams, const GlBuffer* indices);

private:
    struct Stream {
        std::uint32_t vertexSize = 0; ///< up to the end of its last element; 0 for a stream that is not read
        std::pair<Handle, std::uint32_t> attached;
    };

    bool Add(const VertexElement& element);

    Object m_object;
    std::vector<Stream> m_streams;
    std::uint32_t m_fedInputs = 0;
    Handle m_attachedIndices;
};

} // namespace platform::gfx
