#include "engine/resources/Material.h"

#include "engine/core/ChunkWriter.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/Settings.h"
#include "engine/device/ShaderManager.h"
#include "engine/device/Texture.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextureData.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderModes.h"
#include "platform/text/Ascii.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_Material, CSkMaterial);

namespace {

constexpr std::int32_t kVersionShaderName = 1;
constexpr std::int32_t kVersionModes = 2;
constexpr std::int32_t kVersionEmbeddedTextures = 3;
constexpr std::int32_t kVersionSkinned = 4;
constexpr std::int32_t kVersion = kVersionSkinned;

constexpr std::size_t kSmallestChannelSize = 8;
constexpr std::size_t kSmallestParameterSize = 8;

constexpr std::int64_t kFixedFootprint = 180;
constexpr std::int64_t kFootprintPerChannelSlot = 24;
constexpr std::int64_t kFootprintPerChannel = 16;

constexpr std::int32_t kFullDetailLevel = 4;
constexpr std::uint32_t kFullBrightColor = 0xFFFFFF;

constexpr std::string_view kStaticShader = "skSHADER_STATIC";
constexpr std::string_view kFlatShader = "skSHADER_STATIC_FLAT";
constexpr std::string_view kDepthOnlyShader = "skSHADER_STATIC_Z";

/// Files still name these. The static shader does the work of them all.
constexpr std::string_view kRetiredShaders[] = {
    kFlatShader,
    kDepthOnlyShader,
    "skSHADER_STATIC_FX",
    "skSHADER_STATIC_FX_DISTORT",
    "skSHADER_STATIC_FX_DISTORT_PROJECTED",
    "skSHADER_STATIC_PRELIT",
    "skSHADER_STATIC_PRELIT_TRANSLUCENT",
    "skSHADER_STATIC_SH9",
    "skSHADER_STATIC_SH9_GLOSS",
    "skSHADER_STATIC_SH9_COLORED",
    "skSHADER_STATIC_SH9_COLORED_GLOSS",
    "skSHADER_STATIC_SH9_TRANSLUCENT",
};

constexpr SkParameter kDefaultParameters[] = {
    {skPARAMTYPE_SELF_ILLUMINATION, 0.0f},
    {skPARAMTYPE_ALPHA_TEST_MODE, skALPHATEST_GREATER},
    {skPARAMTYPE_BLEND_MODE, skBLENDMODE_DEFAULT},
    {skPARAMTYPE_TRANSLUCENT, 0},
    {skPARAMTYPE_DEPTH_TEST_MODE, skDEPTHTEST_DEFAULT},
    {skPARAMTYPE_DEPTH_WRITE_MODE, skDEPTHWRITE_AUTOMATIC},
    {skPARAMTYPE_ALPHA, 1.0f},
    {skPARAMTYPE_ALPHA_MODIFIER, 1.0f},
};

/// The values of the other types belong to the running game.
bool IsStoredParameter(SkParameterType type)
{
    return (type >= skPARAMTYPE_SELF_ILLUMINATION && type <= skPARAMTYPE_ALPHA_TEST_REFERENCE) ||
           (type >= skPARAMTYPE_BLEND_MODE && type <= skPARAMTYPE_ALPHA) || type == skPARAMTYPE_ALPHA_Z;
}

bool IsRetiredShader(std::string_view name)
{
    return std::ranges::any_of(kRetiredShaders,
                               [name](std::string_view retired) { return platform::EqualsIgnoreCase(name, retired); });
}

bool IsStillLoading(const ISkBaseTexture* texture)
{
    return texture && texture->IsInvalidated() && !texture->HasLoadFailed();
}

std::uint32_t LevelsToSkip()
{
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    const std::int64_t detail =
        settings ? settings->GetSettingOr("texture:max detail level", kFullDetailLevel) : kFullDetailLevel;
    return static_cast<std::uint32_t>(std::max<std::int64_t>(kFullDetailLevel - detail, 0));
}

void LoadTexture(SkMaterialChannel& channel, bool queued)
{
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance()) {
        const auto format = static_cast<SkSurfaceFormat>(channel.loadOption);
        channel.texture = resources->LoadTexture(*channel.textureName, format, LevelsToSkip(), queued);
    }
    channel.loadFailed = !channel.texture;
}

