#pragma once

#include "engine/core/Object.h"

class ISkBaseTexture;
class ISkEngine;
class ISkIndexBuffer;
class ISkMesh;
class ISkMeshInstantiator;
class ISkVertexAssembly;
class ISkVertexBuffer;
class ISkVertexDeclaration;
class ISkVertexStreamLayout;

/// Turns meshes and textures in system memory into device resources when a draw needs them, refills those when their
/// source has changed, and frees the ones that go unused. Main thread only.
///
/// What it answers is borrowed, and good for the draw at hand. Null means that the draw must be skipped.
class ISkEngine_InstanceManager : public ISkObject {
public:
    SK_CLASS(ISkEngine_InstanceManager, ISkObject);
    SK_CLASS_GUID(0x53bce798, 0xbfe44929, 0x9f9275ab, 0x54e0170b);

    /// The manager that was made last, for as long as it lives.
    static ISkEngine_InstanceManager* GetInstance() { return s_instance; }

    virtual ISkEngine* GetEngine() const = 0;
    /// Takes the place of any other for the same stream layout. False for null.
    virtual bool RegisterMeshInstantiator(ISkMeshInstantiator* instantiator) = 0;

    /// The mesh's first morph target in every stream of the declaration.
    virtual ISkVertexAssembly* GetVertexAssembly(const ISkMesh& mesh, ISkVertexDeclaration& declaration) = 0;
    virtual ISkVertexBuffer* GetVertexBuffer(const ISkMesh& mesh, ISkVertexStreamLayout& layout) = 0;
    virtual ISkIndexBuffer* GetIndexBuffer(const ISkMesh& mesh) = 0;

    /// The texture to bind in place of this one: itself when it is on the device already.
    virtual ISkBaseTexture* InstanceTexture(ISkBaseTexture& texture) = 0;
    /// Moves the texels back to system memory and drops the device's copy.
    virtual void ReleaseTextureInstance(ISkBaseTexture& texture) = 0;
    /// Drops every buffer, assembly and copy.
    virtual bool FlushAll() = 0;

    virtual std::uint32_t GetNumStatistics() const = 0;
    /// Line 0 has the sizes as of the last clean-up, any other the running counts. Good until the next call.
    virtual const char* GetStatistics(std::uint32_t line) = 0;

protected:
    ISkEngine_InstanceManager() { s_instance = this; }
    ~ISkEngine_InstanceManager() override
    {
        if (s_instance == this)
            s_instance = nullptr;
    }

private:
    static inline ISkEngine_InstanceManager* s_instance = nullptr;
};

class CSkEngine_InstanceManager final : public ISkEngine_InstanceManager {
public:
    SK_CLASS(CSkEngine_InstanceManager, ISkEngine_InstanceManager);
    SK_CLASS_GUID(0x68fe9f08, 0x123f4777, 0x8537bf9f, 0xe4c1362c);

    /// A clean-up pass runs at every so many scenes, and frees what has been idle for more passes than its limit.
    static constexpr std::uint32_t kScenesPerPass = 10;
    static constexpr std::int32_t kBufferIdleLimit = 120;
    static constexpr std::int32_t kTextureIdleLimit = 30;

    CSkEngine_InstanceManager();
    ~CSkEngine_InstanceManager() override;

    /// Starts afresh with this engine, which is not referenced.
    void BindEngine(ISkEngine& engine);

    ISkEngine* GetEngine() const override { return m_engine; }
    bool RegisterMeshInstantiator(ISkMeshInstantiator* instantiator) override;

    ISkVertexAssembly* GetVertexAssembly(const ISkMesh& mesh, ISkVertexDeclaration& declaration) override;
    ISkVertexBuffer* GetVertexBuffer(const ISkMesh& mesh, ISkVertexStreamLayout& layout) override;
    ISkIndexBuffer* GetIndexBuffer(const ISkMesh& mesh) override;

    ISkBaseTexture* InstanceTexture(ISkBaseTexture& texture) override;
    void ReleaseTextureInstance(ISkBaseTexture& texture) override;
    bool FlushAll() override;

    std::uint32_t GetNumStatistics() const override { return 2; }
    const char* GetStatistics(std::uint32_t line) override;

private:
    struct State;

    void OnBeginScene();

    ISkEngine* m_engine = nullptr;
    std::unique_ptr<State> m_state;
};
