#include "engine/gr2/Gr2File.h"
#include "engine/gr2/Gr2AnimationData.h"
#include "engine/gr2/Gr2Convert.h"
#include "engine/gr2/Gr2FileBuilder.h"
#include "engine/gr2/Gr2Stream.h"
#include "engine/gr2/Gr2TreeWriter.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <zlib.h>

using enum Gr2MemberType;
using Floats = std::vector<float>;

namespace {

constexpr Gr2Platform kPlatforms[] = {{4, false}, {4, true}, {8, false}, {8, true}};

/// One object { UInt16 "N" = 0x1234, String "S" = "hi" }, which is of a mixed type. The checksum is left zero.
ByteBuffer LittleEndianFile()
{
    return Hex(R"(29DE6CC0BAA4532B25F5B7A5F666E2EE 84000000 00000000 00000000 00000000
        06000000 2C010000 00000000 38000000 01000000  00000000 00000000  00000000 60000000  20000080
        00000000 00000000 00000000 00000000
        00000000 84000000 74000000 74000000 04000000 60000000 60000000 F8000000 03000000 1C010000 01000000
        10000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000
        08000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000
        00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000
        3412 00000000 0000  'N' 000000  'S' 000000  'hi' 0000
        04000000 00000000 68000000  24000000 00000000 6C000000  62000000 00000000 70000000
        01000000 60000000 00000000 00000000)");
}

/// The same object with 64-bit pointers, big-endian, after an empty section.
ByteBuffer BigEndian64File()
{
    return Hex(R"(3195D4E320DC4F62CC36D03AB182FF89 000000B0 00000000 00000000 00000000
        00000006 00000000 00000000 00000038 00000002  00000001 00000000  00000001 00000084  80000020
        00000000 00000000 00000000 00000000
        00000000 00000000 00000000 00000000 00000004 00000000 00000000 00000000 00000000 00000000 00000000
        00000000 000000B0 00000098 00000098 00000004 00000084 00000084 00000148 00000003 00000000 00000000
        00000010 0000000000000000 0000000000000000 00000000 00000000 00000000 00000000 0000000000000000
        00000008 0000000000000000 0000000000000000 00000000 00000000 00000000 00000000 0000000000000000
        00000000 0000000000000000 0000000000000000 00000000 00000000 00000000 00000000 0000000000000000
        1234 0000000000000000  'N' 00 'S' 00 'hi' 00 000000
        00000004 00000001 0000008E  00000030 00000001 00000090  00000086 00000001 00000092)");
}

ByteBuffer Written(const Gr2TreeWriter& tree, Gr2Platform platform, Gr2SectionFormat format = Gr2SectionFormat::Stored)
{
    const auto builder = Gr2BeginFileInMemory();
    builder->targetMagic = Gr2MagicOf(platform);
    builder->format = format;
    Gr2MemoryWriter writer(64);
    EXPECT_TRUE(Gr2WriteTreeToBuilder(tree, *builder));
    EXPECT_TRUE(Gr2EndFileToWriter(*builder, writer));
    return *Gr2StealMemoryWriterBuffer(writer);
}

Gr2OwnedTree AnimationTree()
{
    Gr2TransformTrack track{"hip", 3, {}, {}, {}};
    track.positionCurve = *Gr2Curve::Encode(Gr2CurveFormat::D3K16uC16u, 1, 3, Floats{0, 2}, Floats{0, 0, 0, 2, 4, 6});
    track.orientationCurve =
        *Gr2Curve::Encode(Gr2CurveFormat::D4nK8uC7u, 2, 4, Floats{0, 2}, Floats{0, 0, 0, 1, 0, 1, 0, 0});
    return *Gr2BuildAnimationTree({"run", 2, 0.1f, 1, {{"hip", {{"weight", 1, {}}}, {track}, 2}}});
}

Floats PositionAtOneSecond(const Gr2Animation& animation)
{
    Floats position(3);
    animation.trackGroups.at(0).transformTracks.at(0).positionCurve.Sample({1, 2}, position, Floats(3));
    return position;
}

} // namespace

TEST(Gr2File, ReadsAndWritesBytesWorkedOutByHand)
{
    const LogCapture log;
    for (const ByteBuffer& bytes : {LittleEndianFile(), BigEndian64File()}) {
        const auto file = Gr2ReadFileFromMemory(bytes);
        ASSERT_TRUE(file);
        const Gr2Variant root = Gr2GetRootTree(*file);
        EXPECT_EQ(root.Integer("n"), 0x1234);
        EXPECT_EQ(root.Text("S"), "hi");
        EXPECT_EQ(Gr2FindSectionOfPointer(*file, root.Address()), std::ssize(file->sections) - 1);
        EXPECT_EQ(Gr2FindSectionOfPointer(*file, file->tree.Size()), -1);

        ByteBuffer expected = LittleEndianFile();
        const auto crc = static_cast<std::uint32_t>(crc32(0, &expected[88], expected.size() - 88));
        std::memcpy(&expected[40], &crc, sizeof crc);
        EXPECT_EQ(Gr2WriteTreeToMemory(root), expected);
    }
    EXPECT_TRUE(log.Contains("Converting pointer size from 64 to 32.  This is EXTREMELY SLOW!"));
}

