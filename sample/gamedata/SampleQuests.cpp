#include "sample/gamedata/SampleQuests.h"

#include "sample/gamedata/SampleGameData.h"

#include <utility>

namespace sample {
namespace {

/// The quest log's catalogue of the meadow's quests, and the daily group of its hunts.
constexpr std::int32_t kMeadowCatalog = 1;
constexpr std::int32_t kHuntGroup = 2;
constexpr std::int32_t kDailyControl = 1;
/// "slay" in the kill lines.
constexpr std::int32_t kSlayWording = 2;

QuestDetailBody& AddQuestRecord(GameDataSet& data, std::int32_t questId, std::string_view name,
                                std::string_view description, std::string_view offer, std::string_view waiting,
                                std::string_view done)
{
    QuestDetailBody& quest = data.Add(ObjectKind::QuestDetail, questId, name).QuestDetail;
    data.SetText(questId, "szquest_desc", description);
    data.SetText(questId, "szquest_accept_detail", offer);
    data.SetText(questId, "szquest_uncomplete_detail", waiting);
    data.SetText(questId, "szquest_complete_detail", done);
    quest.iCheck_LV = quest.iCheck_LowerLV = 1;
    quest.iCheck_HigherLV = kLevelCount;
    quest.iQuest_Catalog = kMeadowCatalog;
    quest.iRequest_QuestID = quest.iQuestLinkNPC[0] = id::kElder;
    return quest;
}

void AddElderQuests(GameDataSet& data)
{
    QuestDetailBody& pack = AddQuestRecord(
        data, id::kThinThePack, "Thin the Pack", "Slay three Grey Wolves by the lake and return to Elder Maren.",
        "Three wolves have come down from the hills.\\nDrive them off, and choose what you will have for it.",
        "The pack still prowls by the water.", "The lake is quiet again. Take your pick.");
    pack.iRequest_KillID[0] = id::kWolf;
    pack.iRequest_KillVal[0] = 3;
    pack.iRequest_KillStr[0] = kSlayWording;
    pack.iReward_Exp = pack.iReward_Money = 100;
    pack.iReward_TP = 20;
    pack.iReward_ChoiceID[0] = id::kCopperRing;
    pack.iReward_ChoiceVal[0] = 1;
    pack.iReward_ChoiceID[1] = id::kRoundShield;
    pack.iReward_ChoiceVal[1] = 1;

    QuestDetailBody& daily =
        AddQuestRecord(data, id::kDailyHunt, "The Daily Hunt", "Slay a Grey Wolf today.",
                       "One wolf a day keeps the flock whole.", "Not yet, I hear.", "Good. Come back tomorrow.");
    daily.iRequest_KillID[0] = id::kWolf;
    daily.iRequest_KillVal[0] = 1;
    daily.iRequest_KillStr[0] = kSlayWording;
    daily.iCheck_Loop = 1;
    daily.iControlType = kDailyControl;
    daily.iQuestGroup = kHuntGroup;
    daily.iReward_Money = 50;

    QuestDetailBody& herbs = AddQuestRecord(data, id::kHerbQuest, "Herbs for the Sick",
                                            "Pick a herb at the patch by the lake and bring it to Elder Maren.",
                                            "A child has a fever. The patch by the lake grows what we need.",
                                            "The herb, have you found it?", "This will do her good.");
    herbs.iProcess_ClickToGetItem_ObjID[0] = id::kHerbPatch;
    herbs.iProcess_ClickToGetItem_ProcPercent[0] = 100;
    herbs.iProcess_ClickToGetItem_GetItem[0] = id::kHerb;
    herbs.iProcess_ClickToGetItem_GetItemVal[0] = 1;
    herbs.iRequest_ItemID[0] = id::kHerb;
    herbs.iRequest_ItemVal[0] = 1;
    herbs.iReward_Exp = 50;
    herbs.iReward_ItemID[0] = id::kHealingPotion;
    herbs.iReward_ItemVal[0] = 2;

    // The scribe's book is handed to the Elder.
    QuestDetailBody& tales = AddQuestRecord(data, id::kOldTales, "Old Tales", "Bring the scribe's book to Elder Maren.",
                                            "Take this book to the Elder; she has waited long for it.",
                                            "Have you the book?", "The old tales, at last.");
    tales.iRequest_ItemID[0] = id::kTaleBook;
    tales.iRequest_ItemVal[0] = 1;
    tales.iReward_Exp = 50;
    tales.iReward_Money = 20;

    GameObjDbStructEx& elder = data.Object(id::kElder);
    data.SetText(id::kElder, "szquestdoingtext", "The meadow needs you still.");
    constexpr std::int32_t kOffers[] = {id::kWolfQuest, id::kThinThePack, id::kDailyHunt, id::kHerbQuest};
    std::ranges::copy(kOffers, elder.NPC.iQuestID);
}

void AddTalkers(GameDataSet& data)
{
    const std::int32_t villagerImage = data.Object(id::kVillager).ImageID;
    // The merchant and the banker talk through the server: their speak frames offer their windows.
    data.Object(id::kTrader).NPC.szLuaScript.Assign("TraderTalk");
    data.Object(id::kBanker).NPC.szLuaScript.Assign("BankerTalk");

    GameObjDbStructEx& scribe = data.Add(ObjectKind::NPC, id::kScribe, "Scribe Oswin");
    scribe.ImageID = villagerImage;
    scribe.NPC.Level = 10;
    scribe.NPC.ZoneID = kMeadowZone;
    scribe.NPC.szLuaScript.Assign("ScribeTalk");

    GameObjDbStructEx& patch = data.Add(ObjectKind::NPC, id::kHerbPatch, "Herb Patch");
    patch.ImageID = ImageIdOf(id::kHerbPatch);
    ImageBody& image = data.Add(ObjectKind::Image, patch.ImageID).Image;
    image.ModelSize = 100;
    image.Alpha = 255;
    image.LimitSex = -1;
    image.BoundRadiusX = image.BoundRadiusY = 10;
    patch.NPC.Level = 1;
    patch.NPC.ZoneID = kMeadowZone;
    patch.NPC.iQuestObjType = 1;

    GameObjDbStructEx& herb = data.AddItem(ItemCategory::Item, id::kHerb, "Feverleaf");
    herb.MaxHeap = 20;
    herb.Item.ItemType = ItemKind::QuestItem;
    GameObjDbStructEx& book = data.AddItem(ItemCategory::Item, id::kTaleBook, "Book of Old Tales");
    book.Item.ItemType = ItemKind::QuestItem;
    for (const auto& [itemId, icon] : {std::pair(id::kHerb, "herb"), std::pair(id::kTaleBook, "book")}) {
        GameObjDbStructEx& item = data.Object(itemId);
        item.ImageID = ImageIdOf(itemId);
        ImageBody& itemImage = data.Add(ObjectKind::Image, item.ImageID).Image;
        itemImage.ActField.Assign(std::string("interface\\icons\\") + icon);
        itemImage.ModelSize = 100;
        itemImage.Alpha = 255;
        itemImage.LimitSex = -1;
    }
}

void AddQuestTexts(GameDataSet& data)
{
    constexpr std::pair<const char*, const char*> kTexts[] = {
        {"QUEST_MSG_GET", "Quest accepted: %s"},
        {"QUEST_MSG_FULL", "Your quest log is full."},
        {"QUEST_MSG_ALREADYDONE", "You have done that quest already."},
        {"QUEST_MSG_FINISHED", "Quest complete: %s"},
        {"QUEST_MSG_ALREADY_GIVEUP", "Quest abandoned: %s"},
        {"QUEST_MSG_ALREADY_GET", "You are on %s already."},
        {"QUEST_MSG_UNCOMPLETE", "You have not finished yet."},
        {"QUEST_MSG_KILL_MONSTER_FORMAT", "<quest>: <type><monster> <count>/<max><complete>"},
        {"QUEST_MSG_GET_ITEM_FORMAT", "<quest>: <type><item> <count>/<max><complete>"},
        {"QUEST_MSG_GET_KEYITEM_FORMAT", "<quest>: <type><item><complete>"},
        {"QUEST_MSG_REQUEST_COMPLETE", "(complete)"},
        {"QUEST_MSG_CONDITION_FINISHED", "%s: everything is done."},
        {"QUEST_MSG_COMPLETE_LVTOOLOW", "You need level %d to hand that in."},
        {"QUEST_MSG_REQITEM_INBANK", "Some of what the quest needs is in your bank."},
        {"QUEST_MSG_DAILY_COMPLETE", "Daily quest done: %s"},
        {"QUEST_MSG_DAILYGROUP_COMPLETE", "%s: %d more %s today."},
        {"QUEST_MSG_DAILYGROUP_DONE", "%s: no more %s today."},
        {"QUEST_MSG_DAILYRESET", "A new day: the daily quests are open again."},
        {"QUEST_MSG_DAILY_OVERDONE", "%s is done for today."},
        {"QUEST_MSG_DAILYGROUP_OVERDONE", "No more %s today."},
        {"QUEST_S_REQUEST_COMPLETE", "complete"},
        {"Q_REQUEST_KILL_FORMAT", "<type><monster>: <count>/<max> <complete>"},
        {"Q_REQUEST_ITEM_FORMAT", "<type><item>: <count>/<max> <complete>"},
        {"Q_REQUEST_KEYITEM_FORMAT", "<type><item> <complete>"},
        {"Q_REQUEST_KILLSTR_02", "Slay\\32"},
        {"Q_GROUPNAME_02", "hunts"},
        {"QUEST_DIR_001", "The Meadow"},
        {"QUEST_TYPE_3", "Daily"},
        {"GATHER_MSG_OBJBUSY", "Someone else is picking there."},
        {"QUEST_MSG_GATHERFAILED", "You find nothing there."},
        {"BTI_MSG_NOTHEALTH", "You are too tired for that."},
        {"SYS_TOUCH_TARGET_TOFAR", "That is too far away."},
        {"SYS_LIMIT_LEVEL", "Your level is too low to use that."},
        {"SYS_TOUCH_NOTARGET", "You have no target."},
    };
    for (const auto& [key, text] : kTexts)
        data.SetString(key, text);
}

} // namespace

void AddQuestsAndTalk(GameDataSet& data)
{
    AddTalkers(data);
    AddElderQuests(data);
    AddQuestTexts(data);
}

} // namespace sample
