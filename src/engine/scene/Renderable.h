#pragma once

#include "engine/scene/Entity.h"

class ISkMaterial;
class ISkMesh;

/// A mesh and the material that it is drawn with, both borrowed.
struct SkMeshPair {
    ISkMesh* mesh = nullptr;
    ISkMaterial* material = nullptr;

    /// Whether there is something to draw.
    explicit operator bool() const { return mesh && material; }
};

/// An entity that the renderer asks for meshes. By itself it has none.
class ISkEntity_Renderable : public CSkEntity {
public:
    SK_STREAMED_CLASS(ISkEntity_Renderable, CSkEntity);

    virtual std::size_t GetNumMeshes() const { return 0; }
    /// Two nulls for an index beyond the count. An entity may build its mesh only now.
    virtual SkMeshPair GetMesh(std::size_t) { return {}; }
};
