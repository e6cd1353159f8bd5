#pragma once

#include "engine/controllers/KeyableController.h"

#include <array>

class CSkController_MaterialTexture;
class CSkMaterial;

/// Makes water of every material below its target: it builds one water material, with the shader that the graphics
/// settings allow, runs a flip-book of wave textures on it and copies it over the subtree's materials on every update.
class CSkController_WaterFX : public ISkEntity_KeyableController {
public:
    SK_STREAMED_CLASS(CSkController_WaterFX, ISkEntity_KeyableController);
    /// The copy builds a water material of its own.
    SK_CLONEABLE();

    static constexpr std::size_t kLayerCount = 4;
    /// The layer whose name and count make the flip-book.
    static constexpr std::size_t kFlipBookLayer = 3;
    /// Seconds between two pages of the flip-book.
    static constexpr float kFrameTime = 0.0333f;

    /// A layer of the surface as files store it. Only the flip-book layer's name and count are used here.
    struct Layer {
        std::int32_t count = 1;
        std::string name;
        float valueA = 0.0f;
        float valueB = 0.0f;
        std::int32_t valueC = 0;
        std::int32_t valueD = 0;
    };

    CSkController_WaterFX();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;

    ISkObject* GetTarget() const override { return m_target.Get(); }
    /// Any entity. Its disposal takes the water material and the layers' names with it.
    bool SetTarget(ISkObject* target) override;

    int GetNumTracks() const override { return 1; }
    SkAnimTrackRef GetTrack(int index) override { return PickTrack(index, {m_motion}); }

    /// Forces the shader that needs no render targets.
    void SetMinimalShader(bool minimal) { m_minimalShader = minimal; }
    Layer& GetLayer(std::size_t index) { return m_layers[index]; }

    /// Built on the first update. Null before it and once the target has gone.
    CSkMaterial* GetWaterMaterial() const { return m_water.Get(); }
    CSkController_MaterialTexture* GetFlipBook() const { return m_flipBook.Get(); }

protected:
    ~CSkController_WaterFX() override;

private:
    /// As files store them, with their values at construction. Nothing here reads them.
    struct SurfaceValues {
        float value1 = 1.0f;
        float value2 = 1.0f;
        float value3 = 0.5f;
        float value4 = 0.5f;
        std::int32_t value5 = 0;
        std::int32_t value6 = -1;
        float value7 = 1.0f;
    };

    void Rebuild();
    void ForgetSurface();

    SkWeakRef<CSkEntity> m_target;
    SkSubscription m_onTargetDisposed;
    bool m_minimalShader = true;
    SurfaceValues m_values;
    std::array<Layer, kLayerCount> m_layers;
    CSkAnimTrack_String m_motion{"Motion"};
    bool m_rebuild = true;
    SkRef<CSkMaterial> m_water;
    SkRef<CSkController_MaterialTexture> m_flipBook;
};
