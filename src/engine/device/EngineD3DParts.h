#pragma once

#include "engine/device/D3DSettings.h"
#include "engine/device/DeviceBufferPool.h"
#include "engine/device/EngineD3D.h"
#include "engine/device/EngineResourceArray.h"
#include "engine/device/TexturePool.h"
#include "engine/device/VertexDeclaration.h"

/// What CSkEngineD3D's source files share. The driver comes first so that its device goes last.
struct CSkEngineD3D::Parts {
    struct Cursor {
        std::uint32_t hotSpotX = 0;
        std::uint32_t hotSpotY = 0;
        SkRef<ISkTexture> texture;
        std::uint32_t changeCounter = 0; ///< The texture's, when the cursor took its picture.

        bool operator==(const Cursor&) const = default;
    };

    std::unique_ptr<ISkGraphicsDriver> driver;
    std::vector<SkAdapterRecord> adapters;
    SkD3DSettings settings;
    std::shared_ptr<gfx::Surface> defaultDepthStencil;

    CSkEngine_DeviceBufferPool staticVertexBuffers;
    CSkEngine_DeviceBufferPool staticIndexBuffers;
    CSkEngine_DeviceBufferPool dynamicVertexBuffers;
    CSkEngine_DeviceBufferPool dynamicIndexBuffers;

    CSkEngine_TexturePool renderTargets;
    CSkEngine_TexturePool textures;
    CSkEngine_TexturePool volumeTextures;

    CSkEngine_EngineResourceArray swapChains;
    CSkEngine_EngineResourceArray screenRenderTargets;
    CSkEngine_EngineResourceArray depthStencilSurfaces;

    std::vector<SkRef<ISkVertexStreamLayout>> streamLayouts;
    std::vector<SkRef<ISkVertexDeclaration>> declarations;

    Cursor cursor;
};
