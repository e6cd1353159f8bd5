#include "game/windows/skills/SkillBook.h"
#include "game/windows/skills/ActionFrame.h"

#include "engine/core/Numeric.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/skills/Magic.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/windows/commerce/CraftFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/RuleTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/role/RoleGlobals.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <unordered_map>

namespace {

// General entries
constexpr std::int32_t kOpenDoorAction = 540001;
constexpr std::int32_t kGeneralKeyItem2 = 540002;
constexpr std::int32_t kGeneralKeyItem3 = 540003;
constexpr std::int32_t kFirstCraftSkill = 540015;
constexpr std::int32_t kLastCraftSkill = 540023;
constexpr std::int32_t kFirstKeyItemSkill = 540190;
constexpr std::int32_t kLastKeyItemSkill = 540199;
constexpr std::int32_t kGeneralType = 100;
constexpr int kMainHandPosition = 15;

// Where the role data keeps each list of learned skills, and the levels that go with it.
constexpr std::size_t kNormalFirst = 0;
constexpr std::size_t kNormalCapacity = 200;
constexpr std::size_t kSpecialFirst = 200;
constexpr std::size_t kSubSpecialFirst = 250;
constexpr std::size_t kSpecialCapacity = 50;
constexpr std::size_t kSpecialLevelFirst = 200;
/// Positions that points can be spent on: the main job's normal and special skills.
constexpr std::size_t kTrainablePositions = 250;
constexpr int kGroupCount = 256;
constexpr int kNameLimit = 255;
constexpr int kMaxRankPosition = 254;

/// One page's build and what it keeps between builds.
struct PageState {
    std::vector<SkillBookEntry> entries;
    /// Group to the place in `candidates` of the entry that the group shows; -1 for none.
    std::array<int, kGroupCount> groups{};
    /// The skill id that each group shows; 0 for none.
    std::array<std::int32_t, kGroupCount> groupSkill{};
    std::unordered_map<std::int32_t, int> groupOfSkill;
    std::vector<SkillBookEntry> candidates;
    bool dirty = true;
};

std::array<PageState, CUI_SkillBook::kPageCount>& Pages()
{
    static std::array<PageState, CUI_SkillBook::kPageCount> pages;
    return pages;
}

CUI_SkillBook* g_book = nullptr;

bool ValidPage(int page)
{
    return page >= 0 && page < CUI_SkillBook::kPageCount;
}

RoleDataEx& Player()
{
    return CNetGlobal::GetPlayerRole();
}

const GameObjDbStructEx* Record(std::int32_t id)
{
    return GameData().GetObj(id);
}

bool IsValidJob(std::int32_t job)
{
    return job >= 0 && job < static_cast<std::int32_t>(PlayerStore::kClassCount);
}

const ClassBlock* JobClass(std::int32_t job)
{
    return IsValidJob(job) ? &Player().Store().Classes[job] : nullptr;
}

void RaiseEvent(const char* event)
{
    if (InterfaceManager* manager = InterfaceManager::GetInstance())
        manager->SendWorldEvent(event);
}

/// The image file of a record, or none when the record or its image is missing.
std::optional<std::string> ImageFile(const GameObjDbStructEx* record)
{
    if (!record)
        return std::nullopt;
    const GameObjDbStructEx* image = Record(record->ImageID);
    if (!IsImage(image))
        return std::nullopt;
    return std::string(image->Image.ActField.View());
}

/// The learned list, the levels and the table that a skill page is built from.
struct PageSource {
    std::span<const LearnMagicEntry> table;
    const std::int32_t* ids = nullptr; ///< The first place of the page's part of the learned list.
    std::size_t capacity = 0;          ///< How many places that part has.
    const float* levels = nullptr;     ///< Parallel to `ids`.
};

std::optional<PageSource> SourceFor(int page)
{
    RoleDataEx& role = Player();
    const std::int32_t job = page == static_cast<int>(SkillBookPage::SubJob) ? role.Base().SubJob : role.Base().Job;
    const ClassBlock* jobClass = JobClass(job);
    if (!jobClass)
        return std::nullopt;
    const GameObjDbStructEx* learn = Record(GetRoleGlobals().learnMagicBase + job);
    if (!IsLearnMagic(learn))
        return std::nullopt;
    const std::int32_t* list = role.Scratch().SkillList;
    switch (static_cast<SkillBookPage>(page)) {
    case SkillBookPage::MainJob:
        return PageSource{learn->LearnMagic.NormalSkills(), list + kNormalFirst, kNormalCapacity,
                          jobClass->SkillLevel + 0};
    case SkillBookPage::SubJob:
        return PageSource{learn->LearnMagic.SpecialSkills(), list + kSubSpecialFirst, kSpecialCapacity,
                          jobClass->SkillLevel + kSpecialLevelFirst};
    default:
        return PageSource{learn->LearnMagic.SpecialSkills(), list + kSpecialFirst, kSpecialCapacity,
                          jobClass->SkillLevel + kSpecialLevelFirst};
    }
}

SkillBookEntry GeneralEntry(std::int32_t id, std::int32_t level = 0)
{
    SkillBookEntry entry;
    entry.skillId = id;
    entry.level = level;
    entry.learned = true;
    return entry;
}

void BuildGeneralPage(PageState& state)
{
    RoleDataEx& role = Player();
    state.entries.push_back(GeneralEntry(CUI_SkillBook::kAttackId));
    state.entries.push_back(GeneralEntry(kOpenDoorAction));
    if (role.HasKeyItem(kGeneralKeyItem2))
        state.entries.push_back(GeneralEntry(kGeneralKeyItem2));
    if (Record(kGeneralKeyItem3) && role.HasKeyItem(kGeneralKeyItem3))
        state.entries.push_back(GeneralEntry(kGeneralKeyItem3));
    if (CUI_CraftFrame* craft = CUI_CraftFrame::GetInstance()) {
        craft->RebuildRecipeLists();
        for (const CraftSkillRecord& skill : craft->GetCraftSkills())
            state.entries.push_back(GeneralEntry(CUI_CraftFrame::kCraftSkillIdBase + skill.type));
    }
    for (std::int32_t id = kFirstKeyItemSkill; id <= kLastKeyItemSkill; ++id)
        if (role.HasKeyItem(id))
            state.entries.push_back(GeneralEntry(id));
    if (const GameObjDbStructEx* title = Record(role.Base().TitleID); IsTitle(title) && Record(title->Title.SkillID))
        state.entries.push_back(GeneralEntry(title->Title.SkillID, title->Title.SkillLv));
}

/// The TP of the next level and what has been put into it, for a learned skill at `level`.
void FillTrainingPoints(SkillBookEntry& entry, const GameObjDbStructEx& skill, float level)
{
    entry.level = FloatToInt(level);
    const std::vector<std::int32_t>& table = GetRuleTables().levels.SkillExpTable;
    if (table.empty())
        return;
    std::int64_t index =
        FloatToInt<std::int64_t>(skill.MagicCollect.ExpTableRate + static_cast<float>(entry.level) - 1.0f);
    index = std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(table.size()) - 1);
    entry.tpToNextLevel = table[static_cast<std::size_t>(index)];
    // A level that costs nothing has nothing put into it, rather than a division by zero.
    if (entry.tpToNextLevel == 0)
        return;
    const double next = entry.tpToNextLevel;
    entry.tpProgress = FloatToInt((level - static_cast<float>(entry.level)) * next + 0.5 / next);
}

