#pragma once

#include "game/interface/InterfaceBase.h"
#include "gamedata/role/ItemFieldStruct.h"

#include <cstdint>
#include <string>
#include <vector>

struct GameObjDbStructEx;
class RoleDataEx;

/// One craft skill that the player knows recipes of.
struct CraftSkillRecord {
    std::int32_t type = 0; ///< 15 to 23
    std::string name;
    /// By RequestSkillLV, equal levels by id.
    std::vector<std::int32_t> recipes;
    /// The distinct Type values of those recipes, ascending.
    std::vector<std::int32_t> categories;
};

/// The crafting window: the player's craft skills with the recipes that the player knows, the scripts' questions about
/// recipes, materials and products, and the timed loop that asks the server to make one item after another. Main
/// thread only.
class CUI_CraftFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kFirstRecipeId = 550000;
    static constexpr std::int32_t kEndRecipeId = 560000;
    static constexpr std::int32_t kFirstCraftSkill = 15;
    static constexpr std::int32_t kLastCraftSkill = 23;
    /// The skill book shows craft skill t as the general action kCraftSkillIdBase + t.
    static constexpr std::int32_t kCraftSkillIdBase = 540000;
    static constexpr std::int32_t kCraftAction = 131;
    static constexpr std::int32_t kCraftLoopAction = 132;
    static constexpr std::int32_t kCraftEndAction = 133;
    /// Any tool, whatever the recipe asks for.
    static constexpr std::int32_t kAnyTool = 7;
    static constexpr std::int32_t kToolReach = 65;
    /// Seconds of healthy play below which nothing is made.
    static constexpr std::int32_t kHealthyPlayLimit = 7200;
    /// The role value of the craft speed, in percent.
    static constexpr int kCraftSpeedValue = 83;
    static constexpr std::int32_t kHighQualityModeBit = 1 << 19;
    static constexpr std::size_t kMaxMaterials = 8;

    explicit CUI_CraftFrame(InterfaceManager* manager);
    ~CUI_CraftFrame() override;

    /// Null while there is none.
    static CUI_CraftFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    void RebuildRecipeLists();
    const std::vector<CraftSkillRecord>& GetCraftSkills() const { return m_skills; }
    /// The 1-based place of the craft skill of that type in the list; 0 when it is not listed.
    std::int32_t FindCraftSkill(std::int32_t type) const;
    /// Raises "USE_CRAFTFRAME_SKILL" for the craft skill shown as `skillId`; otherwise warns that it is not learned.
    void OpenCraftSkill(std::int32_t skillId);

    bool IsKnownRecipe(std::int32_t recipeId) const;
    bool IsCraftMaterial(std::int32_t itemId) const;
    /// The first known recipe that makes the item; 0 when none.
    std::int32_t FindRecipeForProduct(std::int32_t itemId) const;
    /// Material `index` (from 1) of a known recipe; 0 when there is none.
    std::int32_t GetMaterialId(std::int32_t recipeId, std::int32_t index) const;
    std::int32_t GetProductId(std::int32_t recipeId) const;
    /// How many the bag's materials are enough for; 1 for a recipe with a cooldown.
    std::int32_t GetMaxCraftCount(std::int32_t recipeId) const;
    /// As the scripts ask it: skill from 1, category 0 for all, recipe from 0. -1 outside the list or without
    /// materials.
    std::int32_t GetMaxCraftItem(std::int32_t skill, std::int32_t category, std::int32_t index) const;
    /// Skill from 1; category 0 for all the skill's recipes, 1 and up for one of its categories.
    void GetRecipeList(std::int32_t skill, std::int32_t category, std::vector<std::int32_t>& recipes) const;
    /// Seconds per item.
    static float GetCraftTime(RoleDataEx& role, const GameObjDbStructEx& recipe);

    /// The item that the tooltip shows in place of a product.
    void SetPreviewItem(bool show, std::int32_t itemId, std::int32_t quality);
    /// Null while none is shown.
    const ItemFieldStruct* GetPreviewItem() const { return m_previewShown ? &m_previewItem : nullptr; }
    /// The numbers of rune holes that the recipe's product may have; empty when it has none.
    void GetRuneHoleText(std::string& text, std::int32_t recipeId) const;

    /// Whether a tool of the type stands within reach: a unit of the world, or a piece placed in the player's house.
    bool HasToolNear(std::int32_t toolType) const;

    /// True when the first item is under way.
    bool BeginCraft(std::int32_t recipeId, std::int32_t count, std::int32_t queueMode);
    /// Ends the craft without an event.
    void StopCraft();
    /// The recipe module gave the craft up: the state is cleared and the scripts are told.
    void OnCraftStopped();
    /// One frame of the crafting loop, given the player's main action.
    void AdvanceCraft(float seconds, std::int32_t playerAction);

    std::int32_t GetCurrentRecipe() const { return m_recipe; }
    std::int32_t GetMade() const { return m_made; }
    std::int32_t GetTotal() const { return m_total; }
    float GetTimeLeft() const { return m_timeLeft; }

private:
    /// Clears the craft; the player stops its motion when asked, and its hand effects fade.
    void EndCraft(bool stopMotion);
    void RaiseLoopEvent(const char* event, const char* queueEvent) const;
    std::string CastingText() const;

    std::vector<CraftSkillRecord> m_skills;
    std::int32_t m_recipe = 0;
    std::int32_t m_made = 0;
    std::int32_t m_total = 0;
    float m_timeLeft = 0.0f;
    std::int32_t m_queueMode = 0;
    ItemFieldStruct m_previewItem{};
    bool m_previewShown = false;
};

/// The time left of the recipe's cooldown, from the last matching entry of the player's list; -1 when none.
std::int32_t GetRecipeCooldown(std::int32_t recipeId);
