#include "Fog.glsl"

void main()
{
    float shadow = textureProj(sampler0, inTexCoord0).r * textureProj(sampler1, inTexCoord1).r * inColor0.r;
    outColor = FogByAlpha(vec4(0.0, 0.0, 0.0, shadow));
}
