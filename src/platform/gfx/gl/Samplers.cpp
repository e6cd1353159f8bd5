#include "platform/gfx/gl/Samplers.h"

#include <algorithm>

namespace platform::gfx {

namespace {

constexpr GLenum kWrapModes[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE};

bool Interpolates(Filter filter)
{
    return filter >= Filter::Linear;
}

GLenum MinFilter(Filter texels, Filter levels)
{
    const bool linear = Interpolates(texels);
    if (levels == Filter::None)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (levels == Filter::Point)
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

} // namespace

SamplerStates::SamplerStates()
    : StateTable({
          {SamplerState::AddressU, Address::Wrap},
          {SamplerState::AddressV, Address::Wrap},
          {SamplerState::AddressW, Address::Wrap},
          {SamplerState::MagFilter, Filter::Point},
          {SamplerState::MinFilter, Filter::Point},
          {SamplerState::MaxAnisotropy, 1},
      })
{}

SamplerCache::SamplerCache(Context& context)
    : m_context(context), m_anisotropyLimit(context.Adapter().software ? 1 : context.Adapter().maxAnisotropy)
{}

void SamplerCache::LimitAnisotropy(std::uint32_t limit)
{
    m_anisotropyLimit = std::clamp(limit, 1u, m_context.Adapter().maxAnisotropy);
}

void SamplerCache::Bind(std::uint32_t unit, const SamplerStates& states, bool hasMips)
{
    const Key key = KeyOf(states, hasMips);
    Recent& recent = m_recent[unit];
    if (recent.key != key) {
        Object& object = m_objects[key];
        if (!object)
            object = Create(key);
        recent = {key, object.Get()};
    }
    m_context.Driver().BindSampler(unit, recent.sampler);
}

SamplerCache::Key SamplerCache::KeyOf(const SamplerStates& states, bool hasMips) const
{
    // Without a mip filter the driver need not work out a level of detail for each pixel.
    const Filter levels = hasMips ? states.As<Filter>(SamplerState::MipFilter) : Filter::None;
    const Filter texels = states.As<Filter>(SamplerState::MinFilter);
    const std::uint32_t anisotropy = texels == Filter::Anisotropic ? states.Get(SamplerState::MaxAnisotropy).bits : 1;

    return {
        .wrap = {Translate(states.Get(SamplerState::AddressU), kWrapModes, GL_REPEAT),
                 Translate(states.Get(SamplerState::AddressV), kWrapModes, GL_REPEAT),
                 Translate(states.Get(SamplerState::AddressW), kWrapModes, GL_REPEAT)},
        .magFilter = GLenum(Interpolates(states.As<Filter>(SamplerState::MagFilter)) ? GL_LINEAR : GL_NEAREST),
        .minFilter = MinFilter(texels, levels),
        .anisotropy = std::clamp(anisotropy, 1u, m_anisotropyLimit),
        .biasBits = levels == Filter::None ? 0 : states.Get(SamplerState::MipLodBias).bits,
    };
}

Object SamplerCache::Create(const Key& key)
{
    GLuint name = 0;
    glCreateSamplers(1, &name);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, GLint(key.wrap[0]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, GLint(key.wrap[1]));
    glSamplerParameteri(name, GL_TEXTURE_WRAP_R, GLint(key.wrap[2]));
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, GLint(key.magFilter));
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, GLint(key.minFilter));
    glSamplerParameterf(name, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(key.biasBits));
    if (key.anisotropy > 1)
        glSamplerParameterf(name, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(key.anisotropy));
    return {m_context, ObjectKind::Sampler, name};
}

} // namespace platform::gfx
