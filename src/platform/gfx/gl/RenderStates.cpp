#include "platform/gfx/gl/RenderStates.h"

namespace platform::gfx {

namespace {

constexpr GLenum kComparisons[] = {
    GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS,
};

constexpr GLenum kStencilOperations[] = {
    GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP,
};

constexpr GLenum kBlendFactors[] = {
    GL_ZERO,      GL_ONE,
    GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
    GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
};

constexpr GLenum kBlendOperations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};

constexpr GLenum kPolygonModes[] = {GL_POINT, GL_LINE, GL_FILL};

constexpr std::uint32_t kStencilBits = 0xFF;

} // namespace

RenderStates::RenderStates()
    : StateTable({
          {RenderState::DepthEnable, true},
          {RenderState::DepthWrite, true},
          {RenderState::DepthFunc, Compare::LessEqual},
          {RenderState::FillMode, FillMode::Solid},
          {RenderState::CullMode, CullMode::CounterClockwise},
          {RenderState::AlphaFunc, Compare::Always},
          {RenderState::SourceBlend, Blend::One},
          {RenderState::DestBlend, Blend::Zero},
          {RenderState::BlendOp, BlendOp::Add},
          {RenderState::SourceBlendAlpha, Blend::One},
          {RenderState::DestBlendAlpha, Blend::Zero},
          {RenderState::BlendOpAlpha, BlendOp::Add},
          {RenderState::StencilFail, StencilOp::Keep},
          {RenderState::StencilDepthFail, StencilOp::Keep},
          {RenderState::StencilPass, StencilOp::Keep},
          {RenderState::StencilFunc, Compare::Always},
          {RenderState::StencilReadMask, ~0u},
          {RenderState::StencilWriteMask, ~0u},
          {RenderState::ColorWriteMask, kWriteAll},
      })
{}

void RenderStates::Apply(DriverState& driver) const
{
    ApplyDepth(driver);
    ApplyStencil(driver);
    ApplyBlending(driver);
    ApplyRasterizer(driver);
}

void RenderStates::ApplyDepth(DriverState& driver) const
{
    const GLenum function = Translate(Get(RenderState::DepthFunc), kComparisons, GL_LEQUAL);
    const bool write = As<bool>(RenderState::DepthWrite);
    // The whole interface is drawn with a test that always passes and writes nothing.
    if (!As<bool>(RenderState::DepthEnable) || (function == GL_ALWAYS && !write))
        return driver.SetDepthTest({});

    driver.SetDepthTest(function);
    driver.SetDepthMask(write);
    driver.SetSlopeBias(As<float>(RenderState::SlopeScaledDepthBias));
}

void RenderStates::ApplyStencil(DriverState& driver) const
{
    if (!As<bool>(RenderState::StencilEnable))
        return driver.SetStencilTest({});

    driver.SetStencilTest(StencilTest{
        .function = Translate(Get(RenderState::StencilFunc), kComparisons, GL_ALWAYS),
        .reference = GLint(Get(RenderState::StencilReference).bits & kStencilBits),
        .readMask = Get(RenderState::StencilReadMask).bits,
        .onFail = Translate(Get(RenderState::StencilFail), kStencilOperations, GL_KEEP),
        .onDepthFail = Translate(Get(RenderState::StencilDepthFail), kStencilOperations, GL_KEEP),
        .onPass = Translate(Get(RenderState::StencilPass), kStencilOperations, GL_KEEP),
    });
    driver.SetStencilMask(Get(RenderState::StencilWriteMask).bits);
}

void RenderStates::ApplyBlending(DriverState& driver) const
{
    driver.SetColorMask(Get(RenderState::ColorWriteMask).bits & kWriteAll);
    if (!As<bool>(RenderState::BlendEnable))
        return driver.SetBlending({}, {});

    const BlendFormula color = Formula(RenderState::BlendOp, RenderState::SourceBlend, RenderState::DestBlend);
    if (!As<bool>(RenderState::SeparateAlphaBlend))
        return driver.SetBlending(color, color);
    driver.SetBlending(color,
                       Formula(RenderState::BlendOpAlpha, RenderState::SourceBlendAlpha, RenderState::DestBlendAlpha));
}

BlendFormula RenderStates::Formula(RenderState operation, RenderState source, RenderState destination) const
{
    return {Translate(Get(operation), kBlendOperations, GL_FUNC_ADD), Translate(Get(source), kBlendFactors, GL_ONE),
            Translate(Get(destination), kBlendFactors, GL_ZERO)};
}

void RenderStates::ApplyRasterizer(DriverState& driver) const
{
    driver.SetPolygonMode(Translate(Get(RenderState::FillMode), kPolygonModes, GL_FILL));

    // OpenGL sees the picture upside down, so its front faces are those that are clockwise on the screen.
    switch (As<CullMode>(RenderState::CullMode)) {
    case CullMode::None: return driver.SetCulling({});
    case CullMode::Clockwise: return driver.SetCulling(GL_FRONT);
    default: return driver.SetCulling(GL_BACK);
    }
}

} // namespace platform::gfx
