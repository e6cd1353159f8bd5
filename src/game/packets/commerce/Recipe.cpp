#include "game/packets/commerce/Recipe.h"

#include "game/packets/PacketDebug.h"
#include "game/shell/GameMain.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/commerce/CraftFrame.h"
#include "game/windows/commerce/RecipeStore.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/Format.h"

#include <algorithm>
#include <cstring>

namespace {

std::vector<ItemFieldStruct> g_craftedItems;

constexpr std::int32_t kHighQualityFlag = 0x02;
constexpr std::int32_t kEffectAttachPoint = 2;
constexpr std::int32_t kEffectPhase = 4;

NetCli_RecipeChild* Child()
{
    return NetCli_RecipeChild::GetInstance();
}

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

void ChatSystemLine(const std::string& text)
{
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}

void PlayInterfaceSound(const char* name)
{
    if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance())
        events->PlaySound(name, false, 0.0f, kChannel_Interface, 0);
}

const GameObjDbStructEx* RecipeRecord(std::int32_t recipeId)
{
    const GameObjDbStructEx* record = CNetGlobal::GetObj(recipeId);
    return IsKind(record, ObjectKind::Recipe) ? record : nullptr;
}

/// The recipe's product, or null when the recipe or the product is unknown.
const GameObjDbStructEx* ProductOf(const GameObjDbStructEx* recipe)
{
    return recipe ? CNetGlobal::GetObj(recipe->Recipe.Item1_Normal) : nullptr;
}

void ForEachBagItem(const auto& action)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    for (int position = 0; position < CBagFrame::kPositionCount; ++position)
        if (ItemFieldStruct* item = role.GetBodyItem(position))
            action(*item);
}

} // namespace

bool NetCli_Recipe::_Init()
{
    RegisterPacket<PG_Recipe_LtoC_CraftResult>([](int, const auto& packet) {
        if (NetCli_RecipeChild* child = Child()) {
            switch (packet.result) {
            case static_cast<std::int32_t>(CraftResult::Success):
                child->R_CraftSuccess(packet.recipeId, g_craftedItems);
                break;
            case static_cast<std::int32_t>(CraftResult::Failed):
                child->R_CraftFailed(packet.recipeId, g_craftedItems);
                break;
            default:
                if (packet.result >= static_cast<std::int32_t>(CraftResult::MissingItems) &&
                    packet.result <= static_cast<std::int32_t>(CraftResult::LastError))
                    child->R_CraftError(packet.recipeId, packet.result);
            }
        }
        g_craftedItems.clear();
        ReleaseMaterials();
    });
    RegisterPacket<PG_Recipe_LtoC_CraftItem>([](int, const auto& packet) {
        if (Child())
            Child()->R_CraftItem(packet.item);
    });
    RegisterRawPacket(PG_Recipe_LtoC_RecipeStoreList::kPGId, [](int, ByteView bytes) {
        if (!ReadPacket<PG_Recipe_LtoC_RecipeStoreList>(bytes) || !Child())
            return;
        // The packet is only sure to hold its id: the bits it lacks offer nothing.
        std::array<std::uint8_t, kRecipeMaskSize> mask{};
        const std::size_t present = std::min(kRecipeMaskSize, bytes.size() - sizeof(PG_Recipe_LtoC_RecipeStoreList));
        std::memcpy(mask.data(), bytes.data() + sizeof(PG_Recipe_LtoC_RecipeStoreList), present);
        Child()->R_RecipeStoreList(mask);
    });
    RegisterPacket<PG_Recipe_LtoC_LearnResult>([](int, const auto& packet) {
        if (Child())
            Child()->R_RecipeStoreValue(packet.recipeId, packet.result);
    });
    return true;
}

bool NetCli_Recipe::_Release()
{
    g_craftedItems.clear();
    return NetCli_RecipeChild::Release();
}

bool NetCli_Recipe::SL_CraftRequest(std::int32_t recipeId)
{
    if (!ReserveMaterials(recipeId))
        return false;
    auto packet = NewPacket<PG_Recipe_CtoL_CraftRequest>();
    packet.value = recipeId;
    if (SendPacket(packet, PacketTarget::Local))
        return true;
    // No answer will come to free them.
    ReleaseMaterials();
    return false;
}

