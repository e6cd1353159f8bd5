#include "engine/world/maps/TileMap.h"
#include "engine/renderer/QuadTreePartition.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

namespace {

using Key = std::int32_t;

SkRef<CSkEntity> Piece(std::string_view name)
{
    auto piece = SkNew<CSkEntity>();
    piece->SetResourceName(name);
    piece->SetObjectName(name);
    return piece;
}

/// A 5 x 5 map of one layer, whose pieces are named by their numbers.
SkRef<CSkEntity_TileMap> Map()
{
    auto map = SkNew<CSkEntity_TileMap>();
    map->Initialize(5, 10.0f, 2);
    map->SetCellSize(4.0f);
    map->SetOrigin({100, 0, 200});
    for (std::int32_t piece = 0; piece < CSkEntity_TileMap::kPieceCount; ++piece)
        map->AddPieceTemplate(piece, *Piece("piece" + std::to_string(piece)));
    return map;
}

TEST(TileMap, ChoosesThePieceThatFitsTheNeighbours)
{
    const auto map = Map();
    struct Case {
        std::vector<std::pair<int, int>> filled;
        std::int32_t piece;
    };
    const Case cases[] = {
        {{{2, 3}}, 7}, {{{2, 3}, {1, 2}}, 11}, {{{2, 1}, {1, 2}}, 14}, {{{2, 1}, {3, 2}}, 13}, {{{3, 2}, {2, 3}}, 12},
        {{{1, 2}}, 6}, {{{2, 1}}, 5},          {{{3, 2}}, 8},          {{{1, 1}, {3, 3}}, 10}, {{{3, 1}, {1, 3}}, 9},
        {{{3, 3}}, 4}, {{{1, 3}}, 3},          {{{1, 1}}, 2},          {{{3, 1}}, 1},          {{}, -1},
        {{{2, 2}}, 0}, {{{0, 0}}, -1},
    };
    for (const Case& test : cases) {
        const auto fresh = Map();
        for (const auto& [x, z] : test.filled)
            fresh->SetFilled(0, x, z, true);
        EXPECT_EQ(fresh->ChoosePiece(0, 2, 2), test.piece) << test.filled.size() << " filled";
    }
    map->SetFilled(0, 1, 0, true);
    EXPECT_EQ(map->ChoosePiece(0, 0, 0), 8) << "a neighbour outside the grid counts as empty";
    map->SetExcluded(0, 0, 0, true);
    EXPECT_EQ(map->ChoosePiece(0, 0, 0), -1);
    map->SetExcludedBox({3, 0, 3}, {4, 1, 4});
    map->SetFilled(0, 4, 4, true);
    EXPECT_EQ(map->ChoosePiece(0, 4, 4), -1) << "the box wins over a filled cell";
}

TEST(TileMap, PlacesAndCyclesTilesInQueuedCells)
{
    const auto map = Map();
    map->SetFilled(0, 2, 3, true);
    const Key key = CSkEntity_TileMap::MakeKey(0, 2, 2);
    map->QueueKey(key);
    map->QueueKey(CSkEntity_TileMap::MakeKey(0, 9, 9)); // outside: ignored
    map->Update(0);
    const CSkEntity_TileMap::Tile* tile = map->FindTile(key);
    ASSERT_TRUE(tile && tile->entity);
    EXPECT_EQ(tile->name, "piece7");
    EXPECT_EQ(tile->entity->GetTranslation(SkSpace::Local), CSkVector3(100 + 8 + 2, 0, 200 + 8 + 2));
    EXPECT_EQ(tile->entity->GetParent(), map.Get());
    EXPECT_TRUE(tile->entity->HasOption(SkEntityOption::NotStreamed));
    EXPECT_EQ(map->GetTileCount(0), 1u);

    // With three templates of piece 7, the next one each time, wrapping round.
    map->AddPieceTemplate(7, *Piece("piece7b"));
    map->AddPieceTemplate(7, *Piece("piece7c"));
    map->SetSelection(CSkEntity_TileMap::Selection::Next);
    std::vector<std::string> names;
    for (int round = 0; round < 4; ++round) {
        map->QueueKey(key);
        map->Update(0);
        names.push_back(map->FindTile(key)->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"piece7b", "piece7c", "piece7", "piece7b"}));
    int children = 0;
    for ([[maybe_unused]] CSkEntity& child : map->Children())
        ++children;
    EXPECT_EQ(children, 1) << "a replaced tile leaves the map";

    map->SetExcluded(0, 2, 2, true);
    map->QueueKey(key);
    map->Update(0);
    EXPECT_FALSE(map->FindTile(key)) << "an excluded cell loses its tile";
    EXPECT_FALSE(map->GetFirstChild());
}