std::int64_t TextFootprint(const std::optional<std::string>& text)
{
    return text ? std::ssize(*text) + 1 : 0;
}

std::vector<SkMaterialChannel> ReadChannels(SkChunkReader& in, std::int32_t version)
{
    std::vector<SkMaterialChannel> channels;
    for (std::size_t left = in.Count(kSmallestChannelSize); left > 0 && in.Ok(); --left) {
        SkMaterialChannel& channel = channels.emplace_back();
        channel.type = in.Read<std::int32_t>();
        channel.textureName = in.String();
        if (version >= kVersionEmbeddedTextures && in.Read<std::int32_t>() > 0)
            channel.texture = in.Object<ISkBaseTexture>();
    }
    return channels;
}

void WriteChannel(SkChunkWriter& out, const SkMaterialChannel& channel)
{
    out.Write(channel.type).String(channel.textureName.value_or(""));
    CSkMemoryStream embedded;
    if (channel.embedded && channel.texture && !channel.texture->SerializeTo(embedded))
        out.Fail();
    out.Array(embedded.View());
}

std::vector<SkParameter> ReadParameters(SkChunkReader& in)
{
    std::vector<SkParameter> parameters;
    for (std::size_t left = in.Count(kSmallestParameterSize); left > 0 && in.Ok(); --left) {
        const auto type = in.Read<SkParameterType>();
        const auto size = in.Read<std::int32_t>();
        if (IsStoredParameter(type))
            parameters.push_back({type, in.Read<std::uint32_t>()});
        else
            in.Skip(size);
    }
    return parameters;
}

void WriteParameter(SkChunkWriter& out, const SkParameter& parameter)
{
    out.Write(parameter.type);
    if (IsStoredParameter(parameter.type))
        out.Count(sizeof(std::uint32_t)).Write(parameter.value.AsUInt());
    else
        out.Count(0);
}

} // namespace

CSkMaterial::CSkMaterial() : m_parameters(std::size(kDefaultParameters))
{
    m_channels.reserve(1);
    for (const SkParameter& parameter : kDefaultParameters)
        m_parameters.AddParameter(parameter.type, parameter.value);
}

CSkMaterial::~CSkMaterial() = default;

bool CSkMaterial::SetProperty(std::string_view name, const SkPropertyValue& value)
{
    m_dirty = true;
    return Super::SetProperty(name, value);
}

void CSkMaterial::SetMaterialFlags(std::int32_t flags)
{
    m_flags = flags;
    m_dirty = true;
}

void CSkMaterial::SetShadingMode(SkShadingMode mode)
{
    m_shadingMode = mode;
    m_dirty = true;
}

void CSkMaterial::SetSkinned(bool skinned)
{
    if (m_skinned == skinned)
        return;
    m_skinned = skinned;
    m_dirty = true;
    Refresh();
}

std::int32_t CSkMaterial::Refresh()
{
    if (m_dirty)
        ChooseShader();
    return -1;
}

void CSkMaterial::ChooseShader()
{
    const char* materialType = FindProperty<const char*>(SkMaterialProperty::kMaterialType).value_or(nullptr);
    if (materialType && platform::EqualsIgnoreCase(materialType, "Standard Material"))
        m_explicitShader = false;

    // Until there are shaders to choose from, the choice stays open.
    if (!CSkEngine_ShaderManager::GetInstance())
        return;
    m_dirty = false;

    if (m_explicitShader) {
        ResolveNamedShader();
        return;
    }
    if (m_shadingMode == SkShadingMode::Flat)
        MakeFullBright();
    const bool canBeDyed = FindProperty<std::int32_t>(SkMaterialProperty::kDyeFX).value_or(0) != 0;
    const std::string_view skinningShader = canBeDyed ? "skSHADER_PAPERDOLL" : "skSHADER_SKIN";
    m_shader = CSkEngine_ShaderManager::GetShader(m_skinned ? skinningShader : kStaticShader);
}

