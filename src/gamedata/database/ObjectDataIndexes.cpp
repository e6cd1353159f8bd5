#include "gamedata/database/ObjectDataClass.h"

#include "platform/text/Ascii.h"

#include <cstring>

namespace {

constexpr int kCreateRoleIdCount = 100;
constexpr int kBodyPartIdCount = 1000;
constexpr int kLastLearnMagicNumber = 999;
/// The learn-magic records above this number are not those of jobs.
constexpr int kLastJob = 19;
/// Only damaged data comes near it.
constexpr int kMaxRuneLevel = 9999;

/// Whose styles each body list holds.
struct RaceAndSex {
    int race;
    int sex;
};
constexpr RaceAndSex kBodyListOwners[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}};

bool HasBit(std::int32_t mask, std::size_t number)
{
    return (mask >> number & 1) != 0;
}

bool Lists(std::span<const LearnMagicEntry> entries, std::int32_t magicId)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const LearnMagicEntry& entry) { return entry.MagicID == magicId; });
}

/// The difference of the first pair that is not equal.
class FirstDifference {
public:
    template <class Value>
    FirstDifference& Of(Value a, Value b)
    {
        if (m_result == 0)
            m_result = std::clamp<std::int64_t>(static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b), INT32_MIN,
                                                INT32_MAX);
        return *this;
    }

    int Result() const { return static_cast<int>(m_result); }

private:
    std::int64_t m_result = 0;
};

int CompareCards(const ObjectDataClass& data, const GameObjDbStructEx& a, const GameObjDbStructEx& b)
{
    FirstDifference difference;
    if (difference.Of(a.Rare, b.Rare).Result() != 0)
        return difference.Result();
    const GameObjDbStructEx* subjectA = data.GetObj(a.Item.CardOrgObjID);
    const GameObjDbStructEx* subjectB = data.GetObj(b.Item.CardOrgObjID);
    if (!subjectB)
        return 1;
    if (!subjectA)
        return -1;
    return difference.Of(subjectA->NPC.Race, subjectB->NPC.Race)
        .Of(subjectA->NPC.Level, subjectB->NPC.Level)
        .Of(a.GUID, b.GUID)
        .Result();
}

const GameObjDbStructEx* ImageOf(const ObjectDataClass& data, const GameObjDbStructEx* record)
{
    return record ? data.GetObj(record->ImageID) : nullptr;
}

} // namespace

void ObjectDataClass::BuildKeyItemLists()
{
    for (const GameObjDbStructEx* record : GetRecordsInMemory()) {
        const KeyItemBody& key = record->KeyItem;
        if (IsKeyItem(record) && key.Type == KeyItemBody::kLifeSkillType &&
            EntryAt(m_lifeSkillKeyItems, key.LifeSkillType))
            m_lifeSkillKeyItems[key.LifeSkillType].push_back(record);
    }
}

void ObjectDataClass::BuildLearnMagicLinks()
{
    for (int number = 1; number <= kLastLearnMagicNumber; ++number) {
        const std::int32_t listId = kLearnMagicIdBase + number;
        const GameObjDbStructEx* list = GetObj(listId);
        if (!IsLearnMagic(list))
            continue;
        const auto link = [&](std::span<const LearnMagicEntry> entries, bool special) {
            for (const LearnMagicEntry& entry : entries) {
                if (!IsMagicCollect(GetObj(entry.MagicID)))
                    continue;
                MagicCollectBody& skill = GetPinnedObj(entry.MagicID)->MagicCollect;
                const bool shared = IsMagicOfOtherJob(listId, entry.MagicID);
                skill.OwnerJob = shared ? MagicCollectBody::kSeveralJobs : number;
                skill.IsSpecialSkill = {special && !shared};
            }
        };
        link(list->LearnMagic.NormalSkills(), false);
        link(list->LearnMagic.SpecialSkills(), true);
    }
}

