#pragma once

#include "engine/controllers/KeyableController.h"

/// Has every ACT entity of its target's subtree play the motion that its track names, in spite of any motion lock.
class CSkController_Motion : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_Motion, ISkEntity_KeyableController);
    SK_CLONEABLE();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;
    bool SetTarget(ISkObject* target) override { return BindTarget(m_target, target); }

    int GetNumTracks() const override { return 1; }
    SkAnimTrackRef GetTrack(int index) override { return PickTrack(index, {m_motionNames}); }

private:
    SkWeakRef<CSkEntity> m_target;
    CSkAnimTrack_String m_motionNames{"Motion"};
};
