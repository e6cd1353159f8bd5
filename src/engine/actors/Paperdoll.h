#pragma once

#include "engine/scene/Entity.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CSkCompositeModel;
class CSkPaperdollTemplate;
struct lua_State;

/// The dyes of one part: four layers, each on or off with its colour, or those of another part.
struct SkPaperdollColors {
    std::array<std::int32_t, 4> flags = {};
    std::array<std::uint32_t, 4> colors = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    std::int32_t colorOverride = -1; ///< The part whose colours this one takes; -1 for its own.
};

/// What the assembly rule asked for a part, and the file names that the answer gives.
struct SkPaperdollPartQuery {
    enum State : std::int32_t { kIdle = 0, kQuerying = 1, kDone = 2 };

    /// All but `loaded`, which only a new build clears.
    void Reset();

    std::int32_t mipLevel = 0;
    std::int32_t partIndex = 0;
    std::string component;
    std::vector<std::string> itemCodes;
    std::string forcedKey;
    std::int32_t state = kIdle;
    bool loaded = false;
    bool found = false;
    std::int32_t resumeEntry = 0, resumeCode = 0, resumeEntryCode = 0;
    SkRef<CSkEntity> model;
    std::string resultKey;
    std::string matchedCode;
    std::string auxCode;
    std::string modelPath;
    std::string textureBase;
    std::array<std::string, 4> layerNames;
    std::string componentMaskName;
    std::string glossName;
    std::string glowName;
};

struct SkPaperdollEventArgs : SkEventArgs {
    class ISkPaperdoll* paperdoll = nullptr;
};

/// A character's body that is assembled from parts: for each part of its template, the component that it wears and
/// in which colours.
class ISkPaperdoll : public CSkEntity {
public:
    SK_CLASS(ISkPaperdoll, CSkEntity);
    SK_CLASS_GUID(0x1143ABA3, 0xC27E4D32, 0xBBCC7D1C, 0xB965147E);

    using Flags = std::array<std::int32_t, 4>;
    using Colors = std::array<std::uint32_t, 4>;

    virtual CSkPaperdollTemplate* GetPaperdollTemplate() const = 0;
    virtual std::string GetComponent(std::string_view part) const = 0;
    virtual bool SetComponent(std::string_view part, std::string_view component) = 0;
    virtual bool GetComponentColors(std::string_view part, Flags& flags, Colors& colors) const = 0;
    virtual bool SetComponentColors(std::string_view part, const Flags& flags, const Colors& colors) = 0;
    virtual std::int32_t BuildPaperdoll() = 0;
    virtual bool QueueBuild() = 0;
    virtual bool IsBuildPending() const = 0;
};

/// A paperdoll that builds one composite model below itself, through an assembly rule in a Lua state of its own. Made
/// by the resource manager when an entity's name leads to a paperdoll template. Main thread only.
class CSkPaperdoll : public ISkPaperdoll {
public:
    SK_CLASS(CSkPaperdoll, ISkPaperdoll);
    SK_CLASS_GUID(0xA098CF24, 0x5A064EE4, 0xB709479D, 0xF2780E94);
    SK_CLONEABLE();

    static constexpr std::int32_t kMaxMipLevel = 3;

    /// Returns the build's result: 1 done or pending, 0 failed.
    using BuildCallback = std::function<std::int32_t(ISkPaperdoll&)>;

    CSkPaperdoll();

    CSkPaperdollTemplate* GetPaperdollTemplate() const override { return m_template.Get(); }
    std::string GetComponent(std::string_view part) const override;
    bool SetComponent(std::string_view part, std::string_view component) override;
    bool GetComponentColors(std::string_view part, Flags& flags, Colors& colors) const override;
    bool SetComponentColors(std::string_view part, const Flags& flags, const Colors& colors) override;
    /// Builds at once what is at hand; 0 without a template or any component.
    std::int32_t BuildPaperdoll() override;
    /// Leaves the build to Update, which loads the parts in the background.
    bool QueueBuild() override;
    bool IsBuildPending() const override { return m_buildPending; }

    std::string GetComponentByIndex(std::int32_t index) const;
    bool SetComponentByIndex(std::int32_t index, std::string_view component);
    bool GetComponentColorsByIndex(std::int32_t index, Flags& flags, Colors& colors) const;
    /// Stores each flag as 0 or 1.
    bool SetComponentColorsByIndex(std::int32_t index, const Flags& flags, const Colors& colors);
    bool SetComponentColorOverride(std::int32_t index, std::int32_t source);
    /// Whether a build has ever been completed.
    bool GetBuildState() const { return m_built; }
    void SetBuildCallback(BuildCallback callback) { m_buildCallback = std::move(callback); }
    CSkEvent<SkPaperdollEventArgs>& GetBuildCompletedEvent() { return m_buildCompleted; }

