#include "engine/scene/CompositeModel.h"

#include "engine/core/Settings.h"
#include "engine/scene/CompositeModelTemplate.h"
#include "engine/shaders/Shader.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/scene/TestScene.h"

#include <cstring>

namespace {

using testing::ElementsAre;

constexpr std::int32_t kHead = 3;
constexpr std::int32_t kTorso = 7;

SkRef<CSkCompositeModelTemplate> BodyTemplate()
{
    const auto body = SkNew<CSkCompositeModelTemplate>();
    body->SetDefinition("3  head 1 2 3 -4\r\n\r\n5 five tokens are few\n7 torso 0 0 0 0");
    return body;
}

TEST(CompositeModelTemplateTest, TakesTheLinesOfSixWords)
{
    const auto body = BodyTemplate();
    ASSERT_EQ(body->GetParts().size(), 2u);
    EXPECT_EQ(body->GetParts()[0].name, "head");
    EXPECT_THAT(body->GetParts()[0].values, ElementsAre(1, 2, 3, -4));
    EXPECT_EQ(body->FindPart(kTorso), 1u);

    body->SetDefinition("");
    EXPECT_EQ(body->FindPart(kTorso), std::nullopt);
}

TEST(CompositeModelTemplateTest, ReadsBothLayoutsAndWritesTheNewer)
{
    const std::string guid = "B6DBBC2B 1A483AAA 1B9ADA9A 311FBC6A ";
    const std::string definition = " 0C000000 '1 a 0 0 0 0' 00 ";
    const auto newer =
        Hex(guid + "FFFFFFFF 02000000  B3825990 8A4948FF 0A4D3393 394AB23C 02000000 01000000 00 00000000" + definition +
            "03000000 'ok' 00");

    const auto body = ObjectFrom<CSkCompositeModelTemplate>(Hex(guid + definition));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->FindPart(1), 0u);
    body->SetExtraData({"ok", 3});
    EXPECT_EQ(BytesOf(*body), newer);
    EXPECT_EQ(BytesOf(*ObjectFrom(newer)), newer);

    EXPECT_FALSE(ObjectFrom(ByteView(newer).first(newer.size() - 1)));
    ForEachDamagedCopy(newer, [](ByteView damaged) { ObjectFrom(damaged); });
}

class CompositeModelTest : public testing::Test {
protected:
    static SkRef<CSkModel> Part()
    {
        const auto part = TestScene::Model(sample::Shape::Quad(4, 4).BoundTo(0), *TestScene::Material());
        part->SetOption(SkEntityOption::Skinned, true);
        return part;
    }

    static std::array<std::uint32_t, 4> DyesOf(CSkModel& model)
    {
        auto& volume = *SkCast<ISkVolumeTexture>(model.GetMesh(0).material->GetTexture(SkTextureChannel::kDyeColors));
        const SkLockedLevel level = volume.Lock(0);
        std::array<std::uint32_t, 4> dyes;
        for (std::size_t slice = 0; slice < dyes.size(); ++slice)
            std::memcpy(&dyes[slice], level.bits + slice * level.slicePitch, sizeof dyes[slice]);
        volume.Unlock(0);
        return dyes;
    }

    RunningEngine m_engine;
    const SkRef<CSkCompositeModel> m_body = CSkCompositeModel::CreateFromTemplate(*BodyTemplate());
};

TEST_F(CompositeModelTest, BuildingShowsAndDyesTheParts)
{
    const auto head = Part();
    const auto torso = Part();
    const auto scarf = Part();
    torso->AddChild(*scarf);
    EXPECT_FALSE(m_body->SetPartModel(5, head.Get()));
    EXPECT_TRUE(m_body->SetPartModel(kHead, head.Get()));
    m_body->SetPartModel(kTorso, torso.Get());
    m_body->SetPartColors(kTorso, {true, false, true, false}, {0x112233, 0x445566, 0x80778899, 0});
    m_body->Build();

    EXPECT_EQ(head->GetParent(), m_body.Get());
    EXPECT_THAT(DyesOf(*head), ElementsAre(0, 0, 0, 0));
    EXPECT_THAT(DyesOf(*scarf), ElementsAre(0xFF112233, 0, 0xFF778899, 0));
    EXPECT_EQ(scarf->GetOption(SkEntityOption::CullingExemption), 2);
    ISkMaterial& material = *scarf->GetMesh(0).material;
    EXPECT_STREQ(material.GetShader()->GetShaderName(), "skSHADER_PAPERDOLL");
    EXPECT_EQ(material.GetParameterBlock().GetParameter(skPARAMTYPE_SELF_ILLUMINATION), 0.1f);
    EXPECT_EQ(m_engine.Resources().LoadTexture("SKSYSTEM_BLACK"), material.GetTexture(SkTextureChannel::kGloss));

    m_body->SetPartModel(kHead, nullptr);
    m_body->Build();
    EXPECT_EQ(head->GetRefCount(), 1);
    EXPECT_EQ(torso->GetParent(), m_body.Get());
}

TEST_F(CompositeModelTest, TheCompositeMaterialHasTexturesOnlyWhenAskedFor)
{
    m_body->Build();
    EXPECT_EQ(m_body->GetCompositeMaterial()->GetNumTextureChannels(), 0u);

    SkEngine_GetSettings()->SetSetting("composite model:enable part compositing", std::int32_t{1});
    const auto body = CSkCompositeModel::CreateFromTemplate(*BodyTemplate());
    const auto textureAt = [&](std::int32_t level, std::int32_t channel) {
        body->SetTextureDetail(level);
        body->Build();
        return SkRef(SkCast<ISkTexture>(body->GetCompositeMaterial()->GetTexture(channel)));
    };
    EXPECT_EQ(textureAt(0, SkTextureChannel::kDiffuse)->GetLevelWidth(0), 2048u);
    EXPECT_EQ(textureAt(99, SkTextureChannel::kGloss)->GetLevelWidth(0), 1u);
    const auto mask = textureAt(1, SkTextureChannel::kDyeMask);
    EXPECT_EQ(mask->GetLevelWidth(0), 512u);
    EXPECT_EQ(textureAt(1, SkTextureChannel::kDyeMask), mask);
    body->Invalidate();
    EXPECT_NE(textureAt(1, SkTextureChannel::kDyeMask), mask);
}

TEST_F(CompositeModelTest, BecomesOneModelOnlyWhenEveryPartIsSkinned)
{
    EXPECT_FALSE(m_body->CreateModelInstance());
    const auto head = Part();
    m_body->SetPartModel(kHead, head.Get());
    m_body->SetPartModel(kTorso, Part().Get());
    m_body->Build();

    const SkRef<CSkModel> model = m_body->CreateModelInstance();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->HasOption(SkEntityOption::Skinned));
    EXPECT_EQ(model->GetNumMeshes(), 2u);
    EXPECT_EQ(model->GetMesh(1).mesh, head->GetMesh(0).mesh);
    EXPECT_NE(model->GetMesh(1).material, head->GetMesh(0).material);

    head->SetOption(SkEntityOption::Skinned, false);
    EXPECT_FALSE(m_body->CreateModelInstance());
}

TEST_F(CompositeModelTest, IsLeftOutOfItsContainersStreamAndClone)
{
    const auto container = SkNew<CSkEntity_Container_Impl>();
    container->AddChild(*m_body);
    const auto loaded = ObjectFrom<CSkEntity>(BytesOf(*container));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetFirstChild(), nullptr);
    EXPECT_EQ(SkClone(*container)->GetFirstChild(), nullptr);
}

} // namespace
