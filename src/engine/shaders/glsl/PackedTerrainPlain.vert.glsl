// Neither light nor fog: for chunks without layers, and for the backdrop.

#include "PackedPosition.glsl"
#include "Transform.glsl"

void main()
{
    PlaceWithoutFog(TransformPoint(UnpackPosition(), kWorld));
    outColor0 = vec4(1.0);
    outColor1 = vec4(1.0);
}
