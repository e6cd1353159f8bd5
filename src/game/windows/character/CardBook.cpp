#include "game/windows/character/CardBook.h"

#include "engine/resources/ResourceManager.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/items/Item.h"
#include "game/packets/quests/Script.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "gamedata/database/DisplayTexts.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Bindings.h"
#include "ui/widgets/Model.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <algorithm>

using item_window::PushView;

namespace {

CUI_CardBook* g_instance = nullptr;

constexpr const char* kPaperdollParts[] = {"hair",  "head", "helmet", "hand", "foot",
                                           "torso", "leg",  "back",   "belt", "shoulder"};
constexpr std::uint32_t kLitTint = 0xFFFFFFFFu;
constexpr std::uint32_t kSilhouetteTint = 0x10101010u;
constexpr std::int32_t kSilhouetteChannel = 26;
constexpr const char* kBlackTexture = "SKSYSTEM_BLACK";
constexpr std::size_t kAbilityTextLimit = 256;

const GameObjDbStructEx* MonsterOf(const GameObjDbStructEx* card)
{
    const GameObjDbStructEx* monster = card ? GameData().GetObj(card->Item.CardOrgObjID) : nullptr;
    return IsNPC(monster) || IsQuestNPC(monster) ? monster : nullptr;
}

std::int32_t FamilyOf(const GameObjDbStructEx* monster)
{
    return monster->NPC.Race;
}

std::int32_t IntArgument(lua_State* lua, int index, std::int32_t fallback = -1)
{
    std::int32_t value = fallback;
    item_window::IntArgument(lua, index, value);
    return value;
}

std::string AbilityText(const GameObjDbStructEx* card)
{
    const GameObjDbStructEx* ability = GameData().GetObj(card->Item.CardAddpower);
    if (!IsAddPower(ability))
        return {};
    std::string text;
    const AbilityBlock& pairs = ability->AddPower.Ability;
    for (std::size_t i = 0; i < AbilityBlock::kCount; ++i) {
        std::string line = FormatWearEqTypeText(pairs.EqType[i], static_cast<float>(pairs.EqTypeValue[i]));
        if (line.empty())
            continue;
        if (line.size() > kAbilityTextLimit)
            line.resize(kAbilityTextLimit);
        text += line;
        text += ' ';
    }
    return text;
}

// Lua

int LuaGetString(lua_State* lua)
{
    const std::string_view key = UiLuaOptText(lua, 1);
    PushView(lua, GameData().GetString(key));
    return 1;
}

int LuaInitCardInfo(lua_State*)
{
    if (CUI_CardBook* book = CUI_CardBook::GetInstance())
        book->InitCardInfo();
    return 0;
}

int LuaGetCardMaxCount(lua_State* lua)
{
    const CUI_CardBook* book = CUI_CardBook::GetInstance();
    const auto* cards = book ? book->GetFamily(IntArgument(lua, 1)) : nullptr;
    if (!cards)
        return 0;
    lua_pushnumber(lua, static_cast<double>(cards->size()));
    return 1;
}

int LuaGetCardCount(lua_State* lua)
{
    const CUI_CardBook* book = CUI_CardBook::GetInstance();
    const std::int32_t family = IntArgument(lua, 1);
    if (!book || !book->GetFamily(family))
        return 0;
    lua_pushnumber(lua, book->CountCollected(family));
    return 1;
}

int LuaGetCardInfo(lua_State* lua)
{
    const CUI_CardBook* book = CUI_CardBook::GetInstance();
    CUI_CardBook::CardInfo info;
    if (!book || !book->GetCardInfo(IntArgument(lua, 1), IntArgument(lua, 2), info))
        return 0;
    lua_pushnumber(lua, info.id);
    lua_pushnumber(lua, info.collected ? 1 : 0);
    PushView(lua, info.name);
    PushView(lua, info.description);
    lua_pushnumber(lua, info.family);
    lua_pushnumber(lua, info.rarityBand);
    lua_pushnumber(lua, info.level);
    PushView(lua, info.abilityText);
    return 8;
}

int LuaShowCardImage(lua_State* lua)
{
    if (CUI_CardBook* book = CUI_CardBook::GetInstance())
        book->ShowCardImage(IntArgument(lua, 1, 0));
    return 0;
}

int LuaTakeOutCard(lua_State* lua)
{
    NetCli_Item::SL_TakeOutCard(IntArgument(lua, 1, 0));
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"LuaFunc_GetString", LuaGetString},
    {"LuaFunc_InitCardInfo", LuaInitCardInfo},
    {"LuaFunc_GetCardMaxCount", LuaGetCardMaxCount},
    {"LuaFunc_GetCardCount", LuaGetCardCount},
    {"LuaFunc_GetCardInfo", LuaGetCardInfo},
    {"LuaFunc_ShowCardImage", LuaShowCardImage},
    {"LuaFunc_TakeOutCard", LuaTakeOutCard},
};

} // namespace

