#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// A private folder that is removed with everything in it. Names are relative to it, with '/' and in exact case.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Path(std::string_view name) const;

    /// Makes the folders on the way, and answers the file's path.
    std::string Write(std::string_view name, std::span<const std::uint8_t> bytes) const;
    std::string Write(std::string_view name, std::string_view text) const;

    bool Exists(std::string_view name) const;
    /// Empty when there is no such file.
    std::vector<std::uint8_t> Read(std::string_view name) const;
    std::string ReadText(std::string_view name) const;

private:
    std::string m_path;
};

/// A private folder that is also the current folder while it lives, so that files written by their bare name land
/// in it.
class InTempFolder : public TempFolder {
public:
    InTempFolder();
    ~InTempFolder();

    const TempFolder& Folder() const { return *this; }

private:
    std::string m_previous;
};
