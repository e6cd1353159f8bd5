// What the shaders say of themselves, and the device states that they leave.

#include "ShaderRig.h"

#include "engine/shaders/BuiltInShaders.h"
#include "engine/shaders/ProgramLibrary.h"
#include "support/LogCapture.h"

using namespace platform::gfx;
using enum RenderState;

namespace {

TEST(BuiltInShaders, AreRegisteredWithTheirSortKeysAndChannels)
{
    struct Row {
        const char* set;
        const char* name;
        int layer;
        int priority;
        std::vector<int> channels;
    };
    const Row rows[] = {
        {"default", "sk2DFXTYPE_FLAT", 1000, 1000, {1}},
        {"default", "sk2DFXTYPE_DISTORTION", 1000, 1000, {1, 12}},
        {"default", "skSHADER_NULL", 1000, 1001, {}},
        {"default", "skSHADER_SKYDOME", 900, 1000, {121, 122}},
        {"default", "skSHADER_CLOUD_DOME", 901, 1000, {125, 126, 127, 128, 129, 130, 131, 132}},
        {"default", "skSHADER_PARTICLE_SPRITEEX", 2000, 1100, {1}},
        {"default", "skSHADER_FX_DECAL", 1000, 1500, {1}},
        {"default", "skSHADER_FX_DECALSHADOW", 1000, 1500, {1, 62}},
        {"default", "skSHADER_FX_GHOSTTRAIL", 1000, 1500, {1}},
        {"default", "skSHADER_FX_LIGHTNING", 1000, 1500, {1}},
        {"default", "skSHADER_WIDGET_LABEL", 2000, 1000, {1}},
        {"default", "skSHADER_FX2D_UIFX_DARKEN", 1000, 1000, {}},
        {"default", "skSHADER_EDITOR_GRAPHVIS", 1000, 2000, {1}},
        {"default", "skSHADER_EDITOR_TRANSLUCENT", 1000, 3000, {}},
        {"SM20EZ", "skSHADER_STATIC", 1000, 1000, {1, 21, 26, 3}},
        {"SM20EZ", "skSHADER_SKIN", 1000, 1000, {1, 21, 26}},
        {"SM20EZ", "skSHADER_PAPERDOLL", 1000, 1000, {1, 40, 41, 21, 26}},
        {"SM20EZ", "skSHADER_TERRAIN", 1000, 999, {101, 105, 106, 107, 102, 108, 109, 110}},
        {"SM20EZ", "skSHADER_TERRAIN_PACKED", 1000, 999, {25, 101, 105, 106, 107, 102, 108, 109, 110}},
        {"SM20EZ", "skSHADER_TERRAIN_PACKED_BACKDROP", 1000, 998, {}},
        {"SM20EZ", "skSHADER_WATER_FULL", 1500, 1000, {9, 10, 14}},
        {"SM20EZ", "skSHADER_WATER_MINIMAL", 1500, 1000, {14}},
        {"SM20EZ", "skSHADER_WATER_LAVA", 1500, 1000, {14}},
        {"SM20EZ", "skSHADER_PARTICLE_DOODAD", 2000, 1000, {1}},
    };

    ShaderRig rig;
    std::uint32_t lastSerial = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ISkShader* shader = rig.Manager().GetShaderSet(row.set).Find(row.name);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(shader->GetRefCount(), 1);
        EXPECT_GT(shader->GetSerialNumber(), std::exchange(lastSerial, shader->GetSerialNumber()));
        EXPECT_EQ(shader->GetShaderLayer(), row.layer);
        EXPECT_EQ(shader->GetShaderPriority(), row.priority);
        EXPECT_EQ(shader->GetNumPasses(), 1);

        std::vector<int> channels;
        for (int sampler = 0; sampler < shader->GetNumSamplers(0); ++sampler)
            channels.push_back(shader->GetSamplerChannel(0, sampler));
        EXPECT_EQ(channels, row.channels);
    }
}

