#pragma once

#include "engine/core/Object.h"
#include "engine/core/TernaryStringTree.h"

#include <memory>
#include <string>
#include <string_view>

class ISkEngine;
class ISkShader;

/// Shaders by their names, which are case-sensitive.
class SkShaderSet {
public:
    explicit SkShaderSet(std::string_view name);
    ~SkShaderSet();

    const std::string& GetName() const { return m_name; }

    /// The first shader of a name stays, and a second is refused.
    bool Add(ISkShader& shader);
    /// Borrowed; null when the set has none of that name.
    ISkShader* Find(std::string_view name) const;

private:
    std::string m_name;
    CSkTernaryStringTree<SkRef<ISkShader>> m_shaders;
};

/// Keeps the built-in shaders in named sets and finds them by name. Main thread only.
class CSkEngine_ShaderManager final : public ISkObject {
public:
    SK_CLASS(CSkEngine_ShaderManager, ISkObject);
    SK_CLASS_GUID(0x02325217, 0x75164834, 0xbd5e3182, 0x1a01ab22);

    static constexpr std::string_view kDefaultSet = "default";
    /// The set that lookups try first.
    static constexpr std::string_view kCurrentSet = "SM20EZ";

    /// Becomes the program's shader manager for as long as it lives.
    explicit CSkEngine_ShaderManager(ISkEngine* engine);

    static CSkEngine_ShaderManager* GetInstance() { return s_instance; }

    /// Registers a shader under its own name with the program's manager, unless the set has one of that name. False
    /// only without a manager or a shader.
    static bool AddShader(std::string_view setName, ISkShader* shader);
    /// From the current set, or else the default set. Borrowed; null when neither has the name. It changes nothing, so
    /// the worker may ask too once the shaders have been added.
    static ISkShader* GetShader(std::string_view shaderName);

    /// Made empty when there is none yet.
    SkShaderSet& GetShaderSet(std::string_view setName);
    /// Null once the engine has shut down.
    ISkEngine* GetEngine() const { return m_engine; }

private:
    ~CSkEngine_ShaderManager() override;

    static inline CSkEngine_ShaderManager* s_instance = nullptr;

    ISkEngine* m_engine;
    SkSubscription m_shutdown;
    CSkTernaryStringTree<std::unique_ptr<SkShaderSet>> m_sets;
};