TEST(Gr2File, RefusesDamageWithAReason)
{
    const struct {
        std::size_t at;
        const char* bytes;
        const char* message;
    } cases[] = {
        {0, "00", "File is not a Granny file"},        {20, "01", "File has an unrecognized header format (1)"},
        {16, "FF01", "Unable to read file header"},    {48, "09", "Unable to read file header"},
        {88, "07", "Unrecognized compression type 7"}, {92, "F0", "Unable to read file section 0"},
        {0xF8, "71", "lies outside the file"},         {0xFC, "01", "lies outside the file"},
    };
    for (const auto& c : cases) {
        const LogCapture log;
        ByteBuffer bytes = LittleEndianFile();
        std::ranges::copy(Hex(c.bytes), &bytes[c.at]);
        EXPECT_FALSE(Gr2ReadFileFromMemory(bytes)) << c.at;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }

    const Gr2MagicValue legacyReversed{0xCA, 0xB0, 0x67, 0xB8, 0x0F, 0xB1, 0x6D, 0xF8,
                                       0x7E, 0x8C, 0x72, 0x84, 0x1E, 0x00, 0x19, 0x5E};
    EXPECT_EQ(Gr2GetMagicProperties(legacyReversed), (Gr2Platform{4, true}));
}

TEST(Gr2File, AnAnimationIsTheSameOnEveryPlatformStoredOrCompressed)
{
    const LogCapture log;
    const Gr2OwnedTree tree = AnimationTree();
    const auto plain = Gr2WriteTreeToMemory(tree.root);
    for (const Gr2Platform platform : kPlatforms) {
        for (const auto format : {Gr2SectionFormat::Stored, Gr2SectionFormat::RangeLz}) {
            const auto file = Gr2ReadFileFromMemory(Written(Gr2BeginTreeWriting(tree.root), platform, format));
            ASSERT_TRUE(file);
            EXPECT_EQ(Gr2GetMagicProperties(file->sourceMagic.magicValue), platform);
            EXPECT_NEAR(PositionAtOneSecond(Gr2ReadAnimation(Gr2GetRootTree(*file)).value())[2], 3, 1e-4);
            EXPECT_EQ(Gr2WriteTreeToMemory(Gr2GetRootTree(*file)), plain);
        }
    }

    const TempFolder folder;
    ASSERT_TRUE(Gr2WriteTreeToFile(Gr2BeginTreeWriting(tree.root), folder.Path("run.gr2")));
    EXPECT_EQ(folder.Read("run.gr2"), plain);
    EXPECT_TRUE(Gr2ReadFileFromReader(*Gr2CreateWin32FileReader(folder.Path("run.gr2"))));
    EXPECT_FALSE(Gr2WriteTreeToFile(Gr2BeginTreeWriting(tree.root), folder.Path("missing/run.gr2")));
}

TEST(Gr2File, SharedObjectsCyclesAndNullsSurviveWritingAndConverting)
{
    Gr2Type type;
    type = Gr2Type({{StringMember, "Name"}, {ArrayOfReferencesMember, "Links", &type}, {TransformMember, "Place"}});
    Gr2TreeBuilder builder;
    const Gr2Node top = builder.NewObject(type).SetText("Name", "same");
    const Gr2Node child = builder.NewObject(type).SetText("Name", "same");
    top.SetReferences("Links", std::vector<Gr2Ptr>{child.Address(), 0, child.Address(), top.Address()});
    const Gr2OwnedTree tree = *builder.Finish(top);
    EXPECT_TRUE(Gr2TypesMatch(tree.root.Type(), &type, Gr2NamesEqualExactly));

    const LogCapture log;
    const auto file = Gr2ReadFileFromMemory(Written(Gr2BeginTreeWriting(tree.root), {8, true}));
    const auto converted = Gr2ConvertTree(type, Gr2GetRootTree(*file));
    const Gr2Variant root = converted->root;
    const std::vector<Gr2Variant> links = *root.Objects("Links");
    ASSERT_EQ(links.size(), 4u);
    EXPECT_FALSE(links[1]);
    EXPECT_EQ(links[0].Address(), links[2].Address());
    EXPECT_EQ(links[3].Address(), root.Address());
    EXPECT_EQ(links[0].Text("Name").data(), root.Text("Name").data());
    EXPECT_EQ(links[0].Transform("Place").orientation[3], 1);
}

TEST(Gr2File, WriterOptionsLeaveOutTextsOrTypes)
{
    const Gr2OwnedTree tree = AnimationTree();
    Gr2TreeWriter writer = Gr2BeginTreeWriting(tree.root);
    writer.stringCallback = [](std::string_view text) { return 0x7000000 + text.size(); };
    const ByteBuffer bytes = Written(writer, {});
    EXPECT_EQ(AsText(bytes).find("Duration"), std::string_view::npos);
    const auto file = Gr2ReadFileFromMemory(bytes);
    EXPECT_EQ(file->tree.Word(Gr2GetRootTree(*file).Address()), 0x7000003u);

    writer = {tree.root, true, nullptr};
    EXPECT_TRUE(Gr2GetRootTree(*Gr2ReadFileFromMemory(Written(writer, {}))).Type()->Members().empty());
    const LogCapture log;
    EXPECT_FALSE(Gr2ReadFileFromMemory(Written(writer, {8, false})));
    EXPECT_TRUE(log.Contains("Cannot convert Raw File types"));
}

