#pragma once

#include "engine/core/ClassGuids.h"
#include "engine/core/Event.h"
#include "engine/core/GUID.h"
#include "engine/core/PropertyValue.h"
#include "engine/core/Ref.h"
#include "engine/core/ReferenceCounted.h"

class ISkObject;
class ISkStream;

template <class Key>
class CSkHashSet;
/// The objects that a footprint count has met. Defined in HashMap.h.
using SkVisitedSet = CSkHashSet<const void*>;

/// Describes one class. Two descriptors are the same only when they have the same address.
struct SkType {
    const char* name;
    const SkType* parent;

    constexpr bool operator==(const SkType& other) const { return this == &other; }
};

constexpr bool SkType_IsKindOf(const SkType& type, const SkType& wanted)
{
    for (const SkType* ancestor = &type; ancestor; ancestor = ancestor->parent) {
        if (ancestor == &wanted)
            return true;
    }
    return false;
}

/// The record of the clone and dispose events.
struct SkObjectEventArgs : SkEventArgs {
    ISkObject* object = nullptr;
};

/// The base of the engine's objects: a type, a class GUID, an identity, names, properties, copying and streaming.
/// Apart from its reference count, an object belongs to one thread at a time.
class ISkObject : public ISkReferenceCounted {
public:
    using Self = ISkObject;
    static constexpr SkType kType{"ISkObject", nullptr};
    static constexpr CSkGUID kClassGuid{"905982B3-498A-FF48-0A4D-3393394AB23C"};
    /// What GetMemoryFootprint answers for an object that was counted before.
    static constexpr std::int64_t kAlreadyCounted = -1;

    ISkObject();

    virtual const SkType& GetClassType() const { return kType; }
    virtual const CSkGUID& GetClassGUID() const { return kClassGuid; }

    /// The identity of this instance: new for every object, neither cloned nor streamed.
    virtual const CSkGUID& GetGUID() const { return m_guid; }
    std::uint32_t GetAddressHash() const { return SkHash_HashPointer(this); }

    /// The name that the resource manager knows it by; null when unset. Not streamed.
    const char* GetResourceName() const { return m_resourceName.get(); }
    void SetResourceName(const char* name);
    void SetResourceName(std::string_view name);

    /// Null when unset. An unset name comes back from a stream as an empty one.
    const char* GetObjectName() const { return m_objectName.get(); }
    void SetObjectName(const char* name);
    void SetObjectName(std::string_view name);

    /// Leaves `value` alone when there is no such property. A text or an object is borrowed from this object.
    virtual bool GetProperty(std::string_view name, SkPropertyValue& value) const;
    /// Copies a text and takes a reference to an object.
    virtual bool SetProperty(std::string_view name, const SkPropertyValue& value);
    /// Adds the source's properties to these. Objects among them are cloned.
    virtual bool CopyProperties(const ISkObject& source);

    /// Nothing when the property is absent or of another kind, which a file is free to make it.
    template <class T>
    std::optional<T> FindProperty(std::string_view name) const
    {
        SkPropertyValue value;
        return GetProperty(name, value) ? value.TryGet<T>() : std::nullopt;
    }

    /// Copies this object into `target` and answers it. Without one it makes a new object of the nearest class that
    /// can be cloned. See SK_CLONEABLE and SkClone.
    virtual SkRef<ISkObject> Clone(ISkObject* target = nullptr);

    /// False for a damaged chunk, and for one of another class, where the stream stays in place.
    virtual bool SerializeFrom(ISkStream& stream);
    /// False when the stream refused a write.
    virtual bool SerializeTo(ISkStream& stream) const;

    /// The bytes held by this object and what it owns, or kAlreadyCounted. See SkFootprintOf.
    virtual std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const;

    /// Raised with the source, once its names and properties have been copied.
    CSkEvent<SkObjectEventArgs>& GetCloneEvent();
    /// Raised just before deletion, so that listeners can drop their pointers to the object.
    CSkEvent<SkObjectEventArgs>& GetDisposeEvent();

protected:
    ~ISkObject() override;
    void Dispose() override;

private:
    struct Extras;

    Extras& OwnExtras();

