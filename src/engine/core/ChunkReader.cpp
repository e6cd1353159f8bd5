#include "engine/core/ChunkReader.h"

#include "engine/core/ObjectFactory.h"

#include <algorithm>

namespace {

constexpr std::int64_t kGuidSize = sizeof(SkGuidBytes);

thread_local int t_nestingDepth = 0;

} // namespace

bool SkStream_ReadGUID(ISkStream& stream, CSkGUID& guid)
{
    SkGuidBytes bytes;
    if (stream.Read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    guid = CSkGUID(bytes);
    return true;
}

bool SkStream_ExpectClassGUID(ISkStream& stream, const CSkGUID& first, const CSkGUID& second)
{
    CSkGUID guid = CSkGUID::Null();
    if (!SkStream_ReadGUID(stream, guid))
        return false;
    if (guid == first || guid == second)
        return true;
    stream.Seek(-kGuidSize, SkSeekOrigin::Current);
    return false;
}

bool SkStream_ReadString(ISkStream& stream, std::string& text)
{
    SkChunkReader in(stream);
    std::string read = in.String();
    if (in.Ok())
        text = std::move(read);
    return in.Ok();
}

std::int32_t SkChunkReader::Header(const CSkGUID& classGuid, const CSkGUID& alternative)
{
    m_ok = m_ok && SkStream_ExpectClassGUID(m_stream, classGuid, alternative);
    return Read<std::int32_t>();
}

std::int32_t SkChunkReader::AnyHeader()
{
    Guid();
    return Read<std::int32_t>();
}

std::int32_t SkChunkReader::MarkedHeader(const CSkGUID& classGuid, const CSkGUID& alternative)
{
    m_ok = m_ok && SkStream_ExpectClassGUID(m_stream, classGuid, alternative);
    return MarkedVersion();
}

std::int32_t SkChunkReader::MarkedVersion()
{
    const auto marker = Read<std::int32_t>();
    if (!m_ok)
        return 0;
    if (marker == kSkVersionMarker)
        return Read<std::int32_t>();
    Require(m_stream.Seek(-std::int64_t{sizeof marker}, SkSeekOrigin::Current) == SkStreamResult::Ok);
    return 1;
}

CSkColor4 SkChunkReader::Color()
{
    const auto [a, r, g, b] = Read<std::array<float, 4>>();
    return {r, g, b, a};
}

std::optional<std::string> SkChunkReader::NullableString()
{
    const auto length = Read<std::int32_t>();
    if (length <= 0 || !Expect(length, 1))
        return std::nullopt;
    std::string text(static_cast<std::size_t>(length), '\0');
    Bytes(text.data(), text.size());
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool SkChunkReader::Bytes(void* buffer, std::size_t size)
{
    if (size == 0)
        return m_ok;
    m_ok = m_ok && m_stream.Read(buffer, size) == size;
    if (!m_ok)
        std::memset(buffer, 0, size);
    return m_ok;
}

bool SkChunkReader::Skip(std::int64_t size)
{
    return Expect(size, 1) && Require(size == 0 || m_stream.Seek(size, SkSeekOrigin::Current) == SkStreamResult::Ok);
}

bool SkChunkReader::Expect(std::int64_t count, std::size_t elementSize)
{
    return Require(count >= 0 &&
                   static_cast<std::uint64_t>(count) <= Remaining() / std::max<std::size_t>(elementSize, 1));
}

std::size_t SkChunkReader::Count(std::size_t elementSize)
{
    const auto count = Read<std::int32_t>();
    return Expect(count, elementSize) ? static_cast<std::size_t>(count) : 0;
}

SkRef<ISkObject> SkChunkReader::ReadObject(UnknownClass unknownClass)
{
    const CSkGUID classGuid = Guid();
    if (!m_ok || !Require(m_stream.Seek(-kGuidSize, SkSeekOrigin::Current) == SkStreamResult::Ok))
        return nullptr;

    SkRef<ISkObject> object = CSkObjectFactory::GetInstance().CreateObject(classGuid);
    if (!object) {
        Require(unknownClass == UnknownClass::GivesNull);
        return nullptr;
    }
    const SkNestingGuard nesting;
    m_ok = !nesting.IsTooDeep() && object->SerializeFrom(m_stream);
    return m_ok ? object : nullptr;
}

SkNestingGuard::SkNestingGuard() : m_depth(++t_nestingDepth) {}

SkNestingGuard::~SkNestingGuard()
{
    --t_nestingDepth;
}
