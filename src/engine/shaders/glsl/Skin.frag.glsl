#include "SkinSurface.glsl"

void main()
{
    outColor = LightSkin(texture(sampler0, inTexCoord0.xy), sampler1, sampler2);
}