bool ShowCollectionModel(CUiModel* model, const GameObjDbStructEx* shown, bool collected)
{
    const GameObjDbStructEx* image = model && shown ? GameData().GetObj(shown->ImageID) : nullptr;
    if (!IsImage(image))
        return false;
    const ImageBody& look = image->Image;
    model->SetModel(look.ActWorld.View());
    for (int part = 0; part < ImageBody::kPaperdollPartCount; ++part)
        model->SetComponent(kPaperdollParts[part], look.Paperdoll[part].Name.View());
    model->SetComponentColors("hair", static_cast<std::uint32_t>(look.HairColor), 0);
    model->SetComponentColors("head", static_cast<std::uint32_t>(look.SkinColor), 0);
    for (int part = ImageBody::kHead; part < ImageBody::kPaperdollPartCount; ++part)
        model->SetComponentColors(kPaperdollParts[part], static_cast<std::uint32_t>(look.Paperdoll[part].MainColor),
                                  static_cast<std::uint32_t>(look.Paperdoll[part].OffColor));
    if (collected) {
        model->SetTint(kLitTint);
        return true;
    }
    model->SetTint(kSilhouetteTint);
    if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance()) {
        const SkRef<ISkTexture> black = resources->LoadTexture(kBlackTexture);
        if (black)
            model->SetMaterialTexture(kSilhouetteChannel, black.Get());
    }
    return true;
}

CUI_CardBook::CUI_CardBook(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CUI_CardBook::~CUI_CardBook()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_CardBook* CUI_CardBook::GetInstance()
{
    return g_instance;
}

void CUI_CardBook::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

const GameObjDbStructEx* CUI_CardBook::CardRecord(std::int32_t id)
{
    if (id < kFirstCard || id > kLastCard)
        return nullptr;
    const GameObjDbStructEx* record = GameData().GetObj(id);
    // The card range holds other records too: only a card counts as one.
    return IsCard(record) ? record : nullptr;
}

void CUI_CardBook::InitCardInfo()
{
    struct Sorted {
        std::int32_t id;
        std::int32_t rare;
        std::int32_t order;
    };
    std::array<std::vector<Sorted>, kFamilyCount> lists;
    for (std::int32_t id = kFirstCard; id <= kLastCard; ++id) {
        const GameObjDbStructEx* card = CardRecord(id);
        const GameObjDbStructEx* monster = MonsterOf(card);
        if (!monster)
            continue;
        const std::int32_t family = FamilyOf(monster);
        if (family < 0 || family >= static_cast<std::int32_t>(kFamilyCount))
            continue;
        lists[static_cast<std::size_t>(family)].push_back({id, card->Rare, card->Item.CardPriorityID});
    }
    for (std::size_t family = 0; family < kFamilyCount; ++family) {
        std::vector<Sorted>& list = lists[family];
        // The ids were appended in ascending order, so a stable sort keeps the lower id first among equals.
        std::stable_sort(list.begin(), list.end(), [](const Sorted& a, const Sorted& b) {
            return a.rare != b.rare ? a.rare > b.rare : a.order > b.order;
        });
        m_cards[family].clear();
        m_cards[family].reserve(list.size());
        for (const Sorted& card : list)
            m_cards[family].push_back(card.id);
    }
    InterfaceManager* manager = GetManager();
    CUi* ui = manager ? manager->GetWorldUi() : nullptr;
    CUiLayout* view = ui ? ui->FindObject(kViewName) : nullptr;
    m_view = view && view->GetKind() == UiKind::Model ? static_cast<CUiModel*>(view) : nullptr;
}

const std::vector<std::int32_t>* CUI_CardBook::GetFamily(std::int32_t family) const
{
    if (family < 0 || family >= static_cast<std::int32_t>(kFamilyCount))
        return nullptr;
    return &m_cards[static_cast<std::size_t>(family)];
}

std::int32_t CUI_CardBook::CountCollected(std::int32_t family) const
{
    const std::vector<std::int32_t>* cards = GetFamily(family);
    if (!cards)
        return 0;
    const RoleDataEx& role = CNetGlobal::GetPlayerRole();
    return static_cast<std::int32_t>(
        std::count_if(cards->begin(), cards->end(), [&](std::int32_t id) { return role.HasCard(id); }));
}

bool CUI_CardBook::GetCardInfo(std::int32_t family, std::int32_t index, CardInfo& info) const
{
    const std::vector<std::int32_t>* cards = GetFamily(family);
    if (!cards || index < 0 || index >= static_cast<std::int32_t>(cards->size()))
        return false;
    const std::int32_t id = (*cards)[static_cast<std::size_t>(index)];
    const GameObjDbStructEx* card = CardRecord(id);
    const GameObjDbStructEx* monster = MonsterOf(card);
    if (!monster)
        return false;
    info.id = id;
    info.collected = CNetGlobal::GetPlayerRole().HasCard(id);
    info.name = info.collected ? GetDisplayName(monster) : std::string(kUnknownName);
    info.description = CNetCli_Script_Child::ReplaceSystemKeyword(monster->Note.View());
    info.family = FamilyOf(monster);
    info.rarityBand = std::clamp(card->Rare - 2, 0, 2);
    info.level = monster->NPC.Level + 1;
    info.abilityText = AbilityText(card);
    return true;
}

void CUI_CardBook::ShowCardImage(std::int32_t cardId)
{
    ShowCollectionModel(m_view.Get(), MonsterOf(CardRecord(cardId)), CNetGlobal::GetPlayerRole().HasCard(cardId));
}

CUiModel* CUI_CardBook::GetView() const
{
    return m_view.Get();
}

void CUI_CardBook::RaiseUpdate()
{
    SendWorldEvent("CARDBOOKFRAME_UPDATE");
}
