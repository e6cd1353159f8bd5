#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/windows/items/GameTooltipSkills.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

struct CultivatePet;
struct GameObjDbStructEx;
struct ItemFieldStruct;
struct TreasureEntry;

/// The pet window: the six pet places of the role data, the checks before each request of the pet cultivation module,
/// the summon's count-down, feeding, pet items and crafting, skills, merges and the values a pet lends its owner. The
/// module writes the records and tells the window what came of each request. Main thread only.
class CPetFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kPetCount = 6;
    static constexpr std::int32_t kFeedListSize = 10;
    static constexpr std::int32_t kFirstBagPosition = 60;
    static constexpr std::int32_t kBagEnd = 240;
    static constexpr float kSummonSeconds = 5.0f;
    /// The casting bar's kind for the summon.
    static constexpr std::int32_t kSummonBar = 6;
    /// Actions of the player's sprite: the summon's cast and its end.
    static constexpr std::int32_t kSummonAction = 89;
    static constexpr std::int32_t kSummonEndAction = 91;
    /// A pet this many levels above the player is not summoned.
    static constexpr std::int32_t kSummonLevelGap = 6;
    enum PetItemIndex : std::int32_t { kTool = 0, kStuff = 1, kFirstProduct = 2, kLastProduct = 4 };

    struct FeedEntry {
        std::int32_t count = 0;
        std::int32_t objectId = 0;
        std::int32_t bagIndex = -1; ///< from bag position 60
    };
    struct MergeSlots {
        std::int32_t second = -1;
        std::int32_t third = -1;
    };

    explicit CPetFrame(InterfaceManager* manager);
    ~CPetFrame() override;

    /// Null while there is none.
    static CPetFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;
    void OnGameServerConnected() override;

    /// The player's pet place; null outside 0..5.
    static CultivatePet* GetPet(std::int32_t pet);
    /// Null outside 0..5 and for an empty place.
    static CultivatePet* GetPetWithPet(std::int32_t pet);

    // The summon

    virtual void CancelSummon();
    virtual bool IsSummoning() const;
    virtual void SummonPet(std::int32_t pet);
    static float GetSummonCountdown() { return s_summonCountdown; }
    static std::int32_t GetSummoningSlot() { return s_summoningSlot; }

    // Requests in flight

    virtual void SetTakeoutSlot(std::int32_t pet) { m_takeoutSlot = pet; }
    virtual std::int32_t GetTakeoutSlot() const { return m_takeoutSlot; }
    /// The take-out's answer came: the bag place that waited for the egg is free again and no take-out is pending.
    void EndTakeout(bool success);
    virtual void SetNamingSlot(std::int32_t pet) { m_namingSlot = pet; }
    virtual std::int32_t GetNamingSlot() const { return m_namingSlot; }
    virtual void SetPendingSkillPoints(std::int32_t points) { m_pendingSkillPoints = points; }
    virtual std::int32_t GetPendingSkillPoints() const { return m_pendingSkillPoints; }
    void TakeoutPetItem(std::int32_t pet);
    void SetPetItemName(std::int32_t pet, const char* name);
    /// Puts the bag item that waits for a target into the pet place.
    void PushPetEgg(std::int32_t pet);

    // Skills

    virtual void LearnSkill(std::int32_t pet, std::int32_t index);
    virtual void BuildSkillMaxLevels();
    /// Rebuilds the pet's skill list; false for an empty place.
    virtual bool OnPetData(std::int32_t pet);
    virtual const std::vector<PetSkillEntry>* GetSkillList(std::int32_t pet) const;
    /// 0 when the skill may be learned, else -1..-10.
    virtual std::int32_t CheckLearnSkill(std::int32_t pet, std::int32_t index);
    virtual const PetSkillEntry* GetNextLevelSkill(std::int32_t pet, std::int32_t skillId) const;
    virtual void OnLearnSkill(bool ok, std::int32_t pet, std::int32_t skillId, std::int32_t level);
    bool IsUpgrade() const { return m_upgrade; }

    // Pet items and crafting

    virtual const std::vector<std::int32_t>* GetCraftList(std::int32_t pet) const;
    virtual void ClickPetTool(std::int32_t pet);
    virtual void BuildCraftList(std::int32_t pet);
    virtual std::int32_t GetPickedPet() const { return m_pickedPet; }
    virtual std::int32_t GetPickedItem() const { return m_pickedItem; }
    virtual void ReleasePickedItem();
    virtual void ClearPickedItem();
    virtual void SwapPetItem(std::int32_t pet, std::int32_t itemIndex, std::int32_t bagPosition,
                             std::int32_t direction);
    virtual void OnPetItemChanged(std::int32_t pet, std::int32_t itemIndex);
    /// The pet's item at 0..8; null outside.
    static ItemFieldStruct* GetPetItem(std::int32_t pet, std::int32_t itemIndex);
    /// The product list of craft-list entry `craftIndex` (0-based): the drop list that its product names.
    std::span<const TreasureEntry> GetPossibleProducts(std::int32_t pet, std::int32_t craftIndex) const;
    virtual const GameObjDbStructEx* GetPossibleProduct(std::int32_t pet, std::int32_t craftIndex,
                                                        std::int32_t n) const;
    virtual void StartPetCrafting(std::int32_t pet, float seconds);
    virtual void EndCrafting(std::int32_t pet);
    virtual void CraftingFailed(std::int32_t pet);
    virtual bool IsCrafting(std::int32_t pet) const;
    virtual void StopCrafting(std::int32_t pet);
    void PetCraftingStart(std::int32_t pet, std::int32_t craftIndex);
    void PetCraftHarvest(std::int32_t pet);
    float GetCraftingTimeLeft(std::int32_t pet) const;
    virtual void ResetCrafting();
    virtual void OnPetCraft(bool ok, std::int32_t kind, std::int32_t pet);
    virtual void OnHarvestFailed(bool ok);
    virtual void OnSwapItem(bool ok);
    virtual void SetPetItemData(std::int32_t pet, std::int32_t itemIndex, const ItemFieldStruct& item);
    virtual std::int32_t GetSwapItemIndex() const { return m_swapItem; }
    virtual std::int32_t GetSwapPet() const { return m_swapPet; }
    virtual void ClearPendingSwap();

    // Feeding

    virtual void SetFeedPosition(std::int32_t position);
    virtual void TakeBackFood();
    virtual void SetFeedItem(std::int32_t position);
    virtual void FeedPetNow(std::int32_t pet);
    void FeedPet(std::int32_t pet);
    void ReleasePet(std::int32_t pet);
    void ClickPetFeedItem();
    virtual std::int32_t GetFeedPosition() const { return m_feedPosition; }
    /// Lists the first ten foods of the bag; answers how many.
    std::int32_t BuildFeedList();
    /// Entry 0..9 of the feed list; null outside or for an empty one.
    const FeedEntry* GetFeedEntry(std::int32_t index) const;
    virtual std::int32_t GetFeedListPosition(std::int32_t index) const;
    virtual void CheckFeedItem();

    // Records, events and merges

    virtual void SetPetRecord(std::int32_t pet, const CultivatePet& record);
    virtual void OnPetEggPushed(std::int32_t pet);
    virtual void OnPetReleased(std::int32_t pet);
    virtual void SendPetUpdate(std::int32_t value);
    /// A notice of the server that the window does nothing with.
    virtual void OnPetNotice(std::int32_t /*value*/) {}
    virtual void OnPetMix(std::int32_t result, std::int32_t mode, const std::int32_t (&slots)[3],
                          const CultivatePet& record);
    void SetPetMix(std::int32_t main, std::int32_t second, std::int32_t third);
    const MergeSlots& GetMergeSlots() const { return m_mergeSlots; }
    static float MergeValueTwo(bool full, float m, float o);
    static float MergeValueThree(bool full, float m, float o, float o2);
    virtual void ResetMergeCount();
    /// Warns when any of the three slots (0..5; others ignored) is crafting.
    virtual bool CheckNotCrafting(std::int32_t a, std::int32_t b, std::int32_t c);
    /// What the pet lends of attribute "STR", "STA", "AGI", "INT" or "MND"; 0 for another key or no pet.
    static float AssistValue(const CultivatePet& pet, const char* key);

    /// The role data's pet values changed: field 5 of a crafting pet starts or ends its crafting; others refresh.
    void OnPetValue(std::int32_t pet, std::int32_t field, double value);

