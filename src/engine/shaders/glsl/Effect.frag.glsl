#include "Fog.glsl"

void main()
{
    vec4 color = texture(sampler0, inTexCoord0.xy) * inColor0;
    outColor = PremultiplyAndFog(color.rgb, color.a);
}
