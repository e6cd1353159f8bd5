#include "TestBytes.h"
#include "engine/core/FileStream.h"
#include "engine/files/FilePackage.h"
#include "engine/files/ImgFile.h"
#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/services/TextureCodec.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

using sample::PackageWriter;

namespace {

const ByteBuffer kIndex = Hex("01424446 01000000  01000000 00000000 00000000 26000000  05000000 06000000 'a.txt' 00");
const ByteBuffer kEntry =
    Hex("29000000 01000000 00000000 03000000 00000000 0000000000000000 06000000 'a.txt' 00 'abc'");

const sample::MipChain kChain{SkPixelKind::Dxt1, 8, 4, 2, Hex("'first bl' 'second b' 'level 1 '")};

class Package : public testing::Test {
protected:
    Package() { package->SetRoot(folder.Path("game")); }

    bool Load(const ByteBuffer& bytes, bool keepOpen = true)
    {
        return package->LoadIndex(folder.Write("package" + std::to_string(++m_packageCount), bytes), keepOpen);
    }

    std::string Text(std::string_view name, bool loadNow = true)
    {
        const auto file = package->OpenFile(name, loadNow);
        return file ? Rest(*file) : "(none)";
    }

    TempFolder folder;
    LogCapture log;
    std::unique_ptr<cFilePackage> package = std::make_unique<cFilePackage>();

private:
    int m_packageCount = 0;
};

/// Unpacks by copying, in pieces of a given size.
class FakeTextureCodec final : public platform::TextureCodec {
public:
    FakeTextureCodec() { platform::SetTextureCodec(this); }
    ~FakeTextureCodec() override { platform::SetTextureCodec(nullptr); }

    bool Decompress(ByteView packed, platform::TextureOutput& output) override
    {
        for (std::size_t offset = 0; offset < packed.size(); offset += kPieceSize) {
            std::uint8_t* piece = output.Request(description, kPieceSize);
            if (!piece)
                return false;
            std::copy_n(&packed[offset], kPieceSize, piece);
            output.Release();
        }
        return succeeds;
    }

    static constexpr std::size_t kPieceSize = 6;
    platform::TextureDescription description;
    bool succeeds = true;
};

std::size_t OpenFileCount()
{
    return platform::ListFolder("/proc/self/fd").size();
}

} // namespace

TEST_F(Package, ReadsTheFormatThatTheWriterWrites)
{
    EXPECT_EQ(PackageWriter().AddFile("a.txt", "abc").Build(), kIndex + kEntry);
    ASSERT_TRUE(Load(kIndex + Patched(kEntry, 20, Hex("0102030405060708"))));
    const auto file = package->OpenFile("a.txt", true);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetName(), "a.txt");
    EXPECT_EQ(file->GetFileTime(), 0x0807060504030201u);
    EXPECT_EQ(Rest(*file), "abc");
}

TEST_F(Package, EntriesOfEveryCompressionComeOutUnpacked)
{
    const std::string text = std::string(500, '-') + "and a tail";
    for (const auto kind : {SkCompression::None, SkCompression::Rle, SkCompression::Lzo, SkCompression::Zlib}) {
        SCOPED_TRACE(int(kind));
        ASSERT_TRUE(Load(
            PackageWriter().AddFile("a", text, kind).AddFile("empty", "").AddImage("b.dds", kChain, kind).Build()));
        for (const bool loadNow : {true, false}) {
            EXPECT_EQ(Text("a", loadNow), text);
            EXPECT_EQ(Text("empty", loadNow), "");
            const auto file = package->OpenFile("b.dds", loadNow);
            auto* image = dynamic_cast<cImgFile*>(file.get());
            ASSERT_TRUE(image);
            EXPECT_EQ(image->GetPixelKind(), SkPixelKind::Dxt1);
            EXPECT_EQ(std::tuple(image->GetWidth(), image->GetHeight(), image->GetMipCount()), std::tuple(8, 4, 2));
            EXPECT_EQ(AsText(image->GetLevel(1)), "level 1 ");
        }
    }
}