TEST(TileMap, ItsPartitionFollowsTheTiles)
{
    const auto map = Map();
    auto stone = Piece("stone");
    stone->SetLocalBounds({{}, 1});
    map->AddPieceTemplate(0, *stone);
    const auto fill = [&](int x, int z, bool filled) {
        map->SetFilled(0, x, z, filled);
        map->QueueKey(CSkEntity_TileMap::MakeKey(0, x, z));
    };
    const auto listed = [&](int x, int z) {
        const CSkEntity_TileMap::Tile* tile = map->FindTile(CSkEntity_TileMap::MakeKey(0, x, z));
        CSkPartition_QuadTree::Objects found;
        map->GetPartition()->QuerySphere({{100 + 4.0f * x + 2, 0, 200 + 4.0f * z + 2}, 0.5f}, found);
        return tile && std::ranges::count(found, tile->entity.Get()) == 1;
    };
    fill(0, 0, true);
    fill(4, 4, true);
    map->Update(0);
    map->RebuildPartition();
    ASSERT_TRUE(map->GetPartition());
    EXPECT_TRUE(listed(0, 0)) << "the grid lies off the map's own position";
    EXPECT_TRUE(listed(4, 4));

    fill(4, 4, false);
    fill(2, 0, true);
    map->Update(0);
    EXPECT_TRUE(listed(2, 0)) << "a new tile";
    EXPECT_FALSE(map->FindTile(CSkEntity_TileMap::MakeKey(0, 4, 4)));
    CSkPartition_QuadTree::Objects found;
    map->GetPartition()->QuerySphere({{100 + 18, 0, 200 + 18}, 0.5f}, found);
    EXPECT_TRUE(found.empty()) << "the partition lets a removed tile go";

    map->Initialize(5, 10.0f, 1);
    EXPECT_FALSE(map->GetPartition()) << "nor does it outlive the children";
}

TEST(TileMap, StreamsAndClonesItsTilesAndGrids)
{
    RunningEngine engine;
    auto model = SkNew<CSkEntity>();
    model->SetObjectName("stone");
    engine.AddObject("stone.ros", *model);

    const auto map = Map();
    map->SetObjectName("E");
    map->SetNameA("north");
    map->SetFilled(1, 4, 4, true);
    map->SetExcluded(0, 1, 0, true);
    map->AddPieceTemplate(0, *engine.Resources().InstantiateEntity("stone.ros"));
    map->SetSelection(CSkEntity_TileMap::Selection::Variant, 1);
    map->QueueKey(CSkEntity_TileMap::MakeKey(1, 4, 4));
    map->Update(0);
    ASSERT_TRUE(map->FindTile(CSkEntity_TileMap::MakeKey(1, 4, 4)));

    const auto bytes = BytesOf(*map);
    EXPECT_EQ(std::vector(bytes.begin(), bytes.begin() + 20), Hex("6F7F406B 844DBF30 42B7B8AE BD2E6597 01000000"));
    EXPECT_EQ(std::vector(bytes.end() - 36, bytes.end() - 24), Hex("19000000 01000000 02000000"))
        << "layer 0's excluded grid: 25 bits in one word, with the cell 1, 0";
    EXPECT_EQ(std::vector(bytes.end() - 24, bytes.end() - 12), Hex("19000000 01000000 00000001"))
        << "layer 1's filled grid, whose last cell is 4, 4";

    const auto read = ObjectFrom<CSkEntity_TileMap>(bytes);
    ASSERT_TRUE(read);
    const CSkEntity_TileMap::Tile* tile = read->FindTile(CSkEntity_TileMap::MakeKey(1, 4, 4));
    ASSERT_TRUE(tile && tile->entity);
    EXPECT_EQ(tile->name, "stone.ros");
    EXPECT_STREQ(tile->entity->GetObjectName(), "stone");
    EXPECT_EQ(tile->entity->GetTranslation(SkSpace::Local).x, 100 + 16 + 2);
    EXPECT_EQ(tile->values[3], -1);
    EXPECT_EQ(BytesOf(*read), bytes);

    const auto copy = SkClone(*read);
    ASSERT_TRUE(copy);
    EXPECT_EQ(BytesOf(*copy), bytes);
    EXPECT_EQ(copy->ChoosePiece(0, 1, 0), -1) << "the excluded grid came along";
    EXPECT_EQ(copy->ChoosePiece(1, 4, 4), 0);

    // A grid that says it is larger than the map's is refused, not read past the map's end.
    std::vector<std::uint8_t> larger = bytes;
    larger[larger.size() - 36] = 0x40;
    larger[larger.size() - 32] = 0x02;
    EXPECT_FALSE(ObjectFrom<CSkEntity_TileMap>(larger));

    ForEachDamagedCopy(
        bytes, [](ByteView damaged) { ObjectFrom(damaged); }, 150);
}

} // namespace
