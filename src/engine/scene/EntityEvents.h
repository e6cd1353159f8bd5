#pragma once

// The argument records of an entity's events. Their pointers are good for the call only.

#include "engine/core/Event.h"

#include <span>

class CSkCamera;
class CSkEntity;
class CSkRendererNode_RenderContext;
class ISkEntity_Controller;
struct CSkMatrix4x4;

struct SkEntityEventArgs : SkEventArgs {
    CSkEntity* entity = nullptr;
};

/// Of the update event and the emitter event.
struct SkEntityTimeEventArgs : SkEventArgs {
    CSkEntity* entity = nullptr;
    float seconds = 0.0f; ///< The length of the step.
};

/// An entity on its way into a render context.
struct SkCameraEventArgs : SkEventArgs {
    CSkRendererNode_RenderContext* context = nullptr;
    CSkCamera* camera = nullptr;
    CSkEntity* entity = nullptr;
    bool render = true; ///< A handler clears this to keep the entity and its subtree from being drawn.
};

struct SkRenderEventArgs : SkEventArgs {
    CSkCamera* camera = nullptr;
};

struct SkVisualizerEventArgs : SkEventArgs {
    const CSkMatrix4x4* world = nullptr;
    const CSkMatrix4x4* view = nullptr;
};

struct SkDecalEventArgs : SkEventArgs {
    std::span<CSkEntity* const> receivers; ///< The roots with SkEntityOption::DecalReceiver submitted so far.
};

/// A moment in a motion, such as a footstep or the impact of a blow.
struct SkTriggerEventArgs : SkEventArgs {
    CSkEntity* entity = nullptr; ///< Where it was raised first.
    ISkEntity_Controller* trigger = nullptr;
    std::int32_t eventId = 0;
    std::int32_t parameter1 = 0;
    std::int32_t parameter2 = 0;
    const char* text = nullptr; ///< May be null.
    float duration = 0.0f;
};