void BuildSkillPage(int page, PageState& state, const PageSource& source)
{
    state.groups.fill(-1);
    state.groupSkill.fill(0);
    state.groupOfSkill.clear();
    state.candidates.clear();
    std::unordered_map<std::string_view, std::int32_t> firstLearnLevel;
    std::unordered_map<std::int32_t, std::int32_t> levelOf;
    firstLearnLevel.reserve(source.table.size());
    levelOf.reserve(source.table.size());
    const bool petPage = page == static_cast<int>(SkillBookPage::PetSkill);
    RoleDataEx& role = Player();

    for (const LearnMagicEntry& row : source.table) {
        const GameObjDbStructEx* skill = Record(row.MagicID);
        if (!IsMagicCollect(skill))
            continue;
        if ((skill->MagicCollect.PetSkillType > 0) != petPage)
            continue;
        // The position is the skill's place in its part of the learned list: ranks of a skill share it.
        const int group = row.Position;
        const bool learned = row.Position < source.capacity && source.ids[row.Position] == row.MagicID;
        const float level = learned ? source.levels[row.Position] : 0.0f;
        if (petPage && !learned)
            continue;
        state.groupOfSkill[row.MagicID] = group;
        if (row.KeyItemID > 0 && !(learned && role.HasKeyItem(row.KeyItemID)))
            continue;

        SkillBookEntry entry;
        entry.skillId = row.MagicID;
        entry.learned = learned;
        entry.learnLevel = row.Level;
        entry.name = GetDisplayName(skill);
        entry.firstRankLearnLevel = firstLearnLevel.try_emplace(GetRawName(skill), row.Level).first->second;
        if (learned)
            FillTrainingPoints(entry, *skill, level);
        levelOf[row.MagicID] = entry.level;
        for (std::size_t r = 0; r < entry.prerequisiteSkills.size(); ++r) {
            const std::int32_t required = row.RequiredMagicLevel[r];
            const auto known = levelOf.find(row.RequiredMagicID[r]);
            const std::int32_t has = known == levelOf.end() ? 0 : known->second;
            // A prerequisite counts as met at the level that the role data unlocks with, not only above it.
            if (required > 0 && has < required) {
                entry.prerequisiteSkills[r] = row.RequiredMagicID[r];
                entry.prerequisiteLevels[r] = required;
            }
        }

        int& slot = state.groups[static_cast<std::size_t>(group)];
        if (slot < 0) {
            slot = static_cast<int>(state.candidates.size());
            state.candidates.push_back(std::move(entry));
        } else if (learned) {
            state.candidates[static_cast<std::size_t>(slot)] = std::move(entry);
        }
    }
    for (std::size_t group = 0; group < state.groups.size(); ++group) {
        if (const int slot = state.groups[group]; slot >= 0) {
            state.groupSkill[group] = state.candidates[static_cast<std::size_t>(slot)].skillId;
            state.entries.push_back(std::move(state.candidates[static_cast<std::size_t>(slot)]));
        }
    }
    std::sort(state.entries.begin(), state.entries.end(), SkillBookEntrySortLess);
}