    // Few objects have properties or listeners, and what derives from this class is walked in large numbers (scene
    // trees), so those live apart and the object's own part stays within a cache line. The GUID comes last: its 20
    // bytes leave 4 that a derived class can fill.
    std::unique_ptr<char[]> m_resourceName;
    std::unique_ptr<char[]> m_objectName;
    std::unique_ptr<Extras> m_extras; ///< The properties and the two events; null until the first is wanted.
    CSkGUID m_guid;
};

/// Whether the object is a T or derives from it. False for null.
template <class T>
bool SkIsKindOf(const ISkObject* object)
{
    static_assert(std::is_same_v<typename T::Self, std::remove_const_t<T>>, "the class has no SK_CLASS line");
    return object && SkType_IsKindOf(object->GetClassType(), T::kType);
}

/// The object as a T, or null when it is null or of another kind.
template <class T>
T* SkCast(ISkObject* object)
{
    return SkIsKindOf<T>(object) ? static_cast<T*>(object) : nullptr;
}

template <class T>
const T* SkCast(const ISkObject* object)
{
    return SkIsKindOf<T>(object) ? static_cast<const T*>(object) : nullptr;
}

template <class T, class From>
SkRef<T> SkCast(const SkRef<From>& object)
{
    return SkCast<T>(object.Get());
}

/// A new copy under the caller's type, or null when the clone is not a T.
template <class T>
SkRef<T> SkClone(T& object)
{
    return SkCast<T>(object.Clone(nullptr));
}

/// What an owned object adds to its owner's footprint: nothing when it is null or was counted before.
std::int64_t SkFootprintOf(const ISkObject* object, SkVisitedSet* visited);

/// The body of the Clone that SK_CLONEABLE declares.
template <class T>
SkRef<ISkObject> SkCloneInto(T& source, ISkObject* target)
{
    SkRef<ISkObject> copy = target;
    if constexpr (requires { new T; }) {
        if (!copy)
            copy = SkNew<T>();
    }
    copy = source.T::Super::Clone(copy.Get());
    if (T* sameKind = SkCast<T>(copy.Get()))
        source.T::CopyTo(*sameKind);
    return copy;
}

// These go at the top of a class's public section, each followed by a semicolon.

/// Gives a class its type descriptor `kType`, and the names `Self` and `Super`.
#define SK_CLASS(Class, Parent) SK_CLASS_NAMED(Class, Parent, #Class)

/// SK_CLASS for a class whose descriptor has another name than it has.
#define SK_CLASS_NAMED(Class, Parent, name)                                                                            \
    using Self = Class;                                                                                                \
    using Super = Parent;                                                                                              \
    const SkType& GetClassType() const override                                                                        \
    {                                                                                                                  \
        return kType;                                                                                                  \
    }                                                                                                                  \
    static constexpr SkType kType = {name, &Parent::kType}

/// Gives a class a `kClassGuid` of its own, from a text or four words. Without this it has its parent's.
#define SK_CLASS_GUID(...)                                                                                             \
    const CSkGUID& GetClassGUID() const override                                                                       \
    {                                                                                                                  \
        return kClassGuid;                                                                                             \
    }                                                                                                                  \
    static constexpr CSkGUID kClassGuid = CSkGUID(__VA_ARGS__)

/// SK_CLASS and SK_CLASS_GUID for a class of the table in ClassGuids.h. Its source file has an SK_OBJECT_MODULE line.
#define SK_STREAMED_CLASS(Class, Parent)                                                                               \
    SK_CLASS(Class, Parent);                                                                                           \
    SK_CLASS_GUID(SkClassGuids::Class)

/// Overrides Clone. The class defines `void Class::CopyTo(Class& copy)`, which copies its own fields only: the copy
/// has been made and the parents have filled in theirs. A class that needs another order overrides Clone itself.
#define SK_CLONEABLE()                                                                                                 \
    SkRef<ISkObject> Clone(ISkObject* target = nullptr) override                                                       \
    {                                                                                                                  \
        return SkCloneInto<Self>(*this, target);                                                                       \
    }                                                                                                                  \
    void CopyTo(Self& copy)
