#pragma once

#include "engine/core/MemoryStream.h"
#include "engine/core/Object.h"

#include <vector>

class CSkDataStore_Base;
class CSkWorld_ZoneDescriptor;
class CSkWorld_ZoneSettings;

/// The zones of a world store. It converts the older zone table when it finds one, and writes what has changed at
/// Flush. Main thread only.
class CSkWorld_ZoneDescriptorContainer final : public ISkObject {
public:
    SK_CLASS(CSkWorld_ZoneDescriptorContainer, ISkObject);
    SK_CLASS_GUID(0xDBE1291E, 0x3E2744DE, 0x8E5C920E, 0x0F9CF3A9);

    static constexpr std::string_view kTable = "world_zone_descriptors";
    static constexpr std::string_view kLegacyTable = "vesk_ds_zone_descriptors";

    CSkWorld_ZoneDescriptorContainer();

    /// Keeps the store and reads its zones.
    bool Attach(CSkDataStore_Base& store);
    /// Deletes the removed zones and writes the changed ones; the older table goes once every zone is written. False
    /// when the store refused something, which stays to be written by the next Flush.
    virtual bool Flush();

    virtual std::size_t GetZoneCount() const { return m_entries.size(); }
    /// Null when there is none.
    virtual CSkWorld_ZoneDescriptor* FindZoneByID(std::int32_t id) const;
    /// The index must lie below the count.
    virtual CSkWorld_ZoneDescriptor* GetZoneByIndex(std::size_t index) const;

    /// The settings of the zone for the period, or of the nearest ancestor that has any. Null when there are none,
    /// also when the parents lead round in a circle.
    CSkWorld_ZoneSettings* FindZoneSettings(std::int32_t zoneId, std::int32_t period) const;

    // Editing. Each change is written at the next Flush.
    /// A copy of the header replaces that of the zone with its id, or becomes a new zone.
    virtual bool AddZone(const CSkWorld_ZoneDescriptor& zone);
    virtual bool RemoveZone(const CSkWorld_ZoneDescriptor& zone);
    virtual bool RemoveZoneAt(std::size_t index);
    virtual bool MarkZoneDirty(const CSkWorld_ZoneDescriptor& zone);
    virtual bool SetZoneName(std::int32_t id, std::string_view name);
    /// False when the ids are equal or the new one is taken. Parents follow.
    virtual bool ChangeZoneID(std::int32_t oldId, std::int32_t newId);

    bool IsZoneChanged(std::size_t index) const { return m_entries[index].changed; }

private:
    struct Entry {
        SkRef<CSkWorld_ZoneDescriptor> zone;
        bool changed = false;
    };

    ~CSkWorld_ZoneDescriptorContainer() override;

    void Load();
    void LoadLegacy();

    SkRef<CSkDataStore_Base> m_store;
    std::vector<std::int32_t> m_removedIds;
    std::vector<Entry> m_entries;
    int m_table = -1;
    int m_legacyTable = -1;
    CSkMemoryStream m_record;
};
