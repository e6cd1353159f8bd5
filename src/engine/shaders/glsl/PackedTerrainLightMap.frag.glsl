#include "Layers.glsl"

const float kDarkestShadow = 0.75;

void main()
{
    vec4 albedo = BlendLayers(sampler1, sampler2, sampler3, sampler4, sampler5, sampler6, sampler7, sampler8);

    // The light map is a picture taken from above, in which z runs upwards.
    vec3 light = texture(sampler0, vec2(inTexCoord0.x, 1.0 - inTexCoord0.y)).rgb;
    outColor = vec4(Fog(LightWithHighlight(albedo) * min(light + kDarkestShadow, 1.0)), 1.0);
}
