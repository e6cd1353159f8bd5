// What the pixel programs of skinned meshes share.

#include "Fog.glsl"

vec4 LightSkin(vec4 albedo, sampler2D glossMap, sampler2D glowMap)
{
    vec4 lit = albedo * inColor0;
    vec3 highlight = texture(glossMap, inTexCoord0.xy).rgb * inColor1.rgb;
    return PremultiplyAndFog(lit.rgb + highlight + texture(glowMap, inTexCoord0.xy).rgb, lit.a);
}
