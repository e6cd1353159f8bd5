#include "engine/actors/Mime.h"

#include "engine/animation/ACTActionEvents.h"
#include "engine/animation/ACTEntity.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/animation/controllers/BoneController.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "platform/os/Clock.h"
#include "platform/text/Ascii.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::string_view kBodyScale = "Body Scale";
constexpr std::int32_t kSplitTestChannel = 2;
/// Channels whose priorities differ by more than this do not share the skeleton.
constexpr std::int32_t kLayeringGap = 11;

constexpr const char* kRootBones[] = {"bone_Root", "root_Bone", "root_Bone01", "Bip01"};

// The groups that the GR2 channels move: the whole body, the upper body from the spine, and the head.
constexpr std::int32_t kBodyBits = 2;
constexpr std::int32_t kUpperBits = 4;
constexpr std::int32_t kHeadBits = 8;
constexpr std::int32_t kBaseBits = 1;

const CSkVector3 kForward{0, 0, 1};

/// What the entity's motions over a frame hierarchy are tuned with, by setting id.
constexpr std::pair<std::int32_t, float> kFrameHierarchySettings[] = {{2002, 0.4f}, {2003, 0.3f}};

} // namespace

CSkFusion_Mime::CSkFusion_Mime()
{
    m_channels[kSkMimeChannel_Upper].motionChannel = 4;
    m_channels[kSkMimeChannel_Body].motionChannel = 2;
}

CSkFusion_Mime::~CSkFusion_Mime()
{
    ReleaseBoneControllers();
    m_listener = nullptr;
}

bool CSkFusion_Mime::SetTarget(CSkEntity* target, bool keepTurnWeights)
{
    if (!target)
        return false;
    m_actEntity = nullptr;
    m_frames = nullptr;
    m_bones = nullptr;
    ReleaseBoneControllers();
    m_target = target;

    m_actEntity = SkEntity_FindACTEntity(*target);
    if (!m_actEntity)
        return true;

    CSkFrameHierarchy* const frames = SkEntity_FindFrameHierarchy(*target);
    CSkHierarchy_GR2* const bones = frames ? nullptr : SkEntity_FindHierarchyGR2(*target);
    if (bones) {
        for (const char* const root : kRootBones)
            bones->SetBoneGroupBits(root, kBodyBits, true);
        bones->SetBoneGroupBits("Bip01 Spine1", kUpperBits, true);
        bones->SetBoneGroupBits("Bip01 Head", kHeadBits, true);
        for (const char* const root : kRootBones)
            bones->SetBoneGroupBits(root, kBaseBits, false);
    }

    if (frames) {
        for (const auto& [id, value] : kFrameHierarchySettings)
            m_actEntity->SetFloatSetting(id, value);
        m_frames = frames;
    } else if (bones) {
        m_bones = bones;
        if (!keepTurnWeights) {
            const int spine1 = bones->FindBoneIndex("Bip01 Spine1");
            const int spine2 = bones->FindBoneIndex("Bip01 Spine2");
            const int neck = bones->FindBoneIndex("Bip01 Neck");
            const int head = bones->FindBoneIndex("Bip01 Head");
            if (spine1 >= 0 && spine2 >= 0) {
                const bool hasNeck = neck >= 0;
                bones->AddOrientationCorrection(spine1, hasNeck ? 0.15f : 0.25f);
                bones->AddOrientationCorrection(spine2, 0.15f);
                if (hasNeck)
                    bones->AddOrientationCorrection(neck, 0.2f);
            }
            if (head >= 0)
                bones->AddOrientationCorrection(head, 0.9f);
        }
    }

    BuildBoneControllers();
    if (!SkEntity_SupportsGroupBits(*target, kSplitTestChannel))
        m_split = false;
    return true;
}

