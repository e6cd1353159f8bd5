#pragma once

#include "engine/controllers/KeyableController.h"

/// Tints an entity and all below it, through the entity's skPARAMTYPE_DIFFUSE_COLOR. Before its start it takes that
/// parameter away.
class CSkController_GlobalColor : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_GlobalColor, ISkEntity_KeyableController);
    SK_CLONEABLE();

    /// The track starts with two white keys at time 0.
    CSkController_GlobalColor();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// Applies the colour of the age that it had before this step.
    bool Update(float seconds) override;

    ISkObject* GetTarget() const override { return m_target.Get(); }
    bool SetTarget(ISkObject* target) override { return BindTarget(m_target, target); }

    int GetNumTracks() const override { return 1; }
    SkAnimTrackRef GetTrack(int index) override { return PickTrack(index, {m_color}); }

    /// Sets the first key.
    void SetStartColor(const CSkColor4& color);
    /// Sets the second key and moves it to the duration, so set that first. Answers its index, or kNoKey.
    int SetEndColor(const CSkColor4& color);

private:
    SkWeakRef<CSkEntity> m_target;
    CSkAnimTrack<CSkColor4> m_color{"Color"};
};
