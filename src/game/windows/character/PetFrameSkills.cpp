// The pet window's skills, merges and the values that a pet lends its owner.

#include "game/windows/character/PetFrame.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/character/CultivatePet.h"
#include "game/shell/GameMain.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/DataTables.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float kMergeRate = 0.45f;
constexpr float kTalentMergeRate = 0.25f;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

PetSkillEntry EntryOf(const PetSkillRow& row, bool learned, bool atMaximum)
{
    PetSkillEntry entry;
    entry.neededLevel = row.PetLevel;
    entry.neededAttributes = {row.STR, row.STA, row.INT, row.MND, row.AGI};
    entry.neededPoints = row.PointCost;
    entry.neededItem = row.KeyItemID;
    entry.learned = learned;
    entry.atMaximum = atMaximum;
    entry.skillId = row.SkillID;
    entry.skillLevel = row.SkillLevel;
    return entry;
}

/// The level at which the pet knows the skill; -1 when it does not.
std::int32_t LearnedLevel(const CultivatePet& pet, std::int32_t skillId)
{
    for (int i = 0; i < pet.GetSkillCount(); ++i)
        if (pet.Skills[i].SkillID == skillId)
            return pet.Skills[i].Level;
    return -1;
}

const char* LearnWarning(std::int32_t code)
{
    switch (code) {
    case -9: return "SYS_PET_LEARN_ERROR_ALREADY_MAX";
    case -8: return "SYS_PET_LEARN_ERROR_AGI";
    case -7: return "SYS_PET_LEARN_ERROR_MND";
    case -6: return "SYS_PET_LEARN_ERROR_INT";
    case -5: return "SYS_PET_LEARN_ERROR_STA";
    case -4: return "SYS_PET_LEARN_ERROR_STR";
    case -3: return "SYS_PET_LEARN_ERROR_POINT";
    case -2: return "SYS_PET_LEARN_ERROR_KEYITEM";
    case -1: return "SYS_PET_LEARN_ERROR_LEVEL";
    default: return "SYS_PET_LEARN_ERROR_UNKNOW";
    }
}

void ChatSystem(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendSystemMessage(text.c_str());
}

} // namespace

void CPetFrame::BuildSkillMaxLevels()
{
    m_skillMaxLevels.clear();
    for (const PetSkillRow& row : GameData().GetTables().petSkills) {
        auto [at, added] = m_skillMaxLevels.try_emplace(row.SkillID, row.SkillLevel);
        if (!added)
            at->second = std::max(at->second, row.SkillLevel);
    }
}

bool CPetFrame::OnPetData(std::int32_t pet)
{
    if (pet < 0 || pet >= kPetCount)
        return false;
    const auto at = static_cast<std::size_t>(pet);
    std::vector<PetSkillEntry>& list = m_skillLists[at];
    std::map<std::int32_t, PetSkillEntry>& next = m_nextLevel[at];
    list.clear();
    next.clear();
    const CultivatePet* record = GetPetWithPet(pet);
    if (!record)
        return false;
    std::map<std::int32_t, PetSkillEntry> kept;
    for (const PetSkillRow& row : GameData().GetTables().petSkills) {
        if (row.Property != PetSkillRow::kAny && row.Property != record->Property)
            continue;
        if (row.SkillGroup != PetSkillRow::kAny && row.SkillGroup != record->SkillGroup)
            continue;
        const std::int32_t learned = LearnedLevel(*record, row.SkillID);
        const auto maximum = m_skillMaxLevels.find(row.SkillID);
        const bool atMaximum = maximum != m_skillMaxLevels.end() && maximum->second == row.SkillLevel;
        if (learned < 0) {
            if (row.SkillLevel == 0)
                kept.try_emplace(row.SkillID, EntryOf(row, false, atMaximum));
        } else if (row.SkillLevel == learned) {
            kept.try_emplace(row.SkillID, EntryOf(row, true, atMaximum));
        } else if (std::int64_t{row.SkillLevel} == std::int64_t{learned} + 1) {
            next.try_emplace(row.SkillID, EntryOf(row, true, atMaximum));
        }
    }
    for (const auto& [skillId, entry] : kept)
        list.push_back(entry);
    return true;
}

const std::vector<PetSkillEntry>* CPetFrame::GetSkillList(std::int32_t pet) const
{
    return pet >= 0 && pet < kPetCount ? &m_skillLists[static_cast<std::size_t>(pet)] : nullptr;
}

const PetSkillEntry* CPetFrame::GetNextLevelSkill(std::int32_t pet, std::int32_t skillId) const
{
    if (pet < 0 || pet >= kPetCount)
        return nullptr;
    const auto& next = m_nextLevel[static_cast<std::size_t>(pet)];
    const auto found = next.find(skillId);
    return found == next.end() ? nullptr : &found->second;
}

