#include "engine/resources/ProxyMesh.h"

#include <gtest/gtest.h>

namespace {

TEST(ProxyMesh, ShowsABatchOrARangeUnderTheOtherMeshsIdentity)
{
    const auto mesh = SkNew<CSkMesh>();
    mesh->Initialize(SkPrimitiveKind::TriangleList, 9, 3, SkVertexFlags::kPositions);
    mesh->SetBounds({{}, 5});
    const std::uint32_t batch = mesh->GetTopology()->AddBatch(1, 2);

    const auto proxy = SkNew<CSkProxyMesh>();
    ASSERT_TRUE(proxy->SetProxiedMesh(batch, *mesh));
    EXPECT_EQ(proxy->GetGUID(), mesh->GetGUID());
    EXPECT_EQ(proxy->GetBatch(0), (SkPrimitiveRange{1, 2}));
    EXPECT_EQ(proxy->GetBatchParameters(0), mesh->GetBatchParameters(batch));
    EXPECT_FALSE(proxy->GetBatch(1) || proxy->GetBatchParameters(1));
    EXPECT_EQ(proxy->GetBounds().radius, 5);
    proxy->SetBounds(CSkSphere{{}, 1});
    EXPECT_EQ(proxy->GetBounds().radius, 1);

    proxy->SetProxiedRange(*mesh, 1);
    const CSkParameterBlock* own = proxy->GetBatchParameters(0);
    proxy->SetProxiedRange(*mesh, 2);
    EXPECT_EQ(proxy->GetBatch(0), (SkPrimitiveRange{0, 2}));
    EXPECT_TRUE(own && own == proxy->GetBatchParameters(0) && own != mesh->GetBatchParameters(0));

    EXPECT_FALSE(proxy->SetProxiedMesh(batch + 1, *mesh));
    EXPECT_EQ(proxy->GetNumVertices(), 0u);
    EXPECT_FALSE(proxy->GetBatch(0));
}

} // namespace
