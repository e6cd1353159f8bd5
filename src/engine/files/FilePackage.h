#pragma once

#include "engine/files/FileObj.h"
#include "engine/files/NameTable.h"

#include <map>
#include <string>
#include <vector>

class CSkFileStream;
struct FileHandleRef;

/// Where a packaged name is to be found.
struct FileDbIndex : SkPackageIndexEntry {
    FileHandleRef* package = nullptr;
};

/// Opens resources by their relative names, whether they are loose files below a root folder or entries of package
/// files. A loose file wins over an entry, and a later package over an earlier one. Names take either separator and any
/// letter case, and cannot leave the root.
///
/// It has no lock: callers take turns. The file objects that it hands out do not depend on it or on one another.
class cFilePackage {
public:
    static constexpr std::size_t kMaxNameLength = 1023;

    cFilePackage();
    /// Removes the files that ExtractToTemp made.
    ~cFilePackage();

    cFilePackage(const cFilePackage&) = delete;
    cFilePackage& operator=(const cFilePackage&) = delete;

    void SetRoot(std::string_view path);
    /// Ends with '\', unless it is empty, which stands for the current folder.
    const std::string& GetRoot() const { return m_root; }

    /// Adds the names of a package file. Without `keepOpen` the file is open only while an entry is being read.
    /// Nothing is added when the file is missing or its index is damaged.
    bool LoadIndex(std::string_view path, bool keepOpen);

    /// The file, unpacked, or null. Without `loadNow` its bytes are read when they are asked for, where that is
    /// possible. Images, which are loose files with a picture's extension and entries of that kind, come as a cImgFile.
    std::unique_ptr<cFileObj> OpenFile(std::string_view name, bool loadNow);

    /// Null unless a package has the name. Loose files are not looked at. Valid until the next LoadIndex.
    const FileDbIndex* FindEntry(std::string_view name) const;
    /// The path that a loose file of this name would have; empty when that is outside the root.
    std::string FullPath(std::string_view name) const;

    /// For those who need a real file: copies a resource to "temp\<name>" in the current folder, and leaves `stream`
    /// open at the start of the copy.
    bool ExtractToTemp(std::string_view name, CSkFileStream& stream);

private:
    std::unique_ptr<cFileObj> OpenLooseFile(std::string_view name, bool loadNow) const;
    static std::unique_ptr<cFileObj> OpenEntry(const FileDbIndex& entry, bool loadNow);

    std::string m_root;
    SkNameTable m_names;
    std::vector<FileDbIndex> m_entries;                              ///< By the number of the name.
    std::map<std::string, std::unique_ptr<FileHandleRef>> m_handles; ///< By the package's resolved path.
    std::vector<std::string> m_temporaryFiles;
};
