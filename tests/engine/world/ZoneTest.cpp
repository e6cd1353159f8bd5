#include "engine/files/DataStoreDisk.h"
#include "engine/world/zones/ZoneDescriptor.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "engine/world/zones/ZoneSettings.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const std::string kSettingsGuid = "5E3D7B4F CD485760 104D4483 2552FCC6";
const std::string kObjectChunk = "B3825990 8A49 48FF 0A4D3393394AB23C 02000000 02000000 'E' 00 00000000";

SkRef<CSkWorld_ZoneSettings> SettingsOf(std::int32_t time, std::int32_t variant, std::uint32_t ambient = 0xFF101010)
{
    auto settings = SkNew<CSkWorld_ZoneSettings>();
    settings->timeKey = time;
    settings->variantKey = variant;
    settings->ambientColor = ambient;
    return settings;
}

std::string HexOf(ByteView bytes)
{
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        hex += digits;
    }
    return hex;
}

std::string Hex32(std::int32_t value)
{
    return HexOf(BytesOf(value));
}

/// A record of the older zone table: a period of zone `id`, with ambience.
std::vector<std::uint8_t> LegacyRecord(std::int32_t id, std::int32_t time)
{
    const std::string idHex = Hex32(id), timeHex = Hex32(time);
    return Hex("FFFFFFFF 03000000" + idHex + timeHex + "00000000  05000000 'Vale' 00" +
               "FF777777 FF202020 FF101010 FF303030 FF707070  0000C843 00009644 00000000 00000000 00000000 00000000" +
               "01000000 02000000 03000000 04000000  04000000 'sky' 00  02000000 AABB  00000000" +
               "00000000 0000803F 09000000  05000000 'wind' 00  01000000 00");
}

TEST(ZoneSettings, HasThisLayout)
{
    auto settings = SettingsOf(3, 1);
    settings->SetObjectName("E");
    settings->skyTexture = "sky\\night";
    settings->music = "night.ogg";
    const auto bytes = BytesOf(*settings);
    ASSERT_EQ(bytes.size(), 20u + 30 + 8 + 20 + 24 + 4 + 14 + 20 + 128 + 4 + 4 + 5 + 14 + 4);
    EXPECT_EQ(std::vector(bytes.begin(), bytes.begin() + 70),
              Hex(kSettingsGuid + "04000000" + kObjectChunk + "03000000 01000000  777777FF 202020FF 101010FF"));
    EXPECT_EQ(std::vector(bytes.begin() + 102, bytes.begin() + 120), Hex("00000000 0A000000 'sky\\night' 00"))
        << "no name, then the sky";
    EXPECT_EQ(std::vector(bytes.end() - 31, bytes.end()),
              Hex("00000000 0000803F  01000000 00  0A000000 'night.ogg' 00  0000803F"))
        << "no environment model, an empty ambience, the music and its rate";

    auto read = SkNew<CSkWorld_ZoneSettings>();
    ASSERT_TRUE(ReadInto(*read, bytes));
    EXPECT_EQ(BytesOf(*read), bytes);
    EXPECT_EQ(read->GetMusicName(), "night.ogg");
    EXPECT_EQ(read->GetAmbienceName(), "");

    auto negative = SettingsOf(-1, 0);
    EXPECT_FALSE(ReadInto(*read, BytesOf(*negative))) << "a negative key is refused";
    ForEachDamagedCopy(bytes, [](ByteView damaged) {
        auto copy = SkNew<CSkWorld_ZoneSettings>();
        ReadInto(*copy, damaged);
    });
}

TEST(ZoneSettings, MakesFogDistancesFractions)
{
    const std::tuple<float, float, float, float> cases[] = {
        {400, 1200, 0.25f, 0.75f}, {1, 3200, 0.001f, 1}, {0.1f, 0.8f, 0.1f, 0.8f}};
    for (const auto& [start, end, fractionStart, fractionEnd] : cases) {
        auto settings = SettingsOf(0, 0);
        settings->fogStart = start;
        settings->fogEnd = end;
        settings->NormalizeFog();
        EXPECT_FLOAT_EQ(settings->fogStart, fractionStart) << start;
        EXPECT_FLOAT_EQ(settings->fogEnd, fractionEnd) << end;
    }
}

