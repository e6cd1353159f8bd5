#pragma once

// Handles of the object editor, which the mouse's rays pick and drag. The box gizmo has a file of its own.

#include "engine/effects/GizmoBox.h"
#include "engine/math/AABB.h"
#include "engine/math/OBB.h"
#include "engine/math/Ray.h"
#include "engine/scene/Renderable.h"

#include <array>
#include <optional>

class CSkDynamicMesh;
class CSkMaterial;
class CSkMesh;
class CSkModel;

/// A rectangle in its local x-z plane whose corners and sides are dragged to resize it.
class CSkGizmo_Plane : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkGizmo_Plane, ISkEntity_Renderable);

    static constexpr std::size_t kHandleCount = 8;

    CSkGizmo_Plane();

    /// The rectangle alone, after the entity.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool QueryCollision(CSkCollisionQuery& query) override;

    std::size_t GetNumMeshes() const override { return 1; }
    SkMeshPair GetMesh(std::size_t index) override;

    /// Takes hold of the nearest handle that the ray meets: four corners, then the sides at minimum and maximum x,
    /// then those at minimum and maximum z.
    bool PickHandle(const CSkRay3& ray);
    /// Moves the handle by the ray's movement in the plane. A ray that runs almost level drags nothing.
    bool DragHandle(const CSkRay3& ray);

    void SetRectangle(const CSkVector3& minimum, const CSkVector3& maximum);
    const CSkAABB& GetRectangle() const { return m_rectangle; }
    std::int32_t GetPickedHandle() const { return m_picked; }
    const CSkAABB& GetHandle(std::size_t index) const { return m_handles[index]; }

protected:
    void CalculateEntityBounds() override;

private:
    void Rebuild();
    std::optional<CSkVector3> GetDragDelta(const CSkRay3& ray) const;

    float m_handleSize = 5.0f;
    CSkAABB m_rectangle{{-1, 0, -1}, {1, 0, 1}};
    std::array<CSkAABB, kHandleCount> m_handles{};
    CSkRay3 m_lastRay;
    std::int32_t m_picked = -1;
    SkRef<CSkMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
};

/// The handle with which the editor moves an object, as a child of it: a selector that cycles its modes, and a model
/// for each mode. In its first mode it can drop the object onto the ground under the cursor.
class CSkGizmo_Mover : public CSkGizmo_Base {
public:
    SK_STREAMED_CLASS(CSkGizmo_Mover, CSkGizmo_Base);

    enum Mode : std::int32_t { kMoveXZ = 0, kMoveY = 1, kRotateY = 2, kScale = 3 };
    static constexpr std::size_t kModeCount = 4;
    /// How far below the cursor the ground is looked for.
    static constexpr float kGroundReach = 1200.0f;

    CSkGizmo_Mover();

    /// Shows the current mode's model, at ten times the gizmo's scale.
    bool Update(float seconds) override;

    void SetCollisionObject(ISkObject* object);
    void SetGroundSnapping(bool on) { m_groundSnapping = on; }

    bool HitTest(const CSkRay3& ray);
    /// A click on the selector moves to the next mode and answers false; one on the mode model begins a drag.
    bool Click(const CSkRay3& ray);
    /// Moves or turns the parent. True for the modes that move it in the plane or onto the ground.
    bool Drag(const CSkRay3& ray) override;

    bool SetMode(std::int32_t mode) override;
    bool Hover(const CSkRay3& ray) override { return HitTest(ray); }
    bool BeginDrag(const CSkRay3& ray) override { return Click(ray); }

    std::int32_t GetMode() const { return m_mode; }
    CSkModel* GetModeModel(std::size_t mode) const { return m_modeModels[mode].Get(); }
    CSkModel* GetSelector() const { return m_selector.Get(); }

private:
    struct Hits {
        std::optional<float> selector;
        std::optional<float> mode;
        bool SelectorWins() const { return selector && (!mode || *mode > *selector); }
        bool ModeHit() const { return mode.has_value(); }
    };

    Hits Cast(const CSkRay3& ray) const;
    bool DropOntoGround(CSkEntity& parent, const CSkRay3& ray);

    SkRef<ISkObject> m_collisionObject;
    SkRef<CSkModel> m_selector;
    std::array<SkRef<CSkModel>, kModeCount> m_modeModels;
    std::array<std::int32_t, kModeCount> m_nextMode = {kMoveY, kRotateY, kScale, kMoveXZ};
    std::int32_t m_mode = kMoveXZ;
    bool m_groundSnapping = true;
    CSkRay3 m_dragRay;
};
