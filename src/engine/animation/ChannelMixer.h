#pragma once

#include "engine/animation/AnimationGR2.h"
#include "engine/animation/runtime/Gr2Blend.h"
#include "engine/animation/runtime/Gr2Control.h"

/// The channels of a CSkHierarchy_GR2, which documents the operations. Once it is made it allocates nothing.
class SkChannelMixer {
public:
    /// Without channels.
    SkChannelMixer() = default;
    /// The base channel, and one for each bit that occurs in `groupBits`, which has an entry for every bone.
    SkChannelMixer(std::shared_ptr<const Gr2Model> model, std::span<const std::int32_t> groupBits,
                   const Gr2LocalPose& firstPose);

    /// Goes on with what `previous` plays on the channels that both have, without its speeds and fades.
    void CarryOver(const SkChannelMixer& previous);

    bool Play(std::int32_t key, CSkAnimation_GR2& animation, float loopGap, float speed);
    bool SetSpeed(std::int32_t key, float speed);
    bool Stop(std::int32_t key, float fadeTime);
    bool SyncClock(std::int32_t key);

    /// Moves the clocks and the fades on, and samples the channels that play. Answers how many those are.
    int Advance(float seconds, Gr2BoneList bones);
    /// Blends what Advance sampled.
    void Mix(Gr2BoneList bones, Gr2LocalPose& result) const;
    /// The channel's last pose; null without such a channel.
    const Gr2LocalPose* FindPose(std::int32_t key) const;

private:
    struct Channel {
        static constexpr int kRunning = -1;

        Channel(std::int32_t channelKey, const Gr2Model& model, const Gr2LocalPose& firstPose);

        void Begin(CSkAnimation_GR2& next, float gap);
        /// Keeps the present pose to fade from.
        void Hold(float rate, float weight);
        void Advance(float seconds);

        std::int32_t key;
        SkRef<CSkAnimation_GR2> animation; ///< Null while it is idle.
        Gr2Control control;
        float loopGap = -1.0f;
        float speed = 1.0f;
        int updatesLeft = kRunning; ///< Counts down once an animation that does not repeat has ended.
        float fadeRate = 0.0f;      ///< Per second.
        float fadeWeight = 0.0f;    ///< The share of the held pose.
        Gr2TrackMask mask;
        Gr2LocalPose heldPose;
        Gr2LocalPose pose;
    };

    Channel* Find(std::int32_t key);
    const Channel* Find(std::int32_t key) const;
    void Sample(Channel& channel, Gr2BoneList bones);

    std::shared_ptr<const Gr2Model> m_model;
    std::vector<Channel> m_channels;
    std::vector<Gr2BlendLayer> m_sampled;
};
