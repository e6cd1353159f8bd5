// A GR2 file from memory: its sections, stored or compressed, for each platform; then its tree is written again,
// converted to an animation's type and read as one, and the animation sampled.

#include "Fuzzer.h"

#include "engine/gr2/Gr2AnimationData.h"
#include "engine/gr2/Gr2Convert.h"
#include "engine/gr2/Gr2File.h"
#include "engine/gr2/Gr2FileBuilder.h"
#include "engine/gr2/Gr2Stream.h"
#include "engine/gr2/Gr2TreeWriter.h"
#include "sample/models/Rig.h"

#include <array>

namespace {

constexpr std::array<Gr2Platform, 4> kPlatforms = {{{4, false}, {4, true}, {8, false}, {8, true}}};

ByteBuffer Written(const Gr2Variant& root, Gr2Platform platform, Gr2SectionFormat format)
{
    const auto builder = Gr2BeginFileInMemory();
    builder->targetMagic = Gr2MagicOf(platform);
    builder->format = format;
    Gr2MemoryWriter writer(64);
    FuzzCheck(Gr2WriteTreeToBuilder(Gr2BeginTreeWriting(root), *builder) && Gr2EndFileToWriter(*builder, writer),
              "a sample tree can be written");
    return *Gr2StealMemoryWriterBuffer(writer);
}

} // namespace

void FuzzSetUp() {}

std::vector<FuzzSeed> FuzzSeeds()
{
    const std::array<CSkVector3, 3> steps = {CSkVector3{0, 0, 0}, CSkVector3{0, 1, 2}, CSkVector3{0, 0, 4}};
    const std::array<CSkQuaternion, 2> turns = {CSkQuaternion(), CSkQuaternion::FromAngleAxis({0, 1, 0}, 1.0f)};
    Gr2TransformTrack hip{"hip", 3, {}, {}, {}};
    hip.positionCurve = sample::CurveThrough(steps, 2.0f);
    hip.orientationCurve = sample::CurveThrough(turns, 2.0f);
    Gr2TransformTrack still{"head", 0, {}, {}, {}};
    still.positionCurve = sample::CurveThrough(std::span(steps).first(1), 2.0f);
    const Gr2Animation animation{"walk", 2.0f, 0.1f, 1.0f, {{"body", {{"weight", 1, {}}}, {hip, still}, 2}}};

    std::vector<FuzzSeed> seeds{{"plain", sample::AnimationFile(animation)}};
    const Gr2OwnedTree tree = *Gr2BuildAnimationTree(animation);
    for (const Gr2Platform platform : kPlatforms)
        for (const auto format : {Gr2SectionFormat::Stored, Gr2SectionFormat::RangeLz})
            seeds.push_back({"walk-" + std::to_string(platform.pointerSize) + (platform.bigEndian ? "-big" : "") +
                                 (format == Gr2SectionFormat::Stored ? "" : "-packed"),
                             Written(tree.root, platform, format)});
    return seeds;
}

void FuzzInput(ByteView input)
{
    const auto file = Gr2ReadFileFromMemory(input);
    if (!file)
        return;
    const Gr2Variant root = Gr2GetRootTree(*file);
    Gr2WriteTreeToMemory(root);
    Gr2ConvertTree(Gr2AnimationType(), root);
    const std::optional<Gr2Animation> animation = Gr2ReadAnimation(root);
    if (!animation)
        return;
    for (const Gr2TrackGroup& group : animation->trackGroups) {
        for (const Gr2TransformTrack& track : group.transformTracks) {
            const std::array<std::pair<const Gr2Curve*, std::size_t>, 3> curves = {
                {{&track.positionCurve, 3}, {&track.orientationCurve, 4}, {&track.scaleShearCurve, 9}}};
            for (const auto& [curve, dimension] : curves) {
                std::vector<float> values(dimension);
                curve->Sample({animation->duration / 2, animation->duration}, values, std::vector<float>(dimension));
            }
        }
    }
}
