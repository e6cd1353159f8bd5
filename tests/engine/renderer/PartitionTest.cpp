#include "engine/math/Intersect.h"
#include "engine/renderer/AABBTree.h"
#include "engine/renderer/QuadTreePartition.h"

#include <gmock/gmock.h>

#include <limits>
#include <random>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

SkRef<CSkEntity> Ball(const CSkVector3& center, float radius = 1)
{
    const auto entity = SkNew<CSkEntity>();
    entity->SetLocalBounds({center, radius});
    return entity;
}

TEST(AABBTree, SplitsAtTheMedianUnlessTheCentresCoincide)
{
    const auto tree = SkNew<CSkAABBTree>();
    for (int index = 0; index < 65; ++index)
        tree->Insert(*Ball({1, 2, 3}));
    EXPECT_EQ(tree->GetRoot().entries.size(), 65u);

    tree->Clear();
    std::vector<SkRef<CSkEntity>> row;
    for (int index = 0; index < 65; ++index)
        tree->Insert(*row.emplace_back(Ball({float(index % 3), 0, index * 10.0f})));
    ASSERT_FALSE(tree->GetRoot().IsLeaf());
    EXPECT_EQ(tree->GetRoot().children[0]->entries.size(), 33u);
    EXPECT_EQ(row[0]->GetParent(), tree.Get());

    for (int index = 0; index < 33; ++index)
        EXPECT_TRUE(tree->Remove(*row[index]));
    EXPECT_EQ(tree->GetRoot().entries.size(), 32u) << "the emptied leaf's parent has collapsed";
    EXPECT_FALSE(tree->Remove(*row[0]));
    EXPECT_EQ(row[0]->GetParent(), nullptr);
    EXPECT_EQ(row[0]->GetRefCount(), 1);
}

TEST(AABBTree, FindsWhatAPlainSearchFindsAfterEveryChange)
{
    std::mt19937 random(5);
    const auto between = [&](float low, float high) { return std::uniform_real_distribution(low, high)(random); };
    const auto tree = SkNew<CSkAABBTree>();
    std::vector<SkRef<CSkEntity>> members;

    for (int step = 0; step < 1500; ++step) {
        // Each newcomer lies beyond the others, so also those that split a leaf widen all its ancestors.
        CSkSphere probe{{step * 5.0f, between(-20, 20), between(-20, 20)}, between(0, 3)};
        tree->Insert(*members.emplace_back(Ball(probe.center, between(0.5f, 2))));
        if (step > 500 && step % 3 != 0) {
            const auto victim = members.begin() + random() % 20;
            ASSERT_TRUE(tree->Remove(**victim));
            members.erase(victim);
        }

        for (const CSkSphere& sphere : {probe, CSkSphere{{between(0, step * 5.0f), 0, 0}, 60}}) {
            std::vector<CSkEntity*> expected;
            for (const SkRef<CSkEntity>& member : members) {
                if (SkIntersect_SphereSphere(member->GetWorldBounds(), sphere))
                    expected.push_back(member.Get());
            }
            std::vector<CSkEntity*> found;
            tree->QuerySphere(sphere, found);
            ASSERT_THAT(found, testing::UnorderedElementsAreArray(expected)) << step;
        }
    }
}

TEST(AABBTree, UpdatesItsEntitiesWhileTheyRemoveOneAnother)
{
    const auto tree = SkNew<CSkAABBTree>();
    std::array<CSkEntity*, 3> entities{};
    std::vector<int> updated;
    for (int index = 0; index < 3; ++index) {
        const SkRef<CSkEntity> entity = Ball({});
        entity->GetUpdateEvent().RegisterHandler({}, [&, index] {
            updated.push_back(index);
            if (index == 0) {
                tree->Remove(*entities[1]);
                tree->Remove(*entities[0]);
            }
        });
        tree->Insert(*(entities[index] = entity.Get()));
    }
    tree->Update(1);
    tree->Update(1);
    EXPECT_THAT(updated, ElementsAre(0, 2, 2));
}

TEST(QuadTreePartition, HasItsWholeDepthAtOnce)
{
    constexpr float kInfinite = std::numeric_limits<float>::infinity();
    const auto partition = SkNew<CSkPartition_QuadTree>();
    for (const auto& [size, levels] : {std::pair(479.0f, 0), {480.0f, 1}, {1000.0f, 2}, {kInfinite, 8}}) {
        partition->Build({{}, {10, 10, size}});
        int depth = 0;
        for (const auto* node = partition->GetRoot(); !node->GetChildren().empty(); node = &node->GetChildren()[0])
            ++depth;
        EXPECT_EQ(depth, levels) << size;
    }
}

TEST(QuadTreePartition, ReportsEachObjectOfTheTouchedLeavesOnce)
{
    const auto partition = SkNew<CSkPartition_QuadTree>();
    const auto query = [&](auto operation, const auto& shape) {
        CSkPartition_QuadTree::Objects found;
        (partition.Get()->*operation)(shape, found);
        return found;
    };
    using Tree = CSkPartition_QuadTree;
    EXPECT_THAT(query(&Tree::QuerySphere, CSkSphere{{}, 1000}), IsEmpty());

    partition->Build({{0, -10, 0}, {1000, 10, 1000}});
    const auto spanning = SkNew<CSkEntity>();
    const auto corner = SkNew<CSkEntity>();
    partition->GetRoot()->Insert(*spanning, {{250, 0, 100}, 20});
    partition->GetRoot()->Insert(*corner, {{900, 0, 900}, 5});

    const CSkOBB box{{800, 0, 800}, {CSkVector3::UnitX(), CSkVector3::UnitY(), CSkVector3::UnitZ()}, {1, 1, 1}};
    EXPECT_THAT(query(&Tree::QueryOBB, box), ElementsAre(corner.Get()));
    EXPECT_THAT(query(&Tree::QuerySphere, CSkSphere{{500, 0, 500}, 900}), ElementsAre(spanning.Get(), corner.Get()));
    EXPECT_THAT(query(&Tree::QueryRay, CSkRay3{{-50, 0, 10}, {1, 0, 0}}), ElementsAre(spanning.Get()));
    EXPECT_THAT(query(&Tree::QuerySegment, CSkSegment3{{900, 0, 10}, {0, 0, 700}}), IsEmpty());
    EXPECT_THAT(query(&Tree::QuerySegment, CSkSegment3{{900, 0, 10}, {0, 0, 800}}), ElementsAre(corner.Get()));

    partition->GetRoot()->Recentre({5000, 0, 0});
    partition->GetRoot()->Clear();
    partition->GetRoot()->Insert(*corner, {{5400, 0, -400}, 5});
    EXPECT_THAT(query(&Tree::QuerySphere, CSkSphere{{5000, 0, 0}, 900}), ElementsAre(corner.Get()));
    EXPECT_THAT(query(&Tree::QuerySphere, CSkSphere{{5400, 0, -200}, 5}), IsEmpty());
}

} // namespace