private:
    static constexpr std::size_t kPets = static_cast<std::size_t>(kPetCount);

    void Warn(const char* key) const;
    void CursorWatch();

    std::int32_t m_levelBeforeMerge = 1;
    MergeSlots m_mergeSlots;
    std::array<FeedEntry, kFeedListSize> m_feedList{};
    std::int32_t m_takeoutSlot = -1;
    std::int32_t m_takeoutBagPos = -1;
    std::int32_t m_namingSlot = -1;
    std::int32_t m_pendingSkillPoints = 0;
    std::array<std::vector<PetSkillEntry>, kPets> m_skillLists;
    std::array<std::map<std::int32_t, PetSkillEntry>, kPets> m_nextLevel;
    std::int32_t m_pickedPet = -1;
    std::int32_t m_pickedItem = -1;
    std::array<std::vector<std::int32_t>, kPets> m_craftLists;
    std::int32_t m_feedPosition = -1;
    std::int32_t m_swapItem = -1;
    std::int32_t m_swapPet = -1;
    std::array<float, kPets> m_craftTime{};
    std::array<bool, kPets> m_crafting{};
    std::array<bool, kPets> m_harvest{};
    std::map<std::int32_t, std::int32_t> m_skillMaxLevels;
    bool m_upgrade = false;

    static inline float s_summonCountdown = 0.0f;
    static inline std::int32_t s_summoningSlot = -1;
};
