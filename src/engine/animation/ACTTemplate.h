#pragma once

#include "engine/animation/ACTMotion.h"
#include "engine/animation/ACTTemplateModifier.h"
#include "engine/animation/ACTTemplateNode.h"

class CSkACTEntity;

/// Describes an animated entity that is made of parts: the parts and where they hang, changes to them, and the motions
/// that it can play. Its instances share it. It may be read on the worker thread; all else is for the main thread.
///
///     auto body = SkNew<CSkACTTemplateNode>();
///     body->SetResourcePath("model\\wolf.ros");
///     actTemplate->AddNode(*body);
///     auto run = SkNew<CSkACTMotion>(1, "run");
///     run->AddNode("wolf/skeleton", *controller);
///     actTemplate->AddMotion(*run);
class CSkACTTemplate : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkACTTemplate, ISkObject);
    /// Copies neither the sound set name nor the two options.
    SK_CLONEABLE();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    void AddNode(CSkACTTemplateNode& node) { m_nodes.emplace_back(&node); }
    void AddModifier(CSkACTTemplateModifier& modifier) { m_modifiers.emplace_back(&modifier); }
    void AddMotion(CSkACTMotion& motion) { m_motions.emplace_back(&motion); }
    /// Another name for the motion with that id.
    void AddMotionAlias(std::int32_t id, std::string_view name);

    std::span<const SkRef<CSkACTTemplateNode>> GetNodes() const { return m_nodes; }
    std::span<const SkRef<CSkACTTemplateModifier>> GetModifiers() const { return m_modifiers; }
    /// With the aliases.
    std::span<const SkRef<CSkACTMotion>> GetMotions() const { return m_motions; }

    // Names are compared byte for byte. For an alias, the three that answer a motion answer the one it stands for.
    CSkACTMotion* GetMotion(std::int32_t index) const;
    CSkACTMotion* FindMotion(std::string_view name) const { return GetMotion(FindMotionIndex(name)); }
    CSkACTMotion* GetDefaultMotion() const { return FindRealMotion(kSkDefaultMotion); }
    /// -1 when there is none.
    std::int32_t FindMotionIndex(std::string_view name) const;
    /// kSkNoMotion when there is none.
    std::int32_t GetMotionId(std::string_view name) const;

    /// The game picks the sounds of motion events by it.
    const std::string& GetSoundSetName() const { return m_soundSetName; }
    void SetSoundSetName(std::string_view name) { m_soundSetName = name; }
    // The options of that name of every instance.
    void SetInheritance(std::int32_t value) { m_inheritance = value; }
    void SetCullingExemption(std::int32_t value) { m_cullingExemption = value; }

    /// Loads what Instantiate will need. False while an asynchronous load of a part is under way.
    bool Prepare(bool asynchronous);
    /// A part that cannot be made is left out. One whose anchor is not found hangs from the ACT entity, and its node
    /// loses the anchor.
    SkRef<CSkACTEntity> Instantiate();

private:
    CSkACTMotion* FindRealMotion(std::int32_t id) const;

    std::vector<SkRef<CSkACTTemplateNode>> m_nodes;
    std::vector<SkRef<CSkACTTemplateModifier>> m_modifiers;
    std::vector<SkRef<CSkACTMotion>> m_motions;
    std::string m_soundSetName;
    std::int32_t m_inheritance = 0;
    std::int32_t m_cullingExemption = 0;
    std::int32_t m_reserved = 0;
};