bool NetCli_Recipe::SL_LearnRecipe(std::int32_t recipeId)
{
    auto packet = NewPacket<PG_Recipe_CtoL_LearnRecipe>();
    packet.value = recipeId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Recipe::ReserveMaterials(std::int32_t recipeId)
{
    const GameObjDbStructEx* recipe = RecipeRecord(recipeId);
    RoleDataEx& role = GetPlayerRole();
    bool enough = recipe != nullptr;
    if (recipe)
        for (const RecipeSource& source : recipe->Recipe.Sources)
            if (source.Source != 0 && role.CountBodyItem(source.Source) < source.SourceCount)
                enough = false;
    if (!enough) {
        if (Child())
            Child()->StopCrafting();
        return false;
    }
    for (const RecipeSource& source : recipe->Recipe.Sources) {
        if (source.Source == 0)
            continue;
        ForEachBagItem([&](ItemFieldStruct& item) {
            if (item.ObjID == source.Source && item.PendingMark == 0)
                item.PendingMark = kMaterialLock;
        });
    }
    return true;
}

void NetCli_Recipe::ReleaseMaterials()
{
    ForEachBagItem([](ItemFieldStruct& item) {
        if (item.PendingMark == kMaterialLock)
            item.PendingMark = 0;
    });
}

const std::vector<ItemFieldStruct>& NetCli_Recipe::GetCraftedItems()
{
    return g_craftedItems;
}

// Answers

void NetCli_RecipeChild::R_CraftSuccess(std::int32_t recipeId, const std::vector<ItemFieldStruct>& items)
{
    PacketDebugLine(2, "R_CraftSuccess %d", recipeId);
    PlayInterfaceSound(kSuccessSound);
    if (const GameObjDbStructEx* recipe = RecipeRecord(recipeId); recipe && recipe->Recipe.Coldown > 0)
        AddRecentRecipe(recipeId, recipe->Recipe.Coldown);
    if (items.empty())
        ChatSystemLine(Text("CRAFT_MSG_ERROR"));
}

void NetCli_RecipeChild::R_CraftFailed(std::int32_t recipeId, const std::vector<ItemFieldStruct>& /*items*/)
{
    PacketDebugLine(2, "R_CraftFailed %d", recipeId);
    PlayInterfaceSound(kFailSound);
    if (const GameObjDbStructEx* product = ProductOf(RecipeRecord(recipeId)))
        ChatSystemLine(FormatText(Text("CRAFT_MSG_FAILED"), GetDisplayName(product)).substr(0, 255));
    else
        ChatSystemLine(Text("CRAFT_MSG_ERROR"));
}

void NetCli_RecipeChild::R_CraftError(std::int32_t recipeId, std::int32_t result)
{
    PacketDebugLine(2, "R_CraftError %d %d", recipeId, result);
    const GameObjDbStructEx* recipe = RecipeRecord(recipeId);
    if (ProductOf(recipe) && result == static_cast<std::int32_t>(CraftResult::MissingItems))
        StopCrafting();
    if (!recipe)
        ChatSystemLine(Text("CRAFT_MSG_ERROR"));
}

void NetCli_RecipeChild::R_CraftItem(const ItemFieldStruct& item)
{
    g_craftedItems.push_back(item);
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if ((item.ItemFlags & kHighQualityFlag) == 0 || !player)
        return;
    auto* effect = new CEffectSprite(true);
    if (!effect->LoadModel(Text("FX_NAME_CRAFT_HQ").c_str(), false, 1.0f)) {
        delete effect;
        return;
    }
    effect->AttachTo(player, kEffectAttachPoint);
    effect->PlayPhase(kEffectPhase);
}

void NetCli_RecipeChild::R_RecipeStoreList(const std::array<std::uint8_t, kRecipeMaskSize>& mask)
{
    if (CRecipeStore* store = CRecipeStore::GetInstance())
        store->Open(mask);
}

void NetCli_RecipeChild::R_RecipeStoreValue(std::int32_t recipeId, std::int32_t result)
{
    if (CRecipeStore* store = CRecipeStore::GetInstance())
        store->OnLearnResult(recipeId, result);
}

void NetCli_RecipeChild::StopCrafting()
{
    const std::string text = Text("CRAFT_STRING_NOREQITEM");
    if (g_pGameMain)
        g_pGameMain->SendSystemMessage(text.c_str());
    ChatSystemLine(text);
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
        bar->FailCasting(CCastingBarFrame::kGatherSource);
    if (CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr)
        player->PlayAction(kStopAction);
    if (CUI_CraftFrame* craft = CUI_CraftFrame::GetInstance())
        craft->OnCraftStopped();
}

void NetCli_RecipeChild::AddRecentRecipe(std::int32_t recipeId, std::int32_t value)
{
    PlayerStore& store = GetPlayerRole().Store();
    if (store.CountdownCount < 0 || store.CountdownCount >= static_cast<std::int32_t>(kMaxRecentRecipes))
        return;
    store.Countdown[store.CountdownCount++] = {recipeId, value};
}
