#pragma once

#include "engine/animation/MotionSettings.h"
#include "engine/scene/EntityContainer.h"

#include <map>
#include <optional>
#include <span>
#include <vector>

class CSkACTMotion;
class CSkACTMotionChannel;
class CSkACTNodeTable;
class CSkACTTemplate;

/// An instance of an ACT template: the parts hang below it, and it plays the template's motions on them. A base channel
/// plays the default motion, and over it lie the channels that motions have been played on, one for each key. A motion
/// never ends by itself: ask IsMotionComplete and play the next.
class CSkACTEntity : public CSkEntity_Container_Impl {
public:
    SK_STREAMED_CLASS(CSkACTEntity, CSkEntity_Container_Impl);

    /// Without a template. See CSkACTTemplate::Instantiate.
    CSkACTEntity();
    ~CSkACTEntity() override;

    /// A new instance of the template with this one's local transform, whatever the target. Null without a template.
    SkRef<ISkObject> Clone(ISkObject* target = nullptr) override;
    /// Reads nothing: it is stored as its template.
    bool SerializeFrom(ISkStream&) override { return true; }
    bool SerializeTo(ISkStream& stream) const override;

    /// Stops all channels but the base one.
    void ResetStates() override;
    /// The handlers of motion events, which run in here, may play other motions and may let go of the entity.
    bool Update(float seconds) override;

    CSkACTTemplate* GetTemplate() const { return m_template.Get(); }
    /// In any letter case; null when no part has such an entity.
    CSkEntity* FindEntityByPath(std::string_view path) const;
    /// The seconds since a motion was last started on a layered channel.
    float GetAge() const { return m_age; }

    // False when the template has no such motion.
    /// Without `force` it goes on when it is playing already.
    bool PlayDefaultMotion(bool force = false);
    bool PlayMotionById(std::int32_t motionId, std::int32_t channelKey = kSkWholeBodyChannel,
                        const SkMotionSettings& settings = {});
    bool PlayMotionOnChannel(std::int32_t motionIndex, std::int32_t channelKey, const SkMotionSettings& settings);

    /// kSkWholeBodyChannel asks about every layered channel. One that was never used is complete.
    bool IsMotionComplete(std::int32_t channelKey = kSkWholeBodyChannel, bool ignoreLooping = false) const;
    /// At a speed of 1. FLT_MAX when it loops, and 0 when there is no such motion.
    float GetMotionDuration(std::string_view name) const;
    /// What that layered channel is running; good until a motion is played on it.
    std::span<const SkRef<ISkEntity_Controller>> GetChannelControllers(std::int32_t channelKey) const;

    /// Once channels 2 and 4 both play on a frame hierarchy with that frame, has it turned by the share `factor` of
    /// what its parents differ by between the two.
    void AddCompensatorRequest(std::int32_t frameKey, float factor);

    /// Tuning values by id that the layers above hand down; setting one again replaces it.
    void SetFloatSetting(std::int32_t id, float value) { m_floatSettings[id] = value; }
    /// Empty for an id that was never set.
    std::optional<float> GetFloatSetting(std::int32_t id) const;

private:
    friend class CSkACTTemplate;

    struct CompensatorRequest {
        std::int32_t frameKey;
        float factor;
    };

    CSkACTMotionChannel* FindChannel(std::int32_t key) const;
    CSkACTMotionChannel& GetOrCreateChannel(std::int32_t key);
    void AdvanceLayeredChannels(float seconds);
    bool ResolveCompensatorRequest(const CompensatorRequest& request);

    SkRef<CSkACTTemplate> m_template;
    std::vector<std::unique_ptr<CSkACTNodeTable>> m_nodeTables; ///< In node order, without the parts that failed.
    float m_age = 0.0f;
    std::unique_ptr<CSkACTMotionChannel> m_baseChannel;
    std::vector<std::unique_ptr<CSkACTMotionChannel>> m_channels; ///< By rising key, taken as unsigned.
    std::vector<CompensatorRequest> m_compensatorRequests;
    std::map<std::int32_t, float> m_floatSettings;
};
