#include "Fog.glsl"

void main()
{
    vec4 lit = texture(sampler0, inTexCoord0.xy) * inColor0;
    vec3 gloss = texture(sampler1, inTexCoord0.xy).rgb;
    vec3 glow = texture(sampler2, inTexCoord0.xy).rgb;
    vec3 lightMap = texture(sampler3, inTexCoord0.zw).rgb;
    outColor = PremultiplyAndFog((lit.rgb + gloss * inColor1.rgb) * lightMap + glow, lit.a);
}
