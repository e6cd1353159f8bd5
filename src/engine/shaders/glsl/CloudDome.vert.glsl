#include "Transform.glsl"

const int kOctaveOffsets = 27; // two octaves in each of four registers
const int kOctaveScales = 31;  // four octaves in each of two registers
const int kThinColor = 33;
const int kDenseColor = 34;

void main()
{
    PlaceAroundCamera(inPosition.xyz);
    outColor0 = vec4(c[kThinColor].rgb, inColor0.a);
    outColor1 = vec4(c[kDenseColor].rgb, inColor0.a);

    vec4 uv = inTexCoord0.xyxy;
    outTexCoord0 = (uv + c[kOctaveOffsets]) * c[kOctaveScales].xxyy;
    outTexCoord1 = (uv + c[kOctaveOffsets + 1]) * c[kOctaveScales].zzww;
    outTexCoord2 = (uv + c[kOctaveOffsets + 2]) * c[kOctaveScales + 1].xxyy;
    outTexCoord3 = (uv + c[kOctaveOffsets + 3]) * c[kOctaveScales + 1].zzww;
}