TEST_F(Package, TheTextureCodecFillsTheChainThatItDescribes)
{
    // Five pieces for a chain of sixteen bytes: the third reaches across its end.
    const sample::MipChain packed{SkPixelKind::None, 1, 1, 0, Hex("'0123456789abcdef' 'beyond the end'")};
    ASSERT_TRUE(Load(PackageWriter().AddImage("a.dds", packed, SkCompression::TextureCodec).Build()));
    EXPECT_EQ(Text("a.dds"), "(none)");
    EXPECT_TRUE(log.Contains("texture codec is not available"));

    FakeTextureCodec codec;
    codec.description = {.width = 3, .height = 4, .levelCount = 1, .formatCode = 5};
    const auto file = package->OpenFile("a.dds", true);
    ASSERT_TRUE(file);
    const auto& image = static_cast<cImgFile&>(*file);
    EXPECT_EQ(std::tuple(image.GetPixelKind(), image.GetWidth()), std::tuple(SkPixelKind::Dxt5, 4));
    EXPECT_EQ(Rest(*file), "0123456789abcdef");
    EXPECT_FALSE(file->SetCompression(SkCompression::TextureCodec));

    codec.succeeds = false;
    EXPECT_EQ(Text("a.dds"), "(none)");
    codec.succeeds = true;
    codec.description.width = 65535;
    EXPECT_EQ(Text("a.dds"), "(none)");
}

TEST_F(Package, NamesIgnoreCaseAndSeparatorsAndTheLastPackageWins)
{
    ASSERT_TRUE(Load(PackageWriter().AddFile("model\\a.ros", "old").AddFile("Model/B.ros", "b").Build()));
    ASSERT_TRUE(Load(PackageWriter().AddFile("model\\a.ros", "new").Build()));
    for (const char* name : {"Model/A.ROS", "model\\a.ros", "\\model//a.ros", "model\\\\a.ros"})
        EXPECT_EQ(Text(name), "new") << name;
    EXPECT_EQ(Text("model\\b.ros"), "b");
    for (const char* name : {"model\\a.ros.bak", "model\\a.ro", "model/\\a.ros", ""})
        EXPECT_EQ(package->FindEntry(name), nullptr) << name;
}

TEST_F(Package, FindsEachOfManyNames)
{
    PackageWriter writer;
    for (int i = 0; i < 1000; ++i)
        writer.AddFile(std::to_string(i), std::to_string(-i));
    ASSERT_TRUE(Load(writer.Build()));
    for (int i = 0; i < 1100; ++i)
        ASSERT_EQ(Text(std::to_string(i)), i < 1000 ? std::to_string(-i) : "(none)");
}

TEST_F(Package, ALooseFileInAnotherLetterCaseWinsUnlessItCannotBeRead)
{
    ASSERT_TRUE(Load(PackageWriter().AddFile("model\\a.ros", "packaged").AddImage("b.dds", kChain).Build()));
    folder.Write("Game/MODEL/A.Ros", "loose");
    folder.Write("Game/b.dds", "no picture");
    EXPECT_EQ(Text("model\\a.ros"), "loose");
    EXPECT_EQ(Text("model\\a.ros", false), "loose");
    EXPECT_EQ(Text("b.dds"), AsText(kChain.bytes));
    EXPECT_EQ(Text("b.dds", false), "no picture");
    EXPECT_EQ(Text("model"), "(none)");
    EXPECT_EQ(package->GetRoot(), folder.Path("game") + "\\");
}

TEST_F(Package, ExtractsToTempAndNeverLeavesARoot)
{
    folder.Write("secret", "kept");
    folder.Write("game/x", "");
    ASSERT_TRUE(Load(PackageWriter()
                         .AddFile("interface\\x.ttf", "font", SkCompression::Zlib)
                         .AddFile("..\\secret", "overwritten")
                         .Build()));
    EXPECT_EQ(Text("..\\secret"), "(none)");
    EXPECT_EQ(Text("x\\..\\..\\secret"), "(none)");
    EXPECT_EQ(package->FullPath("..\\secret"), "");

    const std::string previousFolder = platform::CurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(folder.Path()));
    CSkFileStream stream;
    EXPECT_FALSE(package->ExtractToTemp("..\\secret", stream));
    EXPECT_TRUE(package->ExtractToTemp("interface\\x.ttf", stream));
    platform::SetCurrentFolder(previousFolder);

    EXPECT_EQ(Rest(stream), "font");
    EXPECT_TRUE(folder.Exists("temp/interface/x.ttf"));
    package.reset();
    EXPECT_FALSE(folder.Exists("temp/interface/x.ttf"));
    EXPECT_EQ(folder.ReadText("secret"), "kept");
}

