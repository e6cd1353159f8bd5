#pragma once

#include "engine/scene/Entity.h"
#include "support/MathMatchers.h"

#include <string>

/// Fails a test that leaves an engine object behind.
class SceneTest : public testing::Test {
protected:
    ~SceneTest() override { EXPECT_EQ(ISkReferenceCounted::GetLiveObjectCount(), m_objectsBefore); }

    /// A new first child, which only the parent holds.
    template <class T = CSkEntity>
    static T& AddTo(CSkEntity& parent, const char* name = "")
    {
        const auto child = SkNew<T>();
        child->SetObjectName(name);
        parent.AddChild(*child);
        return *child;
    }

    /// The names below the entity, as in "A(BC)D". Checks the links on the way.
    static std::string Outline(const CSkEntity& entity)
    {
        std::string outline;
        const CSkEntity* previous = nullptr;
        for (const CSkEntity& child : entity.Children()) {
            EXPECT_EQ(child.GetParent(), &entity);
            EXPECT_EQ(child.GetPreviousSibling(), std::exchange(previous, &child));
            outline += child.GetObjectName();
            if (child.GetFirstChild())
                outline.append("(").append(Outline(child)).append(")");
        }
        return outline;
    }

    /// Carries +x onto +z.
    const CSkQuaternion kQuarterTurn = CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), kHalfPi);

private:
    const std::int64_t m_objectsBefore = ISkReferenceCounted::GetLiveObjectCount();
};
