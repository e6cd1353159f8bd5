#include "Fog.glsl"

void main()
{
    outColor = p[kFogColor];
}
