#include "engine/resources/MeshInstantiators.h"

#include "engine/resources/Mesh.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/device/OffscreenEngine.h"

using namespace SkVertexFlags;

namespace {

constexpr std::uint8_t kUntouched = 0xEE;

const std::string kPosition = "0000803f 00000040 00004040";
const std::string kNormal = "00000000 00000000 0000803f";
const std::string kColor = "44332211";
const std::string kTexCoord = "0000803f 000080bf";

const std::string kZero2 = "00000000 00000000";
const std::string kZero3 = "00000000 00000000 00000000";
const std::string kUp = "00000000 0000803f 00000000";
const std::string kPackedUp = "7ffe7f00";
const std::string kWhite = "ffffffff";

/// Two vertices, of which the second has the values above.
SkRef<CSkMesh> MakeMesh(std::uint32_t flags, std::initializer_list<std::int32_t> channels = {})
{
    const auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::PointList, 2, 2, ~0u);
    CSkMorphTarget& target = *mesh->GetMorphTarget(0);
    target.GetPositions()[1] = {1, 2, 3};
    target.GetNormals()[1] = {0, 0, 1};
    target.GetDiffuse()[1] = 0x11223344;
    target.GetBlendIndices()[1] = {1, 2, 0x103, 4};
    target.GetBlendWeights()[1] = {0.5f, 0.5f, 0, 0};
    target.SetVertexFormat(flags);
    for (const std::int32_t kind : channels) {
        target.AddChannel(kind);
        target.GetTexCoords(kind)[1] = kind == SkVertexChannel::kTexture0 ? CSkVector2(1, -1) : CSkVector2(0.5f, 0);
    }
    return mesh;
}

class MeshInstantiators : public testing::Test {
protected:
    template <class Instantiator>
    std::vector<std::uint8_t> SecondVertex(const SkRef<CSkMesh>& mesh, std::uint32_t morphTarget = 0)
    {
        const auto instantiator = SkNew<Instantiator>(*m_engine);
        const std::size_t stride = instantiator->GetVertexStreamLayout()->GetStride();
        std::vector<std::uint8_t> bytes(2 * stride + 1, kUntouched);
        instantiator->Instantiate(*mesh, morphTarget, bytes.data());
        EXPECT_EQ(bytes.back(), kUntouched);
        return {bytes.begin() + stride, bytes.end() - 1};
    }

    template <class Instantiator>
    void ExpectVertices(const std::string& ofFullMesh, const std::string& ofBareMesh)
    {
        SCOPED_TRACE(Instantiator::kType.name);
        EXPECT_EQ(SecondVertex<Instantiator>(MakeMesh(~0u, {3, 1})), Hex(ofFullMesh));
        EXPECT_EQ(SecondVertex<Instantiator>(MakeMesh(kPositions)), Hex(ofBareMesh));
    }

    OffscreenEngine m_engine;
};

} // namespace

TEST_F(MeshInstantiators, WriteTheirLayoutsWithDefaultsForWhatIsMissing)
{
    ExpectVertices<CSkMeshInstantiator_Static>(kPosition + kNormal + kTexCoord, kPosition + kZero3 + kZero2);
    ExpectVertices<CSkMeshInstantiator_StaticColored>(kPosition + "7f7ffe00" + kColor + kTexCoord + "ff3f 0000",
                                                      kPosition + kPackedUp + kWhite + kZero3);
    ExpectVertices<CSkMeshInstantiator_StaticColoredOld>(kPosition + kNormal + kColor + kTexCoord,
                                                         kPosition + kUp + kWhite + kZero2);
    ExpectVertices<CSkMeshInstantiator_Prelit>(kPosition + kColor + kTexCoord, kPosition + kWhite + kZero2);
    ExpectVertices<CSkMeshInstantiator_PrelitNoTex>(kPosition + kColor, kPosition + kWhite);
    ExpectVertices<CSkMeshInstantiator_Skinned>(kPosition + "7f7ffe00" + kColor + "01020304 807f0000 ff7f 0180",
                                                kPosition + kPackedUp + kWhite + "00000000 ff000000 00000000");
    ExpectVertices<CSkMeshInstantiator_CompressedTerrain>("01020304" + kColor, "00000000" + kWhite);
    ExpectVertices<CSkMeshInstantiator_Position>(kPosition, kPosition);
    ExpectVertices<CSkMeshInstantiator_Normal>(kNormal, kUp);
    ExpectVertices<CSkMeshInstantiator_Normal_UBYTE4>("7f7ffe00", kPackedUp);
    ExpectVertices<CSkMeshInstantiator_Diffuse>(kColor, kWhite);
    ExpectVertices<CSkMeshInstantiator_UV0>(kTexCoord, kZero2);
}

TEST_F(MeshInstantiators, TheLightMapCoordinatesDependOnTheFirstSet)
{
    const std::string head = kPosition + kPackedUp + kWhite;
    EXPECT_EQ(SecondVertex<CSkMeshInstantiator_StaticColored>(MakeMesh(kPositions, {1})),
              Hex(head + kTexCoord + "ff7f 0180"));
    EXPECT_EQ(SecondVertex<CSkMeshInstantiator_StaticColored>(MakeMesh(kPositions, {3})), Hex(head + kZero3));
}

TEST_F(MeshInstantiators, CopeWithoutPositionsOrAMorphTarget)
{
    const LogCapture log;
    EXPECT_THAT(SecondVertex<CSkMeshInstantiator_Static>(MakeMesh(~0u), 1), testing::Each(kUntouched));
    EXPECT_EQ(SecondVertex<CSkMeshInstantiator_Static>(MakeMesh(0)), Hex(kZero3 + kZero3 + kZero2));
    EXPECT_EQ(SecondVertex<CSkMeshInstantiator_Prelit>(MakeMesh(kDiffuse, {1})), Hex(kZero3 + kColor + kZero2));
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_THAT(SecondVertex<CSkMeshInstantiator_Prelit>(MakeMesh(0)), testing::Each(kUntouched));
    EXPECT_THAT(SecondVertex<CSkMeshInstantiator_PrelitNoTex>(MakeMesh(kDiffuse)), testing::Each(kUntouched));
    EXPECT_TRUE(log.Contains("Completely invalid mesh"));
    EXPECT_TRUE(log.Contains("Hmm 22222m"));
}
