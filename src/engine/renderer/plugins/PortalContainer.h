#pragma once

#include "engine/math/Rect.h"
#include "engine/scene/EntityContainer.h"

/// An interior that is divided into cells, of which it hides those that the camera cannot see through the portals
/// between them. The setting "portal:enable" switches that. The cells' entities are its children, but it lists none.
class CSkContainer_Portal final : public ISkEntity_Container {
public:
    SK_STREAMED_CLASS(CSkContainer_Portal, ISkEntity_Container);
    /// An ACT entity is instantiated afresh, not copied. Attached entities stay behind.
    SK_CLONEABLE();

    /// Files store these numbers. A cell of any kind is also shown when it is seen through a portal.
    enum class CellKind : std::int32_t {
        Always = 0,
        Interior = 1, ///< Shown while a vertical hit test through the camera meets its collision geometry.
        Exterior = 2, ///< Shown while the camera is in no interior cell.
    };

    enum class CameraState : std::int32_t { Inside = 1, Outside = 2 };

    /// An opening through which its cell looks into another. This is also its form in a file.
    struct Portal {
        CSkVector3 normal;                 ///< Points into its own cell.
        std::array<CSkVector3, 4> corners; ///< Around the opening, in the space of the cell's entity.
        std::int32_t targetCell = 0;
    };

    struct Cell {
        CSkGUID guid;
        CellKind kind = CellKind::Always;
        std::int32_t flag = 0; ///< See GetInsideFlag.
        SkRef<CSkEntity> entity;
        std::vector<Portal> portals;
    };

    /// The visibility is worked out again once the camera has moved this far.
    static constexpr float kUpdateDistance = 5.0f;

    /// Replaces the cells and forgets the attached entities. A cell without an entity gets an empty one, and a portal
    /// to a cell that does not exist is left out.
    void SetCells(std::vector<Cell> cells);
    const std::vector<Cell>& GetCells() const { return m_cells; }

    /// Has the entity shown and hidden with the cell, for as long as both live. False when it is attached already, and
    /// when there is no such cell.
    bool AttachEntity(const CSkGUID& cell, CSkEntity& entity);

    /// Sets SkEntityOption::Hidden of the cells and the attached entities. A render context calls it.
    void UpdateVisibility(const CSkCamera& camera);
    CameraState GetCameraState() const { return m_cameraState; }
    /// Whether the camera is in an interior cell that has its flag set.
    bool GetInsideFlag() const { return m_insideFlag; }

    /// Holds the cells alone: not the container's own transform, name or options.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Does not reach the cells.
    void ResetStates() override {}
    bool Update(float seconds) override;
    bool QueryCollision(CSkCollisionQuery& query) override;

private:
    struct Attachment {
        std::size_t cell;
        CSkEntity* entity;
        SkSubscription onDispose;
    };

    struct Marks {
        bool visible = false;
        bool flooded = false;
    };

    void FindStartCells(const CSkVector3& eye);
    /// `window` is the part of clip space through which the cell is seen.
    void FloodPortals(std::size_t cell, const CSkCamera& camera, const SkRect& window);
    void ApplyVisibility();

    std::vector<Cell> m_cells;
    std::vector<Marks> m_marks; ///< Of each cell.
    std::vector<std::size_t> m_startCells;
    std::vector<Attachment> m_attachments;
    std::optional<CSkVector3> m_lastEye;
    CameraState m_cameraState = CameraState::Outside;
    bool m_insideFlag = false;
};

/// The one nearest to the root, or null.
CSkContainer_Portal* SkEntity_FindPortalContainer(CSkEntity& root);
