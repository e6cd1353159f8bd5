#pragma once

#include "engine/scene/DyeLayers.h"
#include "engine/scene/Renderable.h"

class CSkCompositeModelTemplate;
class CSkMaterial;
class CSkModel;
class ISkTexture;

/// A body that is put together from a model for each part of a template, each dyed in up to four colours. Set the parts
/// and build it: the models become its children, drawn with the paperdoll shader. It has no mesh of its own, and is
/// neither cloned nor stored. Main thread only.
class CSkCompositeModel : public ISkEntity_Renderable {
public:
    SK_CLASS(CSkCompositeModel, ISkEntity_Renderable);
    SK_CLASS_GUID("DDE985A6-4655-1B69-1A29-3D96382EE2B0");

    using DyeSwitches = std::array<bool, kSkDyeLayerCount>;
    using DyeColors = std::array<std::uint32_t, kSkDyeLayerCount>;

    static SkRef<CSkCompositeModel> CreateFromTemplate(CSkCompositeModelTemplate& bodyTemplate);

    SkRef<ISkObject> Clone(ISkObject* = nullptr) override { return nullptr; }
    bool SerializeFrom(ISkStream&) override { return true; }
    bool SerializeTo(ISkStream&) const override { return true; }
    bool IsStreamed() const override { return false; }

    // Both show from the next Build on, and answer false for an id that the template lacks.
    /// Null empties the part.
    bool SetPartModel(std::int32_t partId, CSkEntity* model);
    /// Each active dye layer takes its colour, 0xRRGGBB.
    bool SetPartColors(std::int32_t partId, const DyeSwitches& active, const DyeColors& colors);

    /// Each level halves the textures of the composite material. It starts as 0.
    void SetTextureDetail(std::int32_t level);

    /// Replaces all the children, unless no part has been set yet.
    void Build();
    /// Drops the composite material, which the next Build makes again.
    void Invalidate();

    /// The material for the body as a whole; null until it is built. It has blank textures while the setting
    /// "composite model:enable part compositing" is on, and else none.
    CSkMaterial* GetCompositeMaterial() const { return m_material.Get(); }

    /// The body as it was last built, as one skinned model that shares the parts' meshes and has clones of their
    /// materials. Null when there is no mesh, or one that no skeleton deforms.
    SkRef<CSkModel> CreateModelInstance();

protected:
    ~CSkCompositeModel() override;

private:
    struct Slot {
        SkRef<CSkEntity> model;
        DyeSwitches active = {};
        DyeColors colors = {};
    };

    explicit CSkCompositeModel(CSkCompositeModelTemplate& bodyTemplate);

    Slot* FindSlot(std::int32_t partId);
    void BuildMaterial();
    void PaintPartMasks();
    void ShowPart(CSkEntity& model);

    std::int32_t m_detailLevel = 0;
    bool m_compositing = false;
    SkRef<CSkCompositeModelTemplate> m_template;
    std::vector<Slot> m_slots;
    bool m_rebuildMaterial = true;
    SkRef<CSkMaterial> m_material;
    SkRef<ISkTexture> m_blackTexture;
};
