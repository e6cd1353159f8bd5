#include "engine/shaders/BuiltInShaders.h"

#include "engine/device/ShaderManager.h"
#include "engine/shaders/EffectShaders.h"
#include "engine/shaders/EnvironmentShaders.h"
#include "engine/shaders/MeshShaders.h"
#include "engine/shaders/ParticleShaders.h"
#include "engine/shaders/QuadShaders.h"
#include "engine/shaders/TerrainShaders.h"

namespace {

constexpr std::string_view kDefaultSet = CSkEngine_ShaderManager::kDefaultSet;
constexpr std::string_view kLitSet = CSkEngine_ShaderManager::kCurrentSet;

template <class Shader>
void Add(std::string_view setName, SkProgramLibrary& library)
{
    CSkEngine_ShaderManager::AddShader(setName, SkNew<Shader>(library).Get());
}

} // namespace

// Among draws with equal layer, depth and priority, the shader that was created first comes first.
void SkShader_RegisterBuiltInShaders(CSkEngineD3D& engine)
{
    SkProgramLibrary library(engine);

    Add<CSkShader_SMUNI_sk2DFXTYPE_FLAT>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_FLAT_MASKED>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_BLIT>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_BLIT_ADD>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_BLIT_FILTER>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_TEXTBLIT_FILTER>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_BLIT_MASK>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_BLIT_MASKED>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_BLIT_LUMINANCE>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_BLIT_MASK_Z>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_DARKEN>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_EXPONENTIATE>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_GAUSSIAN>(kDefaultSet, library);
    Add<CSkShader_SMUNI_sk2DFXTYPE_DISTORTION>(kDefaultSet, library);
    Add<CSkShader_SMUNI_NULL>(kDefaultSet, library);
    Add<CSkShader_SMUNI_SkyDome>(kDefaultSet, library);
    Add<CSkShader_SMUNI_CloudDome>(kDefaultSet, library);
    Add<CSkShader_SMUNI_Particle_SpriteEx>(kDefaultSet, library);
    Add<CSkShader_SMUNI_Particle_Sprite>(kDefaultSet, library);
    Add<CSkShader_SMUNI_FX_Decal>(kDefaultSet, library);
    Add<CSkShader_SMUNI_FX_DecalShadow>(kDefaultSet, library);
    Add<CSkShader_SMUNI_FX_GhostTrail>(kDefaultSet, library);
    Add<CSkShader_SMUNI_FX_Lightning>(kDefaultSet, library);
    Add<CSkShader_SMUNI_Widget_Label>(kDefaultSet, library);
    Add<CSkShader_SMUNI_FX2D_UIFX_Darken>(kDefaultSet, library);
    Add<CSkShader_SMUNI_Editor_GraphVis>(kDefaultSet, library);
    Add<CSkShader_SMUNI_Editor_Translucent>(kDefaultSet, library);

    Add<CSkShader_SM20EZ_Static>(kLitSet, library);
    Add<CSkShader_SM20EZ_Skin>(kLitSet, library);
    Add<CSkShader_SM20EZ_Paperdoll>(kLitSet, library);
    Add<CSkShader_SM20EZ_Terrain>(kLitSet, library);
    Add<CSkShader_SM20EZ_Terrain_Packed>(kLitSet, library);
    Add<CSkShader_SM20EZ_Terrain_Packed_Backdrop>(kLitSet, library);
    Add<CSkShader_SM20EZ_Water_Full>(kLitSet, library);
    Add<CSkShader_SM20EZ_Water_Minimal>(kLitSet, library);
    Add<CSkShader_SM20EZ_Water_Lava>(kLitSet, library);
    Add<CSkShader_SM20EZ_Particle_Doodad>(kLitSet, library);
}
