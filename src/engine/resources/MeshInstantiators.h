#pragma once

#include "engine/core/Object.h"
#include "engine/device/VertexStreamLayout.h"

class ISkEngine;
class ISkEngine_InstanceManager;
class ISkMesh;
class ISkMorphTarget;

/// Interleaves a mesh's arrays into the vertices of one stream layout, with defaults for what the mesh lacks.
/// Main thread only.
class ISkMeshInstantiator : public ISkObject {
public:
    SK_CLASS(ISkMeshInstantiator, ISkObject);
    SK_CLASS_GUID(0x4b33fdc2, 0x85cb4e8a, 0x81041fbc, 0x8d0b0dbd);

    ISkVertexStreamLayout* GetVertexStreamLayout() const { return m_layout.Get(); }

    /// Writes the mesh's GetNumVertices vertices, and nothing when it has no such morph target.
    void Instantiate(const ISkMesh& mesh, std::uint32_t morphTarget, void* destination) const;

protected:
    ISkMeshInstantiator(ISkEngine& engine, const SkVertexElement* elements);

    virtual void WriteVertices(const ISkMorphTarget& source, std::uint32_t count, void* destination) const = 0;

private:
    SkRef<ISkVertexStreamLayout> m_layout;
};

#define SK_MESH_INSTANTIATOR(Class, ...)                                                                               \
    class Class final : public ISkMeshInstantiator {                                                                   \
    public:                                                                                                            \
        SK_CLASS(Class, ISkMeshInstantiator);                                                                          \
        SK_CLASS_GUID(__VA_ARGS__);                                                                                    \
        explicit Class(ISkEngine& engine);                                                                             \
                                                                                                                       \
    private:                                                                                                           \
        void WriteVertices(const ISkMorphTarget& source, std::uint32_t count, void* destination) const override;       \
    }

/// Position, normal and texture coordinates.
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_Static, 0xbd66ba49, 0x06f443ee, 0x9f4d4e67, 0x764fb8aa);
/// Position, packed normal, colour and two sets of texture coordinates, the second of them packed.
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_StaticColored, 0xef6041c0, 0x74884df1, 0xa7f5b2c7, 0x8d0adc63);
/// Position, normal, colour and texture coordinates. It shares the class GUID of its successor.
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_StaticColoredOld, CSkMeshInstantiator_StaticColored::kClassGuid);
/// Position, colour and texture coordinates.
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_Prelit, 0x883070b1, 0xd6a54d74, 0xa8616206, 0x0ade889e);
/// Position and colour.
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_PrelitNoTex, 0x66dc3863, 0x890647dc, 0x9c3ffc67, 0x9cc9b606);
/// Position and colour, with the normal, bones, weights and texture coordinates packed.
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_Skinned, 0x975b13df, 0x0b694246, 0x9d6602b6, 0xd8692996);
/// The packed position that terrain keeps in its blend indices, and colour.
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_CompressedTerrain, 0x02a47032, 0x8a0044ba, 0xb2de49b6, 0xee24718c);

// Streams of one attribute each.
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_Position, 0xc9d89eb5, 0x1d414550, 0x95b735ff, 0x26c0608c);
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_Normal, 0x6daa1f83, 0xf78944e9, 0xbe588c10, 0xfd5fd8b5);
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_Normal_UBYTE4, 0x9cedabfd, 0xca67414c, 0x8e0313ab, 0xf49f18d5);
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_Diffuse, 0x801b7639, 0xc765447a, 0xafd22bac, 0x22773f04);
SK_MESH_INSTANTIATOR(CSkMeshInstantiator_UV0, 0xb93a7db5, 0x64c24da7, 0x9cb52867, 0xa2555863);

#undef SK_MESH_INSTANTIATOR

/// Gives a manager that is bound to an engine one instantiator of each class.
void SkEngine_RegisterMeshInstantiators(ISkEngine_InstanceManager& manager);
