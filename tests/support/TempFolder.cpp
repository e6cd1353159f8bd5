#include "support/TempFolder.h"

#include "platform/files/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder() : m_path(fs::temp_directory_path() / "corthwyne-test-XXXXXX")
{
    if (!mkdtemp(m_path.data()))
        throw std::runtime_error("cannot make " + m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempFolder::Path(std::string_view name) const
{
    return m_path + '/' + std::string(name);
}

std::string TempFolder::Write(std::string_view name, std::span<const std::uint8_t> bytes) const
{
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string TempFolder::Write(std::string_view name, std::string_view text) const
{
    std::string path = Path(name);
    fs::create_directories(fs::path(path).parent_path());
    if (!(std::ofstream(path, std::ios::binary) << text << std::flush))
        throw std::runtime_error("cannot write " + path);
    return path;
}

bool TempFolder::Exists(std::string_view name) const
{
    return fs::exists(Path(name));
}

std::vector<std::uint8_t> TempFolder::Read(std::string_view name) const
{
    const std::string text = ReadText(name);
    return {text.begin(), text.end()};
}

std::string TempFolder::ReadText(std::string_view name) const
{
    std::ifstream file(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

InTempFolder::InTempFolder() : m_previous(platform::CurrentFolder())
{
    platform::SetCurrentFolder(Path());
}

InTempFolder::~InTempFolder()
{
    platform::SetCurrentFolder(m_previous);
}
