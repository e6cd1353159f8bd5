#include "engine/resources/TextureAtlas.h"
#include "TextureFixtures.h"
#include "engine/device/TextureView.h"
#include "support/engine/RunningEngine.h"

namespace {

using enum SkSurfaceFormat;
using UV = std::pair<float, float>;
constexpr std::int32_t kNoEntry = CSkTextureAtlas_Base::kNoEntry;

SkRef<CSkTextureAtlas_Paged> PageOver(const SkRef<CSkTexture_Proxy>& texture, std::uint32_t blockSide)
{
    const auto page = SkNew<CSkTextureAtlas_Paged>();
    EXPECT_TRUE(page->Initialize(texture.Get(), blockSide, blockSide));
    return page;
}

UV MapUV(const CSkTextureAtlas_Base& atlas, std::int32_t entry, float both, float inset = 0)
{
    UV uv{-1, -1};
    atlas.GetEntryUV(entry, both, both, inset, -inset, 0.5f, uv.first, uv.second);
    return uv;
}

/// How many more pictures of that size the atlas takes.
int Fill(CSkTextureAtlas_Paged& page, std::uint32_t side)
{
    int count = 0;
    while (page.Insert(BlankProxy(side, side).Get()) != kNoEntry)
        ++count;
    return count;
}

} // namespace

TEST(TextureAtlas, PageUsesItsBlocksFromTheLastAndTheirCellsFromTheFirst)
{
    const auto page = PageOver(BlankProxy(32, 32), 16);
    EXPECT_FALSE(page->CanHold(BlankProxy(16, 16).Get()));
    EXPECT_FALSE(page->CanHold(BlankProxy(8, 32).Get()));
    EXPECT_FALSE(page->CanHold(BlankProxy(8, 8, 1, L8).Get()));
    EXPECT_TRUE(page->CanHold(BlankProxy(16, 8).Get()));
    EXPECT_EQ(page->Insert(SkNew<ISkObject>().Get()), kNoEntry);

    EXPECT_EQ(Fill(*page, 8), 16);
    EXPECT_EQ(MapUV(*page, 0, 0), UV(0.5f, 0.5f));
    EXPECT_EQ(MapUV(*page, 11, 0), UV(0.75f, 0.25f));
    EXPECT_EQ(MapUV(*page, 11, 1, -1), UV(1 - 0.5f / 32, 0.5f + 0.5f / 32));
    EXPECT_EQ(MapUV(*page, 16, 0), UV(-1, -1));
}

TEST(TextureAtlas, EmptiedBlockTakesAnotherCellSize)
{
    const auto page = SkNew<CSkTextureAtlas_Paged>();
    ASSERT_TRUE(page->Initialize(BlankProxy(48, 32).Get(), 16, 16, 32, 16));
    EXPECT_FALSE(page->Initialize(BlankProxy(48, 32).Get(), 16, 16));
    EXPECT_EQ(Fill(*page, 8), 4 * 4);

    for (const std::int32_t entry : {0, 1, 2})
        EXPECT_TRUE(page->Remove(entry));
    EXPECT_FALSE(page->Remove(2));
    EXPECT_EQ(Fill(*page, 4), 0);
    page->Remove(3);
    EXPECT_EQ(Fill(*page, 4), 16);
    EXPECT_EQ(page->GetEntryWidth(4), 8u);
}

TEST(TextureAtlas, CopiesTheLevelsThatBothHaveIntoTheCell)
{
    for (const SkSurfaceFormat format : {A8R8G8B8, L8, DXT1, DXT5}) {
        SCOPED_TRACE(int(format));
        const auto texture = BlankProxy(64, 64, 2, format);
        const auto page = PageOver(texture, 32);
        page->Insert(BlankProxy(16, 8, 2, format).Get());
        page->Insert(ProxyOf(gfx::Image(16, 8, 0xFFFFFFFF), 2, format).Get());
        EXPECT_EQ(RunningEngine::Read(*texture).Bounds(0xFFFFFFFF), (Picture::Box{48, 32, 64, 40}));
        EXPECT_EQ(RunningEngine::Read(*texture, 1).Bounds(0xFFFFFFFF), (Picture::Box{24, 16, 32, 20}));
    }
}

TEST(TextureAtlas, TextureWithoutAPlaceIsDrawnFromItself)
{
    const auto pageTexture = BlankProxy(16, 16);
    const auto atlas = SkNew<CSkTextureAtlas_Aggregate>();
    atlas->AddPage(*PageOver(pageTexture, 16));

    const auto large = BlankProxy(64, 32);
    const std::int32_t entry = atlas->Insert(large.Get(), false);
    EXPECT_EQ(atlas->GetEntryTexture(entry), large.Get());
    EXPECT_EQ(atlas->GetEntryHeight(entry), 32u);
    EXPECT_EQ(MapUV(*atlas, entry, 1, 1), UV(1 + 0.5f / 64, 1 - 0.5f / 32));
    EXPECT_EQ(atlas->Insert(large.Get(), true), kNoEntry);
    EXPECT_EQ(large->GetRefCount(), 1);

    const auto loading = BlankProxy(8, 8);
    loading->Invalidate();
    EXPECT_EQ(atlas->GetEntryTexture(atlas->Insert(loading.Get(), false)), loading.Get());
    loading->Restore();
    EXPECT_EQ(atlas->GetEntryTexture(atlas->Insert(loading.Get(), false)), pageTexture.Get());
}

TEST(TextureAtlas, FullTableLetsGoOfWhatWasUsedLongestAgo)
{
    const auto atlas = SkNew<CSkTextureAtlas_Aggregate>();
    atlas->AddPage(*PageOver(BlankProxy(2, 2), 2));
    std::vector<SkRef<CSkTexture_Proxy>> textures;
    for (std::size_t i = 0; i < CSkTextureAtlas_Aggregate::kMaxEntries; ++i)
        atlas->Insert(textures.emplace_back(BlankProxy(1, 1)).Get(), false);
    const auto extra = BlankProxy(1, 1);
    EXPECT_EQ(atlas->Insert(extra.Get(), false), kNoEntry);

    atlas->AdvanceFrame();
    atlas->Insert(textures[0].Get(), false);
    EXPECT_EQ(atlas->Insert(extra.Get(), true), 1);
    EXPECT_EQ(textures[1]->GetRefCount(), 1);
}

TEST(TextureAtlas, ViewsEvictOnlyThoseNotUsedInThisFrame)
{
    RunningEngine engine;
    ISkEngine_ResourceManager& resources = engine.Resources();
    std::vector<SkRef<ISkTextureView>> views;
    for (int i = 0; i < 5; ++i) {
        views.push_back(engine->CreateTextureView());
        views[i]->SetSize(128, 128);
        views[i]->SetSurfaceFormat(X1R5G5B5);
    }
    EXPECT_FALSE(resources.BindToAtlas(views[0].Get()));
    ASSERT_TRUE(resources.CreateTextureAtlas(256, 256, X1R5G5B5));

    for (const int i : {0, 0, 1, 2, 3})
        EXPECT_TRUE(resources.BindToAtlas(views[i].Get()));
    EXPECT_FALSE(resources.BindToAtlas(views[4].Get()));

    resources.AdvanceAtlasFrame();
    EXPECT_TRUE(resources.BindToAtlas(views[4].Get()));
    EXPECT_EQ(views[0]->GetTexture(), nullptr);
    EXPECT_EQ(views[1]->GetTexture(), views[4]->GetTexture());
    EXPECT_TRUE(resources.BindToAtlas(views[1].Get()));
    EXPECT_FALSE(resources.BindToAtlas(views[0].Get()));
}
