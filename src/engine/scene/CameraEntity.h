#pragma once

#include "engine/scene/Entity.h"

/// A camera that an artist placed in a model. It only tells where it looks: drawing takes a CSkCamera.
class CSkEntity_Camera : public CSkEntity {
public:
    SK_STREAMED_CLASS(CSkEntity_Camera, CSkEntity);
    SK_CLONEABLE();

    /// As files store it. The engine only carries these.
    struct Lens {
        std::int32_t kind = 0;
        float fieldOfView = 1.0f;
        float nearPlane = 1.0f;
        float farPlane = 1000.0f;
    };

    /// In world space, as of the last Update. The entity's scale is in the lengths.
    struct ViewFrame {
        CSkVector3 forward;
        CSkVector3 eye;
        CSkVector3 downPoint; ///< One unit below the eye, along the entity's own axis.
    };

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    /// Only works out the view frame: it raises no update event and leaves the children alone.
    bool Update(float seconds) override;

    const Lens& GetLens() const { return m_lens; }
    const ViewFrame& GetViewFrame() const { return m_viewFrame; }

private:
    Lens m_lens;
    ViewFrame m_viewFrame;
};
