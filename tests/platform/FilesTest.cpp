#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/files/TemporaryFile.h"
#include "platform/os/Clock.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testing::ElementsAre;

namespace {

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const FileInfo& entry : ListFolder(folder))
        names.push_back(entry.name + (entry.isFolder ? "/" : ""));
    return names;
}

mode_t PermissionsOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & ACCESSPERMS;
}

} // namespace

TEST(Paths, ResolvesSeparatorsAndLetterCase)
{
    const TempFolder root;
    root.Write("Model/Npc/Guard.ROS", "");
    root.Write("twins/a.txt", "");
    root.Write("twins/A.txt", "");

    const std::pair<const char*, const char*> cases[] = {
        {"model\\NPC\\guard.ros", "Model/Npc/Guard.ROS"},
        {"Model\\\\npc/./../NPC\\guard.ros", "Model//Npc/./../Npc/Guard.ROS"},
        {"MODEL\\New\\File.txt", "Model/New/File.txt"},
        {"model\\", "Model/"},
        {"TWINS\\a.txt", "twins/a.txt"},
        {"TWINS\\A.txt", "twins/A.txt"},
        {"TWINS\\a.TXT", "twins/A.txt"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ResolvePath(root.Path() + "\\" + name), root.Path(expected));
}

TEST(Paths, SeesFilesThatAppearAndGoAfterAFolderWasListed)
{
    const TempFolder root;
    for (int i = 0; i < 20; ++i) {
        const std::string number = std::to_string(i);
        if (i == 10)
            SleepMs(60); // Lets the folder settle, so that its listing is kept.
        EXPECT_FALSE(FileExists(root.Path("file" + number)));
        const std::string path = root.Write("FILE" + number, "");
        EXPECT_TRUE(FileExists(root.Path("file" + number)));
        unlink(path.c_str());
        EXPECT_EQ(ResolvePath(root.Path("file" + number)), root.Path("file" + number));
    }
}

TEST(Paths, AListedFolderThatWasRenamedIsFoundUnderItsNewName)
{
    const TempFolder root;
    root.Write("Data/a.txt", "");
    SleepMs(60); // Lets both folders settle, so that their listings are kept.
    EXPECT_TRUE(FileExists(root.Path("data/A.TXT")));
    EXPECT_FALSE(FileExists(root.Path("Data/b.txt")));

    ASSERT_EQ(std::rename(root.Path("Data").c_str(), root.Path("DATA").c_str()), 0);
    EXPECT_EQ(ResolvePath(root.Path("Data/A.txt")), root.Path("DATA/a.txt"));
    EXPECT_TRUE(FileExists(root.Path("Data/a.txt")));
}

TEST(Paths, ANameCannotLeaveItsRoot)
{
    EXPECT_EQ(PathInside("game\\", "\\/ui\\.\\login\\..\\a..b.xml"), "game\\ui/a..b.xml");
    EXPECT_EQ(PathInside("", "/etc/passwd"), "etc/passwd");
    for (const char* name : {"..", "..\\game\\a", "a/../../b", "\\..\\a", "./.././a", "a//..\\.."})
        EXPECT_EQ(PathInside("game", name), std::nullopt) << name;
    EXPECT_EQ(PathInside("game", std::string_view("..\0x", 4)), std::nullopt);
}

TEST(Paths, TheDocumentsFolderFollowsTheEnvironment)
{
    const auto check = [] {
        setenv("HOME", "/users/ann", 1);
        setenv("XDG_DATA_HOME", "relative", 1);
        const bool fallsBack = DocumentsFolder() == "/users/ann/.local/share";
        setenv("XDG_DATA_HOME", "/data", 1);
        _exit(fallsBack && DocumentsFolder() == "/data" ? 0 : 1);
    };
    EXPECT_EXIT(check(), testing::ExitedWithCode(0), "");
}

TEST(File, ReadsAndWritesByPosition)
{
    const TempFolder root;
    File file(root.Path("a.bin"), OpenMode::Create);
    ASSERT_TRUE(file.WriteAt(2, "cd", 2));
    ASSERT_TRUE(file.Append("ef", 2));
    EXPECT_EQ(root.ReadText("a.bin"), std::string("\0\0cdef", 6));
    EXPECT_NEAR(ToUnixTime(file.LastWriteTime()), UnixTime(), 60);
    EXPECT_EQ(ToFileTime(0), 0x019DB1DED53E8000u);

    char bytes[8] = {};
    EXPECT_EQ(file.ReadAt(3, bytes, sizeof bytes), 3u);
    EXPECT_STREQ(bytes, "def");

    ASSERT_TRUE(file.Resize(3));
    const FileMapping mapping = file.Map();
    file.Close();
    EXPECT_THAT(std::vector(mapping.Bytes().begin(), mapping.Bytes().end()), ElementsAre(0, 0, 'c'));
    EXPECT_FALSE(file.WriteAt(0, "x", 1));
    EXPECT_EQ(file.Map().Bytes().data(), nullptr);
    EXPECT_FALSE(File(root.Path("A.BIN"), OpenMode::Read).WriteAt(0, "x", 1));
    EXPECT_EQ(File(root.Path("A.BIN"), OpenMode::Create).Size(), 0u);
    EXPECT_THAT(NamesIn(root.Path()), ElementsAre("a.bin"));
}

TEST(File, OpensOnlyRegularFiles)
{
    const TempFolder root;
    ASSERT_EQ(mkfifo(root.Path("pipe").c_str(), 0600), 0);
    for (const std::string& path : {root.Path(), root.Path("pipe"), root.Path("missing"), std::string()})
        EXPECT_FALSE(File(path, OpenMode::Read).IsOpen()) << path;
}

TEST(File, LocksHoldAgainstOtherHandles)
{
    const TempFolder root;
    File first(root.Path("a"), OpenMode::Create);
    File second(root.Path("a"), OpenMode::ReadWrite);
    ASSERT_TRUE(first.TryLock(0, 10, true));
    EXPECT_FALSE(second.TryLock(9, 1, false));
    EXPECT_TRUE(second.TryLock(10, 5, false));
    EXPECT_TRUE(first.TryLock(10, 5, false));
    EXPECT_TRUE(first.Unlock(0, 10));
    EXPECT_TRUE(second.TryLock(0, 10, true));
}

TEST(FileSystem, MakesListsAndRemovesFolders)
{
    const TempFolder root;
    const TempFolder elsewhere;
    elsewhere.Write("kept", "");
    root.Write("Saves/b.txt", "12345");
    root.Write("Saves/C.txt", "");
    ASSERT_TRUE(CreateFolders(root.Path() + "\\saves\\Ann\\deep\\"));
    EXPECT_FALSE(CreateFolders(root.Path("saves/b.txt/x")));
    ASSERT_EQ(symlink(elsewhere.Path().c_str(), root.Path("Saves/link").c_str()), 0);

    EXPECT_THAT(NamesIn(root.Path("SAVES")), ElementsAre("Ann/", "b.txt", "C.txt", "link/"));
    EXPECT_EQ(GetFileInfo(root.Path("saves/B.TXT"))->size, 5u);
    EXPECT_FALSE(RemoveFolder(root.Path("saves")));
    EXPECT_TRUE(RemoveFolderTree(root.Path("saves")));
    EXPECT_FALSE(root.Exists("Saves"));
    EXPECT_TRUE(elsewhere.Exists("kept"));
}

TEST(FileSystem, ReplacesAFileWithoutTouchingTheOldOne)
{
    const TempFolder root;
    const std::string path = root.Write("Settings.ini", "old");
    chmod(path.c_str(), 0640);
    ASSERT_EQ(symlink(path.c_str(), root.Path("link").c_str()), 0);
    const File old(path, OpenMode::Read);

    ASSERT_TRUE(ReplaceFile(root.Path("LINK"), "newer"));
    ASSERT_TRUE(AppendToFile(root.Path("settings.INI"), "!"));
    EXPECT_EQ(root.ReadText("Settings.ini"), "newer!");
    EXPECT_EQ(old.Size(), 3u);
    EXPECT_EQ(PermissionsOf(path), 0640u);
    EXPECT_EQ(ReadWholeFile(path, 5), std::nullopt);

    ASSERT_TRUE(CreateFolders(root.Path("folder")));
    EXPECT_FALSE(ReplaceFile(root.Path("folder"), "x"));
    EXPECT_FALSE(ReplaceFile(root.Path("missing/a"), "x"));
    EXPECT_THAT(NamesIn(root.Path()), ElementsAre("folder/", "link", "Settings.ini"));
}

TEST(TemporaryFile, IsPrivateAndGoesWithItsOwner)
{
    std::string path;
    {
        const TemporaryFile first("trk");
        const TemporaryFile second("trk");
        path = first.Path();
        EXPECT_NE(path, second.Path());
        EXPECT_EQ(PermissionsOf(path), 0600u);
    }
    EXPECT_FALSE(FileExists(path));
}
