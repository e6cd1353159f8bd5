#include "Mesh.glsl"

void main()
{
    EmitMeshVertex(inPosition.xyz);
    outTexCoord0.zw = inTexCoord1.xy;
}