void ObjectDataClass::BuildRuneTable()
{
    for (const GameObjDbStructEx* record : GetRecordsInMemory()) {
        const ItemBody& rune = record->Item;
        if (!IsRune(record) || !IsShownInCountry(*record) || !EntryAt(m_runes, rune.RuneGroup) || rune.Level < 0 ||
            rune.Level > kMaxRuneLevel)
            continue;
        std::vector<std::int32_t>& ladder = m_runes[rune.RuneGroup];
        ladder.resize(std::max<std::size_t>(ladder.size(), rune.Level + 1));
        if (ladder[rune.Level] == 0)
            ladder[rune.Level] = record->GUID;
    }
}

void ObjectDataClass::BuildTitleLists()
{
    for (const GameObjDbStructEx* record : GetRecordsInMemory()) {
        const TitleBody& title = record->Title;
        if (IsTitle(record) && title.Type == TitleBody::kKillCountType && title.KillCount_KillGroup != -1)
            m_killGroupTitles[title.KillCount_KillGroup].push_back(record);
    }
}

void ObjectDataClass::BuildBodyLists()
{
    for (int number = 0; number < kBodyPartIdCount; ++number) {
        const GameObjDbStructEx* record = GetPinnedObj(kBodyPartIdBase + number);
        if (!record)
            continue;
        const BodyPartBody& part = record->Body;
        if (part.ObjType != BodyPartBody::kHair && part.ObjType != BodyPartBody::kFace)
            continue;
        const auto offerIn = [&](StyleLists& styles) {
            auto& lists = part.ObjType == BodyPartBody::kHair ? styles.hair : styles.faces;
            for (std::size_t i = 0; i < std::size(kBodyListOwners); ++i) {
                if (HasBit(part.LimitRace, kBodyListOwners[i].race) && HasBit(part.LimitSex, kBodyListOwners[i].sex))
                    lists[i].push_back(record);
            }
        };
        if (part.LimitSetting & BodyPartBody::kOfferedAtCreation)
            offerIn(m_creationStyles);
        if (part.LimitSetting & BodyPartBody::kOfferedInShop)
            offerIn(m_shopStyles);
    }
}

void ObjectDataClass::BuildCreateRoleTable()
{
    const bool wearsPreview =
        platform::EqualsIgnoreCase(m_countryCode, "tw") || platform::EqualsIgnoreCase(m_countryCode, "cn");
    for (int number = 0; number < kCreateRoleIdCount; ++number) {
        GameObjDbStructEx* record = GetPinnedObj(kCreateRoleIdBase + number);
        if (!record)
            continue;
        CreateRoleBody& role = record->CreateRole;
        if (wearsPreview)
            std::memcpy(role.EQ_ID, role.EQPreview_ID, sizeof role.EQ_ID);
        for (std::size_t race = 0; race < m_createRoles.size(); ++race) {
            if (HasBit(role.RaceLimit, race) && EntryAt(m_createRoles[race], role.Job))
                m_createRoles[race][role.Job] = record->GUID;
        }
    }
}

std::int32_t ObjectDataClass::GetCreateRoleEquipment(int race, int job, int slot,
                                                     std::array<std::int32_t, 2>* colors) const
{
    const auto* jobs = EntryAt(m_createRoles, race);
    const GameObjDbStructEx* record = jobs ? GetObj(ValueOr(EntryAt(*jobs, job))) : nullptr;
    if (!record)
        return 0;
    const std::int32_t itemId = ValueOr(EntryAt(std::span(record->CreateRole.EQ_ID), slot));
    if (const GameObjDbStructEx* image = colors ? ImageOf(*this, GetObj(itemId)) : nullptr)
        *colors = {image->Image.ArmorMainColor, image->Image.ArmorOffColor};
    return itemId;
}

int ObjectDataClass::GetBodyListIndex(int race, int sex)
{
    // Both sexes of the third race share one list.
    if (race == 2 && sex == 1)
        sex = 0;
    for (int index = 0; index < std::ssize(kBodyListOwners); ++index) {
        if (kBodyListOwners[index].race == race && kBodyListOwners[index].sex == sex)
            return index;
    }
    return 0;
}

std::int32_t ObjectDataClass::GetRuneId(std::int32_t group, std::int32_t level) const
{
    // The last group is filled but never answered.
    const auto* ladder = EntryAt(std::span(m_runes).first<kRuneGroupCount - 1>(), group);
    return ladder ? ValueOr(EntryAt(*ladder, level), -1) : -1;
}

