#include "Layers.glsl"

void main()
{
    vec4 albedo = BlendLayers(sampler0, sampler1, sampler2, sampler3, sampler4, sampler5, sampler6, sampler7);
    outColor = vec4(Fog(LightWithHighlight(albedo)), 1.0);
}
