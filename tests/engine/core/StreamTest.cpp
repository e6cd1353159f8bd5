#include "engine/core/FileStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/ZlibDecompressor.h"

#include "support/Mutation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

using enum SkStreamResult;
using enum SkSeekOrigin;

namespace {

ByteBuffer Deflated(std::string_view text)
{
    uLongf size = compressBound(text.size());
    ByteBuffer packed(size);
    EXPECT_EQ(compress(packed.data(), &size, AsBytes(text).data(), text.size()), Z_OK);
    packed.resize(size);
    return packed;
}

std::optional<std::string> Inflated(ByteView packed)
{
    static CSkZlibDecompressor decompressor;
    CSkMemoryStream source(packed);
    CSkMemoryStream output(AsBytes("earlier content"));
    source.Seek(0, End);
    const bool inflated = decompressor.DecompressRecord(source, packed.size(), output);
    EXPECT_EQ(output.GetPosition(), 0u);
    EXPECT_TRUE(inflated || output.GetStreamSize() == 0);
    return inflated ? std::optional(std::string(AsText(output.View()))) : std::nullopt;
}

} // namespace

TEST(MemoryStream, GrowsByWhatAWriteNeeds)
{
    CSkMemoryStream stream;
    EXPECT_TRUE(stream.IsOpen() && stream.IsEndOfStream());
    const std::string bytes(300, 'x');
    stream.Write(bytes.data(), 10);
    EXPECT_EQ(stream.GetCapacity(), 256u);
    stream.Write(bytes.data(), 290);
    EXPECT_EQ(stream.GetCapacity(), 300u);
    EXPECT_EQ(stream.Reserve(299), Unsupported);
    EXPECT_EQ(AsText(stream.View()), bytes);

    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    stream.Write("abc", 3);
    stream.Seek(1, Begin);
    stream.Write("X", 1);
    EXPECT_EQ(AsText(stream.View()), "aXc");
}

TEST(MemoryStream, SeeksOnlyWithinItsContent)
{
    const struct {
        std::int64_t offset;
        SkSeekOrigin origin;
        SkStreamResult result;
        std::size_t position;
    } cases[] = {{10, Begin, Ok, 10},  {11, Begin, SeekOutOfRange, 5},   {-1, Begin, SeekOutOfRange, 5},
                 {-5, Current, Ok, 0}, {-6, Current, SeekOutOfRange, 5}, {INT64_MAX, Current, SeekOutOfRange, 5},
                 {-1, End, Ok, 9},     {1, End, SeekOutOfRange, 5},      {1, SkSeekOrigin{3}, Ok, 5}};
    CSkMemoryStream stream(AsBytes("0123456789"));
    for (const auto& test : cases) {
        stream.Seek(5, Begin);
        EXPECT_EQ(stream.Seek(test.offset, test.origin), test.result) << test.offset;
        EXPECT_EQ(stream.GetPosition(), test.position) << test.offset;
    }
    stream.SetStreamSize(4);
    EXPECT_EQ(stream.GetPosition(), 4u);
    stream.SetStreamSize(6);
    EXPECT_EQ(AsText(stream.View()), std::string_view("0123\0\0", 6));
    char buffer[8];
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 2u);
}

TEST(FileStream, CreatesFoldersWritesAndReadsBack)
{
    const TempFolder folder;
    CSkFileStream stream;
    EXPECT_EQ(stream.Create(folder.Path() + "\\a\\b/file.bin"), OpenFailed);
    ASSERT_EQ(stream.Create(folder.Path() + "\\a\\b/file.bin", true), Ok);
    EXPECT_EQ(stream.Seek(-1, Current), SeekOutOfRange);
    EXPECT_EQ(stream.Seek(2, End), Ok);
    EXPECT_EQ(stream.Write("abcd", 4), Ok);
    EXPECT_EQ(stream.SetStreamSize(5), Ok);
    EXPECT_EQ(stream.GetPosition(), 5u);
    EXPECT_EQ(folder.ReadText("a/b/file.bin"), std::string_view("\0\0abc", 5));

    ASSERT_EQ(stream.Open(folder.Path("A/B/FILE.BIN"), SkFileMode::Read), Ok);
    EXPECT_EQ(stream.Write("x", 1), NotWritable);
    EXPECT_EQ(stream.SetStreamSize(0), NotWritable);
    EXPECT_EQ(stream.Lock(0, 1, false), Unsupported);
    EXPECT_EQ(static_cast<const char*>(stream.Map())[4], 'c');
    stream.Seek(-2, End);
    EXPECT_FALSE(stream.IsEndOfStream());
    char buffer[4] = {};
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 2u);
    EXPECT_STREQ(buffer, "bc");
    EXPECT_TRUE(stream.IsEndOfStream());

    EXPECT_EQ(stream.Open(folder.Path("absent"), SkFileMode::ReadWrite), OpenFailed);
    EXPECT_EQ(stream.Seek(0, Begin), NotOpen);
    EXPECT_EQ(stream.Read(buffer, 1), 0u);
    EXPECT_EQ(stream.Map(), nullptr);
}

TEST(FileStream, LocksRangesAgainstOtherStreams)
{
    const TempFolder folder;
    CSkFileStream first;
    CSkFileStream second;
    ASSERT_EQ(first.Create(folder.Path("shared")), Ok);
    ASSERT_EQ(second.Open(folder.Path("shared"), SkFileMode::ReadWrite), Ok);
    EXPECT_EQ(first.Lock(0, 8, true), Ok);
    EXPECT_EQ(second.Lock(4, 8, false), Unsupported);
    EXPECT_EQ(first.Unlock(0, 8), Ok);
    EXPECT_EQ(second.Lock(4, 8, false), Ok);
}

TEST(FileStream, CopyFromOverwritesTheBeginningOnly)
{
    const TempFolder folder;
    CSkFileStream file;
    ASSERT_EQ(file.Open(folder.Write("target", std::string(5003, 'o')), SkFileMode::ReadWrite), Ok);
    const std::string fresh(5000, 'n');
    CSkMemoryStream source(AsBytes(fresh));
    source.Seek(0, End);
    file.Seek(7, Begin);
    EXPECT_EQ(file.CopyFrom(source), Ok);
    EXPECT_EQ(source.CopyFrom(file), Ok);
    EXPECT_EQ(AsText(source.View()), fresh + "ooo");
}

TEST(ZlibDecompressor, InflatesRecordsLargerThanItsBuffers)
{
    std::minstd_rand random(1);
    std::string text(600000, 'z');
    for (int index = 0; index < 400000; ++index)
        text += static_cast<char>(random() >> 8);
    EXPECT_TRUE(Inflated(Deflated(text)) == text);
}

TEST(ZlibDecompressor, NeedsNoChecksumAndIgnoresPadding)
{
    // Just over one output buffer, so that bytes are still pending when the input is used up.
    const std::string text(0x40000 + 20, 'z');
    ByteBuffer packed = Deflated(text);
    EXPECT_TRUE(Inflated(ByteView(packed).first(packed.size() - 4)) == text);
    packed.resize(packed.size() + 100);
    EXPECT_TRUE(Inflated(packed) == text);
}

TEST(ZlibDecompressor, ReportsDamage)
{
    ByteBuffer packed = Deflated("a record, a record, a record of some length");
    ForEachDamagedCopy(packed, Inflated);
    packed.back() ^= 1;
    EXPECT_FALSE(Inflated(packed));

    CSkMemoryStream source(packed);
    CSkMemoryStream output;
    EXPECT_FALSE(CSkZlibDecompressor().DecompressRecord(source, SIZE_MAX, output));
}
