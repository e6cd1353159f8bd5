#pragma once

#include "engine/actors/MimeTemplate.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

#include <functional>

class CSkACTEntity;
class CSkACT_ActionEvents;
class CSkController_Bone;
class CSkEntity;
class CSkFrameHierarchy;
class CSkHierarchy_GR2;

/// The mime's two channels: gestures and stances lie on channel 0 over the body's channel 1.
enum CSkFusion_Mime_Channel : std::int32_t { kSkMimeChannel_Upper = 0, kSkMimeChannel_Body = 1 };

struct SkMimeActionRequest {
    std::int32_t action = 0;
    std::string motionName;
    float duration = 0.0f; ///< Of the motion on the bound tree, in seconds.
    std::uint32_t userValue = 0;
    bool forced = false;
    CSkACT_ActionEvents* actionEvents = nullptr; ///< Borrowed.
    std::uint32_t timeStamp = 0;                 ///< Milliseconds.
};

struct SkMimeChannel {
    std::int32_t motionChannel = 0; ///< The ACT channel that it plays on.
    std::int32_t action = 0;
    bool forced = false;
    float blendTime = 0.0f;
    SkMimeActionRequest saved; ///< What the channel goes back to after a gesture.
    std::string motionName;
    bool nameEmpty = true; ///< Such an action is over at once.
    bool restartPending = false;
    CSkACT_ActionEvents* actionEvents = nullptr;
};

struct SkMimeBoneScale {
    const SkMimeBoneScaler* scaler = nullptr;
    CSkVector3 scale;
};

struct SkMimeActionEventArgs : SkEventArgs {
    class CSkFusion_Mime* mime = nullptr;
    std::int32_t channel = 0;
    std::int32_t action = 0;
};

/// Drives the motions of one character's entity tree: plays actions by number on two channels with queues, layers the
/// channels on the skeleton, ends and replaces actions by the template's rules, turns the body and the head, and
/// shapes the body. Main thread only.
class CSkFusion_Mime : public ISkObject {
public:
    SK_CLASS(CSkFusion_Mime, ISkObject);
    SK_CLASS_GUID(0xF7962690, 0x962F4EB9, 0x985BA20D, 0x8680734D);

    enum PlayMode : std::int32_t { kQueue = 0, kInterrupt = 1, kAppend = 2 };

    /// Called when a request becomes a channel's action: (channel, action, user value).
    using ActionListener = std::function<void(std::int32_t, std::int32_t, std::uint32_t)>;

    static constexpr float kMaxBlendTime = 0.2f;

    CSkFusion_Mime();
    ~CSkFusion_Mime() override;

    /// False for null. A tree without an ACT entity is held, but nothing is bound.
    bool SetTarget(CSkEntity* target, bool keepTurnWeights = false);
    CSkEntity* GetTarget() const { return m_target.Get(); }
    bool SetMimeTemplate(CSkFusion_Mime_Template* mimeTemplate);
    CSkFusion_Mime_Template* GetMimeTemplate() const { return m_template.Get(); }
    void SetActionListener(ActionListener listener) { m_listener = std::move(listener); }

    /// False when refused: a repeat of the current action in queue mode, an interruption beaten by a queued forced
    /// request of higher priority, or an unknown mode.
    bool PlayAction(std::uint32_t userValue, std::int32_t channel, std::int32_t action, std::int32_t mode,
                    CSkACT_ActionEvents* actionEvents = nullptr, bool saveAsDefault = false);
    void ClearSavedAction();
    /// Channel 0 goes back to its saved action once what plays has ended.
    void QueueReturnToSavedAction();
    /// Starts the next request of the channel, or only drops it.
    bool AdvanceChannel(std::int32_t channel, bool popOnly = false);
    /// Once a frame: ends and starts actions, plays them, turns the bones and scales the body.
    void ApplyBoneRotations(float seconds);

    std::size_t GetNumBoneScalers() const;
    std::string GetBoneScalerName(std::size_t index) const;
    bool GetBoneScale(std::size_t index, float& x, float& y, float& z) const;
    bool SetParameter(std::string_view name, float x, float y, float z);

    const SkMimeChannel& GetChannel(std::int32_t channel) const { return m_channels.at(channel); }
    const std::vector<SkMimeActionRequest>& GetQueue(std::int32_t channel) const { return m_queues.at(channel); }
    std::int32_t GetCurrentAction(std::int32_t channel) const { return m_channels.at(channel).action; }
    CSkEvent<SkMimeActionEventArgs>& GetActionEvent() { return m_actionEvent; }
    CSkACTEntity* GetACTEntity() const { return m_actEntity; }
    float GetBodyScale() const { return m_bodyScale; }

    // Written by the owner every frame.
    float motionRate = 0.0f;
    float bodyPitch = 0.0f;    ///< About x, radians.
    float bodyYaw = 0.0f;      ///< About y.
    float upperBodyYaw = 0.0f; ///< The head and upper spine, about y.

private:
    void BuildBoneControllers();
    void ReleaseBoneControllers();
    void Append(std::int32_t channel, SkMimeActionRequest request);
    std::int32_t PriorityOf(std::int32_t action) const;
    SkMimeEndMode EndModeOf(std::int32_t action) const;
    bool IsInterrupter(std::int32_t action) const;
    bool IsFinished(const SkMimeChannel& channel);
    void Play(const SkMimeChannel& channel, std::int32_t motionChannel, bool restart, float rate);
    void Layer();
    void EndActions();
    void ApplyBoneScales();

    CSkEvent<SkMimeActionEventArgs> m_actionEvent;
    SkRef<CSkFusion_Mime_Template> m_template;
    ActionListener m_listener;
    SkRef<CSkEntity> m_target;
    CSkACTEntity* m_actEntity = nullptr;
    CSkFrameHierarchy* m_frames = nullptr;
    CSkHierarchy_GR2* m_bones = nullptr;
    bool m_split = true;
    std::array<SkMimeChannel, 2> m_channels;
    std::array<std::vector<SkMimeActionRequest>, 2> m_queues;
    SkRef<CSkController_Bone> m_bodyController;
    SkRef<CSkController_Bone> m_headController;
    float m_bodyScale = 1.0f;
    std::vector<SkMimeBoneScale> m_boneScales;
    std::int32_t m_sequence = 0;
};
