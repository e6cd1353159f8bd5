#pragma once

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Sphere.h"

#include <string>
#include <vector>

/// A placed world object as the store keeps it: the name of its model, where and how it stands, and its bounds. Its
/// GUID is its key in the store. Any thread may read one; the rest is the main thread's.
class CSkWorld_EntityDescriptor final : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkWorld_EntityDescriptor, ISkObject);
    SK_CLONEABLE();

    /// Nonzero int: the placed model is never faded out with distance.
    static constexpr std::string_view kAlwaysVisible = "CSkWorld_EntityDescriptor:Always Visible";
    /// Text: the world event that the object belongs to; it shows only while that event, or none, is active.
    static constexpr std::string_view kSpecialEvent = "CSkWorld_EntityDescriptor:Special Event";

    CSkWorld_EntityDescriptor();

    /// Streamed and cloned, unlike that of other objects.
    const CSkGUID& GetGUID() const override { return m_id; }
    void SetGUID(const CSkGUID& id) { m_id = id; }

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    /// Of the model to place. Empty for none.
    const std::string& GetResourceName() const { return m_resourceName; }
    void SetResourceName(std::string_view name) { m_resourceName = name; }

    /// The object shows only while this is at most the manager's detail limit.
    std::int32_t GetDetailClass() const { return m_detailClass; }
    void SetDetailClass(std::int32_t detailClass) { m_detailClass = detailClass; }

    /// The building whose portal container holds this object, and its room. Null for an object outdoors.
    const CSkGUID& GetPortalObject() const { return m_portalObject; }
    const CSkGUID& GetPortalCell() const { return m_portalCell; }
    void SetPortal(const CSkGUID& object, const CSkGUID& cell);

    /// Only the largest component acts on the model.
    const CSkVector3& GetScale() const { return m_scale; }
    const CSkQuaternion& GetRotation() const { return m_rotation; }
    const CSkVector3& GetTranslation() const { return m_translation; }
    void SetPlacement(const CSkVector3& scale, const CSkQuaternion& rotation, const CSkVector3& translation);

    /// In the model's own space.
    const CSkSphere& GetLocalBounds() const { return m_localBounds; }
    void SetLocalBounds(const CSkSphere& sphere);
    /// The local sphere placed. Until the descriptor is read, cloned or placed it is the zero sphere.
    const CSkSphere& GetWorldBounds();

private:
    static constexpr std::int32_t kVersion = 3;

    CSkGUID m_id = CSkGUID::Null();
    std::string m_resourceName;
    std::int32_t m_value1 = 0; // kept as the store has them; nothing here gives them a meaning
    std::int32_t m_detailClass = 0;
    std::int32_t m_value2 = 0;
    CSkGUID m_portalObject = CSkGUID::Null();
    CSkGUID m_portalCell = CSkGUID::Null();
    CSkVector3 m_scale{1.0f, 1.0f, 1.0f};
    CSkQuaternion m_rotation{0.0f, 1.0f, 0.0f, 0.0f}; // half a turn about y until a placement replaces it
    CSkVector3 m_translation;
    bool m_worldBoundsDirty = false;
    CSkSphere m_localBounds;
    CSkSphere m_worldBounds;
    std::vector<std::int32_t> m_values;
};
