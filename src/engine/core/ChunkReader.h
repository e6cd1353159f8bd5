#pragma once

#include "engine/core/ByteReader.h"
#include "engine/core/Object.h"
#include "engine/core/Stream.h"

/// Stands between the class GUID and the version in the chunks of classes whose first layout had no version.
inline constexpr std::int32_t kSkVersionMarker = -1;

/// False on a short read, which leaves `guid` alone.
bool SkStream_ReadGUID(ISkStream& stream, CSkGUID& guid);
/// Consumes the next GUID when it is one of the two, and steps back over any other.
bool SkStream_ExpectClassGUID(ISkStream& stream, const CSkGUID& first, const CSkGUID& second);
/// SkChunkReader::String. False when the stream ends first, which leaves `text` alone.
bool SkStream_ReadString(ISkStream& stream, std::string& text);

/// Reads the fields of a chunk from an untrusted stream.
///
/// Failure is sticky: after the first short read or impossible count every read gives zeros or nothing and the stream
/// is left alone, so a parser reads all its fields and asks Ok() once. Nothing is buffered, so readers can be nested
/// and mixed with direct use of the stream.
class SkChunkReader {
public:
    explicit SkChunkReader(ISkStream& stream) : m_stream(stream) {}

    bool Ok() const { return m_ok; }
    void Fail() { m_ok = false; }
    /// Fails unless the condition holds. Answers Ok().
    bool Require(bool condition) { return m_ok = m_ok && condition; }

    ISkStream& Stream() const { return m_stream; }
    std::size_t Remaining() const { return m_ok ? m_stream.GetRemaining() : 0; }

    /// The class GUID, which must match, and the version, which is answered. A mismatch leaves the stream in place.
    std::int32_t Header(const CSkGUID& classGuid) { return Header(classGuid, classGuid); }
    std::int32_t Header(const CSkGUID& classGuid, const CSkGUID& alternative);
    /// Header for a class that takes any GUID, since the factory has chosen the class by it already.
    std::int32_t AnyHeader();
    /// Header with a MarkedVersion.
    std::int32_t MarkedHeader(const CSkGUID& classGuid) { return MarkedHeader(classGuid, classGuid); }
    std::int32_t MarkedHeader(const CSkGUID& classGuid, const CSkGUID& alternative);
    /// The version after kSkVersionMarker. Without the marker nothing is consumed and the version is 1.
    std::int32_t MarkedVersion();

    /// The chunk of the object's parent class: `in.BaseChunk(*this)`. Answers Ok().
    template <class T>
    bool BaseChunk(T& object)
    {
        return m_ok = m_ok && object.T::Super::SerializeFrom(m_stream);
    }

    template <RawData T>
    T Read()
    {
        T value{};
        Bytes(&value, sizeof value);
        return value;
    }

    /// An int32 that is 0 or not.
    bool Flag() { return Read<std::int32_t>() != 0; }
    CSkGUID Guid() { return CSkGUID(Read<SkGuidBytes>()); }
    /// Four floats: a, r, g, b.
    CSkColor4 Color();
    /// An int32 length that counts the final zero, and the bytes, up to the first zero. Empty for a length below 1.
    std::string String() { return NullableString().value_or(std::string()); }
    /// As String, but nothing for a length below 1, which is how a null text is written.
    std::optional<std::string> NullableString();

    /// Fills the buffer, with zeros on failure. Answers Ok().
    bool Bytes(void* buffer, std::size_t size);
    bool Skip(std::int64_t size);

    /// Fails unless `count` elements of at least `elementSize` bytes can follow. Ask before allocating or looping.
    bool Expect(std::int64_t count, std::size_t elementSize);
    /// An int32 count that has passed Expect; 0 on failure.
    std::size_t Count(std::size_t elementSize);

    /// An int32 count and that many elements.
    template <RawData T>
    std::vector<T> Array()
    {
        return Array<T>(Read<std::int32_t>());
    }

    template <RawData T>
    std::vector<T> Array(std::int64_t count)
    {
        if (!Expect(count, sizeof(T)))
            return {};
        std::vector<T> values(static_cast<std::size_t>(count));
        Bytes(values.data(), values.size() * sizeof(T));
        return values;
    }

    /// A nested object, made by the factory. A damaged or too deeply nested one fails, and so does an unknown class.
    /// A sound object that is not a T is consumed and gives null without failing.
    template <class T = ISkObject>
    SkRef<T> Object()
    {
        return SkCast<T>(ReadObject(UnknownClass::Fails));
    }

    /// As Object, but one that is not a T fails too: the result is null only on failure.
    template <class T = ISkObject>
    SkRef<T> RequiredObject()
    {
        SkRef<T> object = Object<T>();
        Require(object != nullptr);
        return object;
    }

    /// As Object, but an unknown class gives null without failing, and the stream stays at its GUID.
    template <class T = ISkObject>
    SkRef<T> ObjectIfKnown()
    {
        return SkCast<T>(ReadObject(UnknownClass::GivesNull));
    }

private:
    enum class UnknownClass { Fails, GivesNull };

    SkRef<ISkObject> ReadObject(UnknownClass unknownClass);

    ISkStream& m_stream;
    bool m_ok = true;
};

/// Counts one level of a reader's recursion on this thread, so that a hostile file cannot exhaust the stack.
/// The factory does this for every object; a reader that recurses by itself holds one too.
class SkNestingGuard {
public:
    static constexpr int kMaxDepth = 256;

    SkNestingGuard();
    ~SkNestingGuard();
    SkNestingGuard(const SkNestingGuard&) = delete;
    SkNestingGuard& operator=(const SkNestingGuard&) = delete;

    bool IsTooDeep() const { return m_depth > kMaxDepth; }

private:
    int m_depth;
};
