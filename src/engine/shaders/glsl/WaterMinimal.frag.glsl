#include "Waves.glsl"

void main()
{
    outColor = vec4(Fog(mix(inColor0.rgb, p[kWaveColor].rgb, Fresnel(BumpNormal(sampler0)))), inColor0.a);
}
