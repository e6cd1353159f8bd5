#pragma once

#include "engine/controllers/KeyableController.h"

class CSkEntity_Decal;

/// Spins, sizes and textures a decal over time. Before its start the decal has no size, so it shows nothing.
class CSkController_Decal : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_Decal, ISkEntity_KeyableController);
    SK_CLONEABLE();

    CSkController_Decal() = default;

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;

    ISkObject* GetTarget() const override;
    /// Only a decal.
    bool SetTarget(ISkObject* target) override { return BindTarget(m_target, target); }

    int GetNumTracks() const override { return 3; }
    SkAnimTrackRef GetTrack(int index) override { return PickTrack(index, {m_texture, m_rotation, m_scale}); }

    /// Handed to the decal on every update: CSkEntity_Decal::kModeFacesCamera, or any other for the track's turn.
    std::int32_t GetDecalMode() const { return m_decalMode; }
    void SetDecalMode(std::int32_t mode) { m_decalMode = mode; }

private:
    void Apply(CSkEntity_Decal& decal, float time);

    SkWeakRef<CSkEntity_Decal> m_target;
    std::int32_t m_decalMode = 0;
    CSkAnimTrack_String m_texture{"Diffuse Texture"};
    CSkAnimTrack<float> m_rotation{"Rotation"}; ///< Radians about the vertical.
    CSkAnimTrack<float> m_scale{"Scale"};
};
