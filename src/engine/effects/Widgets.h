#pragma once

// Small aids for editing and debugging in the 3D view.

#include "engine/math/Plane4.h"
#include "engine/scene/Renderable.h"

class CSkMaterial;
class CSkMesh;
class CSkModel;

/// A flat grid of lines in any plane, which follows a point in whole cells so that its lines stay on one lattice.
class CSkEntity_Widget_Grid : public CSkEntity {
public:
    SK_STREAMED_CLASS(CSkEntity_Widget_Grid, CSkEntity);

    CSkEntity_Widget_Grid() = default;

    /// Lines along `uAxis` and along normal x uAxis, `spacing` apart, out to `extent` from the origin. Nothing for a
    /// spacing that is not positive.
    void Setup(const CSkVector3& uAxis, const CSkVector3& normal, const CSkVector3& origin, float extent,
               float spacing);
    /// Moves the grid to the cell of the lattice through `origin` in which `focus` lies.
    bool SnapTo(const CSkVector3& origin, const CSkVector3& focus);

    const CSkPlane4& GetPlane() const { return m_plane; }
    CSkModel* GetModel() const { return m_model.Get(); }

private:
    CSkVector3 m_uAxis;
    CSkVector3 m_normal;
    CSkVector3 m_vAxis;
    CSkVector3 m_origin;
    float m_extent = 0.0f;
    float m_spacing = 0.0f;
    CSkPlane4 m_plane;
    SkRef<CSkMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
    SkRef<CSkModel> m_model;
};

/// A small marker: a tetrahedron of unit size.
class CSkEntity_Widget_Tetrahedron : public CSkEntity {
public:
    SK_STREAMED_CLASS(CSkEntity_Widget_Tetrahedron, CSkEntity);

    CSkEntity_Widget_Tetrahedron();
};

/// A flat line between two points, with an arrowhead at either end if wanted: the debug lines of the game.
class CSkEntity_Widget_Line : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkEntity_Widget_Line, ISkEntity_Renderable);

    CSkEntity_Widget_Line() = default;

    /// The entity alone.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    bool Update(float seconds) override
    {
        Super::Update(seconds);
        return true;
    }
    /// None before the first Build.
    std::size_t GetNumMeshes() const override { return m_mesh ? 1 : 0; }
    SkMeshPair GetMesh(std::size_t index) override;

    /// Makes the line anew and puts the entity at `start`, turned towards `end`. Points that meet give a line of one
    /// unit along x.
    void Build(const CSkVector3& start, const CSkVector3& end, bool startArrow, bool endArrow, std::uint32_t argb);

private:
    SkRef<CSkMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
};
