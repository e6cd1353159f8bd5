#include "DeviceFixture.h"

#include "support/Hex.h"
#include "support/LogCapture.h"

namespace platform::gfx {
namespace {

using ProgramTest = DeviceFixture;

TEST_F(ProgramTest, EveryElementTypeArrivesAsFourFloats)
{
    const std::tuple<ElementType, const char*, const char*> cases[] = {
        {ElementType::Float1, "00000040", "2, 0, 0, 1"},
        {ElementType::Float2, "00000040 000040C0", "2, -3, 0, 1"},
        {ElementType::Float3, "00000040 000040C0 0000003F", "2, -3, 0.5, 1"},
        {ElementType::Float4, "00000040 000040C0 0000003F 00008040", "2, -3, 0.5, 4"},
        {ElementType::Color, "33 66 99 FF", "0.6, 0.4, 0.2, 1"},
        {ElementType::UByte4, "01 02 7F FF", "1, 2, 127, 255"},
        {ElementType::UByte4N, "33 66 99 FF", "0.2, 0.4, 0.6, 1"},
        {ElementType::Short2, "0001 FEFF", "256, -2, 0, 1"},
        {ElementType::Short4, "0001 FEFF 0300 0400", "256, -2, 3, 4"},
        {ElementType::Short2N, "FF7F 0180", "1, -1, 0, 1"},
        {ElementType::Short4N, "FF7F 0180 0040 0000", "1, -1, 0.5, 0"},
        {ElementType::UShort2N, "FFFF 0080", "1, 0.5, 0, 1"},
        {ElementType::UShort4N, "FFFF 0080 0040 0000", "1, 0.5, 0.25, 0"},
        {ElementType::UDec3, "01 08 30 40", "1, 2, 3, 1"},
        {ElementType::Dec3N, "FF 05 08 40", "1, -1, 0, 1"},
        {ElementType::Half2, "003C 00C0", "1, -2, 0, 1"},
        {ElementType::Half4, "003C 00C0 0038 0044", "1, -2, 0.5, 4"},
    };
    // One case after the other feeds the next input, from a second stream that all vertices share.
    const std::tuple<ElementUsage, int, const char*> inputs[] = {
        {ElementUsage::Normal, 0, "inNormal"},
        {ElementUsage::Tangent, 0, "inTangent"},
        {ElementUsage::Binormal, 0, "inBinormal"},
        {ElementUsage::BlendWeight, 0, "inBlendWeight"},
        {ElementUsage::BlendIndices, 0, "inBlendIndices"},
        {ElementUsage::Color, 1, "inColor1"},
        {ElementUsage::TexCoord, 1, "inTexCoord1"},
        {ElementUsage::TexCoord, 7, "inTexCoord7"},
    };
    std::size_t turn = 0;
    for (const auto& [type, hex, expected] : cases) {
        const auto& [usage, usageIndex, input] = inputs[turn++ % std::size(inputs)];
        const std::vector<std::uint8_t> bytes = Hex(hex);
        EXPECT_EQ(ElementSize(type), bytes.size());

        const VertexElement elements[] = {
            {0, 0, ElementType::Float3}, {9, 0, type, 0, usage, std::uint8_t(usageIndex)}, kEndOfElements};
        m_device->SetVertexDeclaration(m_device->CreateVertexDeclaration(elements).get());
        m_device->SetStream(9, BufferOf(BufferKind::Vertex, std::as_bytes(std::span(bytes))).get(), 0);
        UseVertexProgram(std::string("outPosition = inPosition; outColor0 = abs(") + input + " - vec4(" + expected +
                         "));");
        DrawAll();
        EXPECT_EQ(Shown().Centre(), Pixel(0)) << int(type);
    }
}

TEST_F(ProgramTest, ConstantsBelongToTheDeviceAndCanBeIndexed)
{
    std::string errors;
    const char* source = "void main() { outPosition = inPosition; outColor0 = c[int(inColor0.a * 255.5)]; }";
    const auto first = m_device->CreateVertexProgram(source, errors);
    const auto second = m_device->CreateVertexProgram(source, errors);
    UsePixelProgram("outColor = inColor0 + p[31];");
    const auto drawRegister = [&](const std::shared_ptr<VertexProgram>& program, Color index) {
        m_device->SetVertexProgram(program.get());
        DrawAll(index << 24);
        return Shown().Centre();
    };
    const float red[] = {1, 0, 0, 1}, green[] = {0, 1, 0, 1}, blue[] = {0, 0, 1, 1};

    ASSERT_TRUE(m_device->SetVertexConstants(255, red, 1));
    EXPECT_EQ(drawRegister(first, 255), kRed);
    EXPECT_EQ(drawRegister(second, 255), kRed);

    // The second program misses the change at the top, and sees only one at the bottom before it draws again.
    m_device->SetVertexConstants(255, green, 1);
    EXPECT_EQ(drawRegister(first, 255), kGreen);
    m_device->SetVertexConstants(0, red, 1);
    EXPECT_EQ(drawRegister(first, 0), kRed);
    m_device->SetVertexConstants(0, blue, 1);
    EXPECT_EQ(drawRegister(second, 255), kGreen);

    ASSERT_TRUE(m_device->SetPixelConstants(31, red, 1));
    EXPECT_EQ(drawRegister(first, 0), kRed | kBlue);

    EXPECT_FALSE(m_device->SetVertexConstants(255, red, 2));
    EXPECT_FALSE(m_device->SetPixelConstants(32, red, 1));
    EXPECT_FALSE(m_device->SetPixelConstants(1, red, ~0u));
}

TEST_F(ProgramTest, ColoursAndFogAreClampedAndUnwrittenOutputsHaveDefaults)
{
    UsePixelProgram("outColor = vec4(inColor0.r, inColor1.r, inTexCoord7.w, inFog) * 0.25;");
    UseVertexProgram("outPosition = inPosition;");
    DrawAll();
    EXPECT_THAT(Shown().Centre(), IsNearColor(0x40400040));

    UseVertexProgram("outPosition = inPosition; outColor0 = outColor1 = outTexCoord7 = vec4(3); outFog = 3;");
    DrawAll();
    EXPECT_THAT(Shown().Centre(), IsNearColor(0x404040BF));
}

TEST_F(ProgramTest, FogMixesInItsColourWhileItIsOn)
{
    UseVertexProgram("outPosition = inPosition; outColor0 = inColor0; outFog = 0.25;");
    m_device->SetRenderState(RenderState::FogColor, 0x000000FF);
    DrawAll(kRed);
    EXPECT_EQ(Shown().Centre(), kRed);

    m_device->SetRenderState(RenderState::FogEnable, true);
    DrawAll(kRed);
    EXPECT_THAT(Shown().Centre(), IsNearColor(0xFF4000BF));
    UsePixelProgram("outColor = vec4(0, 1, 0, 1);");
    DrawAll();
    EXPECT_THAT(Shown().Centre(), IsNearColor(0xFF0040BF));
}

TEST_F(ProgramTest, TheTextureStagesCombineTwoTexturesAndTheVertexColour)
{
    using enum StageState;
    constexpr Color kDiffuse = 0x40FF8000;
    const auto drawn = [&] {
        DrawAll(kDiffuse);
        return Shown().Centre();
    };
    EXPECT_EQ(drawn(), kDiffuse) << "no texture is white";

    m_device->SetTexture(0, TextureOf(Image(1, 1, 0x8080FFFF)).get());
    m_device->SetTexture(1, TextureOf(Image(1, 1, 0xFF0000C0)).get());
    EXPECT_THAT(drawn(), IsNearColor(0x20808000));

    m_device->SetStageState(0, ColorOp, StageOp::SelectArg1);
    m_device->SetStageState(0, AlphaOp, StageOp::SelectArg2);
    m_device->SetStageState(0, AlphaArg2, StageArg::Diffuse);
    EXPECT_THAT(drawn(), IsNearColor(0x4080FFFF));

    m_device->SetStageState(1, ColorOp, StageOp::BlendCurrentAlpha);
    m_device->SetStageState(1, ColorArg1, StageArg::Current);
    m_device->SetStageState(1, ColorArg2, StageArg::Texture);
    EXPECT_THAT(drawn(), IsNearColor(0x402040D0));

    m_device->SetStageState(0, ColorOp, StageOp::Disable);
    EXPECT_EQ(drawn(), kDiffuse);
}

TEST_F(ProgramTest, ABadSourceIsReportedWithItsOwnLineNumbers)
{
    std::string errors;
    EXPECT_FALSE(m_device->CreatePixelProgram("void main()\n{\n    outColor = nonsense;\n}\n", errors));
    EXPECT_THAT(errors, testing::AllOf(testing::HasSubstr("nonsense"), testing::ContainsRegex("0[:(]3")));

    const LogCapture log;
    m_device->SetPixelProgram(m_device->CreatePixelProgram("void notMain() {}", errors).get());
    SetVertices({{0, 0, 0}});
    EXPECT_FALSE(m_device->Draw(Primitive::Points, 0, 1));
    EXPECT_FALSE(m_device->Draw(Primitive::Points, 0, 1));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(ProgramTest, BadDeclarationsAreRefused)
{
    const VertexElement position{0, 0, ElementType::Float3};
    for (const VertexElement& second : {position, VertexElement{16, 0, ElementType::Float2, 0, ElementUsage::Normal},
                                        VertexElement{0, 12, ElementType(40), 0, ElementUsage::Normal},
                                        VertexElement{0, 4000, ElementType::Float2, 0, ElementUsage::Normal}}) {
        const VertexElement elements[] = {position, second, kEndOfElements};
        EXPECT_FALSE(m_device->CreateVertexDeclaration(elements));
    }
}

} // namespace
} // namespace platform::gfx
