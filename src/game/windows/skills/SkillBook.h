#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/windows/items/GameTooltip.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Pages of the skill book as the code numbers them; the scripts count them from 1.
enum class SkillBookPage : int {
    General = 0,  ///< Attack, general actions, craft skills, key-item skills and the title's skill.
    MainJob = 1,  ///< The main job's normal skills.
    SubJob = 2,   ///< The sub job's skills.
    Special = 3,  ///< The main job's special skills that are no pet skills.
    PetSkill = 4, ///< The main job's learned special skills that carry a pet skill type.
};

/// The skill book: everything the player can use as a skill, on five pages that are built from the role data and the
/// game database when they are read after a change, and cached until the next. The window only adds the scripts'
/// functions: the pages and the operations below serve the action bars and the tooltips without it. Main thread only.
class CUI_SkillBook : public CInterfaceBase {
public:
    static constexpr int kPageCount = 5;
    static constexpr std::int32_t kAttackId = 540000;
    /// The rank that a cast by name asks for when the name carries none.
    static constexpr std::int32_t kDefaultRank = 100;
    static constexpr const char* kDefaultAttackIcon = "interface//Icons//skill_att.dds";
    static constexpr const char* kUnlearnedIcon = "interface\\icons\\skill_unlearn";

    /// Marks every page to be built again.
    explicit CUI_SkillBook(InterfaceManager* manager);
    ~CUI_SkillBook() override;

    /// Null while there is none.
    static CUI_SkillBook* GetInstance();

    void RegisterFunctions() override;
};

/// Marks page 0..4 to be built again, or every page for any other number; raises "SKILL_UPDATE", then lets the action
/// bars replace their skills by the ranks that the book now shows.
void UpdateSkillBookPages(int page);
/// Raises "SKILL_UPDATE_COOLDOWN".
void RaiseSkillCooldownUpdate();
/// Whether page 0..4 waits to be built again; false for any other number.
bool IsSkillBookPageDirty(int page);

/// The entries of page 0..4, built first when the page waits for it. Null for another page, for pages 1..4 while the
/// job in question is -1, and while the job's skill table is missing (the page then stays marked).
const std::vector<SkillBookEntry>* GetSkillBookPage(int page);
/// Entry `index` (0-based) of the page; null for a missing page or an index outside it.
const SkillBookEntry* GetSkillBookEntry(int page, int index);
/// The skill id of that entry, or 0.
std::int32_t GetSkillBookEntryId(int page, int index);
/// The skill that the page shows for the group of `skillId` (its other ranks share the group); -1 when the page
/// cannot be built or lists no such group.
std::int32_t FindGroupSkillInPage(int page, std::int32_t skillId);
/// FindGroupSkillInPage over pages 0 to 4, the first answer that is not -1.
std::int32_t FindGroupSkill(std::int32_t skillId);
/// Appends the learned pet skills that the summoning magic's three skill types name, in page order. False only when
/// the pet page cannot be built; true and nothing added for an unknown magic.
bool CollectSummonPetSkills(std::int32_t magicId, std::vector<SkillBookEntry>& skills);
/// The order of a page of skills: learned entries first, by the learn level of their first rank, their name and their
/// own learn level; the others by their learn level.
bool SkillBookEntrySortLess(const SkillBookEntry& a, const SkillBookEntry& b);
/// Uses a skill, general action, craft skill or key-item skill by its id. The cast's result for what is cast, else 0.
int UseSkillBookEntry(std::int32_t skillId);
/// How CastSpellByName reads its text: the name before a last "(" that stands at 2..254 (else the text, at most 255
/// bytes), and the number after it when a ")" follows; else kDefaultRank.
std::int32_t ParseSpellNameAndRank(std::string_view text, std::string& name);
/// The attack entry's icon: the image of the worn main-hand item, or kDefaultAttackIcon without one. Left empty when
/// the item's records are missing.
void GetAttackIconPath(std::string& path);
