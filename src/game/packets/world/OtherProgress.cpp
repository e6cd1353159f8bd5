// The miscellaneous module's traffic about the player's own progress and collections: item-use casting, colouring
// and body shaping, the account book, class records, titles, the wardrobe flags, week instances, phantoms,
// implement actions and combination recipes.

#include "game/packets/world/Other.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/shell/GameMain.h"
#include "game/windows/character/AncillaryTitleFrame.h"
#include "game/windows/character/PhantomFrame.h"
#include "game/windows/character/TeachingFrame.h"
#include "game/windows/login/LoginSecrets.h"
#include "game/windows/quests/WeekInstanceFrame.h"
#include "game/windows/skills/ActionFrame.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/HashLookup2.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>

namespace {

/// The most week-instance entries that a list may carry: every zone on every day.
constexpr std::int64_t kMaxWeekEntries = 7 * 1000;
constexpr std::int32_t kPhantomIdModulus = 1000;
constexpr std::uint32_t kSubClassCleared = RoleUpdateEvent::kJob;
constexpr std::uint32_t kPhantomsChanged = RoleUpdateEvent::kRecalculate;

NetCli_OtherChild* Child()
{
    return NetCli_OtherChild::GetInstance();
}

void Event(const char* name)
{
    if (const InterfaceManager* manager = InterfaceManager::GetInstance())
        manager->SendWorldEvent(name);
}

void Warning(const char* key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

template <class Record, class Handle>
void On(Handle handle)
{
    RegisterPacket<Record>([handle](int, const Record& packet) {
        if (NetCli_OtherChild* child = Child())
            handle(*child, packet);
    });
}

ImplementAction ToAction(const ImplementActionRecord& record)
{
    return {record.implementId, record.actionId, record.value};
}

} // namespace

void NetCli_Other::RegisterProgressPackets()
{
    using C = NetCli_OtherChild;
    On<PG_Other_LtoC_ItemCastingStart>(
        [](C& c, const auto& p) { c.R_ItemCastingStart(p.kind, p.durationMs, p.objectId, p.start != 0); });
    On<PG_Other_LtoC_ItemCastingInterrupted>([](C& c, const auto&) { c.R_ItemCastingInterrupted(); });
    On<PG_Other_LtoC_ItemCastingFinished>([](C& c, const auto&) { c.R_ItemCastingFinished(); });
    On<PG_Other_LtoC_ColoringResult>([](C& c, const auto& p) { c.R_ColoringResult(p.value); });
    On<PG_Other_LtoC_ColoringAnswer>([](C& c, const auto& p) { c.R_ColoringResult(p.value); });
    On<PG_Other_LtoC_AccountBook>([](C& c, const auto& p) { c.R_AccountBook(p.entries, p.value); });
    On<PG_Other_LtoC_AccountMoneyTransferError>([](C& c, const auto&) { c.R_AccountMoneyTransferError(); });
    On<PG_Other_LtoC_ClearClassRecord>([](C& c, const auto& p) { c.R_ClearClassRecord(p.value); });
    On<PG_Other_LtoC_BodyScaleResult>([](C& c, const auto& p) { c.R_BodyScaleResult(p.success != 0); });
    On<PG_Other_LtoC_ImplementAdd>([](C& c, const auto& p) { c.R_ImplementAdd(p.action); });
    On<PG_Other_LtoC_ImplementRemove>([](C& c, const auto& p) { c.R_ImplementRemove(p.action); });
    On<PG_Other_LtoC_TitleUpdate>([](C& c, const auto& p) { c.R_TitleUpdate(p.success != 0); });
    On<PG_Other_LtoC_TitleItemResult>([](C& c, const auto& p) { c.R_TitleItemResult(p.value); });
    On<PG_Other_LtoC_WardrobeFlags>([](C& c, const auto& p) { c.R_WardrobeFlags(p.flags); });
    RegisterRawPacket(PG_Other_LtoC_WeekInstanceList::kPGId, [](int, ByteView bytes) {
        const auto head = ReadPacket<PG_Other_LtoC_WeekInstanceList>(bytes);
        if (!head)
            return;
        const auto entries = ReadPacketTail<WeekInstanceDay>(bytes, sizeof(PG_Other_LtoC_WeekInstanceList), head->count,
                                                             kMaxWeekEntries);
        if (NetCli_OtherChild* child = Child(); child && entries)
            child->R_WeekInstanceList(head->value, *entries);
    });
    // Only a 1 succeeds here: any other byte is a failure.
    On<PG_Other_LtoC_WeekInstanceTeleport>([](C& c, const auto& p) { c.R_WeekInstanceTeleport(p.success == 1); });
    On<PG_Other_LtoC_WeekInstanceReset>([](C& c, const auto& p) { c.R_WeekInstanceReset(p.success == 1); });
    On<PG_Other_LtoC_WeekInstanceOpen>([](C& c, const auto&) { c.R_WeekInstanceOpen(); });
    On<PG_Other_LtoC_PhantomSummonResult>([](C& c, const auto& p) { c.R_PhantomSummonResult(p.kind, p.success != 0); });
    On<PG_Other_LtoC_PhantomLevelUpResult>([](C& c, const auto& p) { c.R_PhantomLevelUpResult(p.success != 0); });
    On<PG_Other_LtoC_PhantomEquipResult>([](C& c, const auto& p) { c.R_PhantomEquipResult(p.success != 0); });
    On<PG_Other_LtoC_PhantomSummoned>([](C& c, const auto& p) { c.R_PhantomSummoned(p.phantoms[0], p.phantoms[1]); });
    On<PG_Other_LtoC_PhantomRecord>([](C& c, const auto& p) { c.R_PhantomRecord(p.phantomId, p.record); });
    On<PG_Other_LtoC_PhantomRefresh>([](C& c, const auto&) { c.R_PhantomRefresh(); });
    On<PG_Other_LtoC_CombineGroup>([](C& c, const auto& p) { c.R_CombineGroup(p.value); });
    On<PG_Other_LtoC_CombineRecipe>([](C& c, const auto& p) { c.R_CombineRecipe(p.group, p.recipe); });
    RoleDataEx::Hooks().sentCombination = &NetCli_Other::FindSentRecipe;
}

bool NetCli_Other::FindSentRecipe(std::uint32_t key, CombinationRow& row)
{
    const RecipeMap& groups = CombineRecipes();
    const auto group = groups.find(CombineGroup());
    if (group == groups.end())
        return false;
    const auto found = group->second.find(key);
    if (found == group->second.end())
        return false;
    const CombineRecipe& recipe = found->second;
    row.ProductID = recipe.resultId;
    row.ProductCount = recipe.resultCount;
    std::copy(std::begin(recipe.materialIds), std::end(recipe.materialIds), row.MaterialID);
    std::copy(std::begin(recipe.materialCounts), std::end(recipe.materialCounts), row.MaterialCount);
    return true;
}

// ---- senders ---------------------------------------------------------------------------------------------------

bool NetCli_Other::SL_ItemCastingRequest(bool dissolution, std::int32_t objectId, std::int32_t targetGItemID)
{
    auto packet = NewPacket<PG_Other_CtoL_ItemCastingRequest>();
    packet.dissolution = dissolution ? 1 : 0;
    packet.objectId = objectId;
    packet.targetGItemID = targetGItemID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_ItemCastingCancel()
{
    return SendPacket(NewPacket<PG_Other_CtoL_ItemCastingCancel>(), PacketTarget::Local);
}

bool NetCli_Other::SL_ImplementAction(std::int32_t number, std::int32_t value)
{
    auto packet = NewPacket<PG_Other_CtoL_ImplementAction>();
    packet.number = number;
    packet.value = value;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_ColoringRequest(const std::int32_t (&colors)[4], const char* password, std::int32_t value)
{
    auto packet = NewPacket<PG_Other_CtoL_ColoringRequest>();
    std::copy(std::begin(colors), std::end(colors), packet.colors);
    CopyNameField64(packet.password, password);
    packet.value = value;
    const bool sent = SendPacket(packet, PacketTarget::Local);
    WipeBytes({reinterpret_cast<std::uint8_t*>(packet.password), sizeof(packet.password)});
    return sent;
}

bool NetCli_Other::SL_BodyScaleRequest(const std::uint8_t (&scales)[15])
{
    auto packet = NewPacket<PG_Other_CtoL_BodyScaleRequest>();
    std::memcpy(packet.scales, scales, sizeof scales);
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_TitleRequest(std::int32_t slot, std::int32_t titleId)
{
    auto packet = NewPacket<PG_Other_CtoL_TitleRequest>();
    packet.slot = slot;
    packet.titleId = titleId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_TitleItemUse(std::int32_t bagPosition)
{
    auto packet = NewPacket<PG_Other_CtoL_TitleItemUse>();
    packet.bagPosition = bagPosition;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_WeekInstanceRequest()
{
    return SendPacket(NewPacket<PG_Other_CtoL_WeekInstanceRequest>(), PacketTarget::Local);
}

bool NetCli_Other::SL_WeekInstanceTeleport(std::int32_t zoneId)
{
    auto packet = NewPacket<PG_Other_CtoL_WeekInstanceTeleport>();
    packet.value = zoneId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_WeekInstanceReset()
{
    return SendPacket(NewPacket<PG_Other_CtoL_WeekInstanceReset>(), PacketTarget::Local);
}

bool NetCli_Other::SL_PhantomRequest(std::uint32_t phantomId, std::int32_t kind)
{
    auto packet = NewPacket<PG_Other_CtoL_PhantomRequest>();
    packet.phantomId = phantomId;
    packet.kind = kind;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_PhantomLevelUp(std::int32_t phantomId)
{
    auto packet = NewPacket<PG_Other_CtoL_PhantomLevelUp>();
    packet.value = phantomId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Other::SL_PhantomEquip(const std::int32_t (&phantoms)[2])
{
    auto packet = NewPacket<PG_Other_CtoL_PhantomEquip>();
    packet.phantoms[0] = phantoms[0];
    packet.phantoms[1] = phantoms[1];
    return SendPacket(packet, PacketTarget::Local);
}

// ---- queries ---------------------------------------------------------------------------------------------------

bool NetCli_Other::TestFlagBit(const std::uint8_t (&flags)[128], std::int32_t bit)
{
    if (bit < 0 || bit >= 1024)
        return false;
    return (flags[bit / 8] & (1u << (bit % 8))) != 0;
}

CombineRecipe NetCli_Other::NormalizeRecipe(const CombineRecipe& recipe)
{
    CombineRecipe normal = recipe;
    normal.resultId = 0;
    normal.resultCount = 0;
    // The greatest common divisor is the largest number up to the first count that divides all five: one division
    // gives what trying every number from the first count down would, however large the counts.
    if (normal.materialCounts[0] < 2)
        return normal;
    std::int64_t divisor = 0;
    for (const std::int32_t count : normal.materialCounts)
        divisor = std::gcd(divisor, count < 0 ? -static_cast<std::int64_t>(count) : static_cast<std::int64_t>(count));
    if (divisor < 2)
        return normal;
    for (std::int32_t& count : normal.materialCounts)
        count = static_cast<std::int32_t>(count / divisor);
    return normal;
}

std::uint32_t NetCli_Other::RecipeKey(const CombineRecipe& recipe)
{
    const CombineRecipe normal = NormalizeRecipe(recipe);
    return HashLookup2(std::string_view(reinterpret_cast<const char*>(&normal), sizeof normal));
}

std::int32_t& NetCli_Other::CombineGroup()
{
    static std::int32_t group = 0;
    return group;
}

NetCli_Other::RecipeMap& NetCli_Other::CombineRecipes()
{
    static RecipeMap recipes;
    return recipes;
}

// ---- handlers --------------------------------------------------------------------------------------------------

void NetCli_OtherChild::R_ItemCastingStart(std::int32_t kind, std::int32_t durationMs, std::int32_t objectId,
                                           bool start)
{
    std::string name;
    if (kind == 0)
        name = GetDisplayName(GameData().GetObj(objectId));
    else if (kind == 1)
        name = GameData().GetString("DISSOLUTION_CASTING");
    CCastingBarFrame* bar = CCastingBarFrame::GetInstance();
    if (start && !name.empty() && bar != nullptr) {
        bar->StartCasting(CCastingBarFrame::kItemSource, name.c_str(), static_cast<float>(durationMs) / 1000.0f);
        return;
    }
    if (g_pGameMain)
        g_pGameMain->CancelItemUse();
}

void NetCli_OtherChild::R_ItemCastingInterrupted()
{
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->FailCasting(CCastingBarFrame::kItemSource);
    if (g_pGameMain)
        g_pGameMain->CancelItemUse();
}

void NetCli_OtherChild::R_ItemCastingFinished()
{
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->StopCasting(CCastingBarFrame::kItemSource);
    if (g_pGameMain)
        g_pGameMain->CompleteItemUse();
}

void NetCli_OtherChild::R_ColoringResult(std::int32_t result)
{
    if (CUI_TeachingFrame* shop = CUI_TeachingFrame::GetInstance())
        shop->OnColoringResult(result);
}

void NetCli_OtherChild::R_BodyScaleResult(bool success)
{
    if (CUI_TeachingFrame* shop = CUI_TeachingFrame::GetInstance())
        shop->OnBodyShapeResult(success);
}

void NetCli_OtherChild::R_AccountBook(const std::int32_t (&entries)[30], std::int32_t value)
{
    PlayerStore& store = Role().Store();
    std::copy(std::begin(entries), std::end(entries), store.Ledger);
    store.LedgerCurrent = value;
    // Thirty-one ints may sum past the int's range.
    std::int64_t total = value;
    for (const std::int32_t entry : entries)
        total += entry;
    Role().Scratch().AccountMoneyFigure =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
    Event("ACCOUNTBOOK_UPDATE");
}

void NetCli_OtherChild::R_AccountMoneyTransferError()
{
    Warning("SYS_ACCOUNTMONEYTRANERROR");
    Event("ACCOUNTBOOK_SHOW");
}

void NetCli_OtherChild::R_ClearClassRecord(std::int32_t classNumber)
{
    // Only the sixteen records exist: another number would clear memory beyond them.
    if (classNumber < 0 || classNumber >= static_cast<std::int32_t>(std::size(Role().Store().Classes)))
        return;
    RoleDataEx& role = Role();
    if (classNumber == role.Base().SubJob) {
        role.SetChanged(kSubClassCleared);
        role.Base().SubJob = -1;
    }
    std::memset(&role.Store().Classes[classNumber], 0, sizeof(ClassBlock));
}

void NetCli_OtherChild::R_ImplementAdd(const ImplementActionRecord& action)
{
    if (CActionFrame* actions = CActionFrame::GetInstance()) {
        const ImplementAction added = ToAction(action);
        actions->AddImplementAction(added.implementId, added.actionId, added.value);
    }
}

void NetCli_OtherChild::R_ImplementRemove(const ImplementActionRecord& action)
{
    if (CActionFrame* actions = CActionFrame::GetInstance()) {
        const ImplementAction removed = ToAction(action);
        actions->RemoveImplementAction(removed.implementId, removed.actionId, removed.value);
    }
}

void NetCli_OtherChild::R_TitleUpdate(bool changed)
{
    if (CAncillaryTitleFrame* titles = CAncillaryTitleFrame::GetInstance())
        titles->OnTitlesChanged(changed);
    else if (changed)
        Event("ATF_UPDATE");
}

void NetCli_OtherChild::R_TitleItemResult(std::int32_t result)
{
    if (CAncillaryTitleFrame* titles = CAncillaryTitleFrame::GetInstance()) {
        titles->OnUseItemResult(result);
        return;
    }
    static constexpr const char* kEvents[] = {"EM_NewTitleSysUseItemResult_OK",
                                              "EM_NewTitleSysUseItemResult_ItemNotFind",
                                              "EM_NewTitleSysUseItemResult_NoEffect"};
    if (result >= 0 && result < 3)
        Event(kEvents[result]);
}

void NetCli_OtherChild::R_WardrobeFlags(const std::uint8_t (&flags)[128])
{
    std::int32_t changed = -1;
    for (std::int32_t bit = 0; bit < 1024 && changed < 0; ++bit)
        if (TestFlagBit(flags, bit) != TestFlagBit(m_accountFlags, bit))
            changed = bit;
    std::memcpy(m_accountFlags, flags, sizeof m_accountFlags);
    if (changed < 0)
        return;
    const std::int64_t pages = GameData().GetSysKeyValue("Wardrobe_ItemPage3");
    const std::int64_t sets = GameData().GetSysKeyValue("Wardrobe_Set6");
    if (changed >= pages && changed < pages + 8)
        Event("COOLCLOTHBAG_KEYITEM");
    else if (changed >= sets && changed < sets + 5)
        Event("COOLSUIT_KEYITEM");
}

void NetCli_OtherChild::R_WeekInstanceList(std::int32_t value, const std::vector<WeekInstanceDay>& entries)
{
    if (CWeekInstanceFrame* frame = CWeekInstanceFrame::GetInstance())
        frame->SetPlan(value, static_cast<std::int32_t>(entries.size()), entries.data());
}

// The week instance answers speak through its window: without one they show nothing.
void NetCli_OtherChild::R_WeekInstanceTeleport(bool success)
{
    CWeekInstanceFrame* frame = CWeekInstanceFrame::GetInstance();
    if (frame == nullptr)
        return;
    if (!success)
        Warning("SYS_WEEKINSTANCE_TELEPORT_FAIL");
    else
        frame->SendWorldEvent("CLOSE_WEEK_INSTANCE_FRAME");
}

void NetCli_OtherChild::R_WeekInstanceReset(bool success)
{
    CWeekInstanceFrame* frame = CWeekInstanceFrame::GetInstance();
    if (frame == nullptr)
        return;
    if (!success) {
        Warning("SYS_WEEKINSTANCE_RESET_FAIL");
        return;
    }
    frame->SendWorldEvent("UPDATE_WEEK_INSTANCE_FRAME");
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendSystemMessage(GameData().GetString("SYS_WEEKINSTANCE_RESET_OK"));
}

void NetCli_OtherChild::R_WeekInstanceOpen()
{
    if (CWeekInstanceFrame* frame = CWeekInstanceFrame::GetInstance())
        frame->SendWorldEvent("OPEN_WEEK_INSTANCE_FRAME");
}

void NetCli_OtherChild::R_PhantomSummonResult(std::int32_t kind, bool success)
{
    if (CPhantomFrame* frame = CPhantomFrame::GetInstance())
        frame->OnSummonOrRankUp(kind, success);
}

void NetCli_OtherChild::R_PhantomLevelUpResult(bool success)
{
    if (CPhantomFrame* frame = CPhantomFrame::GetInstance())
        frame->OnLevelUp(success);
}

void NetCli_OtherChild::R_PhantomEquipResult(bool success)
{
    if (CPhantomFrame* frame = CPhantomFrame::GetInstance())
        frame->OnEquip(success);
}

void NetCli_OtherChild::R_PhantomSummoned(std::int32_t first, std::int32_t second)
{
    Role().Store().PhantomPair[0] = first;
    Role().Store().PhantomPair[1] = second;
    Role().SetChanged(kPhantomsChanged);
    if (CPhantomFrame* frame = CPhantomFrame::GetInstance())
        frame->SendUpdateEvents();
}

void NetCli_OtherChild::R_PhantomRecord(std::int32_t phantomId, const PhantomRecord& record)
{
    // A negative id would give a negative remainder, which C++ does not turn into an index.
    if (phantomId < 0)
        return;
    const std::int32_t index = phantomId % kPhantomIdModulus;
    if (index >= kPhantomCount)
        return;
    Role().Store().Phantoms[static_cast<std::size_t>(index)] = record;
    Role().SetChanged(kPhantomsChanged);
    if (CPhantomFrame* frame = CPhantomFrame::GetInstance())
        frame->OnPhantomUpdated(phantomId);
}

void NetCli_OtherChild::R_PhantomRefresh()
{
    if (CPhantomFrame* frame = CPhantomFrame::GetInstance())
        frame->MarkRefresh();
}

const PhantomRecord& NetCli_OtherChild::GetPhantomRecord(std::size_t index)
{
    return Role().Store().Phantoms[std::min<std::size_t>(index, kPhantomCount - 1)];
}

const std::int32_t (&NetCli_OtherChild::GetSummonedPhantoms())[2]
{
    return Role().Store().PhantomPair;
}

void NetCli_OtherChild::R_CombineGroup(std::int32_t group)
{
    CombineGroup() = group;
}

void NetCli_OtherChild::R_CombineRecipe(std::int32_t group, const CombineRecipe& recipe)
{
    RecipeMap& recipes = CombineRecipes();
    if (!recipes.contains(group) && recipes.size() >= kMaxRecipeGroups)
        return;
    auto& inGroup = recipes[group];
    const std::uint32_t key = RecipeKey(recipe);
    if (!inGroup.contains(key) && inGroup.size() >= kMaxRecipesPerGroup)
        return;
    inGroup[key] = recipe;
}
