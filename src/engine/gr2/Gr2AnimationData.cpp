#include "engine/gr2/Gr2AnimationData.h"

#include "engine/gr2/Gr2Log.h"

using enum Gr2MemberType;

namespace {

class AnimationReader {
public:
    explicit AnimationReader(const Gr2Tree& tree) : m_limit(tree) {}

    bool Read(const Gr2Variant& object, Gr2Animation& animation)
    {
        animation.duration = object.Real("Duration");
        animation.timeStep = object.Real("TimeStep");
        animation.oversampling = object.Real("Oversampling");
        return ReadName(object, animation.name) && ReadAll(object, "TrackGroups", animation.trackGroups);
    }

private:
    bool Read(const Gr2Variant& object, Gr2TrackGroup& group)
    {
        group.accumulationFlags = static_cast<std::int32_t>(object.Integer("AccumulationFlags"));
        return ReadName(object, group.name) && ReadAll(object, "VectorTracks", group.vectorTracks) &&
               ReadAll(object, "TransformTracks", group.transformTracks);
    }

    bool Read(const Gr2Variant& object, Gr2VectorTrack& track)
    {
        track.dimension = static_cast<std::int32_t>(object.Integer("Dimension"));
        return ReadName(object, track.name) && ReadCurve(object.Object("ValueCurve"), track.valueCurve);
    }

    bool Read(const Gr2Variant& object, Gr2TransformTrack& track)
    {
        track.flags = static_cast<std::int32_t>(object.Integer("Flags"));
        return ReadName(object, track.name) &&
               ReadCurve(object.Object("OrientationCurve"), track.orientationCurve, 4) &&
               ReadCurve(object.Object("PositionCurve"), track.positionCurve, 3) &&
               ReadCurve(object.Object("ScaleShearCurve"), track.scaleShearCurve, 9);
    }

    template <class Element>
    bool ReadAll(const Gr2Variant& object, std::string_view name, std::vector<Element>& elements)
    {
        const auto objects = object.Objects(name);
        if (!objects || !m_limit.Charge({}, objects->size() * sizeof(Element)))
            return false;
        elements.reserve(objects->size());
        for (const Gr2Variant& element : *objects) {
            if (!Read(element, elements.emplace_back()))
                return false;
        }
        return true;
    }

    bool ReadName(const Gr2Variant& object, std::string& name)
    {
        name = object.Text("Name");
        return m_limit.Charge({}, name.size());
    }

    bool ReadCurve(const Gr2Variant& object, Gr2Curve& curve, std::optional<int> dimension = std::nullopt)
    {
        auto read = Gr2Curve::Read(object);
        if (!read || (dimension && !read->IsIdentity() && read->Dimension() != dimension))
            return false;
        curve = std::move(*read);
        return m_limit.Charge({}, static_cast<std::uint64_t>(curve.KnotCount()) * (curve.Dimension() + 1));
    }

    /// Tracks may share their data, so a small file can describe a huge animation.
    Gr2WalkLimit m_limit;
};

Gr2Node BuildTrackGroup(Gr2TreeBuilder& builder, const Gr2TrackGroup& group)
{
    const Gr2Node node = builder.NewObject(Gr2TrackGroupType());
    node.SetText("Name", group.name).SetInteger("AccumulationFlags", group.accumulationFlags);

    auto vectorTrack = group.vectorTracks.begin();
    for (const Gr2Node& track : node.NewArray("VectorTracks", static_cast<std::uint32_t>(group.vectorTracks.size()))) {
        track.SetText("Name", vectorTrack->name).SetInteger("Dimension", vectorTrack->dimension);
        vectorTrack->valueCurve.Write(track.Inline("ValueCurve"));
        ++vectorTrack;
    }

    auto bone = group.transformTracks.begin();
    for (const Gr2Node& track :
         node.NewArray("TransformTracks", static_cast<std::uint32_t>(group.transformTracks.size()))) {
        track.SetText("Name", bone->name).SetInteger("Flags", bone->flags);
        bone->orientationCurve.Write(track.Inline("OrientationCurve"));
        bone->positionCurve.Write(track.Inline("PositionCurve"));
        bone->scaleShearCurve.Write(track.Inline("ScaleShearCurve"));
        ++bone;
    }
    return node;
}

} // namespace

const Gr2Type& Gr2TrackGroupType()
{
    static const Gr2Type vectorTrack({
        {StringMember, "Name"},
        {Int32Member, "Dimension"},
        {InlineMember, "ValueCurve", &Gr2CurveType()},
    });
    static const Gr2Type transformTrack({
        {StringMember, "Name"},
        {Int32Member, "Flags"},
        {InlineMember, "OrientationCurve", &Gr2CurveType()},
        {InlineMember, "PositionCurve", &Gr2CurveType()},
        {InlineMember, "ScaleShearCurve", &Gr2CurveType()},
    });
    static const Gr2Type group({
        {StringMember, "Name"},
        {ReferenceToArrayMember, "VectorTracks", &vectorTrack},
        {ReferenceToArrayMember, "TransformTracks", &transformTrack},
        {Int32Member, "AccumulationFlags"},
    });
    return group;
}

const Gr2Type& Gr2AnimationType()
{
    static const Gr2Type animation({
        {StringMember, "Name"},
        {Real32Member, "Duration"},
        {Real32Member, "TimeStep"},
        {Real32Member, "Oversampling"},
        {ArrayOfReferencesMember, "TrackGroups", &Gr2TrackGroupType()},
    });
    return animation;
}

std::optional<Gr2Animation> Gr2ReadAnimation(const Gr2Variant& root)
{
    Gr2Animation animation;
    if (root && AnimationReader(root.Tree()).Read(root, animation))
        return animation;
    Gr2Log("Animation \"%.64s\" is damaged", animation.name.c_str());
    return std::nullopt;
}

std::optional<Gr2OwnedTree> Gr2BuildAnimationTree(const Gr2Animation& animation)
{
    Gr2TreeBuilder builder;
    const Gr2Node root = builder.NewObject(Gr2AnimationType());
    root.SetText("Name", animation.name).SetReal("Duration", animation.duration);
    root.SetReal("TimeStep", animation.timeStep).SetReal("Oversampling", animation.oversampling);

    std::vector<Gr2Ptr> groups;
    for (const Gr2TrackGroup& group : animation.trackGroups)
        groups.push_back(BuildTrackGroup(builder, group).Address());
    root.SetReferences("TrackGroups", groups);
    return builder.Finish(root);
}
