#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/commerce/RecipePackets.h"

#include <array>
#include <cstdint>
#include <vector>

/// Crafting requests and their results (sounds, chat lines, the high-quality effect, the crafted items), and the
/// recipe seller's offer and learning. Main thread only.
class NetCli_Recipe : public CNetGlobal {
public:
    /// The lock word of a bag item reserved for a craft that was asked for.
    static constexpr std::int32_t kMaterialLock = 0x1100;
    static constexpr std::size_t kMaxRecentRecipes = 20;
    static constexpr const char* kSuccessSound = "sound\\interface\\make_success.mp3";
    static constexpr const char* kFailSound = "sound\\interface\\make_fail.mp3";
    static constexpr std::int32_t kStopAction = 133;

    static bool _Init();
    static bool _Release();

    /// Reserves the materials and sends the request. False, with the materials free again, when one is short or the
    /// request did not go out.
    static bool SL_CraftRequest(std::int32_t recipeId);
    static bool SL_LearnRecipe(std::int32_t recipeId);

    /// False, after crafting stops, when the bag holds too few of a material; otherwise the free stacks of each
    /// material are locked.
    static bool ReserveMaterials(std::int32_t recipeId);
    static void ReleaseMaterials();
    /// What the current craft has made so far.
    static const std::vector<ItemFieldStruct>& GetCraftedItems();

    // What the child does with each packet.
    virtual void R_CraftSuccess(std::int32_t recipeId, const std::vector<ItemFieldStruct>& items) = 0;
    virtual void R_CraftFailed(std::int32_t recipeId, const std::vector<ItemFieldStruct>& items) = 0;
    virtual void R_CraftError(std::int32_t recipeId, std::int32_t result) = 0;
    virtual void R_CraftItem(const ItemFieldStruct& item) = 0;
    virtual void R_RecipeStoreList(const std::array<std::uint8_t, kRecipeMaskSize>& mask) = 0;
    virtual void R_RecipeStoreValue(std::int32_t recipeId, std::int32_t result) = 0;
    virtual void StopCrafting() = 0;
    virtual void AddRecentRecipe(std::int32_t recipeId, std::int32_t value) = 0;
};

class NetCli_RecipeChild final : public NetCli_Recipe, public PacketModuleChild<NetCli_RecipeChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_CraftSuccess(std::int32_t recipeId, const std::vector<ItemFieldStruct>& items) override;
    void R_CraftFailed(std::int32_t recipeId, const std::vector<ItemFieldStruct>& items) override;
    void R_CraftError(std::int32_t recipeId, std::int32_t result) override;
    void R_CraftItem(const ItemFieldStruct& item) override;
    void R_RecipeStoreList(const std::array<std::uint8_t, kRecipeMaskSize>& mask) override;
    void R_RecipeStoreValue(std::int32_t recipeId, std::int32_t result) override;
    void StopCrafting() override;
    void AddRecentRecipe(std::int32_t recipeId, std::int32_t value) override;
};