void CSkMaterial::ResolveNamedShader()
{
    const std::string name = m_shaderName.value_or("");
    if (IsRetiredShader(name)) {
        if (platform::EqualsIgnoreCase(name, kFlatShader))
            MakeFullBright();
        if (platform::EqualsIgnoreCase(name, kDepthOnlyShader))
            m_parameters.SetParameter(skPARAMTYPE_COLOR_WRITE, 0);
        m_shader = CSkEngine_ShaderManager::GetShader(kStaticShader);
    } else if (!m_shader) {
        // A stream gave only the name.
        ISkShader* named = CSkEngine_ShaderManager::GetShader(name);
        SetShader(named ? named : CSkEngine_ShaderManager::GetShader(kStaticShader));
    }
}

void CSkMaterial::MakeFullBright()
{
    m_parameters.SetParameter(skPARAMTYPE_SELF_ILLUMINATION_COLOR, kFullBrightColor);
    m_parameters.SetParameter(skPARAMTYPE_SELF_ILLUMINATION, 1.0f);
}

const char* CSkMaterial::GetShaderName()
{
    Refresh();
    return m_shaderName ? m_shaderName->c_str() : nullptr;
}

ISkShader* CSkMaterial::GetShader()
{
    Refresh();
    return m_override ? m_override.Get() : m_shader;
}

void CSkMaterial::SetShader(ISkShader* shader)
{
    if (!shader)
        return;
    m_shader = shader;
    m_shaderName = shader->GetShaderName();
    m_explicitShader = true;
}

void CSkMaterial::SetShaderOverride(ISkShader* shader)
{
    m_override = shader;
}

const SkMaterialChannel* CSkMaterial::FindChannel(std::int32_t type) const
{
    const auto found = std::ranges::find(m_channels, type, &SkMaterialChannel::type);
    return found != m_channels.end() ? &*found : nullptr;
}

SkMaterialChannel& CSkMaterial::FindOrAddChannel(std::int32_t type)
{
    if (const auto found = std::ranges::find(m_channels, type, &SkMaterialChannel::type); found != m_channels.end())
        return *found;
    SkMaterialChannel& added = m_channels.emplace_back();
    added.type = type;
    return added;
}

void CSkMaterial::RemoveChannel(std::int32_t type)
{
    std::erase_if(m_channels, [type](const SkMaterialChannel& channel) { return channel.type == type; });
}

std::uint32_t CSkMaterial::GetNumTextureChannels()
{
    Refresh();
    return static_cast<std::uint32_t>(m_channels.size());
}

std::int32_t CSkMaterial::GetTextureChannel(std::uint32_t index)
{
    Refresh();
    return index < m_channels.size() ? m_channels[index].type : SkTextureChannel::kNone;
}

bool CSkMaterial::HasTextureChannel(std::int32_t channel) const
{
    return FindChannel(channel) != nullptr;
}

ISkBaseTexture* CSkMaterial::GetTexture(std::int32_t channel)
{
    Refresh();
    const SkMaterialChannel* found = FindChannel(channel);
    return found ? found->texture.Get() : nullptr;
}

void CSkMaterial::SetTexture(std::int32_t channel, ISkBaseTexture* texture)
{
    if (!texture) {
        RemoveChannel(channel);
        return;
    }
    SkMaterialChannel& record = FindOrAddChannel(channel);
    record.textureName = texture->GetTextureName();
    record.texture = texture;
}

void CSkMaterial::SetTextureByName(std::int32_t channel, const char* name, std::int32_t loadOption)
{
    if (!name) {
        RemoveChannel(channel);
        return;
    }
    SkMaterialChannel& record = FindOrAddChannel(channel);
    record.textureName = name; // first, as the name may be that of the old texture
    record.texture.Reset();
    record.loadOption = loadOption;
    record.loadFailed = false;
}

void CSkMaterial::SetTextureEmbedded(std::int32_t channel, bool embedded)
{
    FindOrAddChannel(channel).embedded = embedded;
}

bool CSkMaterial::BindTextures(bool queued)
{
    bool settled = true;
    for (SkMaterialChannel& channel : m_channels) {
        if (channel.textureName && !channel.texture && !channel.loadFailed)
            LoadTexture(channel, queued);
        settled &= !IsStillLoading(channel.texture.Get());
    }
    return settled;
}

bool CSkMaterial::IsTextureChannelReady(std::int32_t channel) const
{
    const SkMaterialChannel* found = FindChannel(channel);
    if (!found)
        return false;
    return found->texture ? !IsStillLoading(found->texture.Get()) : found->loadFailed;
}