std::int32_t CPetFrame::CheckLearnSkill(std::int32_t pet, std::int32_t index)
{
    const CultivatePet* record = GetPetWithPet(pet);
    const std::vector<PetSkillEntry>* list = GetSkillList(pet);
    if (!record || !list || index < 0 || index >= static_cast<std::int32_t>(list->size()))
        return -10;
    m_upgrade = false;
    const PetSkillEntry* entry = &(*list)[static_cast<std::size_t>(index)];
    if (LearnedLevel(*record, entry->skillId) == entry->skillLevel) {
        if (entry->atMaximum)
            return -9;
        m_upgrade = true;
        entry = GetNextLevelSkill(pet, entry->skillId);
        if (!entry)
            return -10;
    }
    if (entry->neededItem != 0 && !Role().HasKeyItem(entry->neededItem))
        return -2;
    if (record->Level < entry->neededLevel)
        return -1;
    if (record->SkillPoint < entry->neededPoints)
        return -3;
    const auto& needed = entry->neededAttributes;
    if (record->STR < needed[PetSkillEntry::kSTR])
        return -4;
    if (record->STA < needed[PetSkillEntry::kSTA])
        return -5;
    if (record->INT < needed[PetSkillEntry::kINT])
        return -6;
    if (record->MND < needed[PetSkillEntry::kMND])
        return -7;
    if (record->AGI < needed[PetSkillEntry::kAGI])
        return -8;
    return 0;
}

void CPetFrame::LearnSkill(std::int32_t pet, std::int32_t index)
{
    const std::int32_t code = CheckLearnSkill(pet, index);
    if (code != 0) {
        Warn(LearnWarning(code));
        return;
    }
    const PetSkillEntry& listed = m_skillLists[static_cast<std::size_t>(pet)][static_cast<std::size_t>(index)];
    const PetSkillEntry* entry = m_upgrade ? GetNextLevelSkill(pet, listed.skillId) : &listed;
    if (!entry)
        return;
    m_pendingSkillPoints = entry->neededPoints;
    NetCli_CultivatePet::SL_LearnSkillRequest(pet, entry->skillId, entry->skillLevel);
}

void CPetFrame::OnLearnSkill(bool ok, std::int32_t pet, std::int32_t skillId, std::int32_t level)
{
    if (!ok) {
        ChatSystem(GameData().GetString("SYS_PET_LEARN_SKILL_FAILED"));
        if (const CultivatePet* record = GetPet(pet); record && record->State == CultivatePet::kSummoned)
            Warn("SYS_PET_LEARN_ERROR_SUMMON");
        return;
    }
    CultivatePet* record = GetPet(pet);
    if (!record)
        return;
    bool known = false;
    for (int i = 0; i < record->GetSkillCount(); ++i) {
        if (record->Skills[i].SkillID == skillId) {
            record->Skills[i].Level = level;
            known = true;
            break;
        }
    }
    if (!known && record->GetSkillCount() < CultivatePet::kSkillCount) {
        const int count = record->GetSkillCount();
        record->Skills[count] = {skillId, level};
        record->SkillCount = count + 1;
    }
    const GameObjDbStructEx* skill = GameData().GetObj(skillId);
    ChatSystem(
        FormatText(GameData().GetString("SYS_PET_LEARN_SKILL_SUCCESS"), skill ? GetDisplayName(skill) : std::string()));
    Role().SetChanged(RoleUpdateEvent::kAbility);
    OnPetData(pet);
    SendWorldEvent("PET_FRAME_UPDATE");
}

// Merges

void CPetFrame::SetPetMix(std::int32_t main, std::int32_t second, std::int32_t third)
{
    const auto inSlots = [](std::int32_t slot) { return slot >= 1 && slot <= kPetCount; };
    m_mergeSlots = {inSlots(second) ? second - 1 : -1, inSlots(third) ? third - 1 : -1};
    if (!inSlots(main) || !inSlots(second) || (third != 0 && !inSlots(third)))
        return;
    // A pet named twice would be merged into itself, and its record cleared by the answer.
    if (main == second || (third != 0 && (third == main || third == second)))
        return;
    const CultivatePet* record = GetPet(main - 1);
    m_levelBeforeMerge = record->Level;
    NetCli_CultivatePet::SL_PetMixRequest(main - 1, second - 1, third != 0 ? third - 1 : -1);
}