bool CSkFusion_Mime::SetMimeTemplate(CSkFusion_Mime_Template* mimeTemplate)
{
    if (!mimeTemplate)
        return false;
    // The shaping values point at the old template's sliders, which may go with it: they move to the new
    // template's sliders of the same names, and are dropped where it has none.
    std::vector<SkMimeBoneScale> scales;
    for (const SkMimeBoneScale& entry : m_boneScales) {
        for (const std::unique_ptr<SkMimeBoneScaler>& scaler : mimeTemplate->GetBoneScalers()) {
            if (platform::EqualsIgnoreCase(scaler->displayName, entry.scaler->displayName))
                scales.push_back({scaler.get(), entry.scale});
        }
    }
    m_boneScales = std::move(scales);
    m_template = mimeTemplate;
    BuildBoneControllers();
    ApplyBoneScales();
    return true;
}

void CSkFusion_Mime::ReleaseBoneControllers()
{
    for (SkRef<CSkController_Bone>* controller : {&m_bodyController, &m_headController}) {
        if (*controller)
            (*controller)->DetachFromParent();
        *controller = nullptr;
    }
}

void CSkFusion_Mime::BuildBoneControllers()
{
    ReleaseBoneControllers();
    if (!m_actEntity || (!m_frames && !m_bones))
        return;
    ISkObject* const hierarchy = m_bones ? static_cast<ISkObject*>(m_bones) : static_cast<ISkObject*>(m_frames);
    m_bodyController = SkNew<CSkController_Bone>();
    m_headController = SkNew<CSkController_Bone>();
    for (const SkRef<CSkController_Bone>& controller : {m_bodyController, m_headController})
        controller->SetTarget(hierarchy);
    m_bodyController->SetBasis(CSkVector3::UnitX(), CSkVector3::UnitY(), CSkVector3::UnitZ());
    if (m_bones)
        m_headController->SetBasis(CSkVector3::UnitX(), CSkVector3::UnitY(), CSkVector3::UnitZ());
    m_actEntity->AddChild(*m_bodyController);
    m_actEntity->AddChild(*m_headController);
}

std::int32_t CSkFusion_Mime::PriorityOf(std::int32_t action) const
{
    return m_template ? m_template->GetPriority(action) : 0;
}

SkMimeEndMode CSkFusion_Mime::EndModeOf(std::int32_t action) const
{
    const SkMimeActionSlot* const slot = m_template ? m_template->FindSlot(action) : nullptr;
    return slot ? slot->endMode : SkMimeEndMode::Once;
}

bool CSkFusion_Mime::IsInterrupter(std::int32_t action) const
{
    const SkMimeActionSlot* const slot = m_template ? m_template->FindSlot(action) : nullptr;
    return slot && slot->interrupter;
}

bool CSkFusion_Mime::PlayAction(std::uint32_t userValue, std::int32_t channel, std::int32_t action, std::int32_t mode,
                                CSkACT_ActionEvents* actionEvents, bool saveAsDefault)
{
    if (channel < 0 || channel > 1 || action < 0 || action > kSkMimeAction_ReturnToSaved)
        return false;
    SkMimeChannel& ch = m_channels[channel];
    std::string name;
    if (action == kSkMimeAction_ReturnToSaved) {
        if (ch.action == ch.saved.action && mode == kQueue)
            return false;
    } else if (action == ch.action) {
        if (mode == kQueue)
            return false;
        name = m_template ? m_template->GetMotionName(action) : std::string();
    } else {
        name = m_template ? m_template->GetMotionName(action) : std::string();
    }

    SkMimeActionRequest request{action, name, 0.0f, userValue, mode == kInterrupt, actionEvents, platform::TickMs()};
    if (actionEvents) {
        if (m_actEntity)
            actionEvents->BindByMotionName(m_actEntity, name);
        actionEvents->SetProperty(CSkACT_ActionEvents::kSequenceNumber, SkPropertyValue(m_sequence++));
    }
    if (saveAsDefault)
        ch.saved = request;

    std::vector<SkMimeActionRequest>& queue = m_queues[channel];
    switch (mode) {
    case kInterrupt: {
        const std::int32_t priority = PriorityOf(action);
        if (std::ranges::any_of(queue, [&](const SkMimeActionRequest& queued) {
                return queued.forced && PriorityOf(queued.action) > priority;
            }))
            return false;
        if (ch.forced && PriorityOf(ch.action) > priority) {
            Append(channel, std::move(request));
            return true;
        }
        ch.action = 0;
        ch.forced = false;
        queue.clear();
        Append(channel, std::move(request));
        AdvanceChannel(channel);
        return true;
    }
    case kAppend: Append(channel, std::move(request)); return true;
    case kQueue: {
        const auto same = std::ranges::find(queue, action, &SkMimeActionRequest::action);
        if (same != queue.end())
            same->userValue = userValue;
        else
            Append(channel, std::move(request));
        return true;
    }
    default: return false;
    }
}

