#include "InterfaceFixture.h"

#include "game/interface/MemoryBuffer.h"
#include "platform/files/FileSystem.h"

#include <array>

namespace {

using WindowBase = InterfaceFixture;

TEST_F(WindowBase, JoinsFilePathsAndCutsThemToTheBuffer)
{
    manager->SetCharacterFolder("Ann");
    const CInterfaceBase& window = *manager->GetWorldWindows()[0];
    std::array<char, 256> buffer{};
    ASSERT_TRUE(window.GetUserFilePath("Keys.txt", buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.data()), documents.Path() + "\\Talvenor\\Keys.txt");
    ASSERT_TRUE(window.GetCharacterFilePath("Keys.txt", buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.data()), documents.Path() + "\\Talvenor\\Ann\\Keys.txt");
    const std::string folder = documents.Path() + "\\Talvenor";
    EXPECT_EQ(window.GetCharacterFilePathW(u"Keys.txt"),
              std::u16string(folder.begin(), folder.end()) + u"\\Ann\\Keys.txt");

    // A path cut to its buffer would name another file, perhaps the user folder's parent: it is refused.
    std::array<char, 6> small{};
    small.fill('x');
    EXPECT_FALSE(window.GetUserFilePath("Keys.txt", small.data(), small.size()));
    EXPECT_EQ(std::string(small.data()), "");
    const std::string longName(1100, 'k');
    std::array<char, 2048> large{};
    EXPECT_FALSE(window.GetCharacterFilePath(longName.c_str(), large.data(), large.size()));
    EXPECT_FALSE(window.GetUserFilePath(nullptr, buffer.data(), buffer.size()));
    EXPECT_FALSE(window.GetUserFilePath("Keys.txt", buffer.data(), 0));
    EXPECT_EQ(window.GetUserFilePathW(nullptr), u"");
}

TEST_F(WindowBase, WithoutAUserFolderNamesNoFile)
{
    // A manager never given its user folder must not name files at the root of the disk.
    const InterfaceWindowTable none{};
    InterfaceManager bare(engine.Resources().GetRootPath(), nullptr, none);
    bare.SetCharacterFolder("Ann");
    EXPECT_EQ(bare.GetUserFilePathW(u"Keys.txt"), u"");
    EXPECT_EQ(bare.GetCharacterFilePathW(u"Keys.txt"), u"");

    // Nor, without a character either, at the root of the disk.
    bare.SetCharacterFolder(nullptr);
    CInterfaceBase window(&bare);
    std::array<char, 256> buffer{};
    buffer.fill('x');
    EXPECT_FALSE(window.GetCharacterFilePath("Keys.txt", buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.data()), "");
    ASSERT_TRUE(window.GetUserFilePath("Keys.txt", buffer.data(), buffer.size()));
    EXPECT_EQ(std::string(buffer.data()), "Keys.txt") << "a user file without a user folder is the working folder's";
}

TEST_F(WindowBase, TheSaveFolderOfTheSettingsIsOneFolderInTheDocumentsFolder)
{
    for (const char* name : {"../..", "..", "a/../../b", "..\\..", "C:x"}) {
        manager->SetUserFolder("ENUS", "ENUS", "US", name);
        EXPECT_EQ(manager->GetUserFolder(), documents.Path() + "\\Talvenor") << name;
    }
    manager->SetUserFolder("ENUS", "ENUS", "US", "Saves");
    EXPECT_EQ(manager->GetUserFolder(), documents.Path() + "\\Saves");
    manager->SetUserFolder("ENUS", "ENUS", "US", ".");
    EXPECT_EQ(manager->GetUserFolder(), documents.Path() + "\\.") << "the documents folder itself";
}

TEST_F(WindowBase, RefusesACharacterNameThatLeavesItsFolder)
{
    for (const char* name : {"..", "../Bob", "Ann\\..\\..", "a/b", "."}) {
        manager->SetCharacterFolder(name);
        EXPECT_EQ(manager->GetCharacterFolderName(), "") << name;
    }
    manager->SetCharacterFolder("Ånn");
    EXPECT_EQ(manager->GetCharacterFolderName(), "Ånn");
    EXPECT_TRUE(platform::FolderExists(UserFolder() + "/Ånn"));
}

TEST(MemoryBuffer, GrowsByDoublingAndReadsWhatIsLeft)
{
    CMemoryBuffer buffer(0);
    EXPECT_EQ(buffer.GetCapacity(), 65536);
    std::vector<std::uint8_t> bytes(100000, 7);
    EXPECT_EQ(buffer.Write(bytes.data(), 100000), 100000);
    EXPECT_EQ(buffer.GetCapacity(), 131072);
    EXPECT_EQ(buffer.Write(bytes.data(), 0), 0);

    const std::uint8_t data[] = {1, 2, 3, 4, 5, 6};
    CMemoryBuffer reader(16);
    reader.Attach(data, 6);
    std::uint8_t first[2]{};
    EXPECT_EQ(reader.Read(first, 2), 2);
    EXPECT_EQ(first[1], 2);
    std::uint8_t rest[10]{};
    EXPECT_EQ(reader.Read(rest, 10), 4);
    EXPECT_EQ(rest[3], 6);
    EXPECT_EQ(reader.Read(rest, 10), 0);
    EXPECT_EQ(reader.Write(data, 1), 0) << "an attached buffer is only read";
}

} // namespace
