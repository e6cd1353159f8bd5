#include "Fog.glsl"

void main()
{
    vec4 color = textureProj(sampler0, inTexCoord0) * inColor0;
    outColor = PremultiplyAndFog(color.rgb, color.a);
}
