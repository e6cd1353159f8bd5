#include "WorldFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/role/RoleDataEx.h"

#include <gmock/gmock.h>

#include <array>

namespace {

constexpr std::int32_t kBagSlot = 3;

sample::GameDataSet IconData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.Object(sample::id::kWolfPelt).ImageID = sample::ImageIdOf(sample::id::kWolfPelt);
    data.Add(ObjectKind::Image, sample::ImageIdOf(sample::id::kWolfPelt)).Image.ActField.Assign("");
    data.Object(sample::id::kHealingPotion).ImageID = 4242; // no such image
    return data;
}

class ClipboardTest : public WorldFixture {
protected:
    ClipboardTest() : WorldFixture({&MakeInterfaceWindow<CItemClipboard>}, "CURSOR_ITEM_UPDATE", IconData())
    {
        cursor = CItemClipboard::GetInstance();
        CNetGlobal::GetPlayerRole().Reset();
        item = CNetGlobal::GetPlayerRole().GetBodyItem(kBagSlot);
        *item = {};
        item->ObjID = sample::id::kWolfPelt;
        item->Count = 2;
    }
    ~ClipboardTest() override { CNetGlobal::GetPlayerRole().Reset(); }

    CItemClipboard* cursor = nullptr;
    ItemFieldStruct* item = nullptr;
};

TEST_F(ClipboardTest, PickupsRaiseTheEventAndAHeldBagItemStaysLocked)
{
    ASSERT_NE(cursor, nullptr);
    cursor->Clear();
    EXPECT_EQ(Heard(), "CURSOR_ITEM_UPDATE|nil;") << "an empty cursor is cleared with the event too";

    cursor->PickupBagItem(item->ObjID, kBagSlot);
    EXPECT_EQ(Heard(), "CURSOR_ITEM_UPDATE|nil;");
    EXPECT_EQ(Call("CursorItemType(), CursorHasItem(), GetCursorItemInfo()"), "bag true 4");
    cursor->Update(0.016f);
    EXPECT_EQ(item->PendingMark, -1);
    cursor->UnlockSource();
    EXPECT_EQ(item->PendingMark, 0);

    cursor->PickupMacro(7);
    CursorItemInfo info;
    cursor->GetItemInfo(info);
    EXPECT_EQ(info.position, kBagSlot) << "a pickup writes only its own fields";
    EXPECT_EQ(Call("CursorItemType(), GetCursorItemInfo()"), "macro 8");
    cursor->PickupSkill(490001);
    EXPECT_EQ(Call("CursorItemType(), GetCursorItemInfo()"), "skill");
    Heard();

    cursor->PickupPetEgg(5, 6);
    EXPECT_EQ(Heard(), "") << "a pet egg raises nothing";
    EXPECT_EQ(Call("CursorItemType()"), "");
    Call("ItemClipboard_Clear()");
    EXPECT_EQ(Call("CursorHasItem()"), "false");
}

TEST_F(ClipboardTest, AWardrobeEntryOutsideTheWardrobeStaysOnTheCursor)
{
    cursor->PickupCoolClothBag(500);
    Call("DeleteCursorItem()");
    EXPECT_EQ(cursor->GetKind(), CursorKind::CoolClothBag);
    cursor->PickupCoolClothBag(499);
    Call("DeleteCursorItem()");
    EXPECT_TRUE(cursor->IsEmpty());
}

TEST_F(ClipboardTest, IconsFallBackToTheUnlearnedIconOrNone)
{
    EXPECT_EQ(GetItemIconFile(item), std::optional<std::string>(kDefaultIconFile)) << "an image without a file";
    ItemFieldStruct potion{};
    potion.ObjID = sample::id::kHealingPotion;
    EXPECT_EQ(GetItemIconFile(&potion), std::nullopt) << "no image record";
    EXPECT_EQ(GetObjectIconFile(nullptr, true), std::optional<std::string>(kDefaultIconFile));
    EXPECT_EQ(GetObjectIconFile(nullptr, false), std::nullopt);
}

TEST(Utf8ToUtf16, DecodesCountsAndCutsWhereASequenceIsUnfinished)
{
    std::array<char16_t, 8> out{};
    int count = -1;
    Utf8ToUtf16("abc", &count, out.data(), out.size());
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::u16string(out.data(), 3), u"abc");

    Utf8ToUtf16("\xF0\x9F\x98\x80", &count, out.data(), out.size()); // U+1F600
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0], 0xD83D);
    EXPECT_EQ(out[1], 0xDE00);

    const std::string copy = Utf8ToUtf16("ab\xE4\xB8", &count, out.data(), out.size());
    EXPECT_EQ(count, 2);
    EXPECT_EQ(copy, "ab") << "the copy is cut where the character was left unfinished";

    Utf8ToUtf16("x\x80y", &count, nullptr, 0);
    EXPECT_EQ(count, 1) << "a stray continuation byte ends the text";
    Utf8ToUtf16("\xC3\xA9\xC3\xA9\xC3\xA9", &count, nullptr, 0);
    EXPECT_EQ(count, 3) << "without a destination the units are only counted";
}

TEST(Utf8ToUtf16, NeverWritesPastTheDestination)
{
    std::array<char16_t, 4> out{u'-', u'-', u'-', u'-'};
    int count = -1;
    Utf8ToUtf16("abcdef", &count, out.data(), 3);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(out[3], u'-');
    Utf8ToUtf16("ab\xF0\x9F\x98\x80", &count, out.data(), 3);
    EXPECT_EQ(count, 2) << "half a surrogate pair is not written";
    EXPECT_EQ(out[2], u'c');
}

} // namespace
