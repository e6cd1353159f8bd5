#include "engine/animation/ACTEntity.h"

#include "engine/animation/ACTActionEvents.h"
#include "engine/animation/ACTMotionChannel.h"
#include "engine/animation/ACTNodeTable.h"
#include "engine/animation/ACTTemplate.h"
#include "engine/animation/controllers/AnimCompensatorController.h"
#include "engine/core/ObjectFactory.h"

#include <algorithm>
#include <cfloat>

SK_OBJECT_MODULE(CSkObjectModule_ACTEntity, CSkACTEntity);

namespace {

constexpr std::int32_t kCompensatorSourceChannel = 2;
constexpr std::int32_t kCompensatorTargetChannel = 4;

float ChannelSpeed(float requested, float motionRate)
{
    if (requested < 0.0f)
        return -requested;
    return requested > 0.0f && motionRate != 0.0f ? motionRate * requested : 1.0f;
}

} // namespace

CSkACTEntity::CSkACTEntity() : m_baseChannel(std::make_unique<CSkACTMotionChannel>(kSkWholeBodyChannel)) {}

CSkACTEntity::~CSkACTEntity() = default;

SkRef<ISkObject> CSkACTEntity::Clone(ISkObject*)
{
    if (!m_template)
        return nullptr;
    const SkRef<CSkACTEntity> copy = m_template->Instantiate();
    copy->SetLocalTransform(GetScale(SkSpace::Local), GetRotation(SkSpace::Local), GetTranslation(SkSpace::Local));
    return copy;
}

bool CSkACTEntity::SerializeTo(ISkStream& stream) const
{
    return m_template && m_template->SerializeTo(stream);
}

void CSkACTEntity::ResetStates()
{
    for (const auto& channel : m_channels)
        channel->Stop(0.0f);
    Super::ResetStates();
}

bool CSkACTEntity::Update(float seconds)
{
    const SkRef<CSkEntity> self = this;
    m_age += seconds;
    m_baseChannel->Advance(seconds, false);
    AdvanceLayeredChannels(seconds);
    for (const auto& channel : m_channels)
        channel->ApplyToFrameHierarchies();
    std::erase_if(m_compensatorRequests,
                  [this](const CompensatorRequest& request) { return ResolveCompensatorRequest(request); });
    return Super::Update(seconds);
}

void CSkACTEntity::AdvanceLayeredChannels(float seconds)
{
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        CSkACTMotionChannel* channel = m_channels[i].get();
        const bool superseded = std::ranges::any_of(std::span(m_channels).first(i), [channel](const auto& earlier) {
            return earlier->GetMotionId() == channel->GetMotionId();
        });
        channel->Advance(seconds, superseded);
        while (m_channels[i].get() != channel) // an event's handler has added channels before it
            ++i;
    }
}

CSkEntity* CSkACTEntity::FindEntityByPath(std::string_view path) const
{
    const CSkACTNodeTable* table = SkACT_FindNodeTable(m_nodeTables, path);
    return table ? table->Find(path) : nullptr;
}

CSkACTMotionChannel* CSkACTEntity::FindChannel(std::int32_t key) const
{
    const auto channel = std::ranges::find(m_channels, key, &CSkACTMotionChannel::GetKey);
    return channel == m_channels.end() ? nullptr : channel->get();
}

CSkACTMotionChannel& CSkACTEntity::GetOrCreateChannel(std::int32_t key)
{
    if (CSkACTMotionChannel* channel = FindChannel(key))
        return *channel;
    const auto above = std::ranges::find_if(m_channels, [key](const auto& channel) {
        return static_cast<std::uint32_t>(channel->GetKey()) > static_cast<std::uint32_t>(key);
    });
    return **m_channels.insert(above, std::make_unique<CSkACTMotionChannel>(key));
}

bool CSkACTEntity::PlayDefaultMotion(bool force)
{
    if (!force && m_baseChannel->GetMotionId() == kSkDefaultMotion)
        return true;
    const CSkACTMotion* motion = m_template ? m_template->GetDefaultMotion() : nullptr;
    if (motion)
        m_baseChannel->Play(*this, *motion, {}, 1.0f);
    return motion != nullptr;
}

