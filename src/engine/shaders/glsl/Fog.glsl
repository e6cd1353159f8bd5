// The pixel registers that all 3D shaders share (Registers.h has the same numbers), and the ways a pixel ends.

const int kNumbers = 0; // 1, 0.5, 0, 0
const int kFogColor = 1;

vec3 Fog(vec3 color)
{
    return mix(p[kFogColor].rgb, color, inFog);
}

// For blending with One as the source factor: the fog covers no more than the colour does.
vec4 FogByAlpha(vec4 color)
{
    return mix(p[kFogColor] * color.a, color, inFog);
}

vec4 PremultiplyAndFog(vec3 color, float alpha)
{
    return FogByAlpha(vec4(color * alpha, alpha));
}