TEST_F(Package, DeferredReadersShareOneHandleAcrossThreadsAndOutliveTheLayer)
{
    const std::size_t filesBefore = OpenFileCount();
    const std::string as(4000, 'a');
    const std::string bs(4000, 'b');
    ASSERT_TRUE(Load(PackageWriter().AddFile("a", as).AddFile("b", bs).Build(), false));
    EXPECT_EQ(OpenFileCount(), filesBefore);
    auto a = package->OpenFile("a", false);
    auto b = package->OpenFile("b", false);
    EXPECT_EQ(OpenFileCount(), filesBefore + 1);
    package.reset();

    const auto readByBytes = [](cFileObj& file, const std::string& expected) {
        std::string text;
        for (char c = 0; file.Read(&c, 1) == 1;)
            text += c;
        EXPECT_TRUE(text == expected);
    };
    std::thread other([&] { readByBytes(*a, as); });
    readByBytes(*b, bs);
    other.join();
    a.reset();
    b->Close();
    EXPECT_EQ(OpenFileCount(), filesBefore);
}

TEST_F(Package, ADamagedIndexAddsNothing)
{
    const std::pair<std::size_t, const char*> faults[] = {
        {0, "02"},        {4, "00000000"},  {4, "FFFFFFFF"},  {4, "FFFFFF7F"},  {24, "04000000"},
        {24, "06000000"}, {24, "FFFFFFFF"}, {28, "00000000"}, {28, "00100000"},
    };
    for (const auto& [position, bytes] : faults)
        EXPECT_FALSE(Load(Patched(kIndex, position, Hex(bytes)) + kEntry)) << position << " " << bytes;
    EXPECT_EQ(log.Lines().size(), std::size(faults));
    EXPECT_FALSE(package->LoadIndex(folder.Path("missing"), true));
    EXPECT_EQ(package->FindEntry("a.txt"), nullptr);
}

TEST_F(Package, ADamagedEntryIsRefusedAndNamed)
{
    const std::tuple<const char*, std::size_t, const char*> faults[] = {
        {"unknown kind in the index", 8, "03"},
        {"the index says image", 8, "02"},
        {"offset 0", 20, "00"},
        {"entry size 0", 38, "00"},
        {"the entry says image", 42, "02"},
        {"unknown compression", 46, "05"},
        {"not zlib data", 46, "03000000 03000000 03000000"},
        {"a plain file in the texture codec's form", 46, "04000000 03000000 03000000"},
        {"more data than the file has", 50, "04"},
        {"negative size", 50, "FFFFFFFF"},
        {"packed size too large", 54, "01000010"},
        {"no name", 66, "00"},
        {"name too long", 66, "0102"},
    };
    for (const auto& [fault, position, bytes] : faults) {
        ASSERT_TRUE(Load(Patched(kIndex + kEntry, position, Hex(bytes))));
        EXPECT_EQ(Text("a.txt", true), "(none)") << fault;
        EXPECT_EQ(Text("a.txt", false), "(none)") << fault;
    }
    EXPECT_EQ(log.Lines().size(), 2 * std::size(faults));
    EXPECT_TRUE(log.Contains("a.txt in " + folder.Path("package1")));
}

TEST_F(Package, AnImageMustHaveAValidShapeAndAllOfItsChain)
{
    const ByteBuffer plenty(40000);
    const sample::MipChain chains[] = {
        {SkPixelKind::Dxt1, 100, 4, 1, plenty},     {SkPixelKind::Dxt1, 4, 16384, 1, plenty},
        {SkPixelKind::Dxt1, 4, 4, 17, plenty},      {SkPixelKind{9}, 4, 4, 1, plenty},
        {SkPixelKind::Dxt1, 8, 4, 3, kChain.bytes},
    };
    for (const sample::MipChain& chain : chains) {
        ASSERT_TRUE(Load(PackageWriter().AddImage("a.dds", chain).Build()));
        EXPECT_EQ(Text("a.dds"), "(none)") << &chain - chains;
    }
    // Claims the 32 bytes that it needs, and unpacks to 24.
    const ByteBuffer shortData = PackageWriter().AddImage("a.dds", chains[4], SkCompression::Rle).Build();
    ASSERT_TRUE(Load(Patched(shortData, 50, Hex("20"))));
    EXPECT_EQ(Text("a.dds"), "(none)");
}

