#pragma once

// Records of crafting and of learning recipes. Little-endian, fixed layout, the packet id first; every size includes
// the id.

#include "game/packets/PacketModule.h"
#include "game/packets/PacketShapes.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstddef>
#include <cstdint>

using PG_Recipe_CtoL_CraftRequest = PG_Value<1300>;
using PG_Recipe_CtoL_LearnRecipe = PG_Value<1304>;
static_assert(sizeof(PG_Recipe_CtoL_CraftRequest) == 8 && sizeof(PG_Recipe_CtoL_LearnRecipe) == 8);

/// Craft results.
enum class CraftResult : std::int32_t { Success = 0, Failed = 1, MissingItems = 2, LastError = 5 };

struct PG_Recipe_LtoC_CraftResult {
    GAME_PACKET_ID(1301);
    std::int32_t recipeId;
    std::int32_t result;
};
static_assert(sizeof(PG_Recipe_LtoC_CraftResult) == 12);

struct PG_Recipe_LtoC_CraftItem {
    GAME_PACKET_ID(1302);
    ItemFieldStruct item;
};
static_assert(sizeof(PG_Recipe_LtoC_CraftItem) == 72);

/// The recipes a seller teaches: bit i offers recipe kFirstRecipeId + i. A shorter packet leaves the missing bits 0.
struct PG_Recipe_LtoC_RecipeStoreList {
    GAME_PACKET_ID(1303);
};
inline constexpr std::size_t kRecipeMaskSize = 512;
inline constexpr std::int32_t kFirstRecipeId = 550000;

struct PG_Recipe_LtoC_LearnResult {
    GAME_PACKET_ID(1305);
    std::int32_t recipeId; ///< -1 when none
    std::int32_t result;
};
static_assert(sizeof(PG_Recipe_LtoC_LearnResult) == 12);
