#pragma once

#include "util/MyFileBase.h"

#include <memory>

class cFileObj;

/// A file of the resource manager, loose or packaged, for reading. Unless it is stored compressed, its bytes stay on
/// the disk until they are asked for.
class SkStreamFile final : public MyFileBase {
public:
    SkStreamFile();
    ~SkStreamFile() override;

    /// The mode is ignored.
    bool Open(std::string_view path, int mode = 0) override;
    bool IsOpen() const override;
    void Close() override;
    int Read(void* buffer, int size) override;
    /// Answers the position, which a target outside the file or an unknown origin leaves as it was.
    int Seek(int offset, SeekOrigin origin) override;

private:
    std::unique_ptr<cFileObj> m_stream;
};
