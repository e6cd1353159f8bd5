#pragma once

#include "engine/core/Object.h"

class CSkRendererNode_UI;

/// An animation that the interface draws over a widget. Both operations advance its time. Main thread only.
class CSkFX2D_UIFX_Base : public ISkObject {
public:
    SK_CLASS(CSkFX2D_UIFX_Base, ISkObject);
    SK_CLASS_GUID("EBFF93EA-45BF-770A-3390-70993A7BA545");

    virtual void Update(float seconds) = 0;
    virtual void Render(CSkRendererNode_UI& renderer, float seconds) = 0;
};
