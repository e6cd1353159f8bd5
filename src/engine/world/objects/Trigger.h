#pragma once

#include "engine/scene/Entity.h"

#include <optional>
#include <string>

class CSkGizmo_Box;
struct CSkOBB;

/// What a trigger marks.
enum SkTriggerType : std::int32_t {
    skTRIGGER_ZONE = 0,
    skTRIGGER_PATH_LINK = 2,
    skTRIGGER_AREA_VALUE = 3, ///< The minimap's layer.
    skTRIGGER_MUSIC = 6,
    skTRIGGER_RANDOM_AMBIENCE = 7,
    skTRIGGER_AMBIENCE = 8,
    skTRIGGER_SUPPLEMENT_AMBIENCE = 9,
    skTRIGGER_POSITIONAL_AMBIENCE = 10,
};

/// A box in the world that marks an area: its zone, its music and ambience, a link for path finding and others. It is
/// stored and loaded like a placed object, and keeps its volume in a box gizmo, its one child. Main thread only.
class CSkWorld_Trigger final : public CSkEntity {
public:
    SK_STREAMED_CLASS(CSkWorld_Trigger, CSkEntity);

    // Named properties. The sounds are names of sound resources, the rates floats, the rest ints.
    static constexpr std::string_view kPriority = "CSkWorld_Trigger:Priority";
    static constexpr std::string_view kDawnMusic = "CSkWorld_Trigger:Dawn Music";
    static constexpr std::string_view kDayMusic = "CSkWorld_Trigger:Day Music";
    static constexpr std::string_view kDuskMusic = "CSkWorld_Trigger:Dusk Music";
    static constexpr std::string_view kNightMusic = "CSkWorld_Trigger:Night Music";
    static constexpr std::string_view kMusicRate = "CSkWorld_Trigger:Music Occurrence Rate";
    static constexpr std::string_view kAlwaysTriggerMusic = "CSkWorld_Trigger:Always Trigger Music";
    static constexpr std::string_view kRandomAmbience[4] = {
        "CSkWorld_Trigger:Random Ambience Dawn", "CSkWorld_Trigger:Random Ambience Day",
        "CSkWorld_Trigger:Random Ambience Dusk", "CSkWorld_Trigger:Random Ambience Night"};
    static constexpr std::string_view kRandomAmbienceRate = "CSkWorld_Trigger:Random Ambience Occurrence Rate";
    static constexpr std::string_view kAmbience[4] = {"CSkWorld_Trigger:Ambience Dawn", "CSkWorld_Trigger:Ambience Day",
                                                      "CSkWorld_Trigger:Ambience Dusk",
                                                      "CSkWorld_Trigger:Ambience Night"};
    static constexpr std::string_view kSupplementAmbience[4] = {
        "CSkWorld_Trigger:Supplement Ambience Dawn", "CSkWorld_Trigger:Supplement Ambience Day",
        "CSkWorld_Trigger:Supplement Ambience Dusk", "CSkWorld_Trigger:Supplement Ambience Night"};
    static constexpr std::string_view kPositionalAmbience = "CSkWorld_Trigger:3D Ambience Sound";
    static constexpr std::string_view kPositionalAmbienceGrouped = "CSkWorld_Trigger:3D Ambience Grouped";
    /// Of a music trigger without kMusicRate.
    static constexpr float kDefaultMusicRate = 0.01f;
    /// Of the box that an old trigger of a flat rectangle gets.
    static constexpr float kPlaneHalfHeight = 5.0f;

    CSkWorld_Trigger();

    /// Streamed and cloned: the trigger's key in the store.
    const CSkGUID& GetGUID() const override { return m_id; }
    void SetGUID(const CSkGUID& id) { m_id = id; }

    SkRef<ISkObject> Clone(ISkObject* target = nullptr) override;
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    /// In world space.
    CSkOBB GetTriggerBox() const;
    /// The box's placement becomes the trigger's.
    void SetTriggerBox(const CSkOBB& box);
    CSkGizmo_Box& GetGizmo() const { return *m_gizmo; }

    std::int32_t GetTriggerType() const { return m_type; }
    void SetTriggerType(std::int32_t type) { m_type = type; }
    std::int32_t GetZoneID() const { return m_zoneId; }
    void SetZoneID(std::int32_t id) { m_zoneId = id; }
    std::int32_t GetTriggerValue() const { return m_value; }
    void SetTriggerValue(std::int32_t value) { m_value = value; }
    /// Empty for none.
    std::string_view GetText() const { return m_text ? std::string_view(*m_text) : std::string_view(); }
    void SetText(std::string_view text) { m_text = std::string(text); }
    /// "CSkWorld_Trigger:Priority", 0 when absent.
    std::int32_t GetPriority() const;

    /// A link's target: a name and a point, four pieces of its text apart. False for another type, other text, or a
    /// name that does not fit the buffer with its final zero.
    static bool GetLinkTarget(const CSkWorld_Trigger& trigger, char* name, std::size_t size, CSkVector3& point);

private:
    static constexpr std::int32_t kVersion = 4;

    ~CSkWorld_Trigger() override;

    bool ReadPlaneBox(ISkStream& stream);

    CSkGUID m_id = CSkGUID::Null();
    SkRef<CSkGizmo_Box> m_gizmo;
    std::int32_t m_type = 0;
    std::int32_t m_zoneId = 0;
    std::int32_t m_value = 0;
    std::optional<std::string> m_text;
};