TEST(BuiltInShaders, TerrainTakesAPassForEverySixLayers)
{
    ShaderRig rig;
    for (const char* name : {"skSHADER_TERRAIN", "skSHADER_TERRAIN_PACKED"}) {
        for (const auto& [layers, passes] : {std::pair{6, 1}, {7, 2}, {0, 1}, {13, 2}, {-20, 1}}) {
            CSkParameterCache cache;
            cache.Set(skPARAMTYPE_SPLAT_LAYER_COUNT, layers);
            rig.Shader(name).SetParameters(cache);
            EXPECT_EQ(rig.Shader(name).GetNumPasses(), passes) << name << " " << layers;
        }
    }
}

TEST(BuiltInShaders, SetTheStatesThatTheParametersAskFor)
{
    using States = std::vector<std::pair<RenderState, StateValue>>;
    struct Row {
        const char* shader;
        std::vector<SkParameter> parameters;
        States states;
    };
    const auto join = [](States first, const States& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const auto blending = [](Blend source, Blend destination, gfx::BlendOp operation = gfx::BlendOp::Add) {
        return States{
            {BlendEnable, true}, {SourceBlend, source}, {DestBlend, destination}, {RenderState::BlendOp, operation}};
    };
    const States opaque{{BlendEnable, false}, {DepthWrite, true}, {DepthFunc, Compare::LessEqual}};
    const States translucent = join(blending(Blend::One, Blend::InverseSourceAlpha), {{DepthWrite, false}});
    const States twoSided{{RenderState::CullMode, gfx::CullMode::None}};

    // What every row starts from, and no shader sets.
    const States before{{BlendEnable, true},
                        {SourceBlend, Blend::DestColor},
                        {DestBlend, Blend::DestAlpha},
                        {DepthFunc, Compare::Never},
                        {AlphaFunc, Compare::Never}};

    const char* const mesh = "skSHADER_STATIC";
    const Row rows[] = {
        {mesh, {}, join(opaque, {{AlphaTestEnable, false}, {RenderState::CullMode, gfx::CullMode::CounterClockwise}})},
        {mesh, {{skPARAMTYPE_ALPHA, 0.5f}}, translucent},
        {mesh, {{skPARAMTYPE_TRANSLUCENT, 1}, {skPARAMTYPE_BLEND_MODE, 3}}, translucent},
        {mesh, {{skPARAMTYPE_ALPHA_MODIFIER, 0.5f}, {skPARAMTYPE_FORCE_OPAQUE, 1}}, opaque},
        {mesh, {{skPARAMTYPE_BLEND_MODE, 1}}, join(blending(Blend::One, Blend::One), {{DepthWrite, false}})},
        {mesh,
         {{skPARAMTYPE_BLEND_MODE, 4}, {skPARAMTYPE_DEPTH_WRITE_MODE, 2}},
         join(blending(Blend::One, Blend::One), {{DepthWrite, true}})},
        {mesh, {{skPARAMTYPE_BLEND_MODE, 2}}, blending(Blend::SourceAlpha, Blend::One, gfx::BlendOp::ReverseSubtract)},
        {mesh, {{skPARAMTYPE_BLEND_MODE, 7}}, before},
        {mesh,
         {{skPARAMTYPE_DEPTH_WRITE_MODE, 1}, {skPARAMTYPE_DEPTH_TEST_MODE, 3}},
         {{DepthWrite, false}, {DepthFunc, Compare::GreaterEqual}}},
        {mesh,
         {{skPARAMTYPE_DEPTH_TEST_MODE, 8}, {skPARAMTYPE_ALPHA_TEST_MODE, 7}},
         {{DepthFunc, Compare::Never}, {AlphaTestEnable, true}, {AlphaFunc, Compare::Never}}},
        {mesh,
         {{skPARAMTYPE_ALPHA_TEST_MODE, 1}, {skPARAMTYPE_ALPHA, 0.5f}},
         {{AlphaTestEnable, true}, {AlphaReference, 100}, {AlphaFunc, Compare::Greater}}},
        {mesh,
         {{skPARAMTYPE_ALPHA_TEST_MODE, 5}, {skPARAMTYPE_ALPHA_TEST_REFERENCE, 300}},
         {{AlphaReference, 44}, {AlphaFunc, Compare::Less}}},
        {mesh, {{skPARAMTYPE_CULL_CLOCKWISE, 1}}, {{RenderState::CullMode, gfx::CullMode::Clockwise}}},
        {mesh, {{skPARAMTYPE_CULL_CLOCKWISE, 1}, {skPARAMTYPE_TWO_SIDED, 1}}, twoSided},
        {mesh,
         {{skPARAMTYPE_STENCIL_TEST, 1}, {skPARAMTYPE_STENCIL_REFERENCE, 0x1FF}},
         {{StencilEnable, true}, {StencilReference, 0xFF}, {StencilFunc, Compare::Equal}}},
        {mesh,
         {{skPARAMTYPE_COLOR_WRITE, 0}, {skPARAMTYPE_WIREFRAME, 1}},
         {{ColorWriteMask, 0}, {RenderState::FillMode, gfx::FillMode::Wireframe}}},
        {"skSHADER_SKIN", {{skPARAMTYPE_WIREFRAME, 1}}, {{RenderState::FillMode, gfx::FillMode::Solid}}},
        {"skSHADER_SKYDOME", {}, {{DepthWrite, false}}},
        {"skSHADER_TERRAIN_PACKED_BACKDROP", {}, join(twoSided, {{DepthWrite, false}})},
        {"skSHADER_FX_DECAL",
         {{skPARAMTYPE_DEPTH_WRITE_MODE, 2}},
         join(twoSided, {{DepthWrite, false}, {SlopeScaledDepthBias, -1.0f}})},
        {"skSHADER_FX_DECALSHADOW",
         {{skPARAMTYPE_ALPHA_TEST_MODE, 1}},
         join(translucent, {{AlphaTestEnable, false}, {SlopeScaledDepthBias, -1.0f}})},
        {"skSHADER_FX_GHOSTTRAIL", {}, join(translucent, twoSided)},
        {"skSHADER_PARTICLE_SPRITEEX", {{skPARAMTYPE_FORCE_OPAQUE, 1}}, join(translucent, twoSided)},
        {"skSHADER_EDITOR_TRANSLUCENT",
         {{skPARAMTYPE_BLEND_MODE, 2}},
         {{SourceBlend, Blend::Zero}, {DestBlend, Blend::InverseSourceAlpha}, {DepthWrite, true}}},
    };

    ShaderRig rig;
    const auto state = [&](RenderState which) {
        rig.Engine()->FlushPendingStates();
        return rig.Engine().Device().GetRenderState(which).bits;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << &row - rows);
        for (const auto& [which, value] : before)
            rig.Engine()->SetRenderState(which, value);
        CSkParameterCache cache;
        for (const SkParameter& parameter : row.parameters)
            cache.Set(parameter.type, parameter.value);

        ISkShader& shader = rig.Shader(row.shader);
        shader.SetDefaultParameters();
        shader.SetParameters(cache);
        shader.BeginPass(0);
        for (const auto& [which, value] : row.states)
            EXPECT_EQ(state(which), value.bits) << "state " << int(which);
        shader.EndPass(0);
        EXPECT_EQ(state(SlopeScaledDepthBias), 0u);
    }
}