TEST_F(Package, SurvivesDamagedCopies)
{
    const std::string text = "some text, some text, " + std::string(40, 'x');
    PackageWriter writer;
    writer.AddFile("a", text).AddFile("b", text, SkCompression::Rle).AddFile("c", text, SkCompression::Lzo);
    writer.AddFile("d", text, SkCompression::Zlib).AddImage("e", kChain, SkCompression::Lzo).AddImage("f", kChain);
    ForEachDamagedCopy(writer.Build(), [&](ByteView bytes) {
        cFilePackage damaged;
        damaged.SetRoot(folder.Path("game"));
        damaged.LoadIndex(folder.Write("damaged", bytes), true);
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
            const auto file = damaged.OpenFile(name, bytes.size() % 2 == 0);
            if (!file)
                continue;
            EXPECT_EQ(Rest(*file).size(), file->GetStreamSize());
            if (file->GetKind() == SkFileKind::Image) {
                std::uint8_t pixels[64];
                SkImage_CopyLevel(static_cast<cImgFile&>(*file), pixels, SkPixelKind::A8R8G8B8, 4, 4, 16, 1);
            }
        }
    });
}

TEST(FileObj, IsAReadOnlyStreamWhetherLoadedOrNot)
{
    const TempFolder folder;
    folder.Write("a.txt", "0123456789");
    for (const bool loadNow : {true, false}) {
        cFileObj file;
        ASSERT_TRUE(loadNow ? file.LoadFile(folder.Path(), "a.txt") : file.OpenDeferred(folder.Path(), "a.txt"));
        EXPECT_EQ(file.Seek(-3, SkSeekOrigin::End), SkStreamResult::Ok);
        EXPECT_EQ(file.Seek(4, SkSeekOrigin::Current), SkStreamResult::SeekOutOfRange);
        EXPECT_EQ(file.Seek(-1, SkSeekOrigin::Begin), SkStreamResult::SeekOutOfRange);
        char text[8] = {};
        EXPECT_EQ(file.Read(text, sizeof text), 3u);
        EXPECT_STREQ(text, "789");
        EXPECT_TRUE(file.IsEndOfStream());
        EXPECT_EQ(file.Write("x", 1), SkStreamResult::NotWritable);
        EXPECT_EQ(AsText(file.View()), "0123456789");
        file.FreeData(true);
        EXPECT_EQ(file.Map() != nullptr, !loadNow);
        file.Close();
        EXPECT_EQ(file.Seek(0, SkSeekOrigin::Begin), SkStreamResult::SeekOutOfRange);
    }
}

TEST(FileObj, AFileThatShrinksGivesNoBytesInsteadOfWrongOnes)
{
    const TempFolder folder;
    const std::string path = folder.Write("a", "0123456789");
    cFileObj file;
    ASSERT_TRUE(file.OpenDeferred(folder.Path(), "a"));
    ASSERT_TRUE(platform::File(path, platform::OpenMode::ReadWrite).Resize(5));
    EXPECT_EQ(Rest(file), "");
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.Map(), nullptr);
    EXPECT_FALSE(file.SaveAs(folder.Path("copy")));
}

TEST(FileObj, PacksALooseFileIntoAnEntryAndBack)
{
    const TempFolder folder;
    const std::string path = folder.Write("data/a.txt", "aaaab");
    cFileObj file;
    ASSERT_TRUE(file.LoadFile(folder.Path(), "\\data\\a.txt", SkCompression::Zlib));
    ASSERT_TRUE(file.SetCompression(SkCompression::Rle));
    platform::File entries(folder.Path("entries"), platform::OpenMode::Create);
    EXPECT_EQ(file.WriteEntry(entries), 47);
    const ByteBuffer time = Copy(BytesOf(platform::GetFileInfo(path)->lastWriteTime));
    EXPECT_EQ(folder.Read("entries"), Hex("2F000000 01000000 01000000 05000000 04000000") + time +
                                          Hex("0B000000 'data\\a.txt' 00  83 'a' 00 'b'"));

    cFileObj copy;
    std::uint64_t position = 0;
    EXPECT_EQ(copy.ReadEntry(entries, position, true), 47);
    EXPECT_EQ(position, 47u);
    EXPECT_EQ(Rest(copy).size(), 4u) << "while it is packed there are fewer bytes than its size";
    ASSERT_TRUE(copy.SaveAs(folder.Path("copy.png")));
    EXPECT_EQ(folder.ReadText("copy.png"), "aaaab");
    EXPECT_FALSE(copy.SaveAs(folder.Path("missing/copy")));
}
