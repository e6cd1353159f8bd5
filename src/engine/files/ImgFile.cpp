#include "engine/files/ImgFile.h"

#include "engine/core/ByteWriter.h"
#include "engine/files/DdsFormat.h"
#include "engine/files/DxtCodec.h"
#include "engine/files/Image.h"
#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/services/TextureCodec.h"
#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"

#include <bit>

namespace {

constexpr std::size_t kExtensionSize = 4;

bool HasExtension(std::string_view name, std::initializer_list<std::string_view> extensions)
{
    return std::any_of(extensions.begin(), extensions.end(),
                       [name](std::string_view extension) { return platform::EndsWithIgnoreCase(name, extension); });
}

/// Whether the name is that of a file which cImage reads.
bool IsPictureName(std::string_view name)
{
    return HasExtension(name, {".bmp", ".jpg", ".pcx", ".png", ".tga"});
}

bool IsPackagedSide(std::int32_t side)
{
    return side > 0 && side <= SkImageHeader::kMaxSide && std::has_single_bit(static_cast<std::uint32_t>(side));
}

bool IsLooseSide(std::int32_t side)
{
    return side > 0 && side <= cImage::kMaxSide;
}

SkPixelKind TargetKind(const cImage& picture, const SkImageOptions* options)
{
    if (options && options->pixelKind != SkPixelKind::None)
        return options->pixelKind;
    return options && picture.GetSource() == SkImageSource::Jpeg ? SkPixelKind::R5G6B5 : SkPixelKind::A8R8G8B8;
}

SkPixelKind KindOfCodecFormat(std::uint32_t code)
{
    using enum SkPixelKind;
    constexpr SkPixelKind kByCode[] = {A8R8G8B8, Dxt1, R8G8B8, Dxt3, A1R5G5B5, Dxt5, Dxt1Alpha, R5G6B5, None};
    constexpr std::uint32_t kLastCode = 24;
    if (code < std::size(kByCode))
        return kByCode[code];
    return code <= kLastCode ? A8R8G8B8 : None;
}

/// Gathers what the texture codec unpacks into one mip chain, whose shape the first request tells.
class ChainCollector final : public platform::TextureOutput {
public:
    std::uint8_t* Request(const platform::TextureDescription& description, std::size_t size) override
    {
        Release();
        if (!m_started && !Start(description))
            return nullptr;
        const std::size_t offset = std::min(m_requested, m_chain.Size());
        m_requested += size;
        if (offset < m_chain.Size() && size <= m_chain.Size() - offset)
            return m_chain.Data() + offset;
        m_overhang.resize(std::max<std::size_t>(size, 1));
        m_overhangOffset = offset;
        return m_overhang.data();
    }

    void Release() override
    {
        const std::size_t inside = std::min(m_overhang.size(), m_chain.Size() - m_overhangOffset);
        std::copy_n(m_overhang.data(), inside, m_chain.Data() + m_overhangOffset);
        m_overhang.clear();
    }

    bool HasOutput() const { return m_started; }
    const SkImageHeader& Shape() const { return m_shape; }

    RawBuffer TakeChain()
    {
        Release();
        return std::move(m_chain);
    }

private:
    bool Start(const platform::TextureDescription& description)
    {
        const SkPixelKind kind = KindOfCodecFormat(description.formatCode);
        m_shape = {.pixelKind = static_cast<std::uint32_t>(kind),
                   .width = static_cast<std::int32_t>(std::bit_ceil<std::uint32_t>(description.width)),
                   .height = static_cast<std::int32_t>(std::bit_ceil<std::uint32_t>(description.height)),
                   .levelCount = description.levelCount};
        if (!IsPackagedSide(m_shape.width) || !IsPackagedSide(m_shape.height) ||
            m_shape.levelCount > SkImageHeader::kMaxLevelCount)
            return false;
        m_chain = RawBuffer(SkImage_ChainSize(kind, m_shape.levelCount, m_shape.width, m_shape.height));
        std::fill_n(m_chain.Data(), m_chain.Size(), 0);
        m_started = true;
        return true;
    }

