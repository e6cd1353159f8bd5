#include "Layers.glsl"

void main()
{
    vec4 albedo = BlendLayers(sampler1, sampler2, sampler3, sampler4, sampler5, sampler6, sampler7, sampler8);
    outColor = vec4(Fog(albedo.rgb * inColor0.rgb), 1.0);
}
