#pragma once

#include "engine/core/Object.h"

/// An interface element that the engine draws itself, through the 2D renderer. Main thread only.
class CSkFusion_UIElement : public ISkObject {
public:
    SK_CLASS(CSkFusion_UIElement, ISkObject);
    SK_CLASS_GUID(0xFE42E50B, 0xE1A54737, 0x8E7D0F13, 0x5465DD15);

    virtual void Draw() = 0;
};
