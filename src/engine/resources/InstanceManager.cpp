#include "engine/resources/InstanceManager.h"

#include "engine/device/Engine.h"
#include "engine/device/VertexAssembly.h"
#include "engine/device/VertexDeclaration.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MeshInstantiators.h"
#include "engine/resources/TextureData.h"
#include "engine/resources/TextureProxy.h"
#include "platform/os/DebugOutput.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

/// A mesh in one layout or declaration. A serial number, unlike an address, is never another object's later.
struct MeshKey {
    MeshKey(const ISkMesh& mesh, const ISkObject& format) : mesh(mesh.GetGUID()), format(format.GetSerialNumber()) {}

    bool operator==(const MeshKey&) const = default;

    CSkGUID mesh;
    std::uint32_t format;
};

struct MeshKeyHash {
    std::size_t operator()(const MeshKey& key) const noexcept
    {
        return std::size_t{key.format} << 32 | key.mesh.GetHash();
    }
};

/// Buffers of one kind, each of which remembers in its change counter the revision that it was filled from.
template <class Key, class Buffer, class Hash = std::hash<Key>>
struct BufferCache {
    /// The key's buffer, with at least `size` bytes of that revision; `create` and `fill` are called as needed.
    template <class Create, class Fill>
    Buffer* Get(const Key& key, std::uint32_t size, std::uint32_t revision, Create create, Fill fill)
    {
        SkRef<Buffer>& buffer = buffers[key];
        if (!buffer || buffer->GetSize() < size) {
            buffer = create(size);
            if (!buffer) {
                buffers.erase(key);
                return nullptr;
            }
            ++allocations;
            // A pooled buffer comes with its last user's counter.
            buffer->SetChangeCounter(revision - 1);
        }
        buffer->ResetIdleCount();

        if (buffer->GetChangeCounter() != revision) {
            void* memory = buffer->Lock();
            if (!memory)
                return nullptr;
            fill(memory);
            buffer->Unlock();
            buffer->SetChangeCounter(revision);
            ++fills;
        }
        return buffer.Get();
    }

    void CleanUp()
    {
        bytes = 0;
        std::erase_if(buffers, [this](const auto& entry) {
            bytes += entry.second->GetSize();
            return entry.second->CountIdlePass() > CSkEngine_InstanceManager::kBufferIdleLimit;
        });
    }

    std::unordered_map<Key, SkRef<Buffer>, Hash> buffers;
    std::uint64_t allocations = 0;
    std::uint64_t fills = 0;
    std::uint64_t bytes = 0; ///< As of the last clean-up.
};

/// What a texture and its copy must have in common.
struct TextureShape {
    explicit TextureShape(const ISkBaseTexture& texture)
        : levels(texture.GetLevelCount()), format(texture.GetSurfaceFormat())
    {
        if (const auto* flat = SkCast<ISkTexture>(&texture)) {
            width = flat->GetLevelWidth(0);
            height = flat->GetLevelHeight(0);
        } else if (const auto* volume = SkCast<ISkVolumeTexture>(&texture)) {
            width = volume->GetWidth(0);
            height = volume->GetHeight(0);
            depth = volume->GetDepth(0);
        }
    }

    bool operator==(const TextureShape&) const = default;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t levels;
    SkSurfaceFormat format;
};

SkRef<ISkBaseTexture> CreateDeviceTextureLike(ISkEngine& engine, const ISkBaseTexture& texture)
{
    const auto [width, height, depth, levels, format] = TextureShape(texture);
    if (SkIsKindOf<ISkTexture>(&texture))
        return engine.CreateTexture(width, height, levels, format, SkResourcePool::Managed);
    if (SkIsKindOf<ISkVolumeTexture>(&texture))
        return engine.CreateVolumeTexture(width, height, depth, levels, format, SkResourcePool::Managed);
    return nullptr;
}

bool IsOnDevice(const ISkBaseTexture& texture)
{
    const SkResourcePool pool = texture.GetPool();
    return pool == SkResourcePool::Default || pool == SkResourcePool::Managed;
}

bool IsProxy(const ISkBaseTexture& texture)
{
    return SkIsKindOf<CSkTexture_Proxy>(&texture) || SkIsKindOf<CSkVolumeTexture_Proxy>(&texture);
}

/// A texture in system memory and its copy on the device. While a proxy is bound, only the copy has the texels.
class TextureInstance {
public:
    TextureInstance(ISkBaseTexture& source, SkRef<ISkBaseTexture> copy) : m_source(&source), m_copy(std::move(copy))
    {
        m_source->SetDeviceCopy(m_copy.Get());
    }

    ~TextureInstance()
    {
        // Nobody would see the texels of a proxy that is about to go.
        if (IsOnDevice(*m_source) && m_source->GetRefCount() > 1)
            Unbind();
        m_source->SetDeviceCopy(nullptr);
    }