bool CSkACTEntity::PlayMotionById(std::int32_t motionId, std::int32_t channelKey, const SkMotionSettings& settings)
{
    if (!m_template || motionId == kSkNoMotion)
        return false;
    const auto motions = m_template->GetMotions();
    const auto index = std::ranges::find(motions, motionId, &CSkACTMotion::GetId) - motions.begin();
    return PlayMotionOnChannel(static_cast<std::int32_t>(index), channelKey, settings);
}

bool CSkACTEntity::PlayMotionOnChannel(std::int32_t motionIndex, std::int32_t channelKey,
                                       const SkMotionSettings& settings)
{
    const CSkACTMotion* motion = m_template ? m_template->GetMotion(motionIndex) : nullptr;
    if (!motion)
        return false;
    if (settings.actionEvents)
        settings.actionEvents->Bind(this, motion);

    CSkACTMotionChannel& channel = GetOrCreateChannel(channelKey);
    const float speed = ChannelSpeed(settings.speed, motion->GetRate());
    if (!settings.restart && channel.GetMotionId() == motion->GetId()) {
        channel.SetSpeed(speed);
        return true;
    }

    m_age = 0.0f;
    channel.Play(*this, *motion, settings, speed);
    if (!settings.restart) {
        const auto leader = std::ranges::find_if(m_channels, [&channel](const auto& other) {
            return other.get() != &channel && other->GetMotionId() == channel.GetMotionId();
        });
        if (leader != m_channels.end())
            channel.SyncFrom(**leader);
    }
    return true;
}

bool CSkACTEntity::IsMotionComplete(std::int32_t channelKey, bool ignoreLooping) const
{
    return std::ranges::all_of(m_channels, [&](const auto& channel) {
        const bool asked = channelKey == kSkWholeBodyChannel || channelKey == channel->GetKey();
        return !asked || channel->IsComplete(ignoreLooping);
    });
}

float CSkACTEntity::GetMotionDuration(std::string_view name) const
{
    const CSkACTMotion* motion = m_template ? m_template->FindMotion(name) : nullptr;
    if (!motion)
        return 0.0f;
    float duration = 0.0f;
    for (const ISkEntity_Controller* controller : motion->GetControllers())
        duration = std::max(duration, controller->IsLooping() ? FLT_MAX : SkACT_GetEndTime(*controller));
    return duration;
}

std::span<const SkRef<ISkEntity_Controller>> CSkACTEntity::GetChannelControllers(std::int32_t channelKey) const
{
    const CSkACTMotionChannel* channel = FindChannel(channelKey);
    return channel ? channel->GetControllers() : std::span<const SkRef<ISkEntity_Controller>>();
}

void CSkACTEntity::AddCompensatorRequest(std::int32_t frameKey, float factor)
{
    m_compensatorRequests.push_back({frameKey, factor});
}

std::optional<float> CSkACTEntity::GetFloatSetting(std::int32_t id) const
{
    const auto found = m_floatSettings.find(id);
    if (found == m_floatSettings.end())
        return std::nullopt;
    return found->second;
}

bool CSkACTEntity::ResolveCompensatorRequest(const CompensatorRequest& request)
{
    const CSkACTMotionChannel* source = FindChannel(kCompensatorSourceChannel);
    const CSkACTMotionChannel* target = FindChannel(kCompensatorTargetChannel);
    if (!source || !target)
        return false;

    for (const CSkACTMotionChannel::Layer& layer : target->GetLayers()) {
        CSkFrameHierarchy* hierarchy = layer.hierarchy.Get();
        CSkAnimationInterpolator* sourcePose = source->FindInterpolator(hierarchy);
        if (!hierarchy || !sourcePose || hierarchy->FindFrameIndex(request.frameKey) < 0)
            continue;
        const auto compensator = SkNew<CSkController_AnimCompensator>();
        compensator->SetTarget(hierarchy);
        compensator->Bind(*sourcePose, *layer.interpolator, request.frameKey, request.factor);
        return AddChild(*compensator);
    }
    return false;
}