void CSkFusion_Mime::Append(std::int32_t channel, SkMimeActionRequest request)
{
    if (m_target && !request.motionName.empty())
        request.duration = SkEntity_GetMotionDuration(*m_target, request.motionName);
    m_queues[channel].push_back(std::move(request));
}

void CSkFusion_Mime::ClearSavedAction()
{
    m_channels[kSkMimeChannel_Upper].saved = {};
    if (m_template)
        m_channels[kSkMimeChannel_Upper].saved.motionName = m_template->GetMotionName(0);
}

void CSkFusion_Mime::QueueReturnToSavedAction()
{
    std::erase_if(m_queues[kSkMimeChannel_Upper],
                  [](const SkMimeActionRequest& request) { return request.action == kSkMimeAction_ReturnToSaved; });
    m_queues[kSkMimeChannel_Upper].push_back(
        {kSkMimeAction_ReturnToSaved, {}, 0.0f, 0, false, nullptr, platform::TickMs()});
}

bool CSkFusion_Mime::AdvanceChannel(std::int32_t channel, bool popOnly)
{
    SkMimeChannel& ch = m_channels.at(channel);
    std::vector<SkMimeActionRequest>& queue = m_queues[channel];
    if (popOnly) {
        if (queue.empty())
            return false;
        queue.erase(queue.begin());
        return true;
    }

    if (queue.empty()) {
        ch.action = 0;
        ch.forced = false;
        ch.motionName.clear();
        ch.nameEmpty = true;
        ch.actionEvents = nullptr;
    } else {
        const SkMimeActionRequest request = queue.front();
        queue.erase(queue.begin());
        const bool returning = request.action == kSkMimeAction_ReturnToSaved;
        const SkMimeActionRequest& source = returning ? ch.saved : request;
        const std::int32_t previous = ch.action;
        ch.action = source.action;
        ch.forced = source.forced;
        ch.motionName = source.motionName;
        ch.actionEvents = request.actionEvents;

        const SkMimeActionSlot* const slot = m_template ? m_template->FindSlot(ch.action) : nullptr;
        const SkMimeActionSlot* const replaced = m_template ? m_template->FindSlot(previous) : nullptr;
        const bool followsOn = replaced && replaced->followUp != 0 && replaced->followUp == ch.action;
        ch.blendTime = followsOn ? 0.0f : std::min(slot ? slot->blendTime : FLT_MAX, kMaxBlendTime);
        ch.nameEmpty = ch.motionName.empty();
        ch.restartPending = true;
        if (m_listener)
            m_listener(channel, ch.action, returning ? ch.saved.userValue : request.userValue);
    }
    m_actionEvent.Trigger({{}, this, channel, ch.action});
    return true;
}

void CSkFusion_Mime::Play(const SkMimeChannel& channel, std::int32_t motionChannel, bool restart, float rate)
{
    SkEntity_PlayMotionEx(
        *m_target, motionChannel, channel.motionName,
        {.blendTime = channel.blendTime, .restart = restart, .weight = 1.0f, .speed = rate, .actionEvents = nullptr},
        true);
}