    TextureInstance(const TextureInstance&) = delete;
    TextureInstance& operator=(const TextureInstance&) = delete;

    ISkBaseTexture& GetCopy() const { return *m_copy; }

    /// A copy that fails stays one change behind, so that it is tried again.
    void Refresh()
    {
        const bool copied = SkTexture_Copy(m_source.Get(), m_copy.Get());
        m_copy->SetChangeCounter(m_source->GetChangeCounter() - (copied ? 0 : 1));
        if (!copied)
            return;
        if (auto* flat = SkCast<CSkTexture_Proxy>(m_source.Get()))
            flat->Bind(SkCast<ISkTexture>(m_copy.Get()));
        else if (auto* volume = SkCast<CSkVolumeTexture_Proxy>(m_source.Get()))
            volume->Bind(SkCast<ISkVolumeTexture>(m_copy.Get()));
    }

private:
    void Unbind()
    {
        const auto [width, height, depth, levels, format] = TextureShape(*m_copy);
        if (auto* flat = SkCast<CSkTexture_Proxy>(m_source.Get()))
            flat->Allocate(width, height, levels, format);
        else if (auto* volume = SkCast<CSkVolumeTexture_Proxy>(m_source.Get()))
            volume->Allocate(width, height, depth, levels, format);
        if (!SkTexture_Copy(m_copy.Get(), m_source.Get()))
            m_source->SetLoadFailed(true);
    }

    SkRef<ISkBaseTexture> m_source;
    SkRef<ISkBaseTexture> m_copy;
};

} // namespace

struct CSkEngine_InstanceManager::State {
    std::unordered_map<const ISkVertexStreamLayout*, SkRef<ISkMeshInstantiator>> instantiators;
    std::unordered_map<MeshKey, SkRef<CSkVertexAssembly>, MeshKeyHash> assemblies;
    BufferCache<MeshKey, ISkVertexBuffer, MeshKeyHash> vertices;
    BufferCache<CSkGUID, ISkIndexBuffer> indices; ///< By topology.
    std::unordered_map<CSkGUID, TextureInstance> textures;

    std::uint32_t sceneCount = 0;
    std::string statistics;
    std::vector<SkSubscription> engineEvents;
};

CSkEngine_InstanceManager::CSkEngine_InstanceManager() : m_state(std::make_unique<State>()) {}

CSkEngine_InstanceManager::~CSkEngine_InstanceManager() = default;

void CSkEngine_InstanceManager::BindEngine(ISkEngine& engine)
{
    FlushAll();
    m_engine = &engine;
    std::vector<SkSubscription>& events = m_state->engineEvents;
    events.clear();
    events.push_back(engine.GetBeginSceneEvent().Subscribe([this] { OnBeginScene(); }));
    events.push_back(engine.GetDeviceLostEvent().Subscribe([this] { FlushAll(); }));
    events.push_back(engine.GetShutdownEvent().Subscribe([this] { m_engine = nullptr; }));
}

bool CSkEngine_InstanceManager::RegisterMeshInstantiator(ISkMeshInstantiator* instantiator)
{
    if (instantiator)
        m_state->instantiators[instantiator->GetVertexStreamLayout()] = instantiator;
    return instantiator != nullptr;
}

ISkVertexAssembly* CSkEngine_InstanceManager::GetVertexAssembly(const ISkMesh& mesh, ISkVertexDeclaration& declaration)
{
    const MeshKey key(mesh, declaration);
    SkRef<CSkVertexAssembly>& assembly = m_state->assemblies[key];
    // After a clean-up pass the buffers have to be asked for again, or they would count as idle.
    if (assembly && assembly->GetIdleCount() == 0 && assembly->GetChangeCounter() == mesh.GetRevision())
        return assembly.Get();

    if (!assembly)
        assembly = SkNew<CSkVertexAssembly>();
    for (std::uint32_t stream = 0; stream < declaration.GetNumStreams(); ++stream) {
        ISkVertexStreamLayout* layout = declaration.GetStreamLayout(stream);
        ISkVertexBuffer* buffer = layout ? GetVertexBuffer(mesh, *layout) : nullptr;
        if (layout && !buffer) {
            m_state->assemblies.erase(key);
            return nullptr;
        }
        assembly->SetStream(stream, buffer, layout ? layout->GetStride() : 0);
    }
    assembly->ResetIdleCount();
    assembly->SetChangeCounter(mesh.GetRevision());
    return assembly.Get();
}

