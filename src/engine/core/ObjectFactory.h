#pragma once

#include "engine/core/Object.h"

/// Makes the instances of one class for the factory. SK_OBJECT_MODULE writes one.
class ISkObjectModule {
public:
    virtual ~ISkObjectModule() = default;

    virtual const CSkGUID& GetClassGUID() const = 0;
    /// A new object with its class's defaults.
    virtual SkRef<ISkObject> CreateObject() const = 0;
};

/// Creates objects by their class GUID. Any thread.
class CSkObjectFactory {
public:
    using ModuleMaker = std::unique_ptr<ISkObjectModule> (*)();

    static CSkObjectFactory& GetInstance();

    /// False, and the module is dropped, when its GUID has one already.
    bool RegisterModule(std::unique_ptr<ISkObjectModule> module);
    /// Registers the module of every SK_OBJECT_MODULE line in the program. They are there from the start; the engine's
    /// start-up calls this to bring them back after a shutdown.
    void RegisterLinkedModules();
    /// For the engine's shutdown: no class is known afterwards.
    void UnregisterAllModules();

    /// Null for an unknown class.
    SkRef<ISkObject> CreateObject(const CSkGUID& classGuid) const;
    /// The object whose chunk starts at the stream's position. Null when it is damaged or nested too deeply, and for
    /// an unknown class, where the stream stays in place. The caller, who knows the file's name, reports it.
    SkRef<ISkObject> CreateObjectFromStream(ISkStream& stream) const;

    /// For SK_OBJECT_MODULE. Safe during static initialisation.
    static bool LinkModule(ModuleMaker maker);

private:
    struct Registry;

    CSkObjectFactory();
    ~CSkObjectFactory();

    std::unique_ptr<Registry> m_registry;
};

/// The module of a class with a default constructor.
template <class T>
class SkObjectModuleOf : public ISkObjectModule {
public:
    const CSkGUID& GetClassGUID() const override { return T::kClassGuid; }
    SkRef<ISkObject> CreateObject() const override { return SkNew<T>(); }
};

/// Defines a class's module and registers it. In the class's source file:
/// `SK_OBJECT_MODULE(CSkObjectModule_Door, CSkDoor);`
#define SK_OBJECT_MODULE(Module, Class)                                                                                \
    class Module final : public SkObjectModuleOf<Class> {};                                                            \
    [[maybe_unused]] static const bool kLinked##Module =                                                               \
        CSkObjectFactory::LinkModule([] { return std::unique_ptr<ISkObjectModule>(new Module); })
