#pragma once

#include "engine/core/Color4.h"

#include <cstdint>
#include <optional>
#include <variant>

class ISkObject;

/// What an SkPropertyValue holds. The number is also its tag in streams.
enum class SkPropertyKind : std::int32_t {
    Int8,
    Int16,
    Int32,
    Int64,
    UInt8,
    UInt16,
    UInt32,
    UInt64,
    Float,
    Pointer,
    Color,
    Object,
    Text,
};

/// The value of a property or a setting. It only points at an object or a text: whoever stores it decides who owns
/// those.
class SkPropertyValue {
public:
    /// In the order of SkPropertyKind.
    using Variant = std::variant<std::int8_t, std::int16_t, std::int32_t, std::int64_t, std::uint8_t, std::uint16_t,
                                 std::uint32_t, std::uint64_t, float, void*, CSkColor4, ISkObject*, const char*>;

    SkPropertyValue() = default;

    template <class T>
    requires std::is_constructible_v<Variant, T> SkPropertyValue(T value) : m_value(value) {}

    SkPropertyKind GetKind() const { return static_cast<SkPropertyKind>(m_value.index()); }
    const Variant& GetVariant() const { return m_value; }

    /// Throws std::bad_variant_access when it holds another kind.
    template <class T>
    T Get() const
    {
        return std::get<T>(m_value);
    }

    /// Nothing when it holds another kind.
    template <class T>
    std::optional<T> TryGet() const
    {
        const T* value = std::get_if<T>(&m_value);
        return value ? std::optional<T>(*value) : std::nullopt;
    }

private:
    Variant m_value;
};
