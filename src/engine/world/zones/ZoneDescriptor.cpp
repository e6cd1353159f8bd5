#include "engine/world/zones/ZoneDescriptor.h"

#include "engine/core/ChunkWriter.h"
#include "engine/world/zones/ZoneSettings.h"

#include <algorithm>

namespace {

/// No real zone has more periods and variants than this: more come from a damaged count.
constexpr std::size_t kMaxSettings = 4096;

} // namespace

CSkWorld_ZoneDescriptor::CSkWorld_ZoneDescriptor() = default;
CSkWorld_ZoneDescriptor::~CSkWorld_ZoneDescriptor() = default;

bool CSkWorld_ZoneDescriptor::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    in.BaseChunk(*this);
    if (!in.Ok())
        return false;
    if (version < 1 || version > kVersion)
        return true;
    if (version >= 3)
        m_parentId = in.Read<std::int32_t>();
    m_zoneId = in.Read<std::int32_t>();
    m_name = in.NullableString();
    if (version >= 4)
        m_value = in.Read<std::int32_t>();
    if (version >= 2)
        m_point = in.Read<CSkVector3>();
    const std::int32_t count = in.Read<std::int32_t>();
    if (!in.Require(count >= 0 && static_cast<std::size_t>(count) <= std::min(kMaxSettings, in.Remaining())))
        return false;
    for (std::int32_t index = 0; index < count && in.Ok(); ++index) {
        auto settings = SkNew<CSkWorld_ZoneSettings>();
        // A settings object with a negative key is refused, but kept.
        if (!settings->SerializeFrom(stream) && settings->timeKey >= 0 && settings->variantKey >= 0)
            in.Fail();
        m_settings.push_back(std::move(settings));
    }
    return in.Ok();
}

bool CSkWorld_ZoneDescriptor::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_parentId).Write(m_zoneId);
    out.String(m_name ? m_name->c_str() : nullptr).Write(m_value).Write(m_point).Count(m_settings.size());
    for (const SkRef<CSkWorld_ZoneSettings>& settings : m_settings)
        out.Object(*settings);
    return out.Ok();
}

bool CSkWorld_ZoneDescriptor::ReadLegacyRecord(ISkStream& stream)
{
    auto& settings = *m_settings.emplace_back(SkNew<CSkWorld_ZoneSettings>());
    SkChunkReader in(stream);
    const std::int32_t version = in.MarkedVersion();
    m_zoneId = in.Read<std::int32_t>();
    settings.timeKey = in.Read<std::int32_t>();
    settings.variantKey = in.Read<std::int32_t>();
    m_name = in.NullableString();
    settings.ReadLegacyFields(in, version);
    return in.Ok();
}

CSkWorld_ZoneSettings* CSkWorld_ZoneDescriptor::GetZoneSettings(std::int32_t timeKey, std::int32_t variantKey,
                                                                bool exactOnly) const
{
    for (const SkRef<CSkWorld_ZoneSettings>& settings : m_settings) {
        if (settings->timeKey == timeKey && settings->variantKey == variantKey)
            return settings.Get();
    }
    if (exactOnly || m_settings.empty())
        return nullptr;
    for (const SkRef<CSkWorld_ZoneSettings>& settings : m_settings) {
        if (settings->timeKey == timeKey)
            return settings.Get();
    }
    return m_settings.front().Get();
}

bool CSkWorld_ZoneDescriptor::AddZoneSettings(const CSkWorld_ZoneSettings& settings)
{
    const auto later = [&](const SkRef<CSkWorld_ZoneSettings>& present) {
        return present->timeKey > settings.timeKey ||
               (present->timeKey == settings.timeKey && present->variantKey > settings.variantKey);
    };
    if (std::ranges::any_of(m_settings, [&](const SkRef<CSkWorld_ZoneSettings>& present) {
            return present->timeKey == settings.timeKey && present->variantKey == settings.variantKey;
        })) {
        return false;
    }
    auto copy = SkNew<CSkWorld_ZoneSettings>();
    copy->timeKey = settings.timeKey;
    copy->variantKey = settings.variantKey;
    copy->CopyFrom(settings);
    m_settings.insert(std::ranges::find_if(m_settings, later), std::move(copy));
    return true;
}

void CSkWorld_ZoneDescriptor::CopyHeader(const CSkWorld_ZoneDescriptor& other)
{
    m_parentId = other.m_parentId;
    m_zoneId = other.m_zoneId;
    m_name = other.m_name;
    m_point = other.m_point;
}
