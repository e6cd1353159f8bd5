#pragma once

#include "engine/controllers/KeyableController.h"

#include <map>

class ISkMaterial;
class ISkTexture;

/// A flip-book: puts the texture that its track names into one channel of a material, or of every material of a
/// renderable. An empty name keeps the texture. Textures load in the background, and stay for as long as it lives.
class CSkController_MaterialTexture : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_MaterialTexture, ISkEntity_KeyableController);
    SK_CLONEABLE();

    CSkController_MaterialTexture();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;

    ISkObject* GetTarget() const override { return m_target; }
    /// Takes anything, and null. It keeps the target alive unless that is an entity.
    bool SetTarget(ISkObject* target) override;

    int GetNumTracks() const override { return 1; }
    SkAnimTrackRef GetTrack(int index) override { return PickTrack(index, {m_textureNames}); }
    /// Knows its track as "texture name", in any letter case, and not by the track's own name.
    SkAnimTrackRef GetTrackByName(std::string_view name) override;

    std::int32_t GetTextureChannel() const { return m_channel; }
    void SetTextureChannel(std::int32_t channel) { m_channel = channel; }

protected:
    ~CSkController_MaterialTexture() override;

private:
    void OnTargetDisposed();
    void SelectTexture(const std::string& name);
    void ApplyTexture();

    ISkObject* m_target = nullptr;
    SkRef<ISkObject> m_heldTarget;
    SkSubscription m_onTargetDisposed;
    std::int32_t m_channel;
    CSkAnimTrack_String m_textureNames{"Texture"};
    ISkTexture* m_texture = nullptr; ///< One of m_textures.
    std::map<std::string, SkRef<ISkTexture>> m_textures;
};
