#include "engine/device/ShaderManager.h"

#include "engine/device/EngineD3D.h"
#include "engine/shaders/Shader.h"

#include <gtest/gtest.h>

namespace {

class NamedShader : public ISkShader {
public:
    explicit NamedShader(const char* name) : m_name(name) {}

    const char* GetShaderName() const override { return m_name; }
    ISkVertexDeclaration* GetVertexDeclaration() const override { return nullptr; }
    std::int32_t GetShaderLayer() const override { return 0; }
    std::int32_t GetShaderPriority() const override { return 0; }
    std::int32_t GetShaderFlags() const override { return 0; }
    std::int32_t GetNumPasses() const override { return 0; }
    void BeginPass(std::int32_t) override {}
    void EndPass(std::int32_t) override {}
    std::int32_t GetNumSamplers(std::int32_t) const override { return 0; }
    std::int32_t GetSamplerChannel(std::int32_t, std::int32_t) const override { return 0; }
    void SetDefaultParameters() override {}
    void SetParameters(const CSkParameterCache&) override {}

private:
    const char* m_name;
};

using Manager = CSkEngine_ShaderManager;

SkRef<ISkShader> Add(const char* set, const char* name)
{
    const auto shader = SkNew<NamedShader>(name);
    EXPECT_TRUE(Manager::AddShader(set, shader.Get()));
    return shader;
}

TEST(ShaderManagerTest, LooksInTheCurrentSetAndThenInTheDefaultOne)
{
    auto engine = SkNew<CSkEngineD3D>();
    auto manager = SkNew<Manager>(engine.Get());
    const auto plain = Add("default", "plain");
    const auto hidden = Add("default", "lit");
    const auto lit = Add("SM20EZ", "lit");
    const auto late = Add("SM20EZ", "lit");
    const auto elsewhere = Add("other", "odd");

    EXPECT_EQ(Manager::GetShader("plain"), plain.Get());
    EXPECT_EQ(Manager::GetShader("lit"), lit.Get());
    EXPECT_EQ(Manager::GetShader("LIT"), nullptr);
    EXPECT_EQ(Manager::GetShader("odd"), nullptr);
    EXPECT_EQ(manager->GetShaderSet("default").Find("lit"), hidden.Get());
    EXPECT_EQ(lit->GetRefCount(), 2);
    EXPECT_EQ(late->GetRefCount(), 1);

    engine.Reset();
    EXPECT_EQ(manager->GetEngine(), nullptr);
    manager.Reset();
    EXPECT_EQ(lit->GetRefCount(), 1);
    EXPECT_EQ(Manager::GetShader("plain"), nullptr);
}

} // namespace
