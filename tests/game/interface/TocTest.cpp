#include "InterfaceFixture.h"

#include "support/Mutation.h"
#include "ui/widgets/Ui.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

using Toc = InterfaceFixture;

TEST_F(Toc, LinesFollowTheirRules)
{
    manager->SetUserFolder("ENUS", "DE", "US", "");
    const char lines[] = "##Title: x\n"
                         "ab.x\n"
                         "  Foo.xml \r\n"
                         "$root\\Interface\\Common.lua\n"
                         "Locale\\$language_$language.lua\n"
                         "Data\\$location.lua\n"
                         "\tFoo.xml\n"
                         "Interface\xC3\xA9"
                         "Extra.lua\n";
    manager->SplitTocLines(lines, sizeof lines - 1, "Add\\");
    // A line is counted with its break: "ab.x" and its line feed are five bytes, and the byte of 128 and above that
    // ends a line stays on it.
    EXPECT_THAT(manager->GetFileList(),
                ElementsAre("Add\\ab.x", "Add\\Foo.xml", "Interface\\Common.lua", "Add\\Locale\\ENUS_$language.lua",
                            "Add\\Data\\DE.lua", "Add\\Interface\xC3", "Add\\Extra.lua"));
}

TEST_F(Toc, OnlyALastLineWithoutABreakIsShortAtFourBytes)
{
    const char lines[] = "a.lu\nb.lu";
    manager->SplitTocLines(lines, sizeof lines - 1, "");
    EXPECT_THAT(manager->GetFileList(), ElementsAre("a.lu"));
}

TEST_F(Toc, ALongLineIsCutAndItsRestSkipped)
{
    const std::string line = std::string(1500, 'a') + ".lua\nNext.lua\n";
    manager->SplitTocLines(line.data(), line.size(), "");
    EXPECT_THAT(manager->GetFileList(), ElementsAre(std::string(1023, 'a'), "Next.lua"));
}

TEST_F(Toc, DamagedListsGiveOnlyWholeLines)
{
    const std::string valid = "## Title: A\r\n  Main.xml\r\n$root\\Interface\\Common.lua\r\nLocale\\$language.lua\r\n";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(valid.data()), valid.size());
    ForEachDamagedCopy(bytes, [this](std::span<const std::uint8_t> damaged) {
        manager->SplitTocLines(reinterpret_cast<const char*>(damaged.data()), damaged.size(), "Add\\");
        // A line ends at its first control byte or byte of 128 and above, which may stay as its last, and a short
        // one may remain of a "$root\\" line: loading skips those.
        for (const std::string& entry : manager->GetFileList()) {
            EXPECT_LE(entry.size(), 1023u + 4u);
            EXPECT_TRUE(std::none_of(entry.begin(), entry.end() - 1, [](char c) {
                return static_cast<signed char>(c) < 32;
            })) << entry;
        }
    });
}

TEST_F(Toc, QueuedFilesLoadInGrowingBatches)
{
    std::string list;
    for (int i = 0; i < 20; ++i)
        list += "File" + std::to_string(i) + ".lua\n";
    AddFile("Interface/WorldXml/worldxml.toc", list);
    for (int i = 0; i < 20; ++i)
        AddFile("Interface/WorldXml/File" + std::to_string(i) + ".lua", "loaded = (loaded or 0) + 1");
    ASSERT_TRUE(manager->LoadWorldUi());
    std::vector<float> fractions;
    std::vector<double> loaded;
    while (manager->IsLoadingFiles()) {
        fractions.push_back(manager->LoadNextFiles());
        loaded.push_back(Number("loaded"));
    }
    EXPECT_THAT(fractions, ElementsAre(0.05f, 0.15f, 0.35f, 0.45f, 0.65f, 0.75f, 0.95f, 1.0f));
    EXPECT_THAT(loaded, ElementsAre(1, 3, 7, 9, 13, 15, 19, 20));
    EXPECT_EQ(manager->LoadNextFiles(), 1.0f);
}

TEST_F(Toc, AFileListedTwiceLoadsOnceAtItsFirstPlace)
{
    AddFile("Interface/WorldXml/worldxml.toc", "First.lua\n$root\\Shared.lua\n");
    AddFile("Interface/AddOns/Extra/Extra.toc", "$root\\Shared.lua\nOwn.lua\n");
    ASSERT_TRUE(manager->LoadWorldUi());
    EXPECT_THAT(manager->GetFileList(),
                ElementsAre("interface\\worldxml\\First.lua", "Shared.lua", "interface\\AddOns\\Extra\\Own.lua"));
}

TEST_F(Toc, TheLoginListLoadsAtOnce)
{
    AddFile("Interface/LoginXml/LoginXML.toc", "Login.xml\n");
    AddFile("Interface/LoginXml/Login.xml",
            "<Ui><Frame name=\"LoginFrame\"><Scripts><OnLoad>shown = 1</OnLoad></Scripts></Frame></Ui>");
    manager->LoadLoginUi(800, 600);
    manager->SetMode(InterfaceManager::Mode::Login);
    ASSERT_NE(manager->GetLoginUi(), nullptr);
    EXPECT_NE(manager->GetLoginUi()->FindObject("LoginFrame"), nullptr);
    EXPECT_EQ(Number("shown"), 1);
    EXPECT_EQ(manager->GetLoginUi()->GetXmlLoader(), nullptr);
    EXPECT_EQ(manager->GetActiveUi(), manager->GetLoginUi());
}

} // namespace
