#include "engine/resources/Material.h"

#include "Chunks.h"
#include "engine/core/HashMap.h"
#include "engine/core/Settings.h"
#include "engine/device/ShaderManager.h"
#include "engine/resources/TextureProxy.h"
#include "engine/shaders/BuiltInShaders.h"
#include "engine/shaders/Shader.h"
#include "sample/models/Materials.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/device/OffscreenEngine.h"
#include "support/engine/RunningEngine.h"

using namespace SkTextureChannel;

namespace {

const std::string kGuid = "ebf7e4ce 2741fa85 e81b75a4 ccada65b";
const std::string kNamelessObject = "b3825990 8a4948ff 0a4d3393 394ab23c 02000000 01000000 00 00000000";
const std::string kNothingMore = "00000000 00000000";

/// The oldest chunk: a shader's name, no channels and no parameters.
SkRef<CSkMaterial> LoadedWithShader(const std::string& name)
{
    std::vector<std::uint8_t> bytes = Hex(kGuid + "00000000 '" + name + "' 00" + kNothingMore);
    bytes[sizeof(SkGuidBytes)] = static_cast<std::uint8_t>(name.size() + 1);
    return Loaded<CSkMaterial>(bytes);
}

SkRef<CSkTexture_Proxy> MakeTexture(std::string_view name)
{
    const auto texture = SkNew<CSkTexture_Proxy>();
    texture->Allocate(2, 2, 1, SkSurfaceFormat::A8R8G8B8);
    texture->SetTextureName(name);
    std::memset(texture->Lock(0).bits, 42, 5);
    texture->Unlock(0);
    return texture;
}

std::optional<SkParameterValue> ParameterOf(const SkRef<CSkMaterial>& material, SkParameterType type)
{
    return material->GetParameterBlock().GetParameter(type);
}

class MaterialShader : public testing::Test {
protected:
    MaterialShader() { SkShader_RegisterBuiltInShaders(*m_engine); }

    static std::string ShaderOf(const SkRef<CSkMaterial>& material) { return material->GetShader()->GetShaderName(); }

    static bool IsFullBright(const SkRef<CSkMaterial>& material)
    {
        return ParameterOf(material, skPARAMTYPE_SELF_ILLUMINATION) == 1.0f &&
               ParameterOf(material, skPARAMTYPE_SELF_ILLUMINATION_COLOR) == 0xFFFFFF;
    }

    OffscreenEngine m_engine;
    SkRef<CSkEngine_ShaderManager> m_shaders = SkNew<CSkEngine_ShaderManager>(m_engine.Get());
};

} // namespace