void CSkMaterial::ShareUVTransform(std::shared_ptr<const CSkMatrix4x4> matrix)
{
    m_sharedUVTransform = std::move(matrix);
    m_parameters.SetParameter(skPARAMTYPE_UV_TRANSFORM, m_sharedUVTransform.get());
}

void CSkMaterial::CopyTo(CSkMaterial& copy)
{
    for (const SkMaterialChannel& channel : m_channels) {
        if (channel.textureName)
            copy.SetTextureByName(channel.type, channel.textureName->c_str());
        if (channel.texture)
            copy.SetTexture(channel.type, channel.texture.Get());
    }
    copy.m_shaderName = m_shaderName;
    copy.m_shader = m_shader;
    copy.m_parameters = m_parameters;
    copy.m_sharedUVTransform = m_sharedUVTransform;
    copy.m_priority = m_priority;
    copy.m_flags = m_flags;
    copy.m_shadingMode = m_shadingMode;
    copy.m_explicitShader = m_explicitShader;
    copy.m_skinned = m_skinned;
    copy.m_dirty = m_dirty;
}

/// The fields at the head of a chunk. Those that its version lacks keep the values that they are given.
struct CSkMaterial::StoredModes {
    void Read(SkChunkReader& in, std::int32_t version)
    {
        if (version < kVersionShaderName || version > kVersion)
            return;
        explicitShader = version >= kVersionEmbeddedTextures ? in.Flag() : version == kVersionShaderName;
        if (version != kVersionModes)
            shaderName = in.String();
        if (version >= kVersionModes) {
            flags = in.Read<std::int32_t>();
            shadingMode = in.Read<SkShadingMode>();
        }
        if (version >= kVersionSkinned)
            skinned = in.Flag();
    }

    bool explicitShader;
    std::optional<std::string> shaderName;
    std::int32_t flags;
    SkShadingMode shadingMode;
    bool skinned;
};

bool CSkMaterial::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.MarkedHeader(kClassGuid);
    if (version >= kVersionEmbeddedTextures && version <= kVersion)
        in.BaseChunk(*this);
    StoredModes modes{m_explicitShader, m_shaderName, m_flags, m_shadingMode, m_skinned};
    modes.Read(in, version);
    const std::vector<SkMaterialChannel> channels = ReadChannels(in, version);
    const std::vector<SkParameter> parameters = ReadParameters(in);
    if (!in.Ok())
        return false;

    m_explicitShader = modes.explicitShader;
    m_shaderName = std::move(modes.shaderName);
    m_flags = modes.flags;
    m_shadingMode = modes.shadingMode;
    m_skinned = modes.skinned;
    for (const SkMaterialChannel& channel : channels) {
        SetTextureByName(channel.type, channel.textureName->c_str());
        if (channel.texture)
            SetTexture(channel.type, channel.texture.Get());
    }
    for (const SkParameter& parameter : parameters)
        m_parameters.SetParameter(parameter.type, parameter.value);

    m_shader = nullptr;
    m_dirty = true;
    Refresh();
    return true;
}

bool CSkMaterial::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.MarkedHeader(kClassGuid, kVersion).BaseChunk(*this);
    out.Flag(m_explicitShader).String(m_shaderName.value_or("")).Write(m_flags).Write(m_shadingMode).Flag(m_skinned);
    out.Count(m_channels.size());
    for (const SkMaterialChannel& channel : m_channels)
        WriteChannel(out, channel);
    out.Count(m_parameters.GetCount());
    for (const SkParameter& parameter : m_parameters)
        WriteParameter(out, parameter);
    return out.Ok();
}

std::int64_t CSkMaterial::GetMemoryFootprint(SkVisitedSet* visited) const
{
    std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes == kAlreadyCounted)
        return bytes;
    bytes += kFixedFootprint + kFootprintPerChannelSlot * static_cast<std::int64_t>(m_channels.capacity());
    for (const SkMaterialChannel& channel : m_channels) {
        bytes += kFootprintPerChannel + TextFootprint(channel.textureName);
        bytes += std::max<std::int64_t>(SkTexture_GetObjectFootprint(channel.texture.Get(), visited), 0);
    }
    return bytes + TextFootprint(m_shaderName);
}
