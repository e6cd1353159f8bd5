#pragma once

#include "engine/controllers/Controller.h"

/// A marker that an ACT template's modifier leaves on an entity. It does nothing to its target.
class CSkController_Orientation : public ISkEntity_Controller {
public:
    SK_CLASS(CSkController_Orientation, ISkEntity_Controller);
    SK_CLASS_GUID("A353D662-4A82-DE75-4D13-93B1C67866CE");
    SK_CLONEABLE();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    /// The factory does not know the class, so a container that held its chunk could not be read.
    bool IsStreamed() const override { return false; }

    bool SetTarget(ISkObject* target) override { return BindTarget(m_target, target); }

private:
    SkWeakRef<CSkEntity> m_target;
};
