#pragma once

#include "engine/core/Color4.h"
#include "engine/device/ShaderManager.h"
#include "engine/math/Matrix4x4.h"
#include "engine/shaders/ParameterCache.h"
#include "engine/shaders/Registers.h"
#include "engine/shaders/Shader.h"
#include "support/device/OffscreenEngine.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// The byte layouts of vertices, written out here a second time so that the shaders' declarations are checked.
enum class Layout { Colored, Prelit, Full, Static, Skinned, Packed };

/// Everything that any layout takes of a vertex.
struct TestVertex {
    using Bytes = std::array<std::uint8_t, 4>;

    CSkVector3 position;
    CSkVector3 normal{0, 0, -1};
    std::uint32_t color = 0xFFFFFFFF;
    std::array<float, 2> uv{};
    std::array<float, 2> lightMapUv{};
    Bytes bones{};
    Bytes weights{255, 0, 0, 0};
    Bytes packedPosition{};
};

/// One draw of one quad. Unless the test says otherwise, the quad faces the camera from a depth of 10 and just fills
/// the target. It is so small that all four corners are lit alike.
class TestDraw {
public:
    static constexpr float kHalfSize = 0.01f;
    static constexpr CSkVector3 kPlace{1, 2, 3};
    static constexpr float kDepth = 10;

    TestDraw(std::string shaderName, Layout vertexLayout);
    TestDraw(const TestDraw&) = delete;

    void Set(SkParameterType type, SkParameterValue value) { parameters.Set(type, value); }

    /// These keep the values alive.
    void SetMatrix(SkParameterType type, const CSkMatrix4x4& matrix);
    void SetRegisters(SkParameterType type, std::vector<SkRegister> registers);
    void SetInstances(int count, std::vector<SkRegister> registers);

    /// Gives one field the same value in all four vertices.
    template <class T>
    void SetAll(T TestVertex::*field, std::type_identity_t<T> value)
    {
        for (TestVertex& vertex : vertices)
            vertex.*field = value;
    }

    void MoveVertices(const CSkVector3& offset);

    /// Makes each vertex a corner of the given instance, the way that 2D quads and sprites have them.
    void SelectCorners(std::uint32_t instance);

    /// One 2D quad over the whole target and the whole texture, unturned.
    void SetQuad(const CSkColor4& color);

    std::string shader;
    Layout layout;
    std::int32_t pass = 0;
    std::array<TestVertex, 4> vertices; ///< Clockwise from the top left.
    CSkParameterCache parameters;
    CSkParameterCache batchParameters;
    std::map<std::int32_t, gfx::Image> textures; ///< By channel. The others are white, but gloss and glow black.
    std::array<gfx::Color, 4> dyes{};

private:
    std::deque<CSkMatrix4x4> m_matrices;
    std::deque<std::vector<SkRegister>> m_registers;
};

/// An engine with all built-in shaders and a target with alpha, which draws the way the renderer does.
class ShaderRig {
public:
    static constexpr int kSize = 64;
    static constexpr gfx::Color kBackground = 0xC0604020;
    static constexpr Picture::Box kWholeTarget{0, 0, kSize, kSize};

    ShaderRig();

    OffscreenEngine& Engine() { return m_engine; }
    CSkEngine_ShaderManager& Manager() { return *m_manager; }

    /// Throws when there is none of that name.
    static ISkShader& Shader(const std::string& name);

    void Clear() { m_engine.Clear(kBackground); }
    void Draw(const TestDraw& draw);

    /// Clears, draws and reads back.
    Picture Render(const TestDraw& draw);

    /// The box around what differs from the background.
    static Picture::Box Drawn(const Picture& picture);

private:
    SkRef<ISkBaseTexture> MakeTexture(const TestDraw& draw, std::int32_t channel);

    OffscreenEngine m_engine{kSize, kSize};
    SkRef<CSkEngine_ShaderManager> m_manager;
    SkRef<ISkTexture> m_target;
};
