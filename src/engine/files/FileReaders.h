#pragma once

#include "platform/files/File.h"

#include <memory>

/// Where a file object gets the bytes that it has not loaded.
class IFileReadBase {
public:
    virtual ~IFileReadBase() = default;

    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    /// The number of bytes read; 0 when closed.
    virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) = 0;
};

/// Reads a loose file.
class realFile final : public IFileReadBase {
public:
    explicit realFile(platform::File file) : m_file(std::move(file)) {}

    bool IsOpen() const override { return m_file.IsOpen(); }
    void Close() override { m_file.Close(); }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override
    {
        return m_file.ReadAt(offset, buffer, count);
    }

private:
    platform::File m_file;
};

/// Reads the data of a package entry. The readers of one package share its handle, each on any thread, and keep it
/// open for as long as one of them needs it.
class PackageFileRead final : public IFileReadBase {
public:
    PackageFileRead(std::shared_ptr<const platform::File> package, std::uint64_t baseOffset)
        : m_package(std::move(package)), m_baseOffset(baseOffset)
    {}

    bool IsOpen() const override { return m_package != nullptr; }
    void Close() override { m_package.reset(); }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override
    {
        return m_package ? m_package->ReadAt(m_baseOffset + offset, buffer, count) : 0;
    }

private:
    std::shared_ptr<const platform::File> m_package;
    std::uint64_t m_baseOffset;
};
