#pragma once

#include "engine/core/Object.h"

/// Turns meshes and textures in system memory into device resources when a draw needs them.
class ISkEngine_InstanceManager : public ISkObject {
public:
    SK_CLASS(ISkEngine_InstanceManager, ISkObject);
    SK_CLASS_GUID(0x53bce798, 0xbfe44929, 0x9f9275ab, 0x54e0170b);

    // PENDING(CSkEngine_InstanceManager): the operations of this interface are declared here
};