const GameObjDbStructEx* ObjectDataClass::GetNextLevelRune(const GameObjDbStructEx* rune) const
{
    if (!IsRune(rune) || rune->Item.Level >= kMaxRuneLevel)
        return nullptr;
    return GetObj(GetRuneId(rune->Item.RuneGroup, rune->Item.Level + 1));
}

std::int32_t ObjectDataClass::GetRuneFusionGroup(std::int32_t groupA, std::int32_t groupB) const
{
    return ValueOr(EntryFor(m_tables.runeFusions, MakeIdPair(groupA, groupB)), -1);
}

const GameObjDbStructEx* ObjectDataClass::GetRuneFusionResult(const GameObjDbStructEx* runeA,
                                                              const GameObjDbStructEx* runeB) const
{
    if (!IsRune(runeA) || !IsRune(runeB) || runeA->Item.Level != runeB->Item.Level)
        return nullptr;
    const std::int32_t group = GetRuneFusionGroup(runeA->Item.RuneGroup, runeB->Item.RuneGroup);
    const GameObjDbStructEx* result = GetObj(GetRuneId(group, runeA->Item.Level));
    return IsRune(result) ? result : nullptr;
}

std::span<const GameObjDbStructEx* const> ObjectDataClass::GetLifeSkillKeyItems(int lifeSkillType) const
{
    return SpanOf(EntryAt(m_lifeSkillKeyItems, lifeSkillType));
}

std::span<const GameObjDbStructEx* const> ObjectDataClass::GetKillGroupTitles(std::int32_t killGroup) const
{
    return SpanOf(EntryFor(m_killGroupTitles, killGroup));
}

bool ObjectDataClass::IsMagicOfOtherJob(std::int32_t learnMagicId, std::int32_t magicId) const
{
    for (std::int32_t id = kLearnMagicIdBase + 1; id <= kLearnMagicIdBase + kLastJob; ++id) {
        const GameObjDbStructEx* list = id != learnMagicId ? GetObj(id) : nullptr;
        if (IsLearnMagic(list) &&
            (Lists(list->LearnMagic.NormalSkills(), magicId) || Lists(list->LearnMagic.SpecialSkills(), magicId)))
            return true;
    }
    return false;
}

int ObjectDataClass::CompareObjects(const GameObjDbStructEx* a, const GameObjDbStructEx* b) const
{
    if (!b)
        return 1;
    if (!a)
        return -1;
    FirstDifference difference;
    if (a->Kind != b->Kind || !IsItem(a))
        return difference.Of(a->Kind, b->Kind).Result();

    const ItemBody& itemA = a->Item;
    const ItemBody& itemB = b->Item;
    if (itemA.ItemClass != itemB.ItemClass)
        return difference.Of(itemA.ItemClass, itemB.ItemClass).Result();
    switch (itemA.ItemClass) {
    case ItemCategory::Item: difference.Of(itemA.ItemType, itemB.ItemType); break;
    case ItemCategory::Weapon: difference.Of(itemA.WeaponType, itemB.WeaponType); break;
    case ItemCategory::Armor: difference.Of(itemA.ArmorPos, itemB.ArmorPos).Of(itemA.ArmorType, itemB.ArmorType); break;
    case ItemCategory::Rune: difference.Of(itemA.Type, itemB.Type); break;
    case ItemCategory::Card: return CompareCards(*this, *a, *b);
    default: return 0;
    }
    return difference.Of(a->Rare, b->Rare).Of(itemA.Level, itemB.Level).Of(a->GUID, b->GUID).Result();
}

std::string ObjectDataClass::GetZoneName(std::int32_t zoneId) const
{
    return zoneId < 0 ? "" : GetDisplayName(GetObj(ObjectIdFrom(kZoneIdBase, zoneId)));
}

void GetImageArmorColor(const GameObjDbStructEx* record, ArmorPosition position, std::array<std::int32_t, 2>& colors)
{
    const GameObjDbStructEx* image = ImageOf(GameData(), record);
    if (!image || image->Image.ArmorPos != position)
        return;
    if (colors[0] == 0)
        colors[0] = image->Image.ArmorMainColor;
    if (colors[1] == 0)
        colors[1] = image->Image.ArmorOffColor;
}