TEST(ZoneSettings, CopiesAllButKeysAndName)
{
    auto source = SettingsOf(2, 0, 0xFF303030);
    source->name = "dusk";
    source->skyTexture = "sky";
    auto target = SettingsOf(1, 1);
    target->music = "kept";
    target->environmentModel = "dropped";
    target->CopyFrom(*source);
    EXPECT_EQ(target->timeKey, 1);
    EXPECT_EQ(target->ambientColor, 0xFF303030u);
    EXPECT_FALSE(target->name);
    EXPECT_EQ(target->skyTexture, "sky");
    EXPECT_EQ(target->GetMusicName(), "kept");
    EXPECT_FALSE(target->environmentModel);
}

TEST(ZoneDescriptor, ChoosesSettingsByPeriod)
{
    auto zone = SkNew<CSkWorld_ZoneDescriptor>();
    EXPECT_FALSE(zone->GetZoneSettings(0, 0));
    EXPECT_TRUE(zone->AddZoneSettings(*SettingsOf(0, 0, 1)));
    EXPECT_TRUE(zone->AddZoneSettings(*SettingsOf(3, 0, 3)));
    EXPECT_TRUE(zone->AddZoneSettings(*SettingsOf(1, 0, 2)));
    EXPECT_FALSE(zone->AddZoneSettings(*SettingsOf(1, 0, 9)));
    ASSERT_EQ(zone->GetSettingsCount(), 3u);
    EXPECT_EQ(zone->GetSettingsAt(1).ambientColor, 2u) << "kept in order";
    EXPECT_EQ(zone->GetZoneSettings(2, 0)->ambientColor, 1u) << "the first, since none is of the period";
    EXPECT_EQ(zone->GetZoneSettings(1, 5)->ambientColor, 2u);
    EXPECT_FALSE(zone->GetZoneSettings(1, 5, true));
}

TEST(ZoneDescriptor, ReadsEveryVersion)
{
    auto zone = SkNew<CSkWorld_ZoneDescriptor>();
    zone->SetZoneID(12);
    zone->SetParentZoneID(4);
    zone->SetName("Vale");
    zone->SetPoint({1, 2, 3});
    zone->AddZoneSettings(*SettingsOf(0, 0));
    zone->AddZoneSettings(*SettingsOf(3, 0));
    const auto bytes = BytesOf(*zone);
    auto read = SkNew<CSkWorld_ZoneDescriptor>();
    ASSERT_TRUE(ReadInto(*read, bytes));
    EXPECT_EQ(BytesOf(*read), bytes);

    const std::string settingsHex = HexOf(BytesOf(*SettingsOf(1, 0)));
    const std::string descriptorHeader = "8525FD9F 3C4EF36D 44E21F9A 8AADB985";
    auto v2 = SkNew<CSkWorld_ZoneDescriptor>();
    ASSERT_TRUE(ReadInto(*v2, Hex(descriptorHeader + "02000000" + kObjectChunk + "09000000 03000000 'Up' 00" +
                                  "0000803F 00000000 00000000 01000000" + settingsHex)));
    EXPECT_EQ(v2->GetZoneID(), 9);
    EXPECT_EQ(v2->GetParentZoneID(), CSkWorld_ZoneDescriptor::kNoParent);
    EXPECT_EQ(v2->GetName(), "Up");
    EXPECT_EQ(v2->GetPoint().x, 1.0f);
    ASSERT_TRUE(v2->GetZoneSettings(1, 0, true));

    ForEachDamagedCopy(bytes, [](ByteView damaged) {
        auto copy = SkNew<CSkWorld_ZoneDescriptor>();
        ReadInto(*copy, damaged);
    });
}

class ZoneStore : public testing::Test {
protected:
    ZoneStore() { EXPECT_TRUE(store->Create(path)); }

    void PutLegacy(std::int32_t key, const std::vector<std::uint8_t>& record)
    {
        CSkMemoryStream stream(record);
        EXPECT_TRUE(
            store->Store(store->CreateTable(CSkWorld_ZoneDescriptorContainer::kLegacyTable, 4), BytesOf(key), stream));
    }

    TempFolder folder;
    std::string path = folder.Path("zones.wdb");
    SkRef<CSkDataStore_Disk> store = SkNew<CSkDataStore_Disk>();
};

