#pragma once

#include "engine/core/Stream.h"
#include "engine/files/PackageFormat.h"
#include "engine/files/RawBuffer.h"
#include "platform/files/FileTime.h"

#include <string>

class ByteWriter;
class IFileReadBase;
struct SkImageOptions;

namespace platform {
class File;
}

/// An opened resource, loose or packaged: a read-only stream over bytes that it holds, or fetches through a reader when
/// they are asked for. It may outlive the package layer that made it. One thread at a time.
class cFileObj : public ISkStream {
public:
    cFileObj();
    ~cFileObj() override;

    /// An object whose kind is Image is a cImgFile.
    SkFileKind GetKind() const { return m_kind; }
    SkCompression GetCompression() const { return m_compression; }
    /// 0 without compression. The stream's size is always the unpacked one.
    std::size_t GetPackedLength() const { return m_packedLength; }
    platform::FileTime GetFileTime() const { return m_fileTime; }
    /// Relative to the root.
    const std::string& GetName() const { return m_name; }
    /// Where a loose file was loaded from.
    const std::string& GetPath() const { return m_path; }

    /// The bytes as they are stored, loaded if need be. Empty when they cannot be read.
    ByteView View();

    bool IsOpen() const override;
    bool IsEndOfStream() const override;
    void Close() override { Clear(); }
    std::size_t Read(void* buffer, std::size_t count) override;
    SkStreamResult Write(const void*, std::size_t) override { return SkStreamResult::NotWritable; }
    SkStreamResult Seek(std::int64_t offset, SkSeekOrigin origin) override;
    SkStreamResult SetStreamSize(std::size_t) override { return SkStreamResult::NotWritable; }
    std::size_t GetStreamSize() const override { return m_length; }
    std::size_t GetPosition() const override { return m_position; }
    const void* Map() override { return View().data(); }
    void Unmap() override {}

    /// Empties the object and closes its reader.
    virtual void Clear();
    /// With `keepLength`, a reader can load the bytes again.
    void FreeData(bool keepLength);

    /// Loads the loose file `name` below `root`, and packs it if asked to. The name cannot leave the root.
    bool LoadFile(std::string_view root, std::string_view name, SkCompression compression = SkCompression::None,
                  const SkImageOptions* options = nullptr);
    bool LoadFile(std::u16string_view root, std::u16string_view name, SkCompression compression = SkCompression::None,
                  const SkImageOptions* options = nullptr);
    /// Opens a loose file without reading it. A picture is not decoded this way.
    bool OpenDeferred(std::string_view root, std::string_view name);

    /// Reads the package entry at `position`, and moves that past what was read: to the start of the data, or with
    /// `readData` to its end. Answers the size that the entry claims, or 0 and an empty object when it is damaged.
    std::int32_t ReadEntry(const platform::File& package, std::uint64_t& position, bool readData);
    /// Appends the object to a file as a package entry. Answers the entry's size, or 0.
    std::int32_t WriteEntry(platform::File& package);
    /// What stands between an entry's size and its data.
    virtual void SerializeHeader(ByteWriter& out) const;

    /// Packs or unpacks the bytes. On failure they stay usable as they were.
    virtual bool SetCompression(SkCompression compression);

    /// Unpacks the bytes and writes them to a file. An image becomes a DDS file, and ".dds" replaces the extension of
    /// another picture format.
    bool SaveAs(std::string_view path);
    bool SaveAs(std::u16string_view path);

    void SetPath(std::string_view path) { m_path = path; }
    void SetPath(std::u16string_view path);
    void SetReader(std::unique_ptr<IFileReadBase> reader);

    /// Something for the holder to keep with the file: borrowed, or owned until it is replaced.
    void SetUserData(void* data, std::uint32_t value);
    void SetUserData(std::shared_ptr<void> data, std::uint32_t value);
    void* GetUserData() const { return m_userData.get(); }
    std::uint32_t GetUserValue() const { return m_userValue; }

    static platform::File OpenForRead(std::string_view path);
    static platform::File OpenForRead(std::u16string_view path);

protected:
    explicit cFileObj(SkFileKind kind);

    /// False for the first field that breaks its rule.
    virtual bool ReadHeader(ByteReader& in);
    virtual bool ReadWholeFile(const platform::File& file, std::string_view path, const SkImageOptions* options);
    /// The file that SaveAs writes when it is given `path`, and what it writes there.
    virtual std::string SavedPath(std::string_view path) const { return std::string(path); }
    virtual bool WriteData(platform::File& file);
    /// The least that the unpacked bytes must come to.
    virtual std::size_t RequiredLength() const { return 0; }

    bool HasData() const { return !m_data.IsEmpty(); }
    /// Makes these the object's bytes, unpacked, and closes the reader.
    void SetData(RawBuffer data);

private:
    std::size_t StoredSize() const { return m_compression == SkCompression::None ? m_length : m_packedLength; }
    bool ReadStoredBytes(const platform::File& package, std::uint64_t& position, bool readData);
    bool Unpack();

    const SkFileKind m_kind;
    platform::FileTime m_fileTime = 0;
    SkCompression m_compression = SkCompression::None;
    std::size_t m_length = 0;
    std::size_t m_packedLength = 0;
    std::size_t m_position = 0;
    std::string m_name;
    std::string m_path;
    RawBuffer m_data; ///< Either empty or all of the stored bytes.
    std::unique_ptr<IFileReadBase> m_reader;
    std::shared_ptr<void> m_userData;
    std::uint32_t m_userValue = 0;
};
