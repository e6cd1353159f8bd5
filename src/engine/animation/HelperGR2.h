#pragma once

// Between the engine's streams and GR2 data.

#include "engine/animation/runtime/Gr2Skeleton.h"
#include "engine/gr2/Gr2AnimationData.h"
#include "engine/gr2/Gr2File.h"

class CSkMemoryStream;
class CSkThread_CriticalSection;
class ISkStream;
class SkChunkReader;
class SkChunkWriter;

/// Held while a GR2 file is read, converted or written. What has been decoded never changes and is used without it, so
/// a frame does not wait for a file that is loading.
CSkThread_CriticalSection& SkGR2_GetLock();

/// Nothing when the block is damaged, and no bones when it is of a later version. `legacy` learns whether it had the
/// first layout, which lacks the transforms' flags and the w of their orientations.
std::optional<Gr2Skeleton> SkGR2_ReadSkeleton(ISkStream& stream, bool* legacy = nullptr);
bool SkGR2_WriteSkeleton(bool legacy, const Gr2Skeleton& skeleton, ISkStream& stream);

/// The bone's transform in the model's space; the identity for an index that names no bone. A chain of parents ends at
/// a parent that is not there, or, in a circle, once it has passed every bone.
Gr2Transform SkGR2_GetBoneRestTransform(const Gr2Skeleton& skeleton, int bone);

/// A whole GR2 file with this root; an empty stream when the tree cannot be written.
std::unique_ptr<CSkMemoryStream> SkGR2_WriteTreeToStream(const Gr2Variant& root);

/// The root object of a GR2 file in the current types, with what keeps it alive.
struct SkGR2_Root {
    std::unique_ptr<Gr2File> file;
    std::optional<Gr2OwnedTree> converted; ///< Only for a file with older types.
    Gr2Variant object;
};

/// Nothing when the file is damaged.
std::optional<SkGR2_Root> SkGR2_ReadRoot(ByteView bytes, const Gr2Type& type);

/// A GR2 file whose root is an animation, and that animation.
struct SkGR2_AnimationFile {
    ByteBuffer bytes;
    Gr2Animation animation;
};

/// A byte count and a file; null for the count 0. A damaged file fails the reader. One with older types is converted,
/// and its bytes replaced.
std::shared_ptr<const SkGR2_AnimationFile> SkGR2_ReadEmbeddedAnimation(SkChunkReader& in);
void SkGR2_WriteEmbeddedAnimation(SkChunkWriter& out, const SkGR2_AnimationFile* file);
