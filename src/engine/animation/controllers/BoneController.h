#pragma once

#include "engine/controllers/Controller.h"

#include <string>

/// What to do to a bone on top of its animation, in the space of the controller's basis.
struct SkBoneTarget {
    CSkVector3 scale = CSkVector3::All(1.0f);
    // Unit directions. The bone turns from the one towards the other, unless they are parallel or opposite.
    CSkVector3 from = CSkVector3::UnitX();
    CSkVector3 to = CSkVector3::UnitX();
    CSkVector3 translation = {};
    float fraction = 1.0f; ///< The share of that turn.
};

/// Scales, turns and moves chosen bones of a frame hierarchy or a GR2 hierarchy, such as a head that follows what it
/// looks at. It acts whenever the skeleton updates, and never expires. A bone that the skeleton lacks is left out.
class CSkController_Bone : public ISkEntity_Controller {
public:
    SK_CLASS(CSkController_Bone, ISkEntity_Controller);
    SK_CLASS_GUID("ED0A1539-4CD9-66B1-C877-2AAB4857C01A");

    CSkController_Bone();

    bool IsStreamed() const override { return false; }

    ISkObject* GetTarget() const override { return m_target.Get(); }
    /// Ignores anything but an entity, and answers true all the same. Bones that were set keep their indices.
    bool SetTarget(ISkObject* target) override;

    /// Where the controller's axes lie in the skeleton's space. They start as -y, x and z.
    void SetBasis(const CSkVector3& x, const CSkVector3& y, const CSkVector3& z);
    /// The share of the way to a new target that each update of the skeleton covers. It starts as 1.
    void SetBlendStep(float step) { m_blendStep = step; }

    // False without a target.
    bool SetBoneTargetByKey(std::int32_t key, const SkBoneTarget& target);
    /// Only a GR2 hierarchy knows its bones by name. The first call for a bone must spell it as the skeleton does.
    bool SetBoneTargetByName(std::string_view name, const SkBoneTarget& target);

    /// Has a GR2 hierarchy undo at the other bone what is done to the named one. False when it lacks either.
    bool LinkBone(std::string_view name, std::string_view otherName);

protected:
    ~CSkController_Bone() override;

private:
    struct Adjustment;
    struct Record;

    Record& GetRecord(std::int32_t key);
    Record& GetRecord(std::string_view name);
    Record& AddRecord(Record record);
    static void SetRecordTarget(Record& record, const SkBoneTarget& target);
    void OnTargetUpdate();
    void ApplyBone(int bone, const Adjustment& adjustment);

    CSkMatrix4x4 m_basis;
    float m_blendStep = 1.0f;
    SkWeakRef<CSkEntity> m_target;
    SkSubscription m_onTargetUpdate;
    std::vector<Record> m_records;
};
