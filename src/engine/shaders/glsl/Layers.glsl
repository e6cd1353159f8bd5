// What the pixel programs of the terrain share. Each of the two weight maps is followed by the three layers that its
// red, green and blue channels weigh.

#include "Fog.glsl"

vec4 BlendLayers(sampler2D weightsA, sampler2D layer0, sampler2D layer1, sampler2D layer2,
                 sampler2D weightsB, sampler2D layer3, sampler2D layer4, sampler2D layer5)
{
    vec3 a = texture(weightsA, inTexCoord0.xy).rgb;
    vec3 b = texture(weightsB, inTexCoord0.xy).rgb;
    vec4 sum = texture(layer0, inTexCoord1.xy) * a.r
        + texture(layer1, inTexCoord1.zw) * a.g
        + texture(layer2, inTexCoord2.xy) * a.b
        + texture(layer3, inTexCoord2.zw) * b.r
        + texture(layer4, inTexCoord3.xy) * b.g
        + texture(layer5, inTexCoord3.zw) * b.b;
    return sum / max(dot(a + b, p[kNumbers].xxx), 1e-6);
}

// The alpha of a layer is its gloss.
vec3 LightWithHighlight(vec4 albedo)
{
    return albedo.rgb * inColor0.rgb + inColor1.rgb * albedo.a;
}
