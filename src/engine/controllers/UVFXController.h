#pragma once

#include "engine/controllers/KeyableController.h"

class ISkMaterial;

/// Scrolls the textures of every material in its target's subtree. The tracks "U" and "V" are speeds, in texture
/// widths and heights a second.
class CSkController_UVFX : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_UVFX, ISkEntity_KeyableController);
    SK_CLONEABLE();

    CSkController_UVFX();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// Also picks up the materials that have joined the subtree, and lets go of those that have left it.
    bool Update(float seconds) override;

    ISkObject* GetTarget() const override { return m_target.Get(); }
    bool SetTarget(ISkObject* target) override;

    int GetNumTracks() const override { return 2; }
    SkAnimTrackRef GetTrack(int index) override { return PickTrack(index, {m_speedU, m_speedV}); }

protected:
    ~CSkController_UVFX() override;

private:
    void Scroll(const CSkVector3& distance);
    void BindMaterials();
    void UnbindMaterials();

    SkWeakRef<CSkEntity> m_target;
    SkSubscription m_onTargetDisposed;
    CSkAnimTrack<float> m_speedU{"U"};
    CSkAnimTrack<float> m_speedV{"V"};
    std::shared_ptr<CSkMatrix4x4> m_matrix; ///< Shared with the materials, whose clones can outlive the controller.
    std::vector<SkRef<ISkMaterial>> m_boundMaterials;
    std::vector<ISkMaterial*> m_foundMaterials; ///< Kept for its capacity.
};
