#include "engine/shaders/MeshShaders.h"

#include "engine/math/Matrix4x4.h"
#include "engine/shaders/ParameterCache.h"
#include "engine/shaders/VertexFormats.h"

#include <algorithm>

using namespace platform::gfx;
using namespace SkTextureChannel;

namespace {

constexpr int kUvTransformRegister = 27;
constexpr int kPaperdollPixelRegisters = 6;

constexpr std::int32_t kStaticChannels[] = {kDiffuse, kGloss, kGlow, kLightMap};
constexpr std::int32_t kSkinChannels[] = {kDiffuse, kGloss, kGlow};
constexpr std::int32_t kPaperdollChannels[] = {kDiffuse, kDyeMask, kDyeColors, kGloss, kGlow};

constexpr CSkMatrix4x4 kIdentity = CSkMatrix4x4::Identity();

} // namespace

CSkShader_SM20EZ_Mesh_Base::CSkShader_SM20EZ_Mesh_Base(SkProgramLibrary& library, const SkShaderRecipe& recipe)
    : CSkShader_SM20EZ_Base(library, recipe)
{
    ResetUvTransform();
}

std::int32_t CSkShader_SM20EZ_Mesh_Base::GetSamplerChannel(std::int32_t pass, std::int32_t sampler) const
{
    return pass == 0 ? CSkShader_SM20EZ_Base::GetSamplerChannel(pass, sampler) : kNone;
}

void CSkShader_SM20EZ_Mesh_Base::SetDefaultParameters()
{
    CSkShader_SM20EZ_Base::SetDefaultParameters();
    ResetUvTransform();
}

void CSkShader_SM20EZ_Mesh_Base::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SM20EZ_Base::SetParameters(cache);
    TakeMatrix(cache, skPARAMTYPE_UV_TRANSFORM, kUvTransformRegister, kSkProjectiveColumns);
}

void CSkShader_SM20EZ_Mesh_Base::ResetUvTransform()
{
    SkRegisters_StoreMatrix(m_vertexRegisters, kUvTransformRegister, kIdentity, kSkProjectiveColumns);
}

CSkShader_SM20EZ_Static_Base::CSkShader_SM20EZ_Static_Base(SkProgramLibrary& library, const char* pixelProgram,
                                                           std::span<const std::int32_t> channels)
    : CSkShader_SM20EZ_Mesh_Base(library, {.elements = SkVertexFormat::kStatic,
                                           .vertexProgram = "Static",
                                           .pixelProgram = pixelProgram,
                                           .vertexRegisters = kUvTransformRegister + kSkProjectiveColumns,
                                           .pixelRegisters = SkPixelRegister::kFirstOwn,
                                           .channels = channels})
{}

CSkShader_SM20EZ_Static::CSkShader_SM20EZ_Static(SkProgramLibrary& library)
    : CSkShader_SM20EZ_Static_Base(library, "Static", kStaticChannels)
{}

void CSkShader_SM20EZ_Static::BeginPass(std::int32_t pass)
{
    CSkShader_SM20EZ_Static_Base::BeginPass(pass);
    if (pass != 0)
        return;
    SelectPrograms();
    m_states.SetSampling({0, 1, 2}, Filter::Anisotropic, Address::Wrap);
    m_states.SetSampling({3}, Filter::Anisotropic, Address::Clamp);
    m_states.Set(RenderState::FogEnable, false);
}

CSkShader_SM20EZ_Skin_Base::CSkShader_SM20EZ_Skin_Base(SkProgramLibrary& library, const char* pixelProgram,
                                                       int pixelRegisters, std::span<const std::int32_t> channels)
    : CSkShader_SM20EZ_Mesh_Base(library, {.elements = SkVertexFormat::kSkinned,
                                           .vertexProgram = "Skin",
                                           .pixelProgram = pixelProgram,
                                           .vertexRegisters = kFirstBoneRegister,
                                           .pixelRegisters = pixelRegisters,
                                           .channels = channels})
{}

void CSkShader_SM20EZ_Skin_Base::BeginPass(std::int32_t pass)
{
    CSkShader_SM20EZ_Mesh_Base::BeginPass(pass);
    if (pass == 0)
        StorePalette();
}

void CSkShader_SM20EZ_Skin_Base::StorePalette()
{
    const std::int32_t count = m_bones.matrices ? std::clamp(m_bones.count, 0, kMaxBones) : kMaxBones;
    for (std::int32_t entry = 0; entry < count; ++entry) {
        // A mesh can name bones that the skeleton under which it hangs does not have.
        const std::int32_t bone = m_bones.matrices && m_bones.remap ? m_bones.remap[entry] : entry;
        const bool exists = m_bones.matrices && (!m_bones.matrixCount || bone < *m_bones.matrixCount);
        SkRegisters_StoreMatrix(m_vertexRegisters, kFirstBoneRegister + entry * kSkAffineColumns,
                                exists ? m_bones.matrices[bone] : kIdentity, kSkAffineColumns);
    }
    m_vertexRegisterCount = kFirstBoneRegister + count * kSkAffineColumns;
}

void CSkShader_SM20EZ_Skin_Base::SetDefaultParameters()
{
    CSkShader_SM20EZ_Mesh_Base::SetDefaultParameters();
    m_bones = {};
}

void CSkShader_SM20EZ_Skin_Base::SetParameters(const CSkParameterCache& cache)
{
    CSkShader_SM20EZ_Mesh_Base::SetParameters(cache);
    const bool hasCount = cache.Read(skPARAMTYPE_BONE_COUNT, m_bones.count);
    const bool hasRemap = cache.Read(skPARAMTYPE_BONE_REMAP, m_bones.remap);
    if (cache.Read(skPARAMTYPE_BONE_MATRICES, m_bones.matrices))
        m_bones.matrixCount = hasCount && !hasRemap ? std::optional(m_bones.count) : std::nullopt;
}

CSkShader_SM20EZ_Skin::CSkShader_SM20EZ_Skin(SkProgramLibrary& library)
    : CSkShader_SM20EZ_Skin_Base(library, "Skin", SkPixelRegister::kFirstOwn, kSkinChannels)
{}

void CSkShader_SM20EZ_Skin::BeginPass(std::int32_t pass)
{
    CSkShader_SM20EZ_Skin_Base::BeginPass(pass);
    if (pass != 0)
        return;
    SelectPrograms();
    m_states.Set(RenderState::FillMode, FillMode::Solid);
    m_states.SetSampling({0, 1, 2}, Filter::Anisotropic, Address::Wrap);
    m_states.Set(RenderState::FogEnable, false);
}

CSkShader_SM20EZ_Paperdoll::CSkShader_SM20EZ_Paperdoll(SkProgramLibrary& library)
    : CSkShader_SM20EZ_Skin_Base(library, "Paperdoll", kPaperdollPixelRegisters, kPaperdollChannels)
{}

void CSkShader_SM20EZ_Paperdoll::BeginPass(std::int32_t pass)
{
    constexpr std::uint32_t kDyeSampler = 2;

    CSkShader_SM20EZ_Skin_Base::BeginPass(pass);
    if (pass != 0)
        return;
    SelectPrograms();
    m_states.SetSampling({0, 1, 3, 4}, Filter::Anisotropic, Address::Wrap);
    m_states.SetSampling({kDyeSampler}, Filter::Anisotropic, Address::Clamp);
    m_states.SetSampler(kDyeSampler, SamplerState::AddressW, Address::Clamp);
    m_states.Set(RenderState::FogEnable, false);
}