bool BuildPage(int page)
{
    PageState& state = Pages()[static_cast<std::size_t>(page)];
    state.entries.clear();
    if (page == static_cast<int>(SkillBookPage::General)) {
        BuildGeneralPage(state);
    } else {
        const std::optional<PageSource> source = SourceFor(page);
        if (!source)
            return false;
        BuildSkillPage(page, state, *source);
    }
    state.dirty = false;
    return true;
}

// The scripts' functions

/// A page as the scripts number it, from 1, made 0-based; -1 for one that is no number.
int PageArgument(lua_State* lua, int index)
{
    if (lua_type(lua, index) != LUA_TNUMBER)
        return -1;
    return UiLuaZeroBased(lua, index);
}

/// The entry that the page and index arguments (both from 1) name; null when there is none.
const SkillBookEntry* EntryArgument(lua_State* lua, int& page)
{
    if (lua_type(lua, 1) != LUA_TNUMBER || lua_type(lua, 2) != LUA_TNUMBER)
        return nullptr;
    page = PageArgument(lua, 1);
    const int index = UiLuaIntegerOr(lua, 2, 0);
    if (index < 1)
        return nullptr;
    return GetSkillBookEntry(page, index - 1);
}

void PushText(lua_State* lua, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
}

bool IsGeneralId(std::int32_t id, const GameObjDbStructEx* record)
{
    return (id >= kOpenDoorAction && id <= kGeneralKeyItem3) || (id >= kFirstKeyItemSkill && id <= kLastKeyItemSkill) ||
           (id >= kFirstCraftSkill && id <= kLastCraftSkill) || IsKeyItem(record);
}

