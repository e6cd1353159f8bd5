#pragma once

#include "engine/core/Object.h"
#include "engine/core/ParameterBlock.h"

#include <string>

class ISkBaseTexture;
class ISkShader;
struct CSkMatrix4x4;

/// Materials store these numbers, and may hold others.
enum class SkShadingMode : std::int32_t {
    Lit = 0,
    Flat = 1, ///< Full brightness, whatever the lights.
};

/// The properties that take part in a material's choice of shader.
namespace SkMaterialProperty {
inline constexpr std::string_view kMaterialType = "material:materialType"; ///< text
inline constexpr std::string_view kDyeFX = "material:dyeFX";               ///< int32, not 0 when it can be dyed
} // namespace SkMaterialProperty

/// How a mesh is drawn: a shader, textures under their SkTextureChannel numbers, and parameters.
///
/// Unless it is told one, a material chooses its own shader. It does so when it is next asked after a change, which is
/// why those queries are not const.
class ISkMaterial : public ISkObject {
public:
    SK_CLASS(ISkMaterial, ISkObject);
    SK_CLASS_GUID("8129E034-4B3D-BD47-545D-2CBCFB52887F");

    static constexpr std::int32_t kDefaultPriority = 1000;

    /// Both choose the shader if a change calls for it, and answer -1.
    virtual std::int32_t Refresh() = 0;
    virtual std::int32_t RefreshSecondary() = 0;

    virtual std::uint32_t GetNumTextureChannels() = 0;
    /// The number of the channel at that place; 0 past the last one.
    virtual std::int32_t GetTextureChannel(std::uint32_t index) = 0;
    virtual bool HasTextureChannel(std::int32_t channel) const = 0;
    /// Borrowed. Null too for a texture that is only named so far.
    virtual ISkBaseTexture* GetTexture(std::int32_t channel) = 0;
    /// The channel takes the texture's name. Null removes the channel.
    virtual void SetTexture(std::int32_t channel, ISkBaseTexture* texture) = 0;
    /// Names a texture for BindTextures to load, with the resource manager's format hint. Null removes the channel.
    virtual void SetTextureByName(std::int32_t channel, const char* name, std::int32_t loadOption = 0) = 0;
    /// Whether the channel's texture itself goes into the material's chunk. Adds the channel when it is missing.
    virtual void SetTextureEmbedded(std::int32_t channel, bool embedded) = 0;

    /// The name that was given or read; null when there was none. It need not be that of GetShader.
    virtual const char* GetShaderName() = 0;
    /// The override, or else the material's own. Null when the shader manager lacks it.
    virtual ISkShader* GetShader() = 0;
    /// Ends the automatic choice. The shader must be one of the shader manager's. Null is ignored.
    virtual void SetShader(ISkShader* shader) = 0;
    virtual ISkShader* GetShaderOverride() const = 0;
    /// Neither cloned nor stored.
    virtual void SetShaderOverride(ISkShader* shader) = 0;

    virtual CSkParameterBlock& GetParameterBlock() = 0;
    /// Points skPARAMTYPE_UV_TRANSFORM at a matrix that the material and its clones keep alive.
    virtual void ShareUVTransform(std::shared_ptr<const CSkMatrix4x4> matrix) = 0;

    virtual std::int32_t GetPriority() const = 0;
    virtual void SetPriority(std::int32_t priority) = 0;
    /// Kept for whoever made the material.
    virtual std::int32_t GetMaterialFlags() const = 0;
    virtual void SetMaterialFlags(std::int32_t flags) = 0;
    virtual SkShadingMode GetShadingMode() const = 0;
    virtual void SetShadingMode(SkShadingMode mode) = 0;
    virtual bool GetSkinned() const = 0;
    virtual void SetSkinned(bool skinned) = 0;

    /// Loads the textures that are only named, at once or through the queue. True when none is still on its way.
    /// A load that failed is not tried again until the name is set anew.
    virtual bool BindTextures(bool queued) = 0;
    /// True once the texture has arrived or is known not to.
    virtual bool IsTextureChannelReady(std::int32_t channel) const = 0;
};

/// One texture of a material.
struct SkMaterialChannel {
    std::int32_t type = 0;
    std::optional<std::string> textureName;
    std::int32_t loadOption = 0;
    bool loadFailed = false;
    bool embedded = false;
    SkRef<ISkBaseTexture> texture;
};

/// May be made and read on the worker thread; used by the main thread from then on.
class CSkMaterial : public ISkMaterial {
public:
    SK_STREAMED_CLASS(CSkMaterial, ISkMaterial);
    /// A clone shares the textures.
    SK_CLONEABLE();

    CSkMaterial();
    ~CSkMaterial() override;

    bool SetProperty(std::string_view name, const SkPropertyValue& value) override;
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

    std::int32_t Refresh() override;
    std::int32_t RefreshSecondary() override { return Refresh(); }

    std::uint32_t GetNumTextureChannels() override;
    std::int32_t GetTextureChannel(std::uint32_t index) override;
    bool HasTextureChannel(std::int32_t channel) const override;
    ISkBaseTexture* GetTexture(std::int32_t channel) override;
    void SetTexture(std::int32_t channel, ISkBaseTexture* texture) override;
    void SetTextureByName(std::int32_t channel, const char* name, std::int32_t loadOption = 0) override;
    void SetTextureEmbedded(std::int32_t channel, bool embedded) override;

    const char* GetShaderName() override;
    ISkShader* GetShader() override;
    void SetShader(ISkShader* shader) override;
    ISkShader* GetShaderOverride() const override { return m_override.Get(); }
    void SetShaderOverride(ISkShader* shader) override;

    CSkParameterBlock& GetParameterBlock() override { return m_parameters; }
    void ShareUVTransform(std::shared_ptr<const CSkMatrix4x4> matrix) override;

    std::int32_t GetPriority() const override { return m_priority; }
    void SetPriority(std::int32_t priority) override { m_priority = priority; }
    std::int32_t GetMaterialFlags() const override { return m_flags; }
    void SetMaterialFlags(std::int32_t flags) override;
    SkShadingMode GetShadingMode() const override { return m_shadingMode; }
    void SetShadingMode(SkShadingMode mode) override;
    bool GetSkinned() const override { return m_skinned; }
    void SetSkinned(bool skinned) override;

    bool BindTextures(bool queued) override;
    bool IsTextureChannelReady(std::int32_t channel) const override;

private:
    struct StoredModes;

    const SkMaterialChannel* FindChannel(std::int32_t type) const;
    SkMaterialChannel& FindOrAddChannel(std::int32_t type);
    void RemoveChannel(std::int32_t type);

    void ChooseShader();
    void ResolveNamedShader();
    void MakeFullBright();

    std::vector<SkMaterialChannel> m_channels;
    std::optional<std::string> m_shaderName;
    ISkShader* m_shader = nullptr; ///< The shader manager keeps it for as long as the engine runs.
    SkRef<ISkShader> m_override;
    CSkParameterBlock m_parameters;
    std::shared_ptr<const CSkMatrix4x4> m_sharedUVTransform;
    std::int32_t m_priority = kDefaultPriority;
    std::int32_t m_flags = 0;
    SkShadingMode m_shadingMode = SkShadingMode::Lit;
    bool m_explicitShader = false;
    bool m_skinned = false;
    bool m_dirty = true;
};
