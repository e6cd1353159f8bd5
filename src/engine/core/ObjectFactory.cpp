#include "engine/core/ObjectFactory.h"

#include "engine/core/ChunkReader.h"
#include "engine/core/HashMap.h"

#include <mutex>

struct CSkObjectFactory::Registry {
    static constexpr std::size_t kBucketCount = 8192;

    std::mutex mutex;
    /// Shared, so that a module can create its object outside the lock: a constructor may use the factory.
    CSkHashMap<CSkGUID, std::shared_ptr<const ISkObjectModule>> modules{kBucketCount};
    /// Changed during static initialisation only.
    std::vector<ModuleMaker> linkedModules;
};

CSkObjectFactory::CSkObjectFactory() : m_registry(std::make_unique<Registry>()) {}

CSkObjectFactory::~CSkObjectFactory() = default;

CSkObjectFactory& CSkObjectFactory::GetInstance()
{
    static CSkObjectFactory factory;
    return factory;
}

bool CSkObjectFactory::LinkModule(ModuleMaker maker)
{
    CSkObjectFactory& factory = GetInstance();
    factory.m_registry->linkedModules.push_back(maker);
    return factory.RegisterModule(maker());
}

bool CSkObjectFactory::RegisterModule(std::unique_ptr<ISkObjectModule> module)
{
    const CSkGUID classGuid = module->GetClassGUID();
    const std::scoped_lock lock(m_registry->mutex);
    return m_registry->modules.Add(classGuid, std::move(module));
}

void CSkObjectFactory::RegisterLinkedModules()
{
    for (const ModuleMaker maker : m_registry->linkedModules)
        RegisterModule(maker());
}

void CSkObjectFactory::UnregisterAllModules()
{
    const std::scoped_lock lock(m_registry->mutex);
    m_registry->modules.ClearAndFree();
}

SkRef<ISkObject> CSkObjectFactory::CreateObject(const CSkGUID& classGuid) const
{
    std::shared_ptr<const ISkObjectModule> module;
    {
        const std::scoped_lock lock(m_registry->mutex);
        if (const auto* found = m_registry->modules.Find(classGuid))
            module = *found;
    }
    return module ? module->CreateObject() : nullptr;
}

SkRef<ISkObject> CSkObjectFactory::CreateObjectFromStream(ISkStream& stream) const
{
    return SkChunkReader(stream).Object();
}
