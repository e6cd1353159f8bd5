// The texture stages blend the two skies by the colour's alpha.

#include "Transform.glsl"

const int kBlend = 27;

void main()
{
    PlaceAroundCamera(inPosition.xyz);
    outTexCoord0.xy = inColor0.rg;
    outTexCoord1.xy = inColor0.rg;
    outColor0 = c[kBlend].xxxx;
    outFog = c[kNumbers].y;
}