    bool m_started = false;
    SkImageHeader m_shape;
    RawBuffer m_chain;
    std::size_t m_requested = 0;
    /// Takes a piece that reaches beyond the end of the chain; the share that lies inside is copied there afterwards.
    ByteBuffer m_overhang;
    std::size_t m_overhangOffset = 0;
};

} // namespace

cImgFile::cImgFile() : cFileObj(SkFileKind::Image) {}

bool cImgFile::IsImageName(std::string_view name)
{
    return IsPictureName(name) || HasExtension(name, {".dds", ".rdt"});
}

void cImgFile::SetShape(SkPixelKind kind, int mipCount, int width, int height)
{
    m_pixelKind = kind;
    m_mipCount = mipCount;
    m_width = width;
    m_height = height;
}

void cImgFile::Clear()
{
    cFileObj::Clear();
    SetShape(SkPixelKind::None, 0, 0, 0);
}

std::size_t cImgFile::RequiredLength() const
{
    return SkImage_ChainSize(m_pixelKind, m_mipCount, m_width, m_height);
}

std::size_t cImgFile::LevelOffset(int level) const
{
    return level == 0 ? 0 : SkImage_ChainSize(m_pixelKind, level, m_width, m_height);
}

ByteView cImgFile::GetLevel(int level)
{
    if (level < 0 || level >= std::max(m_mipCount, 1) || GetCompression() != SkCompression::None)
        return {};
    ByteReader chain(View());
    chain.Skip(LevelOffset(level));
    return chain.Bytes(
        SkImage_LevelSize(m_pixelKind, SkImage_LevelSide(m_width, level), SkImage_LevelSide(m_height, level)));
}

std::span<std::uint8_t> cImgFile::Allocate(SkPixelKind kind, int mipCount, int width, int height)
{
    if (HasData() || !IsLooseSide(width) || !IsLooseSide(height) || mipCount < 0 ||
        mipCount > SkImageHeader::kMaxLevelCount)
        return {};
    SetShape(kind, mipCount, width, height);
    RawBuffer chain(RequiredLength());
    const std::span<std::uint8_t> bytes = chain.Bytes();
    SetData(std::move(chain));
    return bytes;
}

bool cImgFile::DropTopLevels(int count)
{
    if (count < 0 || !SetCompression(SkCompression::None) || GetLevel(count).empty())
        return false;
    SetData(RawBuffer(View().subspan(LevelOffset(count))));
    SetShape(m_pixelKind, m_mipCount - count, SkImage_LevelSide(m_width, count), SkImage_LevelSide(m_height, count));
    return true;
}

bool cImgFile::ReadWholeFile(const platform::File&, std::string_view path, const SkImageOptions* options)
{
    return LoadImage(path, options);
}

bool cImgFile::LoadImage(std::string_view path, const SkImageOptions* options)
{
    const auto file = platform::ReadWholeFile(path);
    return file && DecodeImage(*file, options);
}

bool cImgFile::LoadImage(std::u16string_view path, const SkImageOptions* options)
{
    return LoadImage(platform::Utf16ToUtf8(path), options);
}

bool cImgFile::DecodeImage(ByteView file, const SkImageOptions* options)
{
    cImage picture;
    if (!picture.Probe(file))
        return DecodeDDS(file);
    picture.ConvertTo32();

    const SkPixelKind kind = TargetKind(picture, options);
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    const std::size_t pitch = SkImage_BytesPerPixel(kind) * width;
    RawBuffer pixels(pitch * height);
    const bool converted =
        SkImage_ConvertPixels(pixels.Bytes(), kind, width, height, pitch, picture.GetPixels(), width, height);
    SetShape(converted ? kind : SkPixelKind::None, 0, width, height);
    SetData(std::move(pixels));
    return true;
}

bool cImgFile::LoadDDS(std::string_view path)
{
    const auto file = platform::ReadWholeFile(path);
    return file && DecodeDDS(*file);
}

bool cImgFile::LoadDDS(std::u16string_view path)
{
    return LoadDDS(platform::Utf16ToUtf8(path));
}

bool cImgFile::DecodeDDS(ByteView file)
{
    ByteReader in(file);
    const auto header = in.Read<SkDdsHeader>();
    const SkPixelKind kind = header.PixelKind();
    if (kind == SkPixelKind::None || !IsLooseSide(header.width) || !IsLooseSide(header.height))
        return false;
    const int mipCount = header.UsableLevelCount();
    const ByteView chain = in.Bytes(SkImage_ChainSize(kind, mipCount, header.width, header.height));
    if (!in.Ok())
        return false;
    SetShape(kind, mipCount, header.width, header.height);
    SetData(RawBuffer(chain));
    return true;
}