TEST(ShaderPrograms, AreCompiledOnceAndReportTheirErrors)
{
    OffscreenEngine engine;
    SkProgramLibrary library(*engine);
    ASSERT_NE(library.GetVertexProgram("Skin"), nullptr);
    EXPECT_EQ(library.GetVertexProgram("Skin"), library.GetVertexProgram("Skin"));

    LogCapture log;
    EXPECT_EQ(SkShader_CompileVertexProgram(*engine, "void main() { outPosition = nowhere; }"), nullptr);
    EXPECT_EQ(library.GetPixelProgram("Missing"), nullptr);
    for (const char* text : {"Error assembling VS", "nowhere", "Missing.frag.glsl"})
        EXPECT_THAT(log.Lines(), testing::Contains(testing::HasSubstr(text)));
}

TEST(ShaderPrograms, ShadersWithoutADeviceDoNothing)
{
    const auto engine = SkNew<CSkEngineD3D>();
    const auto manager = SkNew<CSkEngine_ShaderManager>(engine.Get());
    SkShader_RegisterBuiltInShaders(*engine);

    ShaderRig::Shader("skSHADER_SKIN").BeginPass(0);
    ShaderRig::Shader("sk2DFXTYPE_BLIT").BeginPass(0);
    EXPECT_EQ(engine->GetStateChanges(), 0u);
}

} // namespace
