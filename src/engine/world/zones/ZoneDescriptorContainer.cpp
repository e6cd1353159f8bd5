#include "engine/world/zones/ZoneDescriptorContainer.h"

#include "engine/files/DataStore.h"
#include "engine/world/zones/ZoneDescriptor.h"
#include "engine/world/zones/ZoneSettings.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr int kKeyLength = 4;
constexpr std::size_t kRecordCapacity = 4096;

} // namespace

CSkWorld_ZoneDescriptorContainer::CSkWorld_ZoneDescriptorContainer()
{
    m_record.Reserve(kRecordCapacity);
}

CSkWorld_ZoneDescriptorContainer::~CSkWorld_ZoneDescriptorContainer() = default;

bool CSkWorld_ZoneDescriptorContainer::Attach(CSkDataStore_Base& store)
{
    m_store = &store;
    m_table = store.FindTable(kTable);
    m_legacyTable = store.FindTable(kLegacyTable);
    if (m_table == CSkDataStore_Base::kNoTable)
        m_table = store.CreateTable(kTable, kKeyLength);
    if (m_legacyTable != CSkDataStore_Base::kNoTable)
        LoadLegacy();
    else
        Load();
    return true;
}

void CSkWorld_ZoneDescriptorContainer::Load()
{
    const int count = m_store->GetRecordCount(m_table);
    for (int position = 0; position < count; ++position) {
        std::unique_ptr<CSkMemoryStream> record = m_store->RetrieveByIndex(m_table, position);
        std::int32_t key = 0;
        if (!record || !m_store->GetKeyByIndex(m_table, position, WritableBytesOf(key)))
            continue;
        auto zone = SkNew<CSkWorld_ZoneDescriptor>();
        if (!zone->SerializeFrom(*record))
            platform::DebugPrint("[WORLD] Zone %d is damaged", key);
        Entry& entry = m_entries.emplace_back(Entry{std::move(zone)});
        if (entry.zone->GetZoneID() != key) {
            entry.zone->SetZoneID(key);
            entry.changed = true;
        }
    }
}

void CSkWorld_ZoneDescriptorContainer::LoadLegacy()
{
    const int count = m_store->GetRecordCount(m_legacyTable);
    for (int position = 0; position < count; ++position) {
        std::unique_ptr<CSkMemoryStream> record = m_store->RetrieveByIndex(m_legacyTable, position);
        if (!record)
            continue;
        auto zone = SkNew<CSkWorld_ZoneDescriptor>();
        if (!zone->ReadLegacyRecord(*record))
            platform::DebugPrint("[WORLD] Record %d of the older zone table is damaged", position);
        m_entries.push_back({std::move(zone), true});
    }
    // One zone for each id, with the settings of all its records.
    for (std::size_t index = 0; index < m_entries.size();) {
        CSkWorld_ZoneDescriptor& zone = *m_entries[index].zone;
        const auto first =
            std::ranges::find_if(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(index),
                                 [&](const Entry& entry) { return entry.zone->GetZoneID() == zone.GetZoneID(); });
        if (first == m_entries.begin() + static_cast<std::ptrdiff_t>(index)) {
            ++index;
            continue;
        }
        if (zone.GetSettingsCount() > 0)
            first->zone->AddZoneSettings(zone.GetSettingsAt(0));
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

bool CSkWorld_ZoneDescriptorContainer::Flush()
{
    if (!m_store)
        return false;
    bool stored = true;
    for (const std::int32_t id : m_removedIds)
        m_store->Delete(m_table, BytesOf(id));
    m_removedIds.clear();
    for (Entry& entry : m_entries) {
        if (!entry.changed)
            continue;
        m_record.SetStreamSize(0);
        m_record.Seek(0, SkSeekOrigin::Begin);
        const std::int32_t id = entry.zone->GetZoneID();
        if (entry.zone->SerializeTo(m_record) && m_store->Store(m_table, BytesOf(id), m_record))
            entry.changed = false;
        else
            stored = false;
    }
    // The older table is the only copy of a zone that could not be written.
    if (stored && m_legacyTable != CSkDataStore_Base::kNoTable && m_store->DeleteTable(kLegacyTable))
        m_legacyTable = CSkDataStore_Base::kNoTable;
    return stored;
}

CSkWorld_ZoneDescriptor* CSkWorld_ZoneDescriptorContainer::FindZoneByID(std::int32_t id) const
{
    const auto found =
        std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.zone->GetZoneID() == id; });
    return found == m_entries.end() ? nullptr : found->zone.Get();
}

CSkWorld_ZoneDescriptor* CSkWorld_ZoneDescriptorContainer::GetZoneByIndex(std::size_t index) const
{
    return index < m_entries.size() ? m_entries[index].zone.Get() : nullptr;
}

CSkWorld_ZoneSettings* CSkWorld_ZoneDescriptorContainer::FindZoneSettings(std::int32_t zoneId,
                                                                          std::int32_t period) const
{
    std::unordered_set<std::int32_t> visited;
    for (CSkWorld_ZoneDescriptor* zone = FindZoneByID(zoneId); zone && visited.insert(zone->GetZoneID()).second;
         zone = FindZoneByID(zone->GetParentZoneID())) {
        if (CSkWorld_ZoneSettings* settings = zone->GetZoneSettings(period, 0))
            return settings;
    }
    return nullptr;
}

bool CSkWorld_ZoneDescriptorContainer::AddZone(const CSkWorld_ZoneDescriptor& zone)
{
    for (Entry& entry : m_entries) {
        if (entry.zone->GetZoneID() == zone.GetZoneID()) {
            entry.zone->CopyHeader(zone);
            entry.changed = true;
            return true;
        }
    }
    auto copy = SkNew<CSkWorld_ZoneDescriptor>();
    copy->CopyHeader(zone);
    m_entries.push_back({std::move(copy), true});
    return true;
}

bool CSkWorld_ZoneDescriptorContainer::RemoveZoneAt(std::size_t index)
{
    if (index >= m_entries.size())
        return false;
    m_removedIds.push_back(m_entries[index].zone->GetZoneID());
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool CSkWorld_ZoneDescriptorContainer::RemoveZone(const CSkWorld_ZoneDescriptor& zone)
{
    const auto found = std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.zone.Get() == &zone; });
    return found != m_entries.end() && RemoveZoneAt(static_cast<std::size_t>(found - m_entries.begin()));
}

bool CSkWorld_ZoneDescriptorContainer::MarkZoneDirty(const CSkWorld_ZoneDescriptor& zone)
{
    for (Entry& entry : m_entries) {
        if (entry.zone->GetZoneID() == zone.GetZoneID()) {
            entry.changed = true;
            return true;
        }
    }
    return false;
}

bool CSkWorld_ZoneDescriptorContainer::SetZoneName(std::int32_t id, std::string_view name)
{
    bool found = false;
    for (Entry& entry : m_entries) {
        if (entry.zone->GetZoneID() == id) {
            entry.zone->SetName(name);
            entry.changed = found = true;
        }
    }
    return found;
}

bool CSkWorld_ZoneDescriptorContainer::ChangeZoneID(std::int32_t oldId, std::int32_t newId)
{
    if (oldId == newId || FindZoneByID(newId))
        return false;
    for (Entry& entry : m_entries) {
        if (entry.zone->GetZoneID() == oldId) {
            entry.zone->SetZoneID(newId);
            entry.changed = true;
        }
        if (entry.zone->GetParentZoneID() == oldId) {
            entry.zone->SetParentZoneID(newId);
            entry.changed = true;
        }
    }
    m_removedIds.push_back(oldId);
    return true;
}
