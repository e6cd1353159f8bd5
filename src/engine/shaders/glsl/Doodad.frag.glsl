#include "Fog.glsl"

void main()
{
    outColor = FogByAlpha(texture(sampler0, inTexCoord0.xy) * inColor0);
}
