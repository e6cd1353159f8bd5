#include "engine/animation/ChannelMixer.h"

#include "engine/animation/HierarchyGR2.h"
#include "engine/gr2/Gr2AnimationData.h"

#include <algorithm>
#include <bit>

namespace {

/// Per second, when one animation takes over from another.
constexpr float kTakeOverFadeRate = 5.0f;
/// For how many updates the last pose of an ended animation stays.
constexpr int kUpdatesAfterEnd = 100;
constexpr float kRestPoseThreshold = 0.2f;

} // namespace

SkChannelMixer::Channel::Channel(std::int32_t channelKey, const Gr2Model& model, const Gr2LocalPose& firstPose)
    : key(channelKey), control(model), mask(model.BoneCount(), 1.0f), heldPose(firstPose), pose(firstPose)
{}

void SkChannelMixer::Channel::Begin(CSkAnimation_GR2& next, float gap)
{
    static const Gr2Animation empty;
    control.Begin(next.GetAnimation() ? *next.GetAnimation() : empty);
    animation = &next;
    loopGap = gap;
    updatesLeft = kRunning;
}

void SkChannelMixer::Channel::Hold(float rate, float weight)
{
    heldPose = pose;
    fadeRate = rate;
    fadeWeight = weight;
}

void SkChannelMixer::Channel::Advance(float seconds)
{
    if (animation)
        control.SetClock(control.Clock() + seconds * speed);

    // Nothing ends or comes round during a fade.
    if (fadeWeight > 0) {
        fadeWeight = std::max(0.0f, fadeWeight - seconds * fadeRate);
        return;
    }
    if (!animation || control.Clock() < control.Duration())
        return;

    if (loopGap >= 0) {
        const float period = control.Duration() + loopGap;
        control.SetClock(period > 0 ? std::fmod(control.Clock(), period) : 0);
    } else if (updatesLeft == kRunning) {
        updatesLeft = kUpdatesAfterEnd;
    } else if (--updatesLeft == 0) {
        animation = nullptr;
    }
}

SkChannelMixer::SkChannelMixer(std::shared_ptr<const Gr2Model> model, std::span<const std::int32_t> groupBits,
                               const Gr2LocalPose& firstPose)
    : m_model(std::move(model))
{
    std::uint32_t groups = 0;
    for (const std::int32_t bits : groupBits)
        groups |= bits;
    m_channels.reserve(1 + std::popcount(groups));
    m_sampled.reserve(m_channels.capacity());

    m_channels.emplace_back(CSkHierarchy_GR2::kBaseChannel, *m_model, firstPose);
    for (; groups != 0; groups &= groups - 1) {
        Channel& channel = m_channels.emplace_back(1 << std::countr_zero(groups), *m_model, firstPose);
        for (std::size_t bone = 0; bone < groupBits.size(); ++bone)
            channel.mask[bone] = groupBits[bone] & channel.key ? 1.0f : 0.0f;
    }
}

void SkChannelMixer::CarryOver(const SkChannelMixer& previous)
{
    for (Channel& channel : m_channels) {
        if (const Channel* old = previous.Find(channel.key); old && old->animation) {
            channel.Begin(*old->animation, old->loopGap);
            channel.control.SetClock(old->control.Clock());
        }
    }
}

bool SkChannelMixer::Play(std::int32_t key, CSkAnimation_GR2& animation, float loopGap, float speed)
{
    Channel* channel = Find(key);
    if (!channel)
        return false;
    if (channel->animation)
        channel->Hold(kTakeOverFadeRate, channel->updatesLeft == Channel::kRunning ? 1.0f : 0.0f);
    channel->speed = speed;
    channel->Begin(animation, loopGap);
    return true;
}

bool SkChannelMixer::SetSpeed(std::int32_t key, float speed)
{
    Channel* channel = Find(key);
    if (channel)
        channel->speed = speed;
    return channel != nullptr;
}

bool SkChannelMixer::Stop(std::int32_t key, float fadeTime)
{
    Channel* channel = Find(key);
    if (!channel || !channel->animation)
        return false;
    if (fadeTime > 0)
        channel->Hold(1 / fadeTime, 1.0f);
    else
        channel->Hold(0.0f, 0.0f);
    channel->animation = nullptr;
    return true;
}

bool SkChannelMixer::SyncClock(std::int32_t key)
{
    Channel* channel = Find(key);
    if (!channel || !channel->animation)
        return false;
    for (const Channel& other : m_channels) {
        if (&other != channel && other.animation == channel->animation) {
            channel->control.SetClock(other.control.Clock());
            return true;
        }
    }
    return false;
}

int SkChannelMixer::Advance(float seconds, Gr2BoneList bones)
{
    m_sampled.clear();
    for (Channel& channel : m_channels) {
        channel.Advance(seconds);
        if (channel.animation) {
            Sample(channel, bones);
            m_sampled.push_back({&channel.pose, &channel.mask, 1.0f});
        }
    }
    return static_cast<int>(m_sampled.size());
}

void SkChannelMixer::Sample(Channel& channel, Gr2BoneList bones)
{
    // A character mostly plays one motion on all its channels, and the first sampling then serves them all.
    for (const Channel* earlier = m_channels.data(); earlier != &channel; ++earlier) {
        if (earlier->animation == channel.animation && earlier->fadeWeight == channel.fadeWeight) {
            Gr2CopyPose(earlier->pose, bones, channel.pose);
            return;
        }
    }
    channel.control.Sample(bones, channel.pose);
    if (channel.fadeWeight > 0)
        Gr2CrossFade(channel.pose, channel.heldPose, channel.fadeWeight, bones);
}

void SkChannelMixer::Mix(Gr2BoneList bones, Gr2LocalPose& result) const
{
    if (m_sampled.size() == 1)
        Gr2CopyPose(*m_sampled.front().pose, bones, result);
    else
        Gr2WeightedBlend(*m_model, m_sampled, kRestPoseThreshold, bones, result);
}

const Gr2LocalPose* SkChannelMixer::FindPose(std::int32_t key) const
{
    const Channel* channel = Find(key);
    return channel ? &channel->pose : nullptr;
}

SkChannelMixer::Channel* SkChannelMixer::Find(std::int32_t key)
{
    return const_cast<Channel*>(std::as_const(*this).Find(key));
}

const SkChannelMixer::Channel* SkChannelMixer::Find(std::int32_t key) const
{
    const auto found = std::ranges::find(m_channels, key, &Channel::key);
    return found != m_channels.end() ? &*found : nullptr;
}
