#include "sample/models/Rig.h"

#include "engine/animation/Frame.h"
#include "engine/animation/HelperGR2.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/MemoryStream.h"
#include "engine/gr2/Gr2TreeWriter.h"

#include <stdexcept>

namespace sample {

namespace {

constexpr std::int32_t kHierarchyVersion = 2;
constexpr std::int32_t kAnimationVersion = 1;

template <class T>
SkRef<T> ReadBack(const CSkMemoryStream& written)
{
    CSkMemoryStream stream(written.View());
    auto object = SkNew<T>();
    if (!object->SerializeFrom(stream))
        throw std::runtime_error(std::string("Cannot make the ") + T::kType.name);
    return object;
}

Gr2Curve EvenCurve(Gr2CurveFormat format, int dimension, std::span<const float> controls, float duration)
{
    std::vector<float> knots(controls.size() / dimension);
    if (knots.size() == 1)
        return Gr2Curve::Encode(Gr2CurveFormat::DaConstant32f, 0, dimension, {}, controls).value();
    for (std::size_t key = 0; key < knots.size(); ++key)
        knots[key] = duration * static_cast<float>(key) / static_cast<float>(knots.size() - 1);
    return Gr2Curve::Encode(format, 1, dimension, knots, controls).value();
}

} // namespace

int Rig::AddBone(std::string name, int parent, const Gr2Transform& localTransform)
{
    skeleton.bones.push_back({std::move(name), parent, localTransform});
    return static_cast<int>(skeleton.bones.size()) - 1;
}

SkRef<CSkHierarchy_GR2> MakeHierarchy(const Rig& rig)
{
    CSkMemoryStream stream;
    SkChunkWriter out(stream);
    out.Header(CSkHierarchy_GR2::kClassGuid, kHierarchyVersion).Object(*SkNew<CSkEntity_Container_Impl>());
    SkGR2_WriteSkeleton(rig.legacy, rig.skeleton, stream);
    for (std::int32_t bone = 0; bone < std::ssize(rig.skeleton.bones); ++bone)
        out.Write(bone).Write<std::int32_t>(0);
    out.Count(rig.links.size());
    for (const Rig::Link& link : rig.links)
        out.Write<std::int32_t>(link.bone).Flag(link.sitsOnBone).Object(*SkNew<CSkLinkFrame>(link.name));
    out.Array(rig.restAnimation ? AnimationFile(*rig.restAnimation) : ByteBuffer());
    return ReadBack<CSkHierarchy_GR2>(stream);
}

SkRef<CSkAnimation_GR2> MakeAnimation(const Gr2Animation& animation)
{
    CSkMemoryStream stream;
    SkChunkWriter out(stream);
    out.Header(CSkAnimation_GR2::kClassGuid, kAnimationVersion).Object(*SkNew<ISkObject>());
    out.Write(-1.0f).Array(AnimationFile(animation));
    return ReadBack<CSkAnimation_GR2>(stream);
}

ByteBuffer AnimationFile(const Gr2Animation& animation)
{
    return Gr2WriteTreeToMemory(Gr2BuildAnimationTree(animation).value().root).value();
}

Gr2Curve CurveThrough(std::span<const CSkVector3> keys, float duration)
{
    std::vector<float> controls;
    for (const CSkVector3& key : keys)
        controls.insert(controls.end(), {key.x, key.y, key.z});
    return EvenCurve(Gr2CurveFormat::DaK32fC32f, 3, controls, duration);
}

Gr2Curve CurveThrough(std::span<const CSkQuaternion> keys, float duration)
{
    std::vector<float> controls;
    CSkQuaternion previous;
    for (const CSkQuaternion& key : keys) {
        previous = previous.Dot(key) < 0 ? -key : key;
        controls.insert(controls.end(), {previous.x, previous.y, previous.z, previous.w});
    }
    return EvenCurve(Gr2CurveFormat::D4nK16uC15u, 4, controls, duration);
}

} // namespace sample
