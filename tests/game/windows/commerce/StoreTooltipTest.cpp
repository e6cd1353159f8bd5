#include "HudFixture.h"

#include "game/packets/commerce/Shop.h"
#include "game/windows/commerce/StoreFrame.h"
#include "game/windows/items/GameTooltip.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/files/FileSystem.h"
#include "platform/text/Unicode.h"
#include "ui/widgets/FontString.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::Not;

namespace {

constexpr std::int32_t kPotion = sample::id::kHealingPotion;
constexpr std::int32_t kSword = sample::id::kShortSword;
constexpr std::int32_t kVest = sample::id::kLeatherVest;

sample::GameDataSet TooltipData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.Object(kPotion).MaxHeap = 20;
    data.Object(kSword).MaxHeap = 1;
    data.Object(kVest).Cost = 100;
    data.Object(kVest).Item.Durable = 50;
    ShopBody& shop = data.Object(sample::id::kElderShop).Shop;
    shop.WeaponRepair = 1;
    shop.SellItemID[0] = kPotion;
    shop.SellItemID[1] = kSword;
    data.SetString("SYS_SHOP_SHIFT_TIP", "Shift to buy more");
    data.SetString("SYS_REPAIR_COST", "Repair: ");
    return data;
}

std::string Tooltip(const std::string& name)
{
    std::string xml = "<GameTooltip name=\"" + name + "\" hidden=\"true\"><Layers><Layer level=\"ARTWORK\">";
    for (int line = 1; line <= 30; ++line)
        for (const char* side : {"TextLeft", "TextRight"})
            xml += "<FontString name=\"$parent" + std::string(side) + std::to_string(line) + "\" hidden=\"true\"/>";
    return xml + "</Layer></Layers></GameTooltip>";
}

/// The tooltip window and the store over a world interface with the main tooltip.
class StoreTooltipTest : public HudFixture {
protected:
    StoreTooltipTest() : HudFixture(TooltipData())
    {
        const std::string folder = engine.Resources().GetRootPath() + "Interface/WorldXml";
        platform::CreateFolders(folder);
        platform::ReplaceFile(folder + "/worldxml.toc", "Tooltips.xml\n");
        platform::ReplaceFile(folder + "/Tooltips.xml", "<Ui>" + Tooltip("GameTooltip") + "</Ui>");
        auto made = std::make_unique<InterfaceManager>(
            engine.Resources().GetRootPath(), nullptr,
            InterfaceWindowTable{{}, {&MakeInterfaceWindow<CGameTooltip>, &MakeInterfaceWindow<CStoreFrame>}});
        manager = made.get();
        lua = manager->GetLuaState();
        game.InstallInterface(std::move(made));
        manager->OnScreenResize(1024.0f, 768.0f);
        LoadWorldInterface(*manager);
        role.Reset();
        role.Store().BodyCount = 240;
        std::int32_t stock[CStoreFrame::kMaxEntries]{};
        stock[0] = stock[1] = 5;
        CStoreFrame::GetInstance()->Open(other.GetId(), sample::id::kElderShop, stock);
    }
    ~StoreTooltipTest() override
    {
        game.InstallInterface(nullptr);
        role.Reset();
    }

    /// The left texts of the shown lines, or nothing while the tooltip is hidden.
    std::vector<std::string> Lines()
    {
        auto* tooltip = static_cast<CUiTooltip*>(manager->GetWorldUi()->FindObject("GameTooltip"));
        std::vector<std::string> lines;
        if (!tooltip->IsVisible())
            return lines;
        for (int line = 1; line <= tooltip->GetLineCount(); ++line) {
            const CUiLayout* object = tooltip->GetLineObject(line, false);
            const char16_t* chars = object && object->GetKind() == UiKind::FontString
                                        ? static_cast<const CUiFontString*>(object)->GetText()
                                        : nullptr;
            lines.push_back(chars ? platform::Utf16ToUtf8(chars) : std::string());
        }
        return lines;
    }

    std::string Call(const std::string& text) { return HudFixture::Call(lua, text); }

    InterfaceManager* manager = nullptr;
    lua_State* lua = nullptr;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
};

} // namespace

TEST_F(StoreTooltipTest, GoodsAndBuybackEntriesShowTheirItems)
{
    Call("GameTooltip:SetStoreItem('SELL', 1)");
    EXPECT_THAT(Lines(), Contains("Healing Potion"));
    EXPECT_EQ(Lines().back(), "Shift to buy more") << "a stacking good can be bought in numbers";
    Call("GameTooltip:SetStoreItem('SELL', 2)");
    EXPECT_THAT(Lines(), Contains("Short Sword"));
    EXPECT_THAT(Lines(), Not(Contains("Shift to buy more")));
    Call("GameTooltip:SetStoreItem('SELL', 3)");
    EXPECT_THAT(Lines(), testing::IsEmpty());

    SpecialListEntry& entry = *role.GetSpecialList(0);
    entry.Item.ObjID = kSword;
    entry.Item.Count = 1;
    entry.Price = 20;
    Call("GameTooltip:SetStoreItem('BUYBACK', 1)");
    EXPECT_THAT(Lines(), testing::IsEmpty()) << "the list's count is 0";
    role.Scratch().SpecialValue = 1;
    Call("GameTooltip:SetStoreItem('BUYBACK', 1)");
    EXPECT_THAT(Lines(), Contains("Short Sword"));
}

TEST_F(StoreTooltipTest, InRepairModeAWornItemShowsWhatItsRepairCosts)
{
    ItemFieldStruct& vest = *role.GetEqItem(3);
    vest = {};
    vest.ObjID = kVest;
    vest.Count = 1;
    vest.DurableRate = 100;
    vest.Durability = 1000;
    Call("GameTooltip:SetInventoryItem('player', 3)");
    EXPECT_THAT(Lines(), Not(Contains(testing::StartsWith("Repair: "))));
    CStoreFrame::GetInstance()->SetRepairMode(true);
    Call("GameTooltip:SetInventoryItem('player', 3)");
    EXPECT_THAT(Lines(), Contains(testing::StartsWith("Repair: ")));
}
