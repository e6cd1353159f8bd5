#include "engine/animation/HelperGR2.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/CriticalSection.h"
#include "engine/core/MemoryStream.h"
#include "engine/gr2/Gr2Convert.h"
#include "engine/gr2/Gr2TreeWriter.h"

namespace {

constexpr std::int32_t kLegacyVersion = 1;
constexpr std::int32_t kVersion = 2;

struct LegacyTransform {
    std::array<float, 3> position;
    std::array<float, 3> orientation;
    std::array<float, 9> scaleShear;
};
static_assert(sizeof(LegacyTransform) == 60);

/// With the length of its name, its parent and its error.
constexpr std::size_t kSmallestBone = sizeof(LegacyTransform) + sizeof(CSkMatrix4x4) + 3 * sizeof(std::int32_t);

Gr2Transform ReadLegacyTransform(SkChunkReader& in)
{
    const auto [position, xyz, scaleShear] = in.Read<LegacyTransform>();
    return {0, position, {xyz[0], xyz[1], xyz[2], 0}, scaleShear};
}

LegacyTransform ToLegacy(const Gr2Transform& transform)
{
    const auto& orientation = transform.orientation;
    return {transform.position, {orientation[0], orientation[1], orientation[2]}, transform.scaleShear};
}

std::shared_ptr<const SkGR2_AnimationFile> ReadAnimationFile(ByteBuffer bytes)
{
    const std::scoped_lock lock(SkGR2_GetLock());
    const auto root = SkGR2_ReadRoot(bytes, Gr2AnimationType());
    auto animation = root ? Gr2ReadAnimation(root->object) : std::nullopt;
    if (!animation)
        return nullptr;

    if (root->converted) {
        const auto rewritten = SkGR2_WriteTreeToStream(root->object);
        bytes.assign(rewritten->View().begin(), rewritten->View().end());
        if (bytes.empty())
            return nullptr;
    }
    return std::make_shared<SkGR2_AnimationFile>(std::move(bytes), std::move(*animation));
}

} // namespace

CSkThread_CriticalSection& SkGR2_GetLock()
{
    static CSkThread_CriticalSection lock;
    return lock;
}

std::optional<Gr2Skeleton> SkGR2_ReadSkeleton(ISkStream& stream, bool* legacy)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.MarkedVersion();
    const bool isLegacy = version <= kLegacyVersion;

    Gr2Skeleton skeleton;
    if (version <= kVersion) {
        skeleton.name = in.String();
        skeleton.bones.resize(in.Count(kSmallestBone));
        for (Gr2Bone& bone : skeleton.bones) {
            bone.name = in.String();
            bone.parent = in.Read<std::int32_t>();
            bone.localTransform = isLegacy ? ReadLegacyTransform(in) : in.Read<Gr2Transform>();
            bone.inverseWorld = in.Read<CSkMatrix4x4>();
            bone.lodError = in.Read<float>();
        }
        skeleton.lodType = in.Read<std::int32_t>();
    }
    if (!in.Ok())
        return std::nullopt;
    if (legacy)
        *legacy = isLegacy;
    return skeleton;
}

bool SkGR2_WriteSkeleton(bool legacy, const Gr2Skeleton& skeleton, ISkStream& stream)
{
    SkChunkWriter out(stream);
    if (!legacy)
        out.Write(kSkVersionMarker).Write(kVersion);
    out.String(skeleton.name).Count(skeleton.bones.size());
    for (const Gr2Bone& bone : skeleton.bones) {
        out.String(bone.name).Write(bone.parent);
        if (legacy)
            out.Write(ToLegacy(bone.localTransform));
        else
            out.Write(bone.localTransform);
        out.Write(bone.inverseWorld).Write(bone.lodError);
    }
    return out.Write(skeleton.lodType).Ok();
}

Gr2Transform SkGR2_GetBoneRestTransform(const Gr2Skeleton& skeleton, int bone)
{
    // The skeleton is as it was stored: a parent that is not there ends the chain, and so does a circle of parents
    // once every bone has been passed.
    Gr2Transform product;
    const auto count = std::ssize(skeleton.bones);
    for (std::ptrdiff_t steps = 0; bone >= 0 && bone < count && steps < count; ++steps) {
        product = Gr2Tidy(skeleton.bones[bone].localTransform) * product;
        bone = skeleton.bones[bone].parent;
    }
    return product;
}

std::unique_ptr<CSkMemoryStream> SkGR2_WriteTreeToStream(const Gr2Variant& root)
{
    const std::scoped_lock lock(SkGR2_GetLock());
    return std::make_unique<CSkMemoryStream>(Gr2WriteTreeToMemory(root).value_or(ByteBuffer()));
}

std::optional<SkGR2_Root> SkGR2_ReadRoot(ByteView bytes, const Gr2Type& type)
{
    SkGR2_Root root;
    root.file = Gr2ReadFileFromMemory(bytes);
    if (root.file)
        root.object = Gr2GetRootTree(*root.file);
    if (!root.object)
        return std::nullopt;

    if (root.file->header.typeTag != kGr2TypeTag) {
        root.converted = Gr2ConvertTree(type, root.object);
        if (!root.converted)
            return std::nullopt;
        root.object = root.converted->root;
    }
    return root;
}

std::shared_ptr<const SkGR2_AnimationFile> SkGR2_ReadEmbeddedAnimation(SkChunkReader& in)
{
    ByteBuffer bytes = in.Array<std::uint8_t>();
    if (!in.Ok() || bytes.empty())
        return nullptr;
    auto file = ReadAnimationFile(std::move(bytes));
    in.Require(file != nullptr);
    return file;
}

void SkGR2_WriteEmbeddedAnimation(SkChunkWriter& out, const SkGR2_AnimationFile* file)
{
    out.Array(file ? ByteView(file->bytes) : ByteView());
}
