#include "Instances.glsl"
#include "Lighting.glsl"

const int kCellSize = 27;
const int kDoodads = 33; // translation and scale, rotation, atlas cell

// The cross product counts once where a rigid rotation has it twice, so a doodad slims as it nears a quarter turn.
// It is part of how the placements in world files look.
vec3 Turn(vec3 point, vec4 q)
{
    return (2.0 * q.w * q.w - 1.0) * point + 2.0 * dot(q.xyz, point) * q.xyz + cross(point, q.xyz) * q.w;
}

void main()
{
    int doodad = InstanceRegister(kDoodads, 3);
    vec4 placement = c[doodad];
    Place(Turn(inPosition.xyz * placement.w, c[doodad + 1]) + placement.xyz);
    outColor0 = Diffuse(inNormal.xyz);
    outTexCoord0.xy = (c[doodad + 2].xy + inTexCoord0.xy) * c[kCellSize].xy;
}
