#pragma once

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <map>
#include <string>

using ArchiveEntries = std::map<std::string, std::string>;

/// An archive of ini texts as they are, deflated.
inline void WriteArchive(const std::string& path, const ArchiveEntries& entries)
{
    zipFile archive = zipOpen64(path.c_str(), 0);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, text] : entries) {
        const auto crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip3_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                          Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                          nullptr, crc, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(archive, text.data(), static_cast<unsigned>(text.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}