int LuaGetNumSkill(lua_State* lua)
{
    if (lua_type(lua, 1) != LUA_TNUMBER)
        return 0;
    const std::vector<SkillBookEntry>* page = GetSkillBookPage(PageArgument(lua, 1));
    if (!page)
        return 0;
    lua_pushnumber(lua, static_cast<lua_Number>(page->size()));
    return 1;
}

int LuaGetSkillDetail(lua_State* lua)
{
    int page = 0;
    const SkillBookEntry* found = EntryArgument(lua, page);
    if (!found)
        return 0;
    // The level is clamped in the cached entry itself, as the scripts and the tooltip read it from there.
    SkillBookEntry& entry = const_cast<SkillBookEntry&>(*found);
    const GameObjDbStructEx* record = Record(entry.skillId);
    if (!record)
        return 0;
    std::string icon;
    std::int32_t rank = 0;
    std::int32_t type = kGeneralType;
    std::int32_t level = 0;
    std::int32_t progress = 0;
    std::int32_t toNext = 0;
    bool canLevelUp = false;
    if (entry.skillId == CUI_SkillBook::kAttackId) {
        GetAttackIconPath(icon);
    } else if (IsGeneralId(entry.skillId, record)) {
        const std::optional<std::string> file = ImageFile(record);
        if (!file)
            return 0;
        icon = *file;
    } else {
        const std::optional<std::string> file = ImageFile(record);
        if (!file)
            return 0;
        icon = entry.learned ? *file : CUI_SkillBook::kUnlearnedIcon;
        rank = record->MagicCollect.MagicLV;
        type = record->MagicCollect.EffectType;
        if (page != static_cast<int>(SkillBookPage::General)) {
            canLevelUp = true;
            const std::int32_t playerLevel = Player().GetLevel();
            const std::int32_t maxLevel = record->MagicCollect.MaxSkillLv;
            if (entry.level >= playerLevel) {
                entry.level = playerLevel;
                canLevelUp = false;
            }
            if (entry.level >= maxLevel) {
                entry.level = maxLevel;
                canLevelUp = false;
            }
            progress = entry.tpProgress;
            toNext = maxLevel == 0 ? 0 : entry.tpToNextLevel;
        }
        level = entry.level;
    }
    PushText(lua, GetDisplayName(record));
    lua_pushnumber(lua, rank);
    PushText(lua, icon);
    lua_pushnumber(lua, type);
    lua_pushnumber(lua, level);
    lua_pushnumber(lua, progress);
    lua_pushnumber(lua, toNext);
    lua_pushnumber(lua, canLevelUp ? 1 : 0);
    lua_pushboolean(lua, entry.learned);
    return 9;
}

int LuaGetSkillTotalPointToLV(lua_State* lua)
{
    int page = 0;
    const SkillBookEntry* entry = EntryArgument(lua, page);
    if (!entry || lua_type(lua, 3) != LUA_TNUMBER)
        return 0;
    const GameObjDbStructEx* record = Record(entry->skillId);
    if (!record)
        return 0;
    // A level that is no finite number below the player's and the skill's limits asks for nothing.
    const double level = lua_tonumber(lua, 3);
    if (!std::isfinite(level) || level >= Player().GetLevel() || level >= record->MagicCollect.MaxSkillLv ||
        level < INT32_MIN)
        return 0;
    const std::vector<std::int32_t>& table = GetRuleTables().levels.SkillExpTable;
    const std::int64_t index = std::int64_t{FloatToInt(level)} + FloatToInt(record->MagicCollect.ExpTableRate) - 1;
    lua_pushnumber(lua, index >= 0 && index < static_cast<std::int64_t>(table.size())
                            ? table[static_cast<std::size_t>(index)]
                            : 0);
    return 1;
}

