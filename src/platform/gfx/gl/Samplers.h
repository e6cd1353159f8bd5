#pragma once

#include "platform/gfx/gl/Context.h"
#include "platform/gfx/gl/RenderStates.h"

#include <map>

namespace platform::gfx {

/// The states of one sampler, at first with their defaults.
class SamplerStates : public StateTable<SamplerState, 16> {
public:
    SamplerStates();
};

/// Makes one sampler object for each combination of sampler states that is drawn with.
class SamplerCache {
public:
    explicit SamplerCache(Context& context);

    void LimitAnisotropy(std::uint32_t limit);

    /// Binds the object for these states to a unit whose texture has mip levels, or has none.
    void Bind(std::uint32_t unit, const SamplerStates& states, bool hasMips);

private:
    struct Key {
        std::array<GLenum, 3> wrap{};
        GLenum magFilter = 0;
        GLenum minFilter = 0;
        std::uint32_t anisotropy = 0;
        std::uint32_t biasBits = 0;

        auto operator<=>(const Key&) const = default;
    };

    struct Recent {
        Key key;
        Handle sampler;
    };

    Key KeyOf(const SamplerStates& states, bool hasMips) const;
    Object Create(const Key& key);

    Context& m_context;
    std::uint32_t m_anisotropyLimit;
    std::map<Key, Object> m_objects;
    std::array<Recent, kSamplers> m_recent;
};

} // namespace platform::gfx
