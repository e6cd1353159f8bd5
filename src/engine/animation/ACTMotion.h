#pragma once

#include "engine/animation/ACTAnchorable.h"
#include "engine/animation/MotionSettings.h"
#include "engine/controllers/Controller.h"

#include <span>
#include <vector>

/// One controller of a motion. Each playing binds a clone of it to the entity at the anchor.
class CSkACTMotionNode : public CSkACT_Anchorable {
public:
    SK_STREAMED_CLASS(CSkACTMotionNode, CSkACT_Anchorable);
    SK_CLONEABLE();

    CSkACTMotionNode() = default;
    CSkACTMotionNode(std::string_view anchor, ISkEntity_Controller& controller);

    bool SerializeFrom(ISkStream& stream) override;
    /// False without a controller.
    bool SerializeTo(ISkStream& stream) const override;

    /// May be null.
    ISkEntity_Controller* GetController() const { return m_controller.Get(); }

private:
    SkRef<ISkEntity_Controller> m_controller;
};

/// A named set of controllers that run together: the animations, events and effects of a run or a blow.
class CSkACTMotion : public ISkObject {
public:
    SK_STREAMED_CLASS(CSkACTMotion, ISkObject);
    /// The clone of an alias is none.
    SK_CLONEABLE();

    CSkACTMotion() = default;
    CSkACTMotion(std::int32_t id, std::string_view name, float rate = 0.0f) : m_id(id), m_name(name), m_rate(rate) {}

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    std::int32_t GetId() const { return m_id; }
    const std::string& GetName() const { return m_name; }
    /// What SkMotionSettings::speed is a factor on. With 0 the motion ignores such factors.
    float GetRate() const { return m_rate; }
    /// An alias is only another name for the motion with its id.
    bool IsAlias() const { return m_alias; }

    std::span<const SkRef<CSkACTMotionNode>> GetNodes() const { return m_nodes; }
    void AddNode(std::string_view anchor, ISkEntity_Controller& controller);
    /// Those of that kind, borrowed.
    template <class T = ISkEntity_Controller>
    std::vector<T*> GetControllers() const
    {
        std::vector<T*> controllers;
        for (const SkRef<CSkACTMotionNode>& node : m_nodes) {
            if (T* controller = SkCast<T>(node->GetController()))
                controllers.push_back(controller);
        }
        return controllers;
    }

private:
    friend class CSkACTTemplate;

    std::int32_t m_id = kSkNoMotion;
    std::string m_name;
    float m_rate = 0.0f;
    std::vector<SkRef<CSkACTMotionNode>> m_nodes;
    bool m_alias = false;
};
