#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/packets/commerce/RecipePackets.h"

#include <array>
#include <cstdint>
#include <vector>

/// A recipe seller's offer: the recipes that the player can still learn, by the skill level they need, and learning
/// them. The recipe module opens it and reports what the server answered. Main thread only.
class CRecipeStore : public CInterfaceBase {
public:
    static constexpr const char* kLearnSound = "sound\\interface\\skill_learn.mp3";
    static constexpr std::int32_t kCraftSkillCount = 30;

    explicit CRecipeStore(InterfaceManager* manager);
    ~CRecipeStore() override;

    /// Null while there is none.
    static CRecipeStore* GetInstance();

    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    void Open(const std::array<std::uint8_t, kRecipeMaskSize>& mask);
    void OnLearnResult(std::int32_t recipeId, std::int32_t result);
    /// The recipe of entry `index`, -1 outside the list.
    std::int32_t GetRecipe(std::int32_t index) const;
    void Learn(std::int32_t index);
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_recipes.size()); }

private:
    std::vector<std::int32_t> m_recipes;
};
