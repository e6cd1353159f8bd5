#include "engine/files/FilePackage.h"

#include "engine/core/FileStream.h"
#include "engine/files/FileReaders.h"
#include "engine/files/ImgFile.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Ascii.h"

/// The one handle of a package file, which all its readers share.
struct FileHandleRef {
    std::string path;
    std::weak_ptr<const platform::File> shared;
    std::shared_ptr<const platform::File> keptOpen;

    /// Null when the file can no longer be opened.
    std::shared_ptr<const platform::File> Acquire()
    {
        auto file = shared.lock();
        if (!file) {
            file = std::make_shared<platform::File>(path, platform::OpenMode::Read);
            if (!file->IsOpen())
                return nullptr;
            shared = file;
        }
        return file;
    }
};

namespace {

void Report(const char* problem, std::string_view name)
{
    platform::DebugPrint("%s: %s", problem, std::string(name).c_str());
}

/// Lower case, '\' for '/', and one separator for two of the same sort.
std::string NameKey(std::string_view name)
{
    std::string key(name.size(), '\0');
    std::size_t length = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool isSeparator = c == '/' || c == '\\';
        key[length++] = isSeparator ? '\\' : platform::AsciiLower(c);
        if (isSeparator && i + 1 < name.size() && name[i + 1] == c)
            ++i;
    }
    key.resize(length);
    return key;
}

struct IndexRow {
    std::string key;
    SkPackageIndexEntry entry;
};

/// Empty when the index is damaged.
std::vector<IndexRow> ReadIndex(const platform::File& file)
{
    const platform::FileMapping mapping = file.Map();
    ByteReader in(mapping.Bytes());
    if (in.Read<std::uint32_t>() != kPackageMagic)
        return {};
    const auto count = in.Read<std::int32_t>();
    const auto entries = in.Array<SkPackageIndexEntry>(count);
    const auto lengths = in.Array<std::uint32_t>(count);
    ByteReader names(in.Bytes(in.Read<std::uint32_t>()));
    if (!in.Ok())
        return {};

    std::vector<IndexRow> rows;
    rows.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string_view name = names.FixedText(lengths[i]);
        if (names.Read<std::uint8_t>() != 0 || !names.Ok() || name.size() > cFilePackage::kMaxNameLength)
            return {};
        rows.push_back({NameKey(name), entries[i]});
    }
    return rows;
}

/// Null for an unknown kind.
std::unique_ptr<cFileObj> NewFileObject(SkFileKind kind)
{
    switch (kind) {
    case SkFileKind::Plain: return std::make_unique<cFileObj>();
    case SkFileKind::Image: return std::make_unique<cImgFile>();
    }
    return nullptr;
}

} // namespace

cFilePackage::cFilePackage() = default;

cFilePackage::~cFilePackage()
{
    for (const std::string& path : m_temporaryFiles)
        platform::RemoveFile(path);
}

void cFilePackage::SetRoot(std::string_view path)
{
    m_root = path;
    if (!m_root.empty() && m_root.back() != '\\')
        m_root += '\\';
}

bool cFilePackage::LoadIndex(std::string_view path, bool keepOpen)
{
    const std::string resolved = platform::ResolvePath(path);
    const auto file = std::make_shared<const platform::File>(resolved, platform::OpenMode::Read);
    if (!file->IsOpen())
        return false;
    const std::vector<IndexRow> rows = ReadIndex(*file);
    if (rows.empty()) {
        Report("Not a usable package file", path);
        return false;
    }

    std::unique_ptr<FileHandleRef>& package = m_handles[resolved];
    if (!package)
        package = std::make_unique<FileHandleRef>();
    *package = {.path = resolved, .shared = file, .keptOpen = keepOpen || package->keptOpen ? file : nullptr};

    for (const IndexRow& row : rows) {
        const std::uint32_t number = m_names.Add(row.key);
        FileDbIndex& entry = number < m_entries.size() ? m_entries[number] : m_entries.emplace_back();
        entry = {row.entry, package.get()};
    }
    return true;
}

const FileDbIndex* cFilePackage::FindEntry(std::string_view name) const
{
    const auto number = m_names.Find(NameKey(name));
    return number ? &m_entries[*number] : nullptr;
}

std::string cFilePackage::FullPath(std::string_view name) const
{
    return platform::PathInside(m_root, name).value_or(std::string());
}

std::unique_ptr<cFileObj> cFilePackage::OpenFile(std::string_view name, bool loadNow)
{
    name = platform::TrimLeft(name, "\\/");
    const auto path = platform::PathInside(m_root, name);
    if (!path) {
        Report("Refused a file name that leaves the root folder", name);
        return nullptr;
    }
    if (platform::FileExists(*path)) {
        if (auto file = OpenLooseFile(name, loadNow))
            return file;
        Report("Cannot read the file", *path);
    }

    const FileDbIndex* entry = FindEntry(name);
    if (!entry)
        return nullptr;
    auto file = OpenEntry(*entry, loadNow);
    if (!file)
        Report("Cannot read the package entry", std::string(name) + " in " + entry->package->path);
    return file;
}

std::unique_ptr<cFileObj> cFilePackage::OpenLooseFile(std::string_view name, bool loadNow) const
{
    auto file = NewFileObject(cImgFile::IsImageName(name) ? SkFileKind::Image : SkFileKind::Plain);
    const bool opened = loadNow ? file->LoadFile(m_root, name) : file->OpenDeferred(m_root, name);
    return opened ? std::move(file) : nullptr;
}

std::unique_ptr<cFileObj> cFilePackage::OpenEntry(const FileDbIndex& entry, bool loadNow)
{
    auto file = NewFileObject(entry.kind);
    auto package = entry.package->Acquire();
    std::uint64_t position = entry.dataOffset;
    if (!file || !package || position == 0 || !file->ReadEntry(*package, position, false))
        return nullptr;
    file->SetReader(std::make_unique<PackageFileRead>(std::move(package), position));
    if (!file->SetCompression(SkCompression::None) || (loadNow && file->View().size() != file->GetStreamSize()))
        return nullptr;
    return file;
}

bool cFilePackage::ExtractToTemp(std::string_view name, CSkFileStream& stream)
{
    const auto file = OpenFile(name, true);
    // Absolute, so that it is still this file which is removed after the current folder has changed.
    const auto path = platform::PathInside(platform::CurrentFolder() + "\\temp", name);
    if (!file || !path || stream.Create(*path, true) != SkStreamResult::Ok)
        return false;
    m_temporaryFiles.push_back(*path);
    const ByteView bytes = file->View();
    return stream.Write(bytes.data(), bytes.size()) == SkStreamResult::Ok &&
           stream.Seek(0, SkSeekOrigin::Begin) == SkStreamResult::Ok;
}
