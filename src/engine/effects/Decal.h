#pragma once

#include "engine/scene/Renderable.h"

#include <array>

class CSkDynamicMesh;
class CSkMaterial;

/// Lays a texture flat on the ground round its position: it copies the triangles of the decal receivers that a render
/// context hands it into a mesh, and projects its texture onto them from above. Its controller drives its size, its
/// turn and its texture. Main thread only.
class CSkEntity_Decal : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkEntity_Decal, ISkEntity_Renderable);
    /// The copy has none of the decal's own settings: its controller gives it them.
    SK_CLONEABLE();

    static constexpr std::int32_t kMaxRadius = 240;
    static constexpr std::int32_t kMaxTriangles = 4000;
    /// How far a triangle's middle may lie above or below the decal.
    static constexpr float kVerticalTolerance = 10.0f;
    /// Added to the radius of a gathering, so that small moves gather nothing again.
    static constexpr float kRebuildMargin = 20.0f;

    /// The orientation mode in which the projection turns with the camera about the vertical.
    static constexpr std::int32_t kModeFacesCamera = 2;

    /// Three rows, mapping a direction in the world to u, v and a third coordinate.
    using ProjectionFrame = std::array<float, 9>;

    CSkEntity_Decal();

    /// Stores nothing of its own.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Follows the entity with the texture's projection.
    bool Update(float seconds) override;

    /// None until the texture is resident.
    std::size_t GetNumMeshes() const override;
    SkMeshPair GetMesh(std::size_t index) override;

    /// The controller sets the texture on channel 1 of this.
    CSkMaterial& GetMaterial() const { return *m_material; }
    const CSkDynamicMesh& GetDecalMesh() const { return *m_mesh; }

    /// Half the width of the projected square, before the entity's scale. 0 draws nothing.
    float GetSize() const { return m_size; }
    void SetSize(float size) { m_size = size; }
    std::int32_t GetOrientationMode() const { return m_orientationMode; }
    void SetOrientationMode(std::int32_t mode) { m_orientationMode = mode; }
    /// Used unless the decal faces the camera.
    const CSkMatrix4x4& GetOrientation() const { return m_orientation; }
    void SetOrientation(const CSkMatrix4x4& orientation) { m_orientation = orientation; }
    void SetProjection(const ProjectionFrame& frame, float uOffset, float vOffset);
    /// What the material's texture transform points at.
    const CSkMatrix4x4& GetTextureMatrix() const { return m_textureMatrix; }

    /// Gathers the receivers' triangles anew when the decal has left the region of the last gathering.
    void RebuildMesh(std::span<CSkEntity* const> receivers);

protected:
    ~CSkEntity_Decal() override;

private:
    void OnCamera(const SkCameraEventArgs& args);
    std::uint32_t Gather(CSkEntity& receiver, std::uint32_t vertexCount);

    std::int32_t m_orientationMode = 0;
    float m_size = 1.0f;
    CSkMatrix4x4 m_orientation = CSkMatrix4x4::Identity();
    ProjectionFrame m_frame{};
    float m_uOffset = 0.5f;
    float m_vOffset = 0.5f;
    CSkSphere m_current;
    CSkSphere m_cached;
    CSkMatrix4x4 m_textureMatrix = CSkMatrix4x4::Identity();
    CSkMatrix4x4 m_cameraMatrix = CSkMatrix4x4::Identity();
    SkRef<CSkDynamicMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
};

/// The texture matrix of a planar projection: a world point q goes to (q - p) x orientation x frame, divided by the
/// size in u and v, plus the offsets.
CSkMatrix4x4 SkDecal_BuildProjectionMatrix(const CSkEntity_Decal::ProjectionFrame& frame, const CSkVector3& p,
                                           const CSkMatrix4x4& orientation, float size, float uOffset, float vOffset);