int LuaDragSkillButton(lua_State* lua)
{
    int page = 0;
    const SkillBookEntry* entry = EntryArgument(lua, page);
    if (!entry || page == static_cast<int>(SkillBookPage::PetSkill))
        return 0;
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!cursor)
        return 0;
    if (cursor->GetKind() != CursorKind::Empty) {
        cursor->Clear();
        return 0;
    }
    std::string icon;
    if (entry->skillId == CUI_SkillBook::kAttackId)
        GetAttackIconPath(icon);
    else
        icon = ImageFile(Record(entry->skillId)).value_or(std::string());
    cursor->SetIconFile(icon.c_str());
    cursor->PickupSkill(entry->skillId);
    return 0;
}

int LuaUseSkill(lua_State* lua)
{
    int page = 0;
    if (const SkillBookEntry* entry = EntryArgument(lua, page))
        UseSkillBookEntry(entry->skillId);
    return 0;
}

const ClassHeader* MainJobHeader()
{
    const ClassBlock* block = JobClass(Player().Base().Job);
    return block ? &block->Header : nullptr;
}

int LuaGetTpExp(lua_State* lua)
{
    const ClassHeader* header = MainJobHeader();
    lua_pushnumber(lua, header ? header->Value8 : 0u);
    return 1;
}

int LuaGetTotalTpExp(lua_State* lua)
{
    const ClassHeader* header = MainJobHeader();
    lua_pushnumber(lua, header ? static_cast<std::uint32_t>(header->Value4) : 0u);
    return 1;
}

int LuaSetSpellPoint(lua_State* lua)
{
    int page = 0;
    const SkillBookEntry* entry = EntryArgument(lua, page);
    if (!entry)
        return 0;
    const std::int32_t* list = Player().Scratch().SkillList;
    const std::int32_t* end = list + kTrainablePositions;
    const std::int32_t* found = std::find(list, end, entry->skillId);
    if (found != end)
        NetCli_Magic::SL_SetTP(entry->skillId, static_cast<std::int32_t>(found - list));
    return 0;
}

int PushJob(lua_State* lua, std::int32_t job)
{
    lua_pushnumber(lua, job);
    PushText(lua, GameData().GetClassName(job));
    return 2;
}

int LuaGetVocInfo(lua_State* lua)
{
    return PushJob(lua, Player().Base().Job);
}

int LuaGetVocSubInfo(lua_State* lua)
{
    return PushJob(lua, Player().Base().SubJob);
}

int LuaGetSkillCooldown(lua_State* lua)
{
    int page = 0;
    float total = 0.0f;
    float remaining = 0.0f;
    if (const SkillBookEntry* entry = EntryArgument(lua, page))
        Player().GetCooldown(entry->skillId, total, remaining);
    lua_pushnumber(lua, remaining);
    lua_pushnumber(lua, total);
    return 2;
}

int LuaCastSpellByName(lua_State* lua)
{
    if (lua_type(lua, 1) != LUA_TSTRING || !g_pGameMain)
        return 0;
    std::size_t length = 0;
    const char* raw = lua_tolstring(lua, 1, &length);
    std::string name;
    const std::int32_t rank = ParseSpellNameAndRank(std::string_view(raw, length), name);
    CRoleSprite* target = nullptr;
    if (lua_type(lua, 2) == LUA_TSTRING)
        target = g_pGameMain->GetUnitSprite(lua_tostring(lua, 2));
    g_pGameMain->CastSpellByName(name.c_str(), rank, target);
    return 0;
}

