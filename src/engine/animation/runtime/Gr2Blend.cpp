#include "engine/animation/runtime/Gr2Blend.h"

namespace {

/// Gathers the weighted mean of one bone's transforms.
class TransformMean {
public:
    void Add(const Gr2Transform& transform, float weight)
    {
        const CSkQuaternion orientation = Gr2OrientationOf(transform);
        m_orientation = m_orientation + orientation * std::copysign(weight, m_orientation.Dot(orientation));
        m_position += Gr2PositionOf(transform) * weight;
        if (transform.flags & Gr2Transform::kHasScaleShear) {
            for (std::size_t i = 0; i < m_stretch.size(); ++i)
                m_stretch[i] += (transform.scaleShear[i] - kIdentity.scaleShear[i]) * weight;
        }
        m_flags |= transform.flags;
        m_weight += weight;
    }

    float Weight() const { return m_weight; }

    /// The weight must be above 0.
    void Store(Gr2Transform& mean) const
    {
        const float share = 1 / m_weight;
        Gr2SetPosition(mean, m_position * share);
        Gr2SetOrientation(mean, m_orientation.Dot(m_orientation) > 0 ? CSkQuaternion(m_orientation).Normalize()
                                                                     : CSkQuaternion());
        mean.scaleShear = kIdentity.scaleShear;
        if (m_flags & Gr2Transform::kHasScaleShear) {
            for (std::size_t i = 0; i < m_stretch.size(); ++i)
                mean.scaleShear[i] += m_stretch[i] * share;
        }
        mean.flags = m_flags;
    }

private:
    static constexpr Gr2Transform kIdentity{};

    CSkQuaternion m_orientation{0, 0, 0, 0};
    CSkVector3 m_position;
    std::array<float, 9> m_stretch{}; ///< How far the scale-shear is from the identity, which most bones never leave.
    std::uint32_t m_flags = 0;
    float m_weight = 0;
};

} // namespace

void Gr2CrossFade(Gr2LocalPose& pose, const Gr2LocalPose& other, float weight, Gr2BoneList bones)
{
    for (const int bone : bones) {
        TransformMean mean;
        mean.Add(pose[bone], 1 - weight);
        mean.Add(other[bone], weight);
        mean.Store(pose[bone]);
    }
}

void Gr2WeightedBlend(const Gr2Model& model, std::span<const Gr2BlendLayer> layers, float fillThreshold,
                      Gr2BoneList bones, Gr2LocalPose& result)
{
    for (const int bone : bones) {
        TransformMean mean;
        for (const Gr2BlendLayer& layer : layers) {
            if (const float weight = layer.weight * (*layer.mask)[bone]; weight > 0)
                mean.Add((*layer.pose)[bone], weight);
        }
        if (mean.Weight() < fillThreshold)
            mean.Add(model.RestPose()[bone], fillThreshold - mean.Weight());
        mean.Store(result[bone]);
    }
}
