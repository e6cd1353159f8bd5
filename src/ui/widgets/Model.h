#pragma once

#include "engine/core/Ref.h"
#include "engine/device/Texture.h"
#include "engine/math/Vector3.h"
#include "ui/widgets/Frame.h"

#include <array>
#include <map>

class CSkEntity;
class ISkBaseTexture;
class CSkFX2D_Model;
class CSkFusion_Mime;

/// A live 3D model inside an interface rectangle: loaded by name, animated, shaped by a mime, dressed through its
/// paperdoll and dyed, with further entities hung on its link points. Main thread only.
class CUiModel : public CUiFrame {
public:
    CUiModel(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiModel() override;

    std::size_t GetMemorySize() const override;
    /// Plays the default motion again.
    void OnShow() override;
    void OnUpdate(float seconds) override;
    void OnRender(float alpha) override;

    /// Releases what was shown first. An empty name only releases it.
    void SetModel(std::string_view fileName);
    void ReleaseModel();
    /// Shows the same model as `source`, in its parts and colours, and shaped as `sourceMime` shapes it.
    void CopyModel(CSkEntity* source, const CSkFusion_Mime* sourceMime);
    /// Hangs the file's entity on the model's link point of that name, in place of what hung there. An effect file
    /// goes inside an entity that has the two effect points.
    void AttachEntity(std::string_view linkName, std::string_view fileName, std::string_view secondFileName);
    void DetachAll();
    /// A value for the model's renderer.
    void SetRenderObject(std::uint32_t value);
    CSkEntity* GetModelEntity() const { return m_model.Get(); }
    /// An empty name is the model's own idle motion.
    void PlayMotion(std::string_view name = {});
    void RotateModel(const CSkVector3& axis, float angle);
    /// An empty component is the part's default one.
    void SetComponent(std::string_view part, std::string_view component);
    /// Colours are 0xAARRGGBB.
    void SetComponentColors(std::string_view part, std::uint32_t first, std::uint32_t second);
    /// Empty without a paperdoll.
    std::string GetComponent(std::string_view part) const;
    /// The skin of the head, the hair's colour, or both colours of another part.
    void GetComponentColors(std::string_view part, std::uint32_t& first, std::uint32_t& second) const;
    void SetDyeFXColors(const std::array<std::uint32_t, 4>& colors);
    int GetMaterialCount() const;
    /// False outside the materials and for one that cannot be dyed.
    bool CanDyeFXColors(int material, std::array<bool, 4>& layers) const;
    void SetBoneScale(std::string_view scaler, float value);
    /// 1 without a mime and for a part that it does not know.
    float GetBoneScale(std::string_view part) const;
    /// A new link point inside the model. False without a model, for an empty name or one that is taken.
    bool InsertLinkFrame(std::string_view name, float x, float y, float z);
    /// "HEAD" or "BODY", exactly.
    void SetTargetBone(std::string_view bone);
    void SetAlignmentFrames(std::string_view from, std::string_view to, float scale, float value);
    /// Turns the camera about the vertical axis; turns add up.
    void SetTargetRotate(float angle);
    void SetCameraPosition(const CSkVector3& position);
    CSkVector3 GetCameraPosition() const { return m_cameraPosition; }
    void SetModelOffset(const CSkVector3& offset);
    void SetMaskFile(std::string_view fileName);
    /// Shown while no model is.
    /// An ARGB colour that multiplies the model's; ffffffff leaves it as it is.
    void SetTint(std::uint32_t argb) { m_tint = argb; }
    std::uint32_t GetTint() const { return m_tint; }
    /// Puts the texture into a channel of every material of the model's entities.
    void SetMaterialTexture(std::int32_t channel, ISkBaseTexture* texture);
    void SetDefaultTexture(CUiLayout* texture);
    CUiLayout* GetDefaultTexture() const { return m_defaultTexture; }
    const std::string& GetAlignmentFrom() const { return m_alignFrom; }
    const std::string& GetAlignmentTo() const { return m_alignTo; }

private:
    void UpdateEffect();
    void RetryDyeSetup();

    SkRef<CSkFX2D_Model> m_effect; ///< Draws the model into the rectangle.
    SkRef<CSkEntity> m_linkHolder;
    SkRef<CSkEntity> m_model;
    SkRef<CSkFusion_Mime> m_mime;
    SkRef<ISkTexture> m_mask;
    struct Attachment {
        SkRef<CSkEntity> entity;
        SkRef<CSkEntity> effect;
    };
    std::map<std::string, Attachment, std::less<>> m_attachments;
    UiWeak<CUiLayout> m_defaultTexture;
    CSkVector3 m_cameraPosition;
    CSkVector3 m_modelOffset;
    bool m_dyePending = false;
    std::string m_alignFrom = "p_top";
    std::string m_alignTo = "p_down";
    float m_alignScale = 0.5f;
    float m_alignValue = 0.5f;
    std::uint32_t m_tint = 0xFFFFFFFFu;
};
