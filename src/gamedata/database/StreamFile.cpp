#include "gamedata/database/StreamFile.h"

#include "engine/resources/ResourceManager.h"

SkStreamFile::SkStreamFile() = default;
SkStreamFile::~SkStreamFile() = default;

bool SkStreamFile::Open(std::string_view path, int)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    m_stream = resources ? resources->LoadStream(path, false) : nullptr;
    if (m_stream && m_stream->GetStreamSize() > INT32_MAX)
        Close();
    return m_stream != nullptr;
}

bool SkStreamFile::IsOpen() const
{
    return m_stream && m_stream->IsOpen();
}

void SkStreamFile::Close()
{
    m_stream.reset();
}

int SkStreamFile::Read(void* buffer, int size)
{
    return m_stream && size > 0 ? static_cast<int>(m_stream->Read(buffer, size)) : 0;
}

int SkStreamFile::Seek(int offset, SeekOrigin origin)
{
    if (!m_stream)
        return 0;
    switch (origin) {
    case SeekOrigin::Start: m_stream->Seek(offset, SkSeekOrigin::Begin); break;
    case SeekOrigin::Current: m_stream->Seek(offset, SkSeekOrigin::Current); break;
    case SeekOrigin::End: m_stream->Seek(offset, SkSeekOrigin::End); break;
    }
    return static_cast<int>(m_stream->GetPosition());
}
