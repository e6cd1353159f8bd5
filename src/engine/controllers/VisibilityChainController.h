#pragma once

#include "engine/controllers/Controller.h"

/// A marker that entity files can carry. It does nothing to its target.
class CSkController_VisibilityChain : public ISkEntity_Controller {
public:
    SK_STREAMED_CLASS(CSkController_VisibilityChain, ISkEntity_Controller);
    SK_CLONEABLE();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

    bool SetTarget(ISkObject* target) override { return BindTarget(m_target, target); }

private:
    SkWeakRef<CSkEntity> m_target;
};