void CPetFrame::OnPetMix(std::int32_t result, std::int32_t mode, const std::int32_t (&slots)[3],
                         const CultivatePet& record)
{
    const auto summoned = [this](std::int32_t slot) {
        const CultivatePet* pet = GetPet(slot);
        return pet && pet->State == CultivatePet::kSummoned;
    };
    switch (result) {
    case 0: {
        Warn("PET_MIX_RESULT_SUCESS");
        CultivatePet* main = GetPet(slots[0]);
        if (!main)
            return;
        if (record.Level != m_levelBeforeMerge)
            Warn("PET_LEVEL_UP");
        *main = record;
        // The merged pets are cleared, but never the main pet that a damaged answer names again.
        const auto clear = [&](std::int32_t slot) {
            if (CultivatePet* pet = GetPet(slot); pet && slot != slots[0])
                NetCli_CultivatePet::ClearPet(*pet);
        };
        clear(slots[1]);
        if (mode != 2)
            clear(slots[2]);
        for (std::int32_t slot : slots)
            OnPetData(slot);
        if (lua_State* lua = GetLuaState())
            item_window::SetGlobalNumber(lua, "arg1", slots[0]);
        SendWorldEvent("PET_MIX_SUCESS");
        return;
    }
    case 1:
        Warn("PET_MIX_RESULT_FAILD_01");
        if (mode == 3 && GetPet(slots[0]) && GetPet(slots[1]) && GetPet(slots[2])) {
            if (summoned(slots[0]) || summoned(slots[1]) || summoned(slots[2]))
                Warn("SYS_PET_LEARN_ERROR_SUMMON");
        } else if (mode == 2 && GetPet(slots[0]) && GetPet(slots[1])) {
            if (summoned(slots[0]) || summoned(slots[1]))
                Warn("SYS_PET_LEARN_ERROR_SUMMON");
        }
        break;
    case 2: Warn("PET_MIX_RESULT_FAILD_02"); break;
    case 3:
    case 4:
    case 5: {
        static constexpr const char* kReasons[] = {"PET_MIX_FAILD10", "PET_MIX_FAILD8", "PET_MIX_FAILD12"};
        Warn("PET_MIX_RESULT_FAILD");
        Warn(kReasons[result - 3]);
        break;
    }
    default: return;
    }
    SendWorldEvent("PET_MIX_FAILED");
}

float CPetFrame::MergeValueTwo(bool full, float m, float o)
{
    const float gain = o > m ? (o - m) * kMergeRate : 0.0f;
    return full ? m + gain : gain;
}

float CPetFrame::MergeValueThree(bool full, float m, float o, float o2)
{
    float gain = 0.0f;
    for (const float x : {o, o2})
        if (x > m)
            gain += (x - m) * kMergeRate;
    return full ? m + gain : gain;
}

void CPetFrame::ResetMergeCount()
{
    if (!g_pGameMain || Role().Store().PetMergeResetTime > g_pGameMain->GetServerTime())
        return;
    for (CultivatePet& pet : Role().Store().Pets)
        pet.MergeCount = 0;
    if (InterfaceManager* manager = GetManager())
        manager->SendWorldEvent("REST_MERGE_TIME");
}

bool CPetFrame::CheckNotCrafting(std::int32_t a, std::int32_t b, std::int32_t c)
{
    for (const std::int32_t slot : {a, b, c}) {
        if (IsCrafting(slot)) {
            Warn("PET_IN_CREATING_STATE");
            return false;
        }
    }
    return true;
}

float CPetFrame::AssistValue(const CultivatePet& pet, const char* key)
{
    const GameObjDbStructEx* egg = GameData().GetObj(pet.EggObjectID);
    if (!IsItem(egg) || !key)
        return 0.0f;
    const ItemBody& body = egg->Item;
    std::int32_t growth = 0;
    float attribute = 0.0f;
    if (std::strcmp(key, "STR") == 0) {
        growth = body.Pet_Str;
        attribute = pet.STR;
    } else if (std::strcmp(key, "STA") == 0) {
        growth = body.Pet_Sta;
        attribute = pet.STA;
    } else if (std::strcmp(key, "AGI") == 0) {
        growth = body.Pet_Agi;
        attribute = pet.AGI;
    } else if (std::strcmp(key, "INT") == 0) {
        growth = body.Pet_Int;
        attribute = pet.INT;
    } else if (std::strcmp(key, "MND") == 0) {
        growth = body.Pet_Mnd;
        attribute = pet.MND;
    } else {
        return 0.0f;
    }
    // The growth times the level is an integer product; the first factor is a float before the last product.
    const std::int64_t grown = std::int64_t{growth} * pet.Level;
    const auto first =
        static_cast<float>(static_cast<double>(grown) * (pet.Talent + static_cast<float>(pet.Loyal)) / 160.0 +
                           pet.Talent * attribute / 30.0);
    return std::max(0.0f, first * static_cast<float>(pet.Loyal + 20) / 100.0f);
}