void CSkFusion_Mime::Layer()
{
    const SkMimeChannel& upper = m_channels[kSkMimeChannel_Upper];
    const SkMimeChannel& body = m_channels[kSkMimeChannel_Body];
    if (upper.action == 0 && body.action == 0)
        return;

    const float rate = m_bodyScale != 0.0f ? motionRate / m_bodyScale : motionRate;
    float upperRate = rate;
    const auto& upperQueue = m_queues[kSkMimeChannel_Upper];
    if (upperQueue.size() > 1)
        upperRate = -(1.0f + static_cast<float>(platform::TickMs() - upperQueue.front().timeStamp) / 1000.0f);

    constexpr std::int32_t kBody = 2;
    constexpr std::int32_t kUpper = 4;
    const std::int32_t bodyPriority = PriorityOf(body.action);
    const std::int32_t upperPriority = PriorityOf(upper.action);
    if (upper.action == 0 || upper.action == body.action) {
        Play(body, kBody, false, rate);
        Play(body, kUpper, false, rate);
        if (!m_split)
            Play(body, kSkWholeBodyChannel, false, rate);
    } else if (upperPriority < bodyPriority) {
        Play(body, kBody, body.restartPending, rate);
        if (bodyPriority - upperPriority < kLayeringGap)
            Play(upper, kUpper, upper.restartPending, upperRate);
        else
            Play(body, kUpper, body.restartPending, rate);
        if (!m_split)
            Play(body, kSkWholeBodyChannel, body.restartPending, rate);
    } else {
        Play(upper, kBody, upper.restartPending, upperRate);
        Play(upper, kUpper, upper.restartPending, upperRate);
        if (!m_split)
            Play(upper, kSkWholeBodyChannel, upper.restartPending, rate);
    }
}

bool CSkFusion_Mime::IsFinished(const SkMimeChannel& channel)
{
    return channel.nameEmpty || SkEntity_IsMotionComplete(*m_target, channel.motionChannel, true);
}

void CSkFusion_Mime::EndActions()
{
    for (const std::int32_t c : {kSkMimeChannel_Upper, kSkMimeChannel_Body}) {
        SkMimeChannel& ch = m_channels[c];
        std::vector<SkMimeActionRequest>& queue = m_queues[c];
        if (ch.action == 0) {
            AdvanceChannel(c);
            continue;
        }
        switch (EndModeOf(ch.action)) {
        case SkMimeEndMode::Once:
            if (IsFinished(ch))
                AdvanceChannel(c);
            break;
        case SkMimeEndMode::Loop:
            if (c == kSkMimeChannel_Upper) {
                const std::int32_t priority = PriorityOf(ch.action);
                while (!queue.empty() && EndModeOf(queue.front().action) == SkMimeEndMode::Loop &&
                       queue.front().action != kSkMimeAction_ReturnToSaved &&
                       PriorityOf(queue.front().action) <= priority)
                    queue.erase(queue.begin());
            }
            if (!queue.empty())
                AdvanceChannel(c);
            break;
        case SkMimeEndMode::PlayThrough:
            if (IsFinished(ch)) {
                AdvanceChannel(c);
                break;
            }
            for (std::size_t i = 0; i < queue.size(); ++i) {
                if (IsInterrupter(queue[i].action)) {
                    // Whatever waits before it is skipped on the way.
                    for (std::size_t k = 0; k <= i; ++k)
                        AdvanceChannel(c);
                    break;
                }
                if (queue[i].action == kSkMimeAction_ReturnToSaved || EndModeOf(queue[i].action) != SkMimeEndMode::Loop)
                    break;
            }
            break;
        case SkMimeEndMode::Emote: {
            const bool waiting = std::ranges::any_of(queue, [&](const SkMimeActionRequest& request) {
                return request.action != kSkMimeAction_ReturnToSaved &&
                       EndModeOf(request.action) != SkMimeEndMode::Loop;
            });
            if (waiting || IsFinished(ch))
                AdvanceChannel(c);
            break;
        }
        }
    }
}

