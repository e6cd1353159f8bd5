#include "Waves.glsl"

void main()
{
    outColor = vec4(Fog(SumOctaves(sampler0).rgb * inColor0.rgb), inColor0.a);
}
