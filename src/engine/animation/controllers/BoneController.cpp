#include "engine/animation/controllers/BoneController.h"

#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/HierarchyGR2.h"
#include "platform/text/Ascii.h"

#include <algorithm>
#include <limits>

namespace {

/// From this cosine on, two directions lie on one line and give no axis to turn about.
constexpr float kParallelCosine = 0.99999f;

CSkQuaternion TurnOf(const SkBoneTarget& target)
{
    const float cosine = target.from.Dot(target.to);
    const CSkVector3 axis = SkMath_CrossProduct(target.to, target.from).NormalizedOr({});
    if (std::abs(cosine) >= kParallelCosine || axis == CSkVector3())
        return {};
    return CSkQuaternion::FromAngleAxis(axis, SkMath_Acos(cosine) * target.fraction);
}

} // namespace

struct CSkController_Bone::Adjustment {
    CSkVector3 scale = CSkVector3::All(1.0f);
    CSkQuaternion rotation = {};
    CSkVector3 translation = {};
};

/// A bone that was asked for by its name, or else by its key.
struct CSkController_Bone::Record {
    std::optional<std::string> name = {};
    std::int32_t key = 0;
    int bone = CSkHierarchy_GR2::kNoBone;
    float progress = 0.0f; ///< From the start to the goal.
    Adjustment start = {};
    Adjustment goal = {};

    Adjustment Current() const
    {
        return {SkMath_Lerp(start.scale, goal.scale, progress),
                SkMath_QuaternionSlerp(start.rotation, goal.rotation, progress),
                SkMath_Lerp(start.translation, goal.translation, progress)};
    }
};

CSkController_Bone::CSkController_Bone()
{
    m_duration = std::numeric_limits<float>::max();
    SetBasis(-CSkVector3::UnitY(), CSkVector3::UnitX(), CSkVector3::UnitZ());
}

CSkController_Bone::~CSkController_Bone() = default;

bool CSkController_Bone::SetTarget(ISkObject* target)
{
    if (BindTarget(m_target, target))
        m_onTargetUpdate = m_target->GetUpdateEvent().Subscribe([this] { OnTargetUpdate(); });
    return true;
}

void CSkController_Bone::SetBasis(const CSkVector3& x, const CSkVector3& y, const CSkVector3& z)
{
    m_basis = SkMath_MatrixFromRows(x, y, z);
}

bool CSkController_Bone::SetBoneTargetByKey(std::int32_t key, const SkBoneTarget& target)
{
    if (!m_target)
        return false;
    SetRecordTarget(GetRecord(key), target);
    return true;
}

bool CSkController_Bone::SetBoneTargetByName(std::string_view name, const SkBoneTarget& target)
{
    if (!m_target)
        return false;
    SetRecordTarget(GetRecord(name), target);
    return true;
}

bool CSkController_Bone::LinkBone(std::string_view name, std::string_view otherName)
{
    auto* skeleton = SkCast<CSkHierarchy_GR2>(m_target.Get());
    if (!skeleton)
        return false;
    const int bone = GetRecord(name).bone;
    const int other = skeleton->FindBoneIndex(otherName);
    return bone >= 0 && other >= 0 && skeleton->AddBoneAdjustmentChild(this, other, bone);
}

CSkController_Bone::Record& CSkController_Bone::GetRecord(std::int32_t key)
{
    for (Record& record : m_records) {
        if (!record.name && record.key == key)
            return record;
    }

    Record record{.key = key};
    if (const auto* frames = SkCast<CSkFrameHierarchy>(m_target.Get()))
        record.bone = frames->FindFrameIndex(key);
    else if (const auto* skeleton = SkCast<CSkHierarchy_GR2>(m_target.Get()))
        record.bone = skeleton->FindBoneByKey(key);
    return AddRecord(std::move(record));
}

CSkController_Bone::Record& CSkController_Bone::GetRecord(std::string_view name)
{
    for (Record& record : m_records) {
        if (record.name && platform::EqualsIgnoreCase(*record.name, name))
            return record;
    }

    Record record{.name = std::string(name)};
    if (const auto* skeleton = SkCast<CSkHierarchy_GR2>(m_target.Get()))
        record.bone = skeleton->FindBoneIndex(name);
    return AddRecord(std::move(record));
}

CSkController_Bone::Record& CSkController_Bone::AddRecord(Record record)
{
    // This changes no pose, but a GR2 hierarchy then has an adjustment that bones can be linked to.
    ApplyBone(record.bone, {});
    return m_records.emplace_back(std::move(record));
}

void CSkController_Bone::SetRecordTarget(Record& record, const SkBoneTarget& target)
{
    record.start = record.Current();
    record.goal = {target.scale, TurnOf(target), target.translation};
    record.progress = 0.0f;
}

void CSkController_Bone::OnTargetUpdate()
{
    for (Record& record : m_records) {
        record.progress = std::min(record.progress + m_blendStep, 1.0f);
        ApplyBone(record.bone, record.Current());
    }
}

void CSkController_Bone::ApplyBone(int bone, const Adjustment& adjustment)
{
    if (bone < 0)
        return;

    CSkVector3 axis;
    float angle = 0.0f;
    adjustment.rotation.GetAngleAxis(axis, angle);
    const CSkQuaternion rotation = CSkQuaternion::FromAngleAxis(m_basis.TransformVector(axis), angle);
    const CSkVector3 scale = SkMath_Abs(m_basis.TransformVector(adjustment.scale));
    const CSkVector3 translation = m_basis.TransformVector(adjustment.translation);

    if (const auto* frames = SkCast<CSkFrameHierarchy>(m_target.Get()))
        frames->GetInterpolator().OffsetTrack(static_cast<std::size_t>(bone), scale, rotation, translation);
    else if (auto* skeleton = SkCast<CSkHierarchy_GR2>(m_target.Get()))
        skeleton->SetBoneAdjustment(this, bone, scale, rotation, translation);
}
