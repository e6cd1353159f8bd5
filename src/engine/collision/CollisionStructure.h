#pragma once

#include "engine/core/Object.h"

#include <span>

class CSkCollisionQuery;
class ISkMesh;

/// A search index over the triangles of a mesh, with one word of user flags for each. It borrows the mesh, and takes
/// the vertices from its first morph target. One thread at a time: a query may change it.
class ISkCollisionStructure : public ISkObject {
public:
    SK_CLASS(ISkCollisionStructure, ISkObject);
    SK_CLASS_GUID(0x7A2A418A, 0x7F974EDB, 0x8E8CAD55, 0x88C2497E);

    /// Attaches the mesh that a structure from a stream was built from.
    virtual bool SetMesh(ISkMesh* mesh) = 0;
    /// Over those batches, up to the first that the mesh lacks, or over the whole mesh when none is listed.
    /// A mesh that is refused leaves the structure as it was.
    virtual bool BuildFromMesh(ISkMesh* mesh, std::span<const std::int32_t> batches = {}) = 0;
    /// False tells the caller to stop asking others.
    virtual bool QueryCollision(CSkCollisionQuery& query) = 0;
};
