#pragma once

#include "engine/core/Object.h"

/// Points at an ISkObject without keeping it alive, and turns null when the object is disposed: how a controller
/// holds its target. For the thread that owns the object.
template <class T>
class SkWeakRef {
public:
    SkWeakRef() = default;
    SkWeakRef(const SkWeakRef& other) { *this = other.m_object; }
    SkWeakRef& operator=(const SkWeakRef& other) { return *this = other.m_object; }

    SkWeakRef& operator=(T* object)
    {
        m_object = object;
        m_onDispose = object ? object->GetDisposeEvent().Subscribe([this] { m_object = nullptr; }) : SkSubscription();
        return *this;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
    SkSubscription m_onDispose;
};
