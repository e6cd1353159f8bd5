#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

/// Holds one reference to an ISkReferenceCounted object, or null. A raw pointer is always a borrowed one: making an
/// SkRef from it adds a reference. Create objects with SkNew, never with `new`.
template <class T>
class SkRef {
public:
    constexpr SkRef() = default;
    constexpr SkRef(std::nullptr_t) {}
    SkRef(T* object) : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }

    SkRef(const SkRef& other) : SkRef(other.m_object) {}
    SkRef(SkRef&& other) noexcept : m_object(other.Detach()) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> SkRef(SkRef<U> other) : m_object(other.Detach()) {}

    ~SkRef()
    {
        if (m_object)
            m_object->Release();
    }

    /// The old object is released last, so whatever its disposal calls already sees the new value.
    SkRef& operator=(SkRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    /// Takes over a reference that the caller owns.
    static SkRef Adopt(T* object)
    {
        SkRef result;
        result.m_object = object;
        return result;
    }

    /// Hands the reference to the caller, who must release it.
    [[nodiscard]] T* Detach() { return std::exchange(m_object, nullptr); }
    void Reset() { *this = nullptr; }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    template <class U>
    bool operator==(const SkRef<U>& other) const
    {
        return m_object == other.Get();
    }
    template <class U>
    bool operator==(const U* other) const
    {
        return m_object == other;
    }
    bool operator==(std::nullptr_t) const { return m_object == nullptr; }

private:
    T* m_object = nullptr;
};

/// A new object, with the one reference that the result holds.
template <class T, class... Arguments>
SkRef<T> SkNew(Arguments&&... arguments)
{
    return SkRef<T>::Adopt(new T(std::forward<Arguments>(arguments)...));
}
