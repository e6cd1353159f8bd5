#pragma once

#include "engine/core/Object.h"
#include "engine/math/AABB.h"

#include <vector>

/// The stored record of one square of the world's object grid: the objects that lie in it. Read on the engine's
/// worker, then only read on the main thread.
class CSkWorld_ObjectCell final : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkWorld_ObjectCell, ISkObject);

    SkRef<ISkObject> Clone(ISkObject* = nullptr) override { return nullptr; }
    /// Adds the stored objects to the present ones.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    std::int32_t GetKey() const { return m_key; }
    void SetKey(std::int32_t key) { m_key = key; }
    const CSkAABB& GetBox() const { return m_box; }
    void SetBox(const CSkAABB& box) { m_box = box; }

    /// The objects' keys in the store, in stored order.
    const std::vector<CSkGUID>& GetDescriptors() const { return m_descriptors; }
    void AddDescriptor(const CSkGUID& id) { m_descriptors.push_back(id); }

    /// Whether the store had no record of it, so that the container made it up.
    bool IsEmptyCell() const { return m_empty; }
    void SetEmptyCell(bool empty) { m_empty = empty; }

private:
    static constexpr std::int32_t kVersion = 1;

    std::int32_t m_key = 0;
    CSkAABB m_box;
    std::vector<CSkGUID> m_descriptors;
    bool m_empty = false;
};

/// A stored list of grid keys.
class CSkWorld_CellLink final : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkWorld_CellLink, ISkObject);

    SkRef<ISkObject> Clone(ISkObject* = nullptr) override { return nullptr; }
    /// Adds the stored keys to the present ones.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    const std::vector<std::int32_t>& GetKeys() const { return m_keys; }
    void AddKey(std::int32_t key) { m_keys.push_back(key); }

private:
    static constexpr std::int32_t kVersion = 1;

    std::vector<std::int32_t> m_keys;
};
