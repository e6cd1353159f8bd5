#pragma once

#include "engine/controllers/KeyableController.h"

/// Fades an entity and all below it, through the entity's parameters for blending and the alpha test. It never takes
/// them away again.
class CSkController_GlobalAlpha : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_GlobalAlpha, ISkEntity_KeyableController);
    SK_CLONEABLE();

    /// Each track starts with one key: opaque, and with a test for an alpha above 128.
    CSkController_GlobalAlpha();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// Applies the values of the age that it has after this step, unless that ends its lifetime.
    bool Update(float seconds) override;
    /// Stretches the tracks too.
    float SetDuration(float seconds) override { return SetDurationScaled(seconds); }

    ISkObject* GetTarget() const override { return m_target.Get(); }
    bool SetTarget(ISkObject* target) override { return BindTarget(m_target, target); }

    int GetNumTracks() const override { return 5; }
    SkAnimTrackRef GetTrack(int index) override;

    /// Sets the first key of the "Alpha" track.
    void SetStartAlpha(float alpha);
    /// Sets or adds its second key and moves that to the duration, so set that first. Answers its index, or kNoKey.
    int SetEndAlpha(float alpha);

private:
    void Apply(float time);

    SkWeakRef<CSkEntity> m_target;
    float m_currentAlpha = 1.0f;
    bool m_legacy = false; ///< Read from a chunk without the test's tracks: the test is off while it is translucent.
    CSkAnimTrack<SkAlphaMode> m_alphaMode{"Alpha Mode"};
    CSkAnimTrack<float> m_alpha{"Alpha"};
    CSkAnimTrack<int> m_testEnable{"Alpha Test Enable"};
    CSkAnimTrack<unsigned char> m_testValue{"Alpha Test Value"};
    CSkAnimTrack<SkAlphaTestMode> m_testMode{"Alpha Test Mode"};
};