TEST_F(ZoneStore, ConvertsTheOlderTableOnceItCanBeWritten)
{
    PutLegacy(1, LegacyRecord(7, 0));
    PutLegacy(2, LegacyRecord(7, 3));
    PutLegacy(3, LegacyRecord(8, 1));
    ASSERT_TRUE(store->Flush());
    store = SkNew<CSkDataStore_Disk>();
    ASSERT_TRUE(store->Open(path, true));

    auto zones = SkNew<CSkWorld_ZoneDescriptorContainer>();
    zones->Attach(*store);
    ASSERT_EQ(zones->GetZoneCount(), 2u);
    CSkWorld_ZoneDescriptor* vale = zones->FindZoneByID(7);
    ASSERT_TRUE(vale);
    EXPECT_EQ(vale->GetName(), "Vale");
    ASSERT_EQ(vale->GetSettingsCount(), 2u);
    EXPECT_EQ(vale->GetSettingsAt(1).timeKey, 3);
    EXPECT_EQ(vale->GetSettingsAt(0).skyTexture, "sky");
    EXPECT_EQ(vale->GetSettingsAt(0).GetAmbienceName(), "wind");
    EXPECT_FLOAT_EQ(vale->GetSettingsAt(0).fogEnd, 1200);

    EXPECT_FALSE(zones->Flush()) << "a read-only store takes nothing";
    EXPECT_TRUE(zones->IsZoneChanged(0));

    store = SkNew<CSkDataStore_Disk>();
    ASSERT_TRUE(store->Open(path, false));
    zones = SkNew<CSkWorld_ZoneDescriptorContainer>();
    zones->Attach(*store);
    EXPECT_TRUE(zones->Flush());
    EXPECT_FALSE(zones->IsZoneChanged(0));
    EXPECT_EQ(store->FindTable(CSkWorld_ZoneDescriptorContainer::kLegacyTable), CSkDataStore_Base::kNoTable);

    auto reread = SkNew<CSkWorld_ZoneDescriptorContainer>();
    reread->Attach(*store);
    ASSERT_EQ(reread->GetZoneCount(), 2u);
    EXPECT_EQ(reread->FindZoneByID(7)->GetSettingsCount(), 2u);

    ForEachDamagedCopy(LegacyRecord(7, 0), [](ByteView damaged) {
        CSkMemoryStream stream(damaged);
        SkNew<CSkWorld_ZoneDescriptor>()->ReadLegacyRecord(stream);
    });
}

TEST_F(ZoneStore, EditsZonesAndFollowsParents)
{
    auto zones = SkNew<CSkWorld_ZoneDescriptorContainer>();
    zones->Attach(*store);
    for (const auto& [id, parent] : {std::pair{5, -1}, {6, 5}, {9, 6}, {20, 21}, {21, 20}}) {
        auto zone = SkNew<CSkWorld_ZoneDescriptor>();
        zone->SetZoneID(id);
        zone->SetParentZoneID(parent);
        zones->AddZone(*zone);
    }
    zones->FindZoneByID(5)->AddZoneSettings(*SettingsOf(1, 0, 55));
    EXPECT_EQ(zones->FindZoneSettings(9, 1)->ambientColor, 55u) << "from the grandparent";
    EXPECT_FALSE(zones->FindZoneSettings(20, 1)) << "a circle of parents ends";
    EXPECT_FALSE(zones->FindZoneSettings(99, 1));

    EXPECT_FALSE(zones->ChangeZoneID(5, 9));
    EXPECT_TRUE(zones->FindZoneByID(5));
    EXPECT_TRUE(zones->ChangeZoneID(5, 7));
    EXPECT_EQ(zones->FindZoneByID(6)->GetParentZoneID(), 7);
    EXPECT_TRUE(zones->SetZoneName(7, "Hills"));
    EXPECT_TRUE(zones->RemoveZoneAt(zones->GetZoneCount() - 1));
    EXPECT_FALSE(zones->RemoveZoneAt(99));
    EXPECT_TRUE(zones->Flush());

    auto reread = SkNew<CSkWorld_ZoneDescriptorContainer>();
    reread->Attach(*store);
    EXPECT_EQ(reread->GetZoneCount(), 4u);
    EXPECT_EQ(reread->FindZoneByID(7)->GetName(), "Hills");
    EXPECT_FALSE(reread->FindZoneByID(5));
    EXPECT_EQ(reread->FindZoneSettings(9, 1)->ambientColor, 55u);
}

} // namespace