int LuaGetSkillHyperLink(lua_State* lua)
{
    int page = 0;
    const SkillBookEntry* entry = EntryArgument(lua, page);
    if (!entry)
        return 0;
    std::string link;
    const std::int32_t level = FloatToInt(Player().GetSkillLevel(entry->skillId));
    if (!BuildSkillLink(entry->skillId, level, link))
        return 0;
    PushText(lua, link);
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetNumSkill", LuaGetNumSkill},
    {"GetSkillDetail", LuaGetSkillDetail},
    {"GetSkillTotalPointToLV", LuaGetSkillTotalPointToLV},
    {"DragSkillButton", LuaDragSkillButton},
    {"UseSkill", LuaUseSkill},
    {"GetTpExp", LuaGetTpExp},
    {"GetTotalTpExp", LuaGetTotalTpExp},
    {"SetSpellPoint", LuaSetSpellPoint},
    {"GetVocInfo", LuaGetVocInfo},
    {"GetVocSubInfo", LuaGetVocSubInfo},
    {"GetSkillCooldown", LuaGetSkillCooldown},
    {"CastSpellByName", LuaCastSpellByName},
    {"GetSkillHyperLink", LuaGetSkillHyperLink},
};

} // namespace

bool SkillBookEntrySortLess(const SkillBookEntry& a, const SkillBookEntry& b)
{
    if (a.learned != b.learned)
        return a.learned;
    if (!a.learned)
        return a.learnLevel < b.learnLevel;
    if (a.firstRankLearnLevel != b.firstRankLearnLevel)
        return a.firstRankLearnLevel < b.firstRankLearnLevel;
    if (const int order = a.name.compare(b.name); order != 0)
        return order < 0;
    return a.learnLevel < b.learnLevel;
}

CUI_SkillBook::CUI_SkillBook(InterfaceManager* manager) : CInterfaceBase(manager)
{
    for (PageState& page : Pages())
        page.dirty = true;
    g_book = this;
}

CUI_SkillBook::~CUI_SkillBook()
{
    if (g_book == this)
        g_book = nullptr;
}

CUI_SkillBook* CUI_SkillBook::GetInstance()
{
    return g_book;
}

void CUI_SkillBook::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void UpdateSkillBookPages(int page)
{
    if (ValidPage(page)) {
        Pages()[static_cast<std::size_t>(page)].dirty = true;
    } else {
        for (PageState& state : Pages())
            state.dirty = true;
    }
    RaiseEvent("SKILL_UPDATE");
    if (CActionFrame* actions = CActionFrame::GetInstance())
        actions->ReplaceSkillIds();
}

void RaiseSkillCooldownUpdate()
{
    RaiseEvent("SKILL_UPDATE_COOLDOWN");
}

bool IsSkillBookPageDirty(int page)
{
    return ValidPage(page) && Pages()[static_cast<std::size_t>(page)].dirty;
}

const std::vector<SkillBookEntry>* GetSkillBookPage(int page)
{
    if (!ValidPage(page))
        return nullptr;
    PageState& state = Pages()[static_cast<std::size_t>(page)];
    if (state.dirty && !BuildPage(page))
        return nullptr;
    return &state.entries;
}

const SkillBookEntry* GetSkillBookEntry(int page, int index)
{
    const std::vector<SkillBookEntry>* entries = GetSkillBookPage(page);
    if (!entries || index < 0 || static_cast<std::size_t>(index) >= entries->size())
        return nullptr;
    return &(*entries)[static_cast<std::size_t>(index)];
}

std::int32_t GetSkillBookEntryId(int page, int index)
{
    const SkillBookEntry* entry = GetSkillBookEntry(page, index);
    return entry ? entry->skillId : 0;
}

