#pragma once

#include "engine/core/Event.h"
#include "engine/math/OBB.h"
#include "engine/math/Ray.h"
#include "engine/scene/Renderable.h"

#include <array>

class CSkDynamicMesh;
class CSkMaterial;

/// A handle that the editing code moves with rays from the mouse.
class CSkGizmo_Base : public ISkEntity_Renderable {
public:
    SK_CLASS(CSkGizmo_Base, ISkEntity_Renderable);

    virtual bool SetMode(std::int32_t mode) = 0;
    /// The ray is in world space.
    virtual bool Hover(const CSkRay3& ray) = 0;
    virtual bool BeginDrag(const CSkRay3& ray) = 0;
    virtual bool Drag(const CSkRay3& ray) = 0;
};

/// An oriented box drawn as twelve edges and six translucent faces, whose edges a ray can pick and drag. The trigger
/// volumes of the world keep their boxes in one. Main thread only.
class CSkGizmo_Box final : public CSkGizmo_Base {
public:
    SK_CLASS(CSkGizmo_Box, CSkGizmo_Base);
    SK_CLASS_GUID(0x6F33E772, 0xEE584B87, 0xA4EF36D5, 0x4138DB87);

    static constexpr std::size_t kEdges = 12;
    /// Drag modes: edges move vertically, or across themselves in the ground plane.
    static constexpr std::int32_t kVerticalDrag = 1;
    static constexpr std::int32_t kHorizontalDrag = 2;
    static constexpr std::int32_t kNoEdge = -1;

    CSkGizmo_Box();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// In the entity's own space. The placement goes into the entity's transform, so the box keeps only its size.
    const CSkOBB& GetBox() const { return m_box; }
    void SetBox(const CSkOBB& box);
    /// Moves the box's turn and centre into the entity's transform.
    void BakeBoxTransform();
    void RebuildMeshes();

    void ResetStates() override {}
    bool Update(float seconds) override;
    bool QueryCollision(CSkCollisionQuery& query) override;
    std::size_t GetNumMeshes() const override { return 2; }
    /// The edges, then the faces.
    SkMeshPair GetMesh(std::size_t index) override;

    bool SetMode(std::int32_t mode) override;
    bool Hover(const CSkRay3& ray) override;
    bool BeginDrag(const CSkRay3& ray) override;
    bool Drag(const CSkRay3& ray) override;
    bool ExtraQuery() { return false; }
    /// Takes the highlight away.
    void EndHover();

    std::int32_t GetHighlightedEdge() const { return m_highlighted; }
    std::int32_t GetPickedEdge() const { return m_picked; }
    /// The pick radius of every edge, which the camera sets so that edges keep their size on screen.
    void SetPickRadius(float radius) { m_pickRadii.fill(radius); }

private:
    struct Capsule {
        CSkVector3 start;
        CSkVector3 direction;
        float radius = 0.0f;
    };

    ~CSkGizmo_Box() override;

    void OnCamera(const SkCameraEventArgs& args);
    void BuildCapsules();
    std::int32_t PickEdge(const CSkRay3& ray) const;
    std::optional<CSkVector3> GetDragDelta(const CSkRay3& ray) const;
    std::array<CSkVector3, 2> EdgeEnds(std::size_t edge) const;

    CSkOBB m_box;
    SkRef<CSkDynamicMesh> m_edgeMesh;
    SkRef<CSkMaterial> m_edgeMaterial;
    SkRef<CSkDynamicMesh> m_faceMesh;
    SkRef<CSkMaterial> m_faceMaterial;
    std::int32_t m_mode = kHorizontalDrag;
    CSkRay3 m_lastRay;
    std::int32_t m_picked = kNoEdge;
    std::int32_t m_highlighted = kNoEdge;
    std::array<Capsule, kEdges> m_capsules{};
    std::array<float, kEdges> m_pickRadii{};
    CSkVector3 m_dragDelta;
};
