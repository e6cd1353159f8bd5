#include "PackedPosition.glsl"
#include "Splatting.glsl"

const int kSplatMapping = 28; // z: one over the chunk's width
const int kLayerScales = 29;

void main()
{
    vec3 point = UnpackPosition();
    PlaceAndLight(point, inColor0.rgb * 2.0 - 1.0, vec4(1.0), kSpecularPower);
    MapLayers(point.xz * c[kSplatMapping].z, kLayerScales);
}