ISkVertexBuffer* CSkEngine_InstanceManager::GetVertexBuffer(const ISkMesh& mesh, ISkVertexStreamLayout& layout)
{
    const std::uint64_t size = std::uint64_t{mesh.GetNumVertices()} * layout.GetStride();
    if (!m_engine || !std::in_range<std::uint32_t>(size))
        return nullptr;

    const auto create = [&](std::uint32_t bytes) {
        return mesh.IsVertexDataDynamic() ? m_engine->CreateDynamicVertexBuffer(bytes)
                                          : m_engine->CreateStaticVertexBuffer(bytes);
    };
    const auto fill = [&](void* memory) {
        if (const auto found = m_state->instantiators.find(&layout); found != m_state->instantiators.end())
            found->second->Instantiate(mesh, 0, memory);
        else
            platform::DebugOutput("No mesh instantiator!\n");
    };
    return m_state->vertices.Get({mesh, layout}, static_cast<std::uint32_t>(size), mesh.GetRevision(), create, fill);
}

ISkIndexBuffer* CSkEngine_InstanceManager::GetIndexBuffer(const ISkMesh& mesh)
{
    const ISkMeshTopology* topology = mesh.GetTopology();
    if (!m_engine || !topology)
        return nullptr;

    // All of them, since a dynamic mesh may come to use more without rewriting any.
    const std::span<const std::uint16_t> indices = topology->GetIndices();
    const auto create = [&](std::uint32_t bytes) {
        return mesh.IsIndexDataDynamic() ? m_engine->CreateDynamicIndexBuffer(bytes)
                                         : m_engine->CreateStaticIndexBuffer(bytes);
    };
    const auto fill = [&](void* memory) {
        if (!indices.empty())
            std::memcpy(memory, indices.data(), indices.size_bytes());
    };
    return m_state->indices.Get(topology->GetGUID(), static_cast<std::uint32_t>(indices.size_bytes()),
                                topology->GetRevision(), create, fill);
}

ISkBaseTexture* CSkEngine_InstanceManager::InstanceTexture(ISkBaseTexture& texture)
{
    ISkBaseTexture* copy = texture.GetDeviceCopy();
    if (copy)
        copy->ResetIdleCount();
    // That includes a bound proxy, whose writes go straight to its copy.
    if (IsOnDevice(texture))
        return copy ? copy : &texture;
    // A proxy that has a copy and is not bound to it has been allocated anew, whatever its counter says.
    if (copy && !IsProxy(texture) && copy->GetChangeCounter() == texture.GetChangeCounter())
        return copy;

    if (copy && TextureShape(*copy) != TextureShape(texture)) {
        const SkRef keepAlive(&texture);
        ReleaseTextureInstance(texture);
        return InstanceTexture(texture);
    }
    auto instance = m_state->textures.find(texture.GetGUID());
    if (instance == m_state->textures.end()) {
        SkRef<ISkBaseTexture> created = m_engine ? CreateDeviceTextureLike(*m_engine, texture) : nullptr;
        if (!created)
            return nullptr;
        created->ResetIdleCount();
        instance = m_state->textures.try_emplace(texture.GetGUID(), texture, std::move(created)).first;
    }
    instance->second.Refresh();
    return &instance->second.GetCopy();
}

void CSkEngine_InstanceManager::ReleaseTextureInstance(ISkBaseTexture& texture)
{
    m_state->textures.erase(CSkGUID(texture.GetGUID()));
}

bool CSkEngine_InstanceManager::FlushAll()
{
    m_state->assemblies.clear();
    m_state->vertices.buffers.clear();
    m_state->indices.buffers.clear();
    m_state->textures.clear();
    return true;
}

void CSkEngine_InstanceManager::OnBeginScene()
{
    if (++m_state->sceneCount % kScenesPerPass != 0)
        return;
    std::erase_if(m_state->assemblies,
                  [](const auto& entry) { return entry.second->CountIdlePass() > kBufferIdleLimit; });
    m_state->vertices.CleanUp();
    m_state->indices.CleanUp();
    std::erase_if(m_state->textures,
                  [](const auto& entry) { return entry.second.GetCopy().CountIdlePass() > kTextureIdleLimit; });
}

const char* CSkEngine_InstanceManager::GetStatistics(std::uint32_t line)
{
    const auto figure = [](const char* label, std::uint64_t value) {
        return std::string(" [") + label + " : " + std::to_string(value) + "]";
    };
    const auto& vertices = m_state->vertices;
    const auto& indices = m_state->indices;
    std::string& text = m_state->statistics;
    text = "[Instance Manager]";
    if (line == 0) {
        text += figure("VB Size", vertices.bytes) + figure("IB Size", indices.bytes) + "\n";
    } else {
        text += figure("VB Alloc", vertices.allocations) + figure("IB Alloc", indices.allocations);
        text += figure("VB Instance Op", vertices.fills) + figure("IB Instance Op", indices.fills);
    }
    return text.c_str();
}
