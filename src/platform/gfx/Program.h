#pragma once

// What a program's source can rely on.
//
// A source is GLSL 4.50 with a `void main()`, and without a #version line or any `in`, `out` or `uniform`
// declaration: the device puts prelude.glsl in front, which declares the names below. Names that a program does not
// use cost nothing. Any vertex program works with any pixel program, and with the texture stages.
//
// A vertex program reads
//     vec4 c[256]                the vertex constants; any integer expression may be the index
//     vec4 inPosition, inNormal, inTangent, inBinormal, inBlendWeight, inBlendIndices,
//          inColor0, inColor1, inTexCoord0 .. inTexCoord7
//                                the elements of that usage; (0, 0, 0, 1) where the declaration has none
// and writes
//     vec4 outPosition           clip space: x to the right, y up, z from 0 (near) to w (far)
//     vec4 outColor0, outColor1  clamped to 0..1 before they are interpolated; white and zero unless written
//     vec4 outTexCoord0 .. outTexCoord7
//                                not clamped; (0, 0, 0, 1) unless written
//     float outFog               clamped to 0..1; 1, which is no fog, unless written
//
// A pixel program reads
//     vec4 p[32]                 the pixel constants
//     vec4 inColor0, inColor1, inTexCoord0 .. inTexCoord7
//     float inFog
//     sampler2D sampler0 .. sampler15, sampler3D volume0 .. volume15
//                                two views of the same 16 samplers, of which a program uses one for each number;
//                                (0, 0) is the top left corner; no texture gives (0, 0, 0, 1)
// and writes
//     vec4 outColor
//
// The device adds the rest, and only to the draws that have it switched on: the clip planes, the alpha test, and,
// while RenderState::FogEnable is set, outColor.rgb = mix(fog colour, outColor.rgb, inFog). Programs never touch
// gl_Position or gl_ClipDistance and never correct for pixel centres or for the direction of y.

namespace platform::gfx {

/// A compiled vertex program. Survives a reset.
class VertexProgram {
public:
    virtual ~VertexProgram() = default;
};

/// A compiled pixel program. Survives a reset.
class PixelProgram {
public:
    virtual ~PixelProgram() = default;
};

} // namespace platform::gfx
