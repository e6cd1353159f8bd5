#include "Splatting.glsl"

const int kLayerScales = 28;

void main()
{
    PlaceAndLight(Extrude(inPosition.xyz, inNormal.xyz), inNormal.xyz, inColor0, kSpecularPower);
    MapLayers(inTexCoord0.xy, kLayerScales);
}