TEST(Material, ReadsAndWritesItsChunk)
{
    const auto chunk = [](const std::string& more, const std::string& count) {
        return Hex(kGuid + "ffffffff 04000000" + kNamelessObject + "00000000 01000000 00" +
                   "07000000 00000000 01000000" + "01000000 01000000 04000000 'oak' 00 00000000" + count +
                   "3c000000 04000000 00000000  40000000 04000000 01000000  47000000 04000000 00000000"
                   "48000000 04000000 00000000  4d000000 00000000  49000000 04000000 00000000"
                   "4a000000 04000000 0000003f  4e000000 00000000" +
                   more);
    };
    const auto material = sample::MakeMaterial("oak");
    material->SetMaterialFlags(7);
    material->SetSkinned(true);
    material->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA, 0.5f);
    material->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA_MODIFIER, 0.25f);
    material->GetParameterBlock().SetParameter(skPARAMTYPE_ALPHA_Z, 1);
    const std::vector<std::uint8_t> bytes = chunk("4c000000 04000000 01000000", "09000000");
    EXPECT_EQ(StreamBytesOf(*material), bytes);

    // An address in a file is passed over.
    const auto loaded =
        Loaded<CSkMaterial>(chunk("64000000 08000000 1122334455667788  4c000000 04000000 01000000", "0a000000"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(StreamBytesOf(*loaded), bytes);
    EXPECT_EQ(ParameterOf(loaded, skPARAMTYPE_ALPHA_MODIFIER), 1.0f);
}

TEST(Material, ChannelsComeAndGoInOrder)
{
    const auto material = sample::MakeMaterial("oak");
    material->SetTextureEmbedded(kGloss, true);
    const auto texture = MakeTexture("ember");
    material->SetTexture(kGlow, texture.Get());
    material->SetTexture(kGloss, nullptr);
    material->SetTextureByName(kSky, nullptr);
    ASSERT_EQ(material->GetNumTextureChannels(), 2u);
    EXPECT_EQ(material->GetTextureChannel(0), kDiffuse);
    EXPECT_EQ(material->GetTextureChannel(1), kGlow);
    EXPECT_EQ(material->GetTextureChannel(2), kNone);
    EXPECT_EQ(material->GetTexture(kDiffuse), nullptr);

    SkVisitedSet visited;
    material->SetTexture(kDiffuse, texture.Get());
    EXPECT_EQ(material->GetMemoryFootprint() - material->GetMemoryFootprint(&visited), 16);

    material->SetTextureByName(kGlow, "ash");
    material->SetTextureByName(kDiffuse, nullptr);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_FALSE(material->HasTextureChannel(kDiffuse));
}

TEST(Material, WaitsForATextureUntilItArrivesOrFails)
{
    const auto material = SkNew<CSkMaterial>();
    EXPECT_FALSE(material->IsTextureChannelReady(kDiffuse));
    const auto first = MakeTexture("first");
    const auto second = MakeTexture("second");
    material->SetTexture(kDiffuse, first.Get());
    material->SetTexture(kGlow, second.Get());
    first->Invalidate();
    second->Invalidate();

    second->Restore();
    EXPECT_FALSE(material->BindTextures(true));
    EXPECT_FALSE(material->IsTextureChannelReady(kDiffuse));
    EXPECT_TRUE(material->IsTextureChannelReady(kGlow));
    first->SetLoadFailed(true);
    EXPECT_TRUE(material->BindTextures(true));
}

TEST(Material, LoadsNamedTexturesAtTheDetailLevelOfTheSettings)
{
    RunningEngine engine;
    for (const auto& [detail, width] : {std::pair(2, 4u), {4, 16}, {6, 16}}) {
        const std::string name = "bark" + std::to_string(detail);
        engine.AddTexture(name + ".dds", gfx::Image(16, 16, 0xFF804020));
        SkEngine_GetSettings()->SetSetting("texture:max detail level", detail);

        const auto material = sample::MakeMaterial(name);
        EXPECT_FALSE(material->IsTextureChannelReady(kDiffuse));
        EXPECT_FALSE(material->BindTextures(true));
        engine.FinishLoading();
        EXPECT_TRUE(material->BindTextures(true));
        EXPECT_EQ(SkCast<ISkTexture>(material->GetTexture(kDiffuse))->GetLevelWidth(0), width) << detail;
    }
}

TEST(Material, TriesAMissingTextureAgainOnlyWhenItIsNamedAnew)
{
    RunningEngine engine;
    const auto material = sample::MakeMaterial("late");
    EXPECT_TRUE(material->BindTextures(false));
    EXPECT_TRUE(material->IsTextureChannelReady(kDiffuse));

    engine.AddTexture("late.dds", gfx::Image(4, 4, 0xFF804020));
    material->BindTextures(false);
    EXPECT_EQ(material->GetTexture(kDiffuse), nullptr);
    material->SetTextureByName(kDiffuse, "late");
    material->BindTextures(false);
    EXPECT_TRUE(material->GetTexture(kDiffuse));
}

TEST_F(MaterialShader, IsChosenFromModesAndProperties)
{
    const auto material = SkNew<CSkMaterial>();
    EXPECT_EQ(ShaderOf(material), "skSHADER_STATIC");
    EXPECT_EQ(material->GetShaderName(), nullptr);
    material->SetSkinned(true);
    EXPECT_EQ(ShaderOf(material), "skSHADER_SKIN");
    material->SetProperty("material:dyeFX", 1);
    EXPECT_EQ(ShaderOf(material), "skSHADER_PAPERDOLL");

    material->SetShader(CSkEngine_ShaderManager::GetShader("skSHADER_NULL"));
    material->SetSkinned(false);
    EXPECT_EQ(ShaderOf(material), "skSHADER_NULL");
    EXPECT_EQ(ShaderOf(Loaded<CSkMaterial>(StreamBytesOf(*material))), "skSHADER_NULL");

    material->SetShaderOverride(CSkEngine_ShaderManager::GetShader("skSHADER_SKIN"));
    EXPECT_EQ(ShaderOf(material), "skSHADER_SKIN");
    EXPECT_EQ(ShaderOf(SkClone(*material)), "skSHADER_NULL");
    material->SetShaderOverride(nullptr);

    material->SetProperty("material:materialType", "standard MATERIAL");
    EXPECT_EQ(ShaderOf(material), "skSHADER_STATIC");
}

TEST_F(MaterialShader, RetiredAndUnknownNamesEndAsTheStaticShader)
{
    for (const char* name : {"", "skSHADER_NO_SUCH", "skSHADER_STATIC_SH9", "skshader_static_prelit"}) {
        const auto material = LoadedWithShader(name);
        ASSERT_TRUE(material) << name;
        material->SetSkinned(true);
        EXPECT_EQ(ShaderOf(material), "skSHADER_STATIC") << name;
        EXPECT_FALSE(IsFullBright(material)) << name;
    }
    const auto flat = LoadedWithShader("skSHADER_STATIC_FLAT");
    EXPECT_TRUE(IsFullBright(flat));
    EXPECT_STREQ(flat->GetShaderName(), "skSHADER_STATIC_FLAT");
    EXPECT_EQ(ParameterOf(LoadedWithShader("skSHADER_STATIC_Z"), skPARAMTYPE_COLOR_WRITE), 0);
}

TEST_F(MaterialShader, OlderChunksLoad)
{
    const auto second = Loaded<CSkMaterial>(
        Hex(kGuid + "ffffffff 02000000 05000000 01000000  01000000 15000000 02000000 'a' 00 00000000"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(IsFullBright(second));
    EXPECT_TRUE(second->HasTextureChannel(kGloss));
    EXPECT_EQ(second->GetMaterialFlags(), 5);

    const auto third =
        Loaded<CSkMaterial>(Hex(kGuid + "ffffffff 03000000" + kNamelessObject +
                                "01000000 0e000000 'skSHADER_NULL' 00 00000000 00000000" + kNothingMore));
    ASSERT_TRUE(third);
    EXPECT_EQ(ShaderOf(third), "skSHADER_NULL");
}

TEST_F(MaterialShader, EmbeddedTexturesAreStoredAndClonesShareThem)
{
    const auto material = sample::MakeMaterial("oak");
    material->SetTexture(kGlow, MakeTexture("ember").Get());
    material->SetTexture(kGloss, MakeTexture("sheen").Get());
    material->SetTextureEmbedded(kGlow, true);
    material->SetPriority(5);

    const auto loaded = Loaded<CSkMaterial>(StreamBytesOf(*material));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetTexture(kGloss), nullptr);
    ASSERT_TRUE(loaded->GetTexture(kGlow));
    EXPECT_EQ(StreamBytesOf(*loaded->GetTexture(kGlow)), StreamBytesOf(*material->GetTexture(kGlow)));

    const auto clone = SkClone(*material);
    EXPECT_EQ(clone->GetTexture(kGlow), material->GetTexture(kGlow));
    EXPECT_EQ(clone->GetPriority(), 5);
    EXPECT_TRUE(clone->HasTextureChannel(kDiffuse));

    material->SetProperty("material:materialType", "Other");
    material->SetProperty("material:dyeFX", 1);
    material->SetShader(material->GetShader());
    ForEachDamagedCopy(StreamBytesOf(*material), [](ByteView bytes) {
        const auto target = SkNew<CSkMaterial>();
        CSkMemoryStream stream(bytes);
        if (!target->SerializeFrom(stream)) {
            EXPECT_EQ(target->GetNumTextureChannels(), 0u);
        }
        EXPECT_TRUE(target->GetShader());
    });
}
