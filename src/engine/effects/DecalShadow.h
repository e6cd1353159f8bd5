#pragma once

#include "engine/math/Sphere.h"
#include "engine/scene/Renderable.h"

#include <memory>
#include <vector>

class CSkCamera;
class CSkCollisionQuery_Sphere_TriEnum;
class CSkDynamicMesh;
class CSkMaterial;
class CSkRendererNode_RenderContext;
class ISkTexture;
class ISkTextureView;

/// The shadow under a character: the piece of the collision geometry under its casters, drawn with a soft round blob
/// or with the casters' own silhouette seen from the light. It gathers the ground again only when the casters leave
/// the region of the last gathering. Main thread only.
class CSkEntity_DecalShadow : public ISkEntity_Renderable {
public:
    SK_STREAMED_CLASS(CSkEntity_DecalShadow, ISkEntity_Renderable);
    /// A clone has the defaults: no casters, no ground.
    SkRef<ISkObject> Clone(ISkObject* target = nullptr) override;

    enum Mode : std::int32_t { kOff = 0, kBlob = 1, kSilhouette = 2 };

    static constexpr std::int32_t kMaxQueryRadius = 240;
    static constexpr std::int32_t kMaxTriangles = 2000;
    static constexpr float kQueryMargin = 20.0f;
    static constexpr std::uint32_t kSilhouetteSize = 128;
    static constexpr const char* kDotTextureName = "skDECALSHADOW_DOTTEXTURE";

    CSkEntity_DecalShadow();

    /// Stores nothing of its own.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;

    std::size_t GetNumMeshes() const override;
    SkMeshPair GetMesh(std::size_t index) override;

    void SetMode(std::int32_t mode);
    std::int32_t GetMode() const { return m_mode; }
    /// The width of ground that the blob covers, in world units.
    void SetBlobSize(float size) { m_blobSize = size; }
    /// Answers the caster's index. The primary caster places the shadow.
    std::int32_t AddCaster(CSkEntity& entity, bool primary);
    void RemoveCaster(CSkEntity& entity);
    void ClearCasters();
    std::int32_t GetPrimaryCaster() const { return m_primary; }
    /// A collision container, or any collision object; null for none. It is not kept alive.
    void SetCollisionContainer(ISkObject* container);

    const CSkDynamicMesh& GetShadowMesh() const { return *m_mesh; }
    CSkMaterial& GetMaterial() const { return *m_material; }
    const CSkSphere& GetQuerySphere() const { return m_cached; }
    const CSkMatrix4x4& GetProjection() const { return m_projection; }
    bool IsDrawable() const { return m_drawable; }
    CSkCamera& GetProjector() const { return *m_projector; }

protected:
    ~CSkEntity_DecalShadow() override;

private:
    void Gather(const CSkSphere& casters);
    void OnSubmit(const SkCameraEventArgs& args);
    void ProjectBlob();
    bool RenderSilhouette(CSkRendererNode_RenderContext& submitter);
    void LoadDotTexture();

    std::int32_t m_mode = kSilhouette;
    CSkVector3 m_lightDirection;
    float m_lightOffset = 10.0f;
    float m_blobSize = 5.0f;
    std::vector<CSkEntity*> m_casters;
    std::int32_t m_primary = 0;
    ISkObject* m_container = nullptr;
    SkSubscription m_onContainerChanged;
    SkSubscription m_onContainerDisposed;
    CSkSphere m_cached;
    SkRef<CSkCamera> m_projector;
    CSkMatrix4x4 m_adjustedProjection = CSkMatrix4x4::Identity();
    CSkMatrix4x4 m_projection = CSkMatrix4x4::Identity();
    SkRef<ISkTextureView> m_view;
    SkRef<ISkTexture> m_dotTexture;
    std::vector<CSkEntity*> m_stack;
    bool m_drawable = false;
    SkRef<CSkDynamicMesh> m_mesh;
    SkRef<CSkMaterial> m_material;
    SkRef<CSkMaterial> m_nullMaterial;
    SkRef<CSkMaterial> m_skinMaterial;
    SkRef<CSkRendererNode_RenderContext> m_silhouette;
    std::unique_ptr<CSkCollisionQuery_Sphere_TriEnum> m_query;
};
