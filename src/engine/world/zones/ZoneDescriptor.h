#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

#include <optional>
#include <string>
#include <vector>

class CSkWorld_ZoneSettings;

/// A zone of the world: its id, its parent's, a name and its settings for each period of the day, sorted by their
/// keys. Main thread only.
class CSkWorld_ZoneDescriptor final : public ISkObject {
public:
    SK_CLASS(CSkWorld_ZoneDescriptor, ISkObject);
    SK_CLASS_GUID(0x9FFD2585, 0x6DF34E3C, 0x9A1FE244, 0x85B9AD8A);

    static constexpr std::int32_t kNoParent = -1;

    CSkWorld_ZoneDescriptor();

    /// Adds the stored settings to the present ones, in stored order.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Appends one settings object, and reads a record of the older zone table into it and into this.
    bool ReadLegacyRecord(ISkStream& stream);

    /// Those of both keys; failing that, unless `exactOnly`, the first of the period, or else the first of all.
    CSkWorld_ZoneSettings* GetZoneSettings(std::int32_t timeKey, std::int32_t variantKey, bool exactOnly = false) const;
    /// A copy of the settings, in order. False when it has settings with the same keys.
    bool AddZoneSettings(const CSkWorld_ZoneSettings& settings);
    std::size_t GetSettingsCount() const { return m_settings.size(); }
    CSkWorld_ZoneSettings& GetSettingsAt(std::size_t index) const { return *m_settings[index]; }

    /// The parent, the id, the name and the point, without the settings.
    void CopyHeader(const CSkWorld_ZoneDescriptor& other);

    std::int32_t GetZoneID() const { return m_zoneId; }
    void SetZoneID(std::int32_t id) { m_zoneId = id; }
    std::int32_t GetParentZoneID() const { return m_parentId; }
    void SetParentZoneID(std::int32_t id) { m_parentId = id; }
    /// Empty for none.
    std::string_view GetName() const { return m_name ? std::string_view(*m_name) : std::string_view(); }
    void SetName(std::string_view name) { m_name = std::string(name); }
    const CSkVector3& GetPoint() const { return m_point; }
    void SetPoint(const CSkVector3& point) { m_point = point; }

private:
    static constexpr std::int32_t kVersion = 4;

    ~CSkWorld_ZoneDescriptor() override;

    std::int32_t m_parentId = kNoParent;
    std::int32_t m_zoneId = 0;
    std::optional<std::string> m_name;
    std::int32_t m_value = 0; // kept as stored; nothing here gives it a meaning
    CSkVector3 m_point;
    std::vector<SkRef<CSkWorld_ZoneSettings>> m_settings;
};