void cImgFile::SerializeHeader(ByteWriter& out) const
{
    cFileObj::SerializeHeader(out);
    out.Write(SkImageHeader{.pixelKind = static_cast<std::uint32_t>(m_pixelKind),
                            .width = m_width,
                            .height = m_height,
                            .levelCount = static_cast<std::uint8_t>(m_mipCount)});
}

bool cImgFile::ReadHeader(ByteReader& in)
{
    if (!cFileObj::ReadHeader(in))
        return false;
    const auto header = in.Read<SkImageHeader>();
    const auto kind = static_cast<SkPixelKind>(header.pixelKind);
    if (kind > SkPixelKind::Dxt5 || !IsPackagedSide(header.width) || !IsPackagedSide(header.height) ||
        header.levelCount > SkImageHeader::kMaxLevelCount)
        return false;
    SetShape(kind, header.levelCount, header.width, header.height);
    // The texture codec says for itself what it unpacks to.
    return GetCompression() == SkCompression::TextureCodec || GetStreamSize() >= RequiredLength();
}

bool cImgFile::SetCompression(SkCompression compression)
{
    if (GetCompression() == SkCompression::TextureCodec && compression == SkCompression::None)
        return UnpackWithTextureCodec();
    return cFileObj::SetCompression(compression);
}

bool cImgFile::UnpackWithTextureCodec()
{
    ChainCollector output;
    const ByteView packed = View();
    if (packed.empty() || !platform::GetTextureCodec().Decompress(packed, output) || !output.HasOutput())
        return false;
    const SkImageHeader& shape = output.Shape();
    SetShape(static_cast<SkPixelKind>(shape.pixelKind), shape.levelCount, shape.width, shape.height);
    SetData(output.TakeChain());
    return true;
}

std::string cImgFile::SavedPath(std::string_view path) const
{
    std::string saved(path);
    if (IsPictureName(path))
        saved.replace(saved.size() - kExtensionSize, kExtensionSize, ".dds");
    return saved;
}

bool cImgFile::WriteData(platform::File& file)
{
    const SkDdsHeader header = SkDdsHeader::Describe(m_pixelKind, m_width, m_height, m_mipCount);
    return file.Append(&header, sizeof header) && cFileObj::WriteData(file);
}

bool SkImage_CopyLevel(cImgFile& image, std::span<std::uint8_t> destination, SkPixelKind kind, int width, int height,
                       std::size_t pitch, int level)
{
    level = std::max(level, 0);
    const int levelWidth = SkImage_LevelSide(image.GetWidth(), level);
    const int levelHeight = SkImage_LevelSide(image.GetHeight(), level);
    ByteView pixels = image.GetLevel(level);
    ByteBuffer expanded;
    if (image.GetPixelKind() != SkPixelKind::A8R8G8B8) {
        expanded = SkImage_ExpandPixels(pixels, image.GetPixelKind(), levelWidth, levelHeight);
        pixels = expanded;
    }
    return SkImage_ConvertPixels(destination, kind, width, height, pitch, pixels, levelWidth, levelHeight);
}

bool SkImage_CopyBlockLevel(cImgFile& image, std::span<std::uint8_t> destination, SkPixelKind kind, int width,
                            int height, int level)
{
    if (!SkImage_IsBlockKind(image.GetPixelKind()) || !SkImage_IsBlockKind(kind))
        return false;
    level = std::max(level, 0);
    const auto wholeBlocks = [](int side) { return (side + 3) / 4 * 4; };
    return SkDxtCodec_CopyImageBlocks(
        destination, SkDxtCodec_FormatOf(kind), 0, 0, wholeBlocks(width), wholeBlocks(height), image.GetLevel(level),
        SkDxtCodec_FormatOf(image.GetPixelKind()), wholeBlocks(SkImage_LevelSide(image.GetWidth(), level)),
        wholeBlocks(SkImage_LevelSide(image.GetHeight(), level)));
}
