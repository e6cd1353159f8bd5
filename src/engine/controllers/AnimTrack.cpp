#include "engine/controllers/AnimTrack.h"

#include "engine/core/ChunkWriter.h"

#include <algorithm>

namespace {

template <class T>
constexpr bool kIsText = std::is_same_v<T, std::string>;

template <class T>
constexpr bool kSteps = kIsText<T> || std::is_enum_v<T> || std::is_same_v<T, int>;

/// The fewest bytes that a value takes in a stream.
template <class T>
constexpr std::size_t kStoredSize = kIsText<T> ? sizeof(std::int32_t) : sizeof(T);

template <class T>
const T kEmptyValue{};
template <>
const CSkColor4 kEmptyValue<CSkColor4> = CSkColor4::White();

template <class T>
T Blend(const T& from, const T& to, float fraction)
{
    return from * (1.0f - fraction) + to * fraction;
}

unsigned char Blend(unsigned char from, unsigned char to, float fraction)
{
    // In double precision the sum is exact, so a stretch between equal keys does not flicker to the value below.
    const double sum = from * (1.0 - fraction) + to * static_cast<double>(fraction);
    return std::isnan(sum) ? from : static_cast<unsigned char>(sum);
}

template <class T>
T ReadValue(SkChunkReader& in)
{
    if constexpr (kIsText<T>)
        return in.String();
    else if constexpr (std::is_same_v<T, CSkColor4>)
        return in.Color();
    else
        return in.Read<T>();
}

/// Whether a read value holds a float that is no number; a blend with it would spread to every value it touches.
template <class T>
bool HasNaN(const T& value)
{
    if constexpr (std::is_same_v<T, float>)
        return std::isnan(value);
    else if constexpr (std::is_same_v<T, CSkVector3>)
        return std::isnan(value.x) || std::isnan(value.y) || std::isnan(value.z);
    else if constexpr (std::is_same_v<T, CSkColor4>)
        return std::isnan(value.r) || std::isnan(value.g) || std::isnan(value.b) || std::isnan(value.a);
    else
        return false;
}

template <class T>
void WriteValue(SkChunkWriter& out, const T& value)
{
    if constexpr (kIsText<T>)
        out.String(value);
    else if constexpr (std::is_same_v<T, CSkColor4>)
        out.Color(value);
    else
        out.Write(value);
}

} // namespace

// The searches are linear: tracks are short, and one from a file need not be in order.

template <class T>
int CSkAnimTrack<T>::FirstKeyAfter(float time) const
{
    const auto key = std::ranges::find_if(m_keys, [time](const Key& key) { return key.time > time; });
    return static_cast<int>(key - m_keys.begin());
}

template <class T>
auto CSkAnimTrack<T>::GetValueAt(float time) const -> Result
{
    if (m_keys.empty())
        return kEmptyValue<T>;

    if constexpr (kSteps<T>) {
        return m_keys[std::max(FirstKeyAfter(time) - 1, 0)].value;
    } else {
        const auto next = std::ranges::find_if(m_keys, [time](const Key& key) { return key.time >= time; });
        if (next == m_keys.end())
            return m_keys.back().value;
        if (next == m_keys.begin())
            return next->value;
        const Key& previous = *std::prev(next);
        return Blend(previous.value, next->value, (time - previous.time) / (next->time - previous.time));
    }
}

template <class T>
int CSkAnimTrack<T>::InsertKeyWithValue(float time, T value)
{
    const int index = FirstKeyAfter(time);
    m_keys.insert(m_keys.begin() + index, Key{time, std::move(value)});
    return index;
}

template <class T>
std::optional<T> CSkAnimTrack<T>::GetKeyValue(int index) const
{
    return HasKey(index) ? std::optional(m_keys[index].value) : std::nullopt;
}

template <class T>
bool CSkAnimTrack<T>::SetKeyValue(int index, T value)
{
    if (!HasKey(index))
        return false;
    m_keys[index].value = std::move(value);
    return true;
}

template <class T>
std::optional<float> CSkAnimTrack<T>::GetKeyTime(int index) const
{
    return HasKey(index) ? std::optional(m_keys[index].time) : std::nullopt;
}

template <class T>
float CSkAnimTrack<T>::GetDuration() const
{
    return m_keys.empty() ? 0.0f : m_keys.back().time;
}

template <class T>
int CSkAnimTrack<T>::FindKey(float time) const
{
    const auto key = std::ranges::find(m_keys, time, &Key::time);
    return key == m_keys.end() ? kNoKey : static_cast<int>(key - m_keys.begin());
}

template <class T>
int CSkAnimTrack<T>::InsertKey(float time)
{
    const int index = FirstKeyAfter(time);
    return InsertKeyWithValue(time, index == 0 || kIsText<T> ? kEmptyValue<T> : m_keys[index - 1].value);
}

template <class T>
int CSkAnimTrack<T>::DuplicateKey(int index, float time)
{
    return HasKey(index) ? InsertKeyWithValue(time, m_keys[index].value) : 0;
}

template <class T>
bool CSkAnimTrack<T>::DeleteKey(int index)
{
    if (!HasKey(index))
        return false;
    m_keys.erase(m_keys.begin() + index);
    return true;
}

template <class T>
int CSkAnimTrack<T>::MoveKey(int index, float time)
{
    if (!HasKey(index))
        return kNoKey;
    T value = std::move(m_keys[index].value);
    DeleteKey(index);
    return InsertKeyWithValue(time, std::move(value));
}

template <class T>
void CSkAnimTrack<T>::ScaleKeyTimes(float factor)
{
    for (Key& key : m_keys)
        key.time *= factor;
}

template <class T>
bool CSkAnimTrack<T>::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    m_keys.resize(in.Count(sizeof(float) + kStoredSize<T>));
    for (Key& key : m_keys) {
        key = {in.Read<float>(), ReadValue<T>(in)};
        in.Require(!std::isnan(key.time) && !HasNaN(key.value));
    }

    if (!in.Ok())
        m_keys.clear();
    if constexpr (kIsText<T>)
        std::ranges::stable_sort(m_keys, {}, &Key::time);
    return in.Ok();
}

template <class T>
bool CSkAnimTrack<T>::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Count(m_keys.size());
    for (const Key& key : m_keys)
        WriteValue(out.Write(key.time), key.value);
    return out.Ok();
}

template class CSkAnimTrack<int>;
template class CSkAnimTrack<float>;
template class CSkAnimTrack<unsigned char>;
template class CSkAnimTrack<std::string>;
template class CSkAnimTrack<CSkColor4>;
template class CSkAnimTrack<CSkVector3>;
template class CSkAnimTrack<SkAlphaMode>;
template class CSkAnimTrack<SkAlphaTestMode>;
template class CSkAnimTrack<SkParticleEmitterType>;

CSkAnimTrackBase* SkAnimTrackRef::Base() const
{
    return std::visit([](CSkAnimTrackBase* track) { return track; }, m_track);
}

bool SkAnimTrackRef::CopyKeysTo(const SkAnimTrackRef& destination) const
{
    const auto copyKeys = [&]<class T>(CSkAnimTrack<T>* source) {
        CSkAnimTrack<T>* copy = destination.As<T>();
        if (!source || !copy)
            return false;
        copy->CopyFrom(*source);
        return true;
    };
    return std::visit(copyKeys, m_track);
}