void CSkFusion_Mime::ApplyBoneRotations(float)
{
    if (!m_target)
        return;
    Layer();

    SkMimeChannel& upper = m_channels[kSkMimeChannel_Upper];
    if (upper.restartPending && upper.actionEvents && m_actEntity)
        m_actEntity->SetProperty(
            CSkACT_ActionEvents::kSequenceNumber,
            SkPropertyValue(
                upper.actionEvents->FindProperty<std::int32_t>(CSkACT_ActionEvents::kSequenceNumber).value_or(0)));
    for (SkMimeChannel& channel : m_channels)
        channel.restartPending = false;
    EndActions();

    if (m_template && m_bodyController) {
        // Turned by the yaw about y first, and then by the pitch about x.
        const CSkVector3 body = (SkMath_AxisAngleToMatrix(CSkVector3::UnitY(), bodyYaw) *
                                 SkMath_AxisAngleToMatrix(CSkVector3::UnitX(), bodyPitch))
                                    .TransformVector(kForward);
        for (const SkMimeBoneWeight& entry : m_template->GetBodyOrientationBones())
            m_bodyController->SetBoneTargetByName(entry.bone,
                                                  {CSkVector3::All(1.0f), kForward, body, {}, entry.weight});
        const CSkVector3 head = CSkQuaternion().SetFromEulerAngles(0.0f, upperBodyYaw, 0.0f).TransformVector(kForward);
        for (const SkMimeBoneWeight& entry : m_template->GetHeadTurnBones())
            m_headController->SetBoneTargetByName(entry.bone,
                                                  {CSkVector3::All(1.0f), kForward, head, {}, entry.weight});
    }
    // Scaling marks the figure's transforms out of date as well: one walk of its tree a frame is enough.
    if (CSkEntity* const hierarchy = m_bones ? static_cast<CSkEntity*>(m_bones) : static_cast<CSkEntity*>(m_frames))
        hierarchy->Scale(m_bodyScale, SkTransformMode::Replace);
}

std::size_t CSkFusion_Mime::GetNumBoneScalers() const
{
    return (m_template ? m_template->GetBoneScalers().size() : 0) + 1;
}

std::string CSkFusion_Mime::GetBoneScalerName(std::size_t index) const
{
    if (index == 0)
        return std::string(kBodyScale);
    if (!m_template || index > m_template->GetBoneScalers().size())
        return {};
    return m_template->GetBoneScalers()[index - 1]->displayName;
}

bool CSkFusion_Mime::GetBoneScale(std::size_t index, float& x, float& y, float& z) const
{
    if (index == 0) {
        x = y = z = m_bodyScale;
        return true;
    }
    if (!m_template || index > m_template->GetBoneScalers().size())
        return false;
    const SkMimeBoneScaler* const scaler = m_template->GetBoneScalers()[index - 1].get();
    const auto entry = std::ranges::find(m_boneScales, scaler, &SkMimeBoneScale::scaler);
    if (entry == m_boneScales.end())
        return false;
    x = entry->scale.x;
    y = entry->scale.y;
    z = entry->scale.z;
    return true;
}

bool CSkFusion_Mime::SetParameter(std::string_view name, float x, float y, float z)
{
    if (platform::EqualsIgnoreCase(name, kBodyScale)) {
        m_bodyScale = std::max({x, y, z});
        return true;
    }

    const auto entry = std::ranges::find_if(m_boneScales, [&](const SkMimeBoneScale& scale) {
        return platform::EqualsIgnoreCase(scale.scaler->displayName, name);
    });
    if (entry != m_boneScales.end()) {
        entry->scale = {x, y, z};
    } else if ((m_bones || m_frames) && m_template) {
        for (const std::unique_ptr<SkMimeBoneScaler>& scaler : m_template->GetBoneScalers()) {
            if (platform::EqualsIgnoreCase(scaler->displayName, name))
                m_boneScales.push_back({scaler.get(), {x, y, z}});
        }
    }
    ApplyBoneScales();
    return true;
}

void CSkFusion_Mime::ApplyBoneScales()
{
    if (!m_bones)
        return;
    m_bones->ResetBoneScales();
    for (const SkMimeBoneScale& entry : m_boneScales)
        m_bones->SetBoneScale(entry.scale, entry.scaler->bone, entry.scaler->keptBones);
}