TEST(Gr2Convert, ConvertsValuesByName)
{
    const Gr2Type from({{Real32Member, "half"},
                        {Real32Member, "Two"},
                        {Int32Member, "Minus"},
                        {Real32Member, "Real"},
                        {StringMember, "Text"},
                        {NormalUInt8Member, "Wide", nullptr, 3},
                        {Real32Member, "Tie"}});
    const Gr2Type to({{Int16Member, "Tie"},
                      {BinormalInt8Member, "Half"},
                      {BinormalInt8Member, "Two"},
                      {Real32Member, "Text"},
                      {Real32Member, "Wide", nullptr, 2},
                      {UInt8Member, "Absent"},
                      {StringMember, "Minus"},
                      {StringMember, "Real"}});
    Gr2TreeBuilder builder;
    const Gr2Node node = builder.NewObject(from);
    node.SetReal("half", 0.5f).SetReal("Two", 2).SetInteger("Minus", -7).SetReal("Real", 1.5f).SetReal("Tie", 2.5f);
    node.SetText("Text", "-2.0x").SetReals("Wide", Floats{1, 0, 1});

    const auto result = Gr2ConvertTree(to, builder.Finish(node)->root);
    EXPECT_TRUE(std::ranges::equal(result->tree->View(result->root.Address(), 17),
                                   Hex("0200 40 FE 000000C0 0000803F 00000000 00")));
    EXPECT_EQ(result->root.Text("Minus"), "-7");
    EXPECT_EQ(result->root.Text("Real"), "1.500000");
}

TEST(Gr2Convert, UpgradesCurvesOfTheOldLayout)
{
    const Gr2Type real({{Real32Member, "Real32"}});
    const Gr2Type curve({{Int32Member, "Degree"},
                         {ReferenceToArrayMember, "Knots", &real},
                         {ReferenceToArrayMember, "Controls", &real}});
    const Gr2Type track(
        {{StringMember, "Name"}, {InlineMember, "PositionCurve", &curve}, {InlineMember, "OrientationCurve", &curve}});
    const Gr2Type group({{ReferenceToArrayMember, "TransformTracks", &track}});
    const Gr2Type animation({{Real32Member, "Duration"}, {ArrayOfReferencesMember, "TrackGroups", &group}});

    Gr2TreeBuilder builder;
    const Gr2Node groupNode = builder.NewObject(group);
    const Gr2Node position = groupNode.NewArray("TransformTracks", 1)[0].Inline("PositionCurve");
    position.SetInteger("Degree", 1).SetReals("Knots", Floats{0, 2}).SetReals("Controls", Floats{0, 0, 0, 2, 4, 6, 99});
    const Gr2Node root = builder.NewObject(animation).SetReferences("TrackGroups", std::vector{groupNode.Address()});

    const auto converted = Gr2ConvertTree(Gr2AnimationType(), builder.Finish(root)->root);
    const Gr2Animation result = Gr2ReadAnimation(converted->root).value();
    EXPECT_EQ(PositionAtOneSecond(result), (Floats{1, 2, 3}));
    EXPECT_TRUE(result.trackGroups[0].transformTracks[0].orientationCurve.IsIdentity());
}

TEST(Gr2Type, ADefinitionThatInlinesItselfOrOverflowsIsInvalid)
{
    Gr2Tree tree;
    const Gr2Ptr selfInlining = tree.Allocate(64);
    tree.Write(selfInlining, BytesOf(InlineMember));
    tree.Link(selfInlining + 8, selfInlining);
    EXPECT_FALSE(tree.TypeAt(selfInlining)->IsValid());
    EXPECT_FALSE(Gr2Type({{TransformMember, "Huge", nullptr, INT32_MAX}}).IsValid());
}

TEST(Gr2File, SurvivesDamageOnEveryPlatform)
{
    const Gr2OwnedTree tree = AnimationTree();
    for (const Gr2Platform platform : kPlatforms) {
        ForEachDamagedCopy(Written(Gr2BeginTreeWriting(tree.root), platform), [](ByteView bytes) {
            const auto file = Gr2ReadFileFromMemory(bytes);
            const Gr2Variant root = file ? Gr2GetRootTree(*file) : Gr2Variant();
            Gr2WriteTreeToMemory(root);
            Gr2ConvertTree(Gr2AnimationType(), root);
            const Gr2Animation animation = Gr2ReadAnimation(root).value_or(Gr2Animation());
            if (!animation.trackGroups.empty() && !animation.trackGroups[0].transformTracks.empty())
                PositionAtOneSecond(animation);
        });
    }
}
