#pragma once

#include "engine/core/Color4.h"
#include "engine/math/Vector3.h"
#include "engine/shaders/ShaderModes.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

class ISkStream;
enum class SkParticleEmitterType : std::int32_t;

/// What can be done to a track without knowing its values. Times are seconds of the controller's own time. Keys stand
/// in ascending order, and a new one goes after those of the same time. An index out of range changes nothing.
class CSkAnimTrackBase {
public:
    static constexpr int kNoKey = -1;

    CSkAnimTrackBase(const CSkAnimTrackBase&) = delete;
    CSkAnimTrackBase& operator=(const CSkAnimTrackBase&) = delete;
    virtual ~CSkAnimTrackBase() = default;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name) { m_name = name; }
    const std::string& GetCategory() const { return m_category; }
    void SetCategory(std::string_view category) { m_category = category; }

    virtual int GetNumKeys() const = 0;
    virtual std::optional<float> GetKeyTime(int index) const = 0;
    /// The time of the last key; 0 without keys.
    virtual float GetDuration() const = 0;
    /// The first key at exactly this time, or kNoKey.
    virtual int FindKey(float time) const = 0;

    /// Adds a key that holds the value of the key before it, or that of an empty track when it is the first or a text.
    /// Answers its index.
    virtual int InsertKey(float time) = 0;
    /// The copy's index; 0 when there is no such key.
    virtual int DuplicateKey(int index, float time) = 0;
    virtual bool DeleteKey(int index) = 0;
    bool DeleteKeyAtTime(float time) { return DeleteKey(FindKey(time)); }
    /// The key's new index, or kNoKey.
    virtual int MoveKey(int index, float time) = 0;
    int MoveKeyAtTime(float from, float to) { return MoveKey(FindKey(from), to); }
    virtual void ScaleKeyTimes(float factor) = 0;

    /// The keys alone, with no header. Damage leaves the track empty. Only a text track sorts what it reads.
    virtual bool SerializeFrom(ISkStream& stream) = 0;
    virtual bool SerializeTo(ISkStream& stream) const = 0;

protected:
    CSkAnimTrackBase(std::string_view name, std::string_view category) : m_name(name), m_category(category) {}

private:
    std::string m_name;
    std::string m_category;
};

/// One parameter of a controller as a list of timed values, for the types of SkAnimTrackRef. Floats, bytes, colours
/// and vectors blend linearly between keys; integers, enumerations and texts step at each key.
template <class T>
class CSkAnimTrack final : public CSkAnimTrackBase {
public:
    /// A text is lent until the track next changes.
    using Result = std::conditional_t<std::is_same_v<T, std::string>, const T&, T>;

    explicit CSkAnimTrack(std::string_view name = {}, std::string_view category = {}) : CSkAnimTrackBase(name, category)
    {}

    /// The first or last key's value outside the keys. Without keys: zero, white or the empty text.
    Result GetValueAt(float time) const;

    /// Answers the new key's index.
    int InsertKeyWithValue(float time, T value);
    std::optional<T> GetKeyValue(int index) const;
    bool SetKeyValue(int index, T value);
    /// Replaces the keys, and keeps the name and the category.
    void CopyFrom(const CSkAnimTrack& source) { m_keys = source.m_keys; }
    void Clear() { m_keys.clear(); }

    int GetNumKeys() const override { return static_cast<int>(m_keys.size()); }
    std::optional<float> GetKeyTime(int index) const override;
    float GetDuration() const override;
    int FindKey(float time) const override;
    int InsertKey(float time) override;
    int DuplicateKey(int index, float time) override;
    bool DeleteKey(int index) override;
    int MoveKey(int index, float time) override;
    void ScaleKeyTimes(float factor) override;
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    struct Key {
        float time;
        T value;
    };

    bool HasKey(int index) const { return index >= 0 && index < GetNumKeys(); }
    /// The count when there is none.
    int FirstKeyAfter(float time) const;

    std::vector<Key> m_keys;
};

extern template class CSkAnimTrack<int>;
extern template class CSkAnimTrack<float>;
extern template class CSkAnimTrack<unsigned char>;
extern template class CSkAnimTrack<std::string>;
extern template class CSkAnimTrack<CSkColor4>;
extern template class CSkAnimTrack<CSkVector3>;
extern template class CSkAnimTrack<SkAlphaMode>;
extern template class CSkAnimTrack<SkAlphaTestMode>;
extern template class CSkAnimTrack<SkParticleEmitterType>;

using CSkAnimTrack_String = CSkAnimTrack<std::string>;

/// Borrows a track of any of the nine kinds, or none.
class SkAnimTrackRef {
public:
    SkAnimTrackRef() = default;
    template <class T>
    SkAnimTrackRef(CSkAnimTrack<T>& track) : m_track(&track)
    {}

    /// Null when it holds none, or one of another kind.
    template <class T>
    CSkAnimTrack<T>* As() const
    {
        const auto track = std::get_if<CSkAnimTrack<T>*>(&m_track);
        return track ? *track : nullptr;
    }

    CSkAnimTrackBase* Base() const;
    explicit operator bool() const { return Base() != nullptr; }

    /// False, and nothing changes, unless both hold tracks of one kind.
    bool CopyKeysTo(const SkAnimTrackRef& destination) const;

private:
    std::variant<CSkAnimTrack<int>*, CSkAnimTrack<float>*, CSkAnimTrack<unsigned char>*, CSkAnimTrack_String*,
                 CSkAnimTrack<CSkColor4>*, CSkAnimTrack<CSkVector3>*, CSkAnimTrack<SkAlphaMode>*,
                 CSkAnimTrack<SkAlphaTestMode>*, CSkAnimTrack<SkParticleEmitterType>*>
        m_track;
};