std::int32_t FindGroupSkillInPage(int page, std::int32_t skillId)
{
    if (!GetSkillBookPage(page))
        return -1;
    const PageState& state = Pages()[static_cast<std::size_t>(page)];
    const auto group = state.groupOfSkill.find(skillId);
    if (group == state.groupOfSkill.end())
        return -1;
    // A group whose every rank was left out (a key item missing) shows nothing.
    const std::int32_t shown = state.groupSkill[static_cast<std::size_t>(group->second)];
    return shown != 0 ? shown : -1;
}

std::int32_t FindGroupSkill(std::int32_t skillId)
{
    for (int page = 0; page < CUI_SkillBook::kPageCount; ++page)
        if (const std::int32_t found = FindGroupSkillInPage(page, skillId); found != -1)
            return found;
    return -1;
}

bool CollectSummonPetSkills(std::int32_t magicId, std::vector<SkillBookEntry>& skills)
{
    const std::vector<SkillBookEntry>* page = GetSkillBookPage(static_cast<int>(SkillBookPage::PetSkill));
    if (!page)
        return false;
    const GameObjDbStructEx* magic = Record(magicId);
    if (!IsMagic(magic))
        return true;
    for (const std::int32_t type : magic->Magic.SCSkillType) {
        if (type < 0)
            continue;
        for (const SkillBookEntry& entry : *page) {
            const GameObjDbStructEx* skill = Record(entry.skillId);
            if (entry.learned && IsMagicCollect(skill) && skill->MagicCollect.PetSkillType == type)
                skills.push_back(entry);
        }
    }
    return true;
}

int UseSkillBookEntry(std::int32_t skillId)
{
    if (skillId == kOpenDoorAction || skillId == kGeneralKeyItem3 ||
        (skillId >= kFirstKeyItemSkill && skillId <= kLastKeyItemSkill)) {
        NetCli_Other::SL_ImplementAction(skillId - CUI_SkillBook::kAttackId, 0);
        return 0;
    }
    if (skillId >= kFirstCraftSkill && skillId <= kLastCraftSkill) {
        CUI_CraftFrame* craft = CUI_CraftFrame::GetInstance();
        const std::int32_t place = craft ? craft->FindCraftSkill(skillId - CUI_CraftFrame::kCraftSkillIdBase) : 0;
        if (lua_State* lua = craft ? craft->GetLuaState() : nullptr; place != 0) {
            if (lua) {
                lua_pushnumber(lua, place);
                lua_setglobal(lua, "arg1");
            }
            craft->SendWorldEvent("USE_CRAFTFRAME_SKILL");
            return 0;
        }
    }
    if (!g_pGameMain)
        return 0;
    return g_pGameMain->CastSpell(skillId, nullptr) ? 1 : 0;
}

std::int32_t ParseSpellNameAndRank(std::string_view text, std::string& name)
{
    const std::size_t open = text.rfind('(');
    const std::size_t close = text.rfind(')');
    const bool named = open != std::string_view::npos && open >= 2 && open <= kMaxRankPosition;
    name.assign(named ? text.substr(0, open) : text.substr(0, std::min<std::size_t>(text.size(), kNameLimit)));
    if (open == std::string_view::npos || close == std::string_view::npos || close < open || close <= 1)
        return CUI_SkillBook::kDefaultRank;
    // Read as the C library's atoi does: blanks, a sign and digits, saturating at the int's range.
    std::string_view digits = text.substr(open + 1);
    digits.remove_prefix(std::min(digits.find_first_not_of(" \t\n\v\f\r"), digits.size()));
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            break;
        value = std::min<std::int64_t>(value * 10 + (c - '0'), std::int64_t{INT32_MAX} + 1);
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

void GetAttackIconPath(std::string& path)
{
    path.clear();
    const ItemFieldStruct* weapon = Player().GetEqItem(kMainHandPosition);
    if (!weapon || weapon->ObjID == 0) {
        path = CUI_SkillBook::kDefaultAttackIcon;
        return;
    }
    if (std::optional<std::string> file = ImageFile(Record(weapon->ObjID)))
        path = std::move(*file);
}
