#pragma once

#include "engine/controllers/KeyableController.h"
#include "engine/controllers/TextKeyWatcher.h"

class CSkEntity_PolyLine;

/// Animates the shape of a poly-line, and names the entity that it reaches. Each name is looked up once, when its key
/// comes, from the line outwards; one that is empty or not found leaves the line's end where it is.
class CSkController_PolyLine : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_PolyLine, ISkEntity_KeyableController);
    SK_CLONEABLE();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;
    /// Takes any entity, and acts only on a poly-line.
    bool SetTarget(ISkObject* target) override;

    int GetNumTracks() const override { return 5; }
    SkAnimTrackRef GetTrack(int index) override;

private:
    void Apply(CSkEntity_PolyLine& line, float time);

    SkWeakRef<CSkEntity> m_target;
    SkTextKeyWatcher m_endKey;
    CSkAnimTrack_String m_endNames{"Target"};
    CSkAnimTrack<float> m_segmentLength{"Segment Length"};
    CSkAnimTrack<float> m_segmentWidth{"Segment Width"};
    CSkAnimTrack<float> m_deviation{"Deviation"};
    CSkAnimTrack<float> m_uvRatio{"UV Ratio"};
};
