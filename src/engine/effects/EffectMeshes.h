#pragma once

// What the effect entities share: meshes that they rewrite as they run, and the stream of those that store nothing of
// their own.

#include "engine/core/ChunkReader.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/Ref.h"
#include "engine/device/DeviceTypes.h"

#include <cstdint>
#include <string_view>

class CSkDynamicMesh;
class CSkMaterial;
class CSkMesh;

/// Positions and colours in one morph target, and texture coordinates when asked for; nothing in use yet.
SkRef<CSkDynamicMesh> SkEffect_MakeDynamicMesh(SkPrimitiveKind kind, std::uint32_t vertexCount,
                                               std::uint32_t primitiveCount, bool texCoords);
/// The same layout in a mesh that is filled once.
SkRef<CSkMesh> SkEffect_MakeMesh(SkPrimitiveKind kind, std::uint32_t vertexCount, std::uint32_t primitiveCount,
                                 bool texCoords);

/// Puts that much of the mesh in use and tells the device to upload it again. With no primitives the mesh is emptied,
/// so that nothing of an earlier fill is drawn.
void SkEffect_CommitMesh(CSkDynamicMesh& mesh, std::uint32_t vertexCount, std::uint32_t primitiveCount);

/// A material with the named shader of the current set.
SkRef<CSkMaterial> SkEffect_MakeMaterial(std::string_view shaderName);

/// The chunk of an effect entity that keeps nothing of its own: any class GUID and version, then the entity's chunk.
template <class T>
bool SkEffectEntity_SerializeFrom(T& entity, ISkStream& stream)
{
    SkChunkReader in(stream);
    in.AnyHeader();
    in.BaseChunk(entity);
    return in.Ok();
}

template <class T>
bool SkEffectEntity_SerializeTo(const T& entity, ISkStream& stream)
{
    return SkChunkWriter(stream).Header(T::kClassGuid, 1).BaseChunk(entity).Ok();
}
