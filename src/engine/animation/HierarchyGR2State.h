#pragma once

// For the source files of CSkHierarchy_GR2 alone.

#include "engine/animation/ChannelMixer.h"
#include "engine/animation/Frame.h"
#include "engine/animation/HelperGR2.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/core/Profiler.h"
#include "engine/math/AABB.h"
#include "engine/math/OBB.h"

#include <optional>

/// Everything that depends on the skeleton, so that reading one replaces it whole.
struct CSkHierarchy_GR2::State {
    /// In the bind pose, and empty for a bone that moves no vertex.
    struct BoneBounds {
        CSkSphere sphere;
        CSkOBB box{{}, {CSkVector3::UnitX(), CSkVector3::UnitY(), CSkVector3::UnitZ()}, {}};
    };

    struct Link {
        int bone = 0;
        std::int32_t mode = 0; ///< 0 follows the bone's skinning matrix, any other value its world matrix.
        SkRef<CSkLinkFrame> frame;
        CSkMatrix4x4 binding = CSkMatrix4x4::Identity(); ///< Goes before the skinning matrix.
    };

    struct Adjustment {
        const ISkObject* owner = nullptr; ///< Only compared.
        int bone = 0;
        CSkVector3 scale = CSkVector3::All(1);
        CSkQuaternion rotation;
        std::vector<int> children;
    };

    struct Correction {
        int bone = 0;
        float weight = 0.0f;
        CSkVector3 angles; ///< The last ones that were believed.
    };

    /// Shrinking the skeleton that the skin is bound to makes the skin larger on the animated one, hence a reciprocal.
    struct BoneScale {
        std::string name;
        CSkVector3 reciprocal;
        std::vector<std::string> childNames;
    };

    /// Sizes what there is one of for each bone.
    void SetModels(std::shared_ptr<const Gr2Model> stored, std::shared_ptr<const Gr2Model> working);
    Adjustment* FindAdjustment(const ISkObject* owner, int bone);
    void ApplyAdjustment(const Adjustment& adjustment);
    void ApplyCorrection(Correction& correction, const Gr2LocalPose& upperBody);
    void MoveLinkFrame(const Link& link) const;

    std::shared_ptr<const Gr2Model> storedModel = std::make_shared<Gr2Model>();
    std::shared_ptr<const Gr2Model> model = storedModel; ///< The stored one with the bone scales.
    bool isLegacy = false;
    std::shared_ptr<const SkGR2_AnimationFile> restAnimation;

    std::vector<std::int32_t> boneKeys;
    std::vector<std::int32_t> groupBits;
    std::vector<Link> links;

    std::vector<BoneBounds> boneBounds;
    CSkSphere skinSphere;
    /// The box round all the vertices, in the bind pose: what a coarse pick hits.
    std::optional<CSkAABB> skinBox;
    bool hasBounds = false;

    std::vector<int> usedBones;
    std::vector<bool> isUsed;
    SkChannelMixer mixer;
    Gr2LocalPose blendPose;
    Gr2WorldPose worldPose;
    std::vector<CSkMatrix4x4> restWorldMatrices;

    std::vector<Adjustment> adjustments;
    std::vector<Correction> corrections;
    std::vector<BoneScale> boneScales;

    SkProbe updateProbe{"Hierarchy Update", "default", 3};
};
