#include "engine/device/ShaderManager.h"

#include "engine/device/Engine.h"
#include "engine/shaders/Shader.h"

SkShaderSet::SkShaderSet(std::string_view name) : m_name(name) {}

SkShaderSet::~SkShaderSet() = default;

bool SkShaderSet::Add(ISkShader& shader)
{
    return m_shaders.Add(shader.GetShaderName(), &shader);
}

ISkShader* SkShaderSet::Find(std::string_view name) const
{
    const SkRef<ISkShader>* shader = m_shaders.Find(name);
    return shader ? shader->Get() : nullptr;
}

CSkEngine_ShaderManager::CSkEngine_ShaderManager(ISkEngine* engine) : m_engine(engine)
{
    s_instance = this;
    if (m_engine)
        m_shutdown = m_engine->GetShutdownEvent().Subscribe([this] { m_engine = nullptr; });
}

CSkEngine_ShaderManager::~CSkEngine_ShaderManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

bool CSkEngine_ShaderManager::AddShader(std::string_view setName, ISkShader* shader)
{
    if (!s_instance || !shader)
        return false;
    s_instance->GetShaderSet(setName).Add(*shader);
    return true;
}

ISkShader* CSkEngine_ShaderManager::GetShader(std::string_view shaderName)
{
    if (!s_instance)
        return nullptr;
    for (const std::string_view setName : {kCurrentSet, kDefaultSet}) {
        const auto* set = s_instance->m_sets.Find(setName);
        if (ISkShader* shader = set ? (*set)->Find(shaderName) : nullptr)
            return shader;
    }
    return nullptr;
}

SkShaderSet& CSkEngine_ShaderManager::GetShaderSet(std::string_view setName)
{
    if (const auto* known = m_sets.Find(setName))
        return **known;
    m_sets.Add(setName, std::make_unique<SkShaderSet>(setName));
    return **m_sets.Find(setName);
}