    bool Update(float seconds) override;
    /// The class GUID, a version, and the entity; template, components and colours are not stored.
    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    CSkCompositeModel* GetCompositeModel() const { return m_composite.Get(); }
    std::int32_t GetMaxMipLevel() const { return m_maxMipLevel; }
    std::int32_t GetBuildStage() const { return m_buildStage; }
    std::int32_t SetBuildStage(std::int32_t stage) { return m_buildStage = stage; }
    /// Null for an index out of range.
    SkPaperdollPartQuery* GetPartQuery(std::int32_t index);
    const SkPaperdollColors* GetColors(std::int32_t index) const;
    CSkEntity* GetBuiltModel(std::int32_t index) const;

    /// The rule's answer: 1 assembled, 0 not yet, -1 failed.
    std::int32_t RunAssemblyRule(bool delayedLoad);
    /// Asks the template's catalogue for the part: the first model, in key order, with textures for the component that
    /// answers to one of the codes (separated by spaces). Always 1.
    std::int32_t QueryForItem(std::int32_t part, std::string_view component, std::string_view codes,
                              std::string_view forcedKey);

    /// Made by the resource manager: the template's rule is loaded, and its composite model hangs below.
    friend SkRef<CSkPaperdoll> SkPaperdoll_CreateFromTemplate(CSkPaperdollTemplate& paperdollTemplate,
                                                              std::string_view resourceName);

protected:
    ~CSkPaperdoll() override;

private:
    bool InRange(std::int32_t index) const;
    void GrowArrays();
    void ResetForBuild();
    void ReadMipLevel(bool rebuildOnChange);
    bool LoadAssemblyRule();
    std::int32_t Build(bool queued);
    bool LoadPart(SkPaperdollPartQuery& query, bool queued);
    void Compose();
    void BindAttachPoints();

    CSkEvent<SkPaperdollEventArgs> m_buildCompleted;
    std::int32_t m_maxMipLevel = 0;
    std::int32_t m_secondMipLevel = 0;
    SkRef<CSkPaperdollTemplate> m_template;
    SkRef<CSkCompositeModel> m_composite;
    std::vector<std::string> m_components;
    std::vector<SkRef<CSkEntity>> m_builtModels;
    std::vector<SkPaperdollColors> m_colors;
    std::vector<SkPaperdollPartQuery> m_queries;
    BuildCallback m_buildCallback;
    bool m_queued = false;
    bool m_buildPending = false;
    bool m_rebuildRequested = false;
    std::int32_t m_buildStage = -1;
    bool m_built = false;
    lua_State* m_lua = nullptr;
    SkSubscription m_onSettings;
};

/// Stands in for a paperdoll that is still loading: it only remembers components and colours, to be handed on.
class CSkPaperdoll_Placeholder : public ISkPaperdoll {
public:
    SK_CLASS(CSkPaperdoll_Placeholder, ISkPaperdoll);
    SK_CLASS_GUID(0xDB0FBCCC, 0x73894286, 0xB2763B93, 0x0E2B158E);

    CSkPaperdollTemplate* GetPaperdollTemplate() const override { return nullptr; }
    std::string GetComponent(std::string_view part) const override;
    bool SetComponent(std::string_view part, std::string_view component) override;
    bool GetComponentColors(std::string_view part, Flags& flags, Colors& colors) const override;
    bool SetComponentColors(std::string_view part, const Flags& flags, const Colors& colors) override;
    std::int32_t BuildPaperdoll() override;
    bool QueueBuild() override;
    bool IsBuildPending() const override { return m_buildRequested; }

    /// Calls `visit(part, component, flags, colors)` for each recorded part, in the order of their names.
    template <class Visit>
    void ForEachPart(Visit visit) const
    {
        for (const auto& [part, record] : m_parts)
            visit(part, record.component, record.flags, record.colors);
    }

private:
    struct Record {
        std::string component;
        Flags flags = {};
        Colors colors = {};
    };

    std::map<std::string, Record, std::less<>> m_parts;
    bool m_buildRequested = false;
};

/// A new paperdoll of the template, under the name by which the template was loaded.
SkRef<CSkPaperdoll> SkPaperdoll_CreateFromTemplate(CSkPaperdollTemplate& paperdollTemplate,
                                                   std::string_view resourceName);

/// The first paperdoll of the subtree, nearest the root first; null when there is none.
ISkPaperdoll* SkEntity_FindPaperdoll(CSkEntity& root);
