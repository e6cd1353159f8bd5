#include "util/Ini.h"

#include "engine/core/ByteReader.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"
#include "util/IniFile.h"
#include "util/ProfileText.h"

#include <gmock/gmock.h>

namespace {

constexpr std::string_view kSettings = "stray=1\r\n"
                                       "; notes\r\n"
                                       " [ Display ] \r\n"
                                       "Width = 1024\r\n"
                                       "width=1\r\n"
                                       ";Height=5\r\n"
                                       "Title=\" a=b \"\r\n"
                                       "Empty=\r\n"
                                       "\r\n"
                                       "[Sound]\r\n"
                                       "On=YES";

} // namespace

TEST(IniFile, LooksUpInTheCurrentSection)
{
    IniFile ini;
    ASSERT_TRUE(ini.LoadData("\xEF\xBB\xBF[boot]\nName = 中\nPort=1\nport=12abc\nEmpty=\n[Other]\nName=x\n"));
    LogCapture log;
    EXPECT_EQ(ini.GetStr("NAME"), "中");
    EXPECT_EQ(ini.GetInt("Port"), 12);
    EXPECT_EQ(ini.GetStr("Empty", "default"), "default");
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(ini.GetInt("Missing", 5), 5);
    EXPECT_THAT(log.Lines(), testing::ElementsAre("IniFile(BOOT) : GetStr(Missing) : got null string !"));

    ini.SetSection("New");
    EXPECT_TRUE(ini.SetStr("Name", "y"));
    IniFile copy;
    ASSERT_TRUE(copy.LoadData(ini.SaveData()));
    copy.SetSection("new");
    EXPECT_EQ(copy.GetStr("Name"), "y");
}

TEST(CIni, ReadsTheFirstMatchInAnyCase)
{
    TempFolder folder;
    folder.Write("Client.ini", kSettings);
    const CIni ini(folder.Path() + "\\CLIENT.INI");

    EXPECT_EQ(ini.GetInt("display", "WIDTH", 0), 1024);
    EXPECT_EQ(ini.GetUInt("Display", "Width", 0, 16), 0x1024u);
    EXPECT_EQ(ini.GetString("Display", "Title"), " a=b ");
    EXPECT_EQ(ini.GetString("Display", "Height", "none"), "none");
    EXPECT_EQ(ini.GetString("Display", "On", "none"), "none");
    EXPECT_EQ(ini.GetString("Display", "Empty", "none"), "");
    EXPECT_EQ(ini.GetDouble("Display", "Empty", 0.5), 0.5);
    EXPECT_TRUE(ini.GetBool("Sound", "On", false));
    EXPECT_FALSE(ini.GetBool("Display", "Title", true));
    EXPECT_THAT(ini.GetSectionNames(), testing::ElementsAre("Display", "Sound"));
    EXPECT_TRUE(ini.IsSectionExist("SOUND"));

    char field[5];
    EXPECT_EQ(ini.GetString("Display", "Missing", field, "中文"), 3);
    EXPECT_STREQ(field, "中");
}

TEST(CIni, WritesWithoutDisturbingOtherLines)
{
    TempFolder folder;
    const CIni ini(folder.Write("a.ini", "; notes\r\n[One]\r\nKey = old\r\n\r\n[Two]\r\nKey=2"));

    EXPECT_TRUE(ini.WriteString("one", "KEY", "new\r\nInjected=1"));
    ini.WriteUInt("One", "Binary", 5, 2);
    ini.WriteUInt("One", "Hex", 255, 16);
    ini.WriteUInt("Two", "Signed", 4294967295, 7);
    ini.WriteDouble("Three", "Short", 1.5, 2);
    ini.WriteDouble("Three", "Long", 1.5);
    EXPECT_FALSE(ini.WriteBool("", "Key", true));
    EXPECT_EQ(folder.ReadText("a.ini"), "; notes\r\n[One]\r\nKey =new\r\nBinary=101\r\nHex=FF\r\n\r\n"
                                        "[Two]\r\nKey=2\r\nSigned=-1\r\n[Three]\r\nShort=1.50\r\nLong=1.500000\r\n");
    EXPECT_EQ(ini.GetInt("Two", "Signed", 0), -1);

    EXPECT_TRUE(CIni(folder.Path("new.ini")).WriteBool("S", "k", true));
    EXPECT_EQ(folder.ReadText("new.ini"), "[S]\r\nk=1\r\n");
    EXPECT_FALSE(CIni(folder.Path("no/folder.ini")).WriteBool("S", "k", true));
}

TEST(CIni, KeepsAWideFileWide)
{
    TempFolder folder;
    const CIni ini(folder.Write("w.ini", Hex("FFFE '['00 'S'00 ']'00 0A00 'k'00 '='00 2D4E 0A00")));
    EXPECT_EQ(ini.GetString("S", "k"), "中");
    ini.WriteString("S", "k", "é");
    EXPECT_EQ(folder.Read("w.ini"), Hex("FFFE '['00 'S'00 ']'00 0A00 'k'00 '='00 E900 0A00"));
}

TEST(CIni, WhatIsWrittenIntoADamagedFileCanBeRead)
{
    ForEachDamagedCopy(AsBytes(kSettings), [](ByteView bytes) {
        ProfileText profile(AsText(bytes));
        profile.SetValue("Display", "Depth", "32");
        EXPECT_EQ(ProfileText(profile.ToFileBytes()).GetValue("Display", "Depth"), "32");
        IniFile().LoadData(AsText(bytes));
    });
}
