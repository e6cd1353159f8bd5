#include "EngineFixture.h"

EngineTest::EngineTest()
{
    std::string errors;
    program = engine.Device().CreateVertexProgram(R"(
        void main()
        {
            outPosition = vec4(inPosition.xy, 0.5, 1);
            outTexCoord0 = vec4(inPosition.xy * vec2(0.5, -0.5) + 0.5, 0, 1);
            outColor0 = c[1];
        })",
                                                  errors);
    EXPECT_TRUE(program) << errors;
    const SkVertexElement elements[] = {{.type = gfx::ElementType::Float2}, gfx::kEndOfElements};
    declaration = engine->CreateVertexDeclaration(elements);
    white = engine.MakeTexture(kWhite);
    BindQuad();
}

void EngineTest::BindQuad()
{
    const float corners[] = {-1, 1, 1, 1, -1, -1, 1, -1};
    const std::uint16_t triangles[] = {0, 1, 2, 2, 1, 3};
    vertices = engine.MakeVertexBuffer(corners);
    indices = engine.MakeIndexBuffer(triangles);
    EXPECT_TRUE(declaration->Select() && vertices->Select(0, 8) && indices->Select() && white->Select(0));
    engine->SetVertexShader(program.get());
    Tint(kWhite);
}

void EngineTest::Tint(gfx::Color color)
{
    const Pixel pixel(color);
    const float registers[2][4] = {{}, {pixel.Red() / 255.f, pixel.Green() / 255.f, pixel.Blue() / 255.f, 1}};
    engine->SetVertexShaderConstants(registers, 2);
}

void EngineTest::RunEmptyFrames(int count)
{
    for (int frame = 0; frame < count; ++frame)
        EXPECT_TRUE(engine->BeginScene() && engine->EndScene());
}
